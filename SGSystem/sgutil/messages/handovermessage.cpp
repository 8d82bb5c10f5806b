#include "sgutil/messages/handovermessage.h"

#include "platform/messagequeue.h"

namespace sgutil {

uint32_t InitIpcDdeExecuteMessage() {
  static const uint32_t message = platform::RegisterWindowMessage(kHandoverMessageName);
  return message;
}

}  // namespace sgutil
