#pragma once
// The default session's failure when the user's or the machine's settings
// store cannot be read (damaged, or not readable): no session in it can be
// found, and the text names the store, its file and the cause.

#include "fenkbase/system/fenksystem.h"

namespace fenk {

SG_DECLARE_EXCEPTION(CFENKSystemStoreUnreadableException, CFENKSystemSessionUnavailableException);

}  // namespace fenk
