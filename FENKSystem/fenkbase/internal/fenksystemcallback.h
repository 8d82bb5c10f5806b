#pragma once
// The system's own callback for the objects provider: every operation
// answers with the direct accessor of the same name (fenkbase/system/fenksystem.h).
// One instance, made on first use and kept to process exit.

#include "fenkbase/system/ifenksystemcallback.h"

namespace fenk::internal {

IFENKSystemCallback& GetSystemCallback();

}  // namespace fenk::internal
