#include "sgutil/messages/handovermessage.h"

#include "platform/windows/messagequeue.h"

namespace sgutil {

uint32_t InitIpcDdeExecuteMessage() {
  // Not kept here: the number is the runtime folder's, which the platform
  // layer's own table remembers.
  return platform::RegisterWindowMessage(kHandoverMessageName);
}

}  // namespace sgutil
