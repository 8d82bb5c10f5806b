#include "fenkbrowser/view/browserhittestresult.h"
