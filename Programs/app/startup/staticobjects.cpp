// The program's objects that exist before its own code runs and go at exit:
// the named instance mutex. Compiled into the program itself (not the
// application library), so the linker keeps it though nothing refers to it.

#include "app/startup/applicationmutex.h"

namespace {

const CApplicationInstanceMutex s_applicationInstanceMutex;

}  // namespace
