#pragma once
// The reader of a mail-slot channel, and the reassembly of events from the
// slot's messages.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "sgutil/threads/event.h"
#include "sgutil/threads/thread.h"

namespace platform {
class MailSlotServer;
}

namespace sgutil {
class CMailSlotChannel;
}

namespace sgutil::internal {

// Joins the count and text messages of events. Messages come from any
// process of the user and are checked: a count must be even and no larger
// than the slot's largest message, and the text must have exactly the
// announced size and come from the same write as its count; anything else
// is dropped. A count whose text never came (its writer died between the
// two, or gave up) is dropped when a message of another write arrives, and
// that message starts an event of its own.
class CMailSlotEventAssembler {
 public:
  // One message as read: its first bytes, its full size (the bytes are
  // fewer when it was cut) and the write that sent it (0: unknown, taken as
  // the same write). Returns the text when the message completes an event.
  std::optional<std::u16string> Accept(std::span<const std::byte> message, std::size_t fullSize,
                                       uint64_t sender);

 private:
  struct Pending {
    uint32_t size;
    uint64_t sender;
  };
  std::optional<Pending> m_pending;
};

class CMailSlotChannelServicer : public CThread {
 public:
  // Neither the slot nor the channel is owned; both outlive the servicer.
  CMailSlotChannelServicer(platform::MailSlotServer* slot, CMailSlotChannel* channel,
                           const std::u16string& slotName);
  // Stops the thread when it runs and returns after it has finished.
  ~CMailSlotChannelServicer() override;

  uint32_t Run() override;

 private:
  CEvent m_stop;
  CEvent m_stopped;
  platform::MailSlotServer* m_slot;
  CMailSlotChannel* m_channel;
  std::u16string m_slotName;
};

}  // namespace sgutil::internal
