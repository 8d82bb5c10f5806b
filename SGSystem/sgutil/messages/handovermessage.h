#pragma once
// The registered message by which the launcher hands a command to the
// running main program, "WM_SG_IPC_DDE_EXECUTE". Both programs register it
// under that name and compare incoming messages with the number.

#include <cstdint>

namespace sgutil {

inline constexpr char16_t kHandoverMessageName[] = u"WM_SG_IPC_DDE_EXECUTE";

// Registers the handover message and returns its number (the runtime
// folder's: the same in every process of the user);
// 0 when the message table cannot be used. Any thread.
uint32_t InitIpcDdeExecuteMessage();

}  // namespace sgutil
