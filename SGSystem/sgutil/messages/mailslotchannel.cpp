/*
 * Carries events between processes as text in a mail slot. On the sending side, Push turns an
 * event's text into a byte count and the text bytes and hands both to the writer in one call. On
 * the receiving side, a reader thread passes what it reads to an assembler, which gives back a
 * text once the announced message has arrived, and Deliver hands that to the consumer admin. The
 * slot and its reader exist from the first ForConsumers call until Destroy. The reader holds plain
 * pointers to the slot and the channel, so it has to end before either of them.
 */
#include "sgutil/messages/mailslotchannel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <vector>

#include "platform/processes/mailslot.h"
#include "platform/system/errors.h"
#include "sgutil/internal/mailslotchannelservicer.h"

namespace sgutil {

namespace {

// Decimal digits are ASCII, so widening them one by one gives valid UTF-16.
std::u16string Decimal(uint32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Writes the low byte first whatever the byte order of the machine: 10 becomes 0A 00 00 00.
void PutUint32(std::byte* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

}  // namespace

namespace internal {

// Works in two states, told apart by m_pending: waiting for a count, or waiting for the text it
// announced. fullSize is the size the message had in the slot, message just the part that fitted
// the buffer, so a difference between them reveals a cut message. After the bytes 04 00 00 00, the
// next message of 4 bytes is taken as a text of two units and not as another count, because the
// pending state is tested first.
std::optional<std::u16string> CMailSlotEventAssembler::Accept(std::span<const std::byte> message,
                                                              std::size_t fullSize,
                                                              uint64_t sender) {
  if (m_pending) {
    const Pending pending = *m_pending;
    // An announcement is good for one message. Clearing it before the tests means that a mismatch
    // cannot leave an old count behind to claim a later message.
    m_pending.reset();
    // A sender of 0 on either side matches anything; two non-zero senders must be equal.
    const bool sameWrite = sender == 0 || pending.sender == 0 || sender == pending.sender;
    if (sameWrite && fullSize == pending.size && message.size() == pending.size) {
      const uint32_t size = pending.size;
      std::u16string text(size / 2, u'\0');
      for (std::size_t i = 0; i < text.size(); ++i) {
        // Low byte first, the reverse of what Push does: 41 00 gives U+0041.
        text[i] = static_cast<char16_t>(std::to_integer<unsigned>(message[2 * i]) |
                                        (std::to_integer<unsigned>(message[2 * i + 1]) << 8));
      }
      return text;
    }
    // Not the announced text: take the message as the start of a new event.
  }
  // Also drops a text whose count was missed, unless it happens to be 4 bytes long and then passes
  // the tests on the value below.
  if (fullSize != 4 || message.size() != 4) return std::nullopt;
  uint32_t size = 0;
  // Starts at the highest byte, so that 06 00 00 00 yields 6.
  for (int i = 3; i >= 0; --i) size = (size << 8) | std::to_integer<uint32_t>(message[i]);
  // 0 is a wake-up. An odd count or one beyond the largest message cannot
  // announce a text that arrives whole.
  if (size == 0 || size % 2 != 0 || size > platform::kMailSlotMaxMessageSize) return std::nullopt;
  m_pending = Pending{size, sender};
  return std::nullopt;
}

CMailSlotChannelServicer::CMailSlotChannelServicer(platform::MailSlotServer* slot,
                                                   CMailSlotChannel* channel,
                                                   const std::u16string& slotName)
    : CThread(1), m_slot(slot), m_channel(channel), m_slotName(slotName) {}

// The wait on m_stopped keeps the slot, the channel and this object alive until the loop has
// finished with them. A servicer whose thread never started skips it, since Run alone sets that
// event and the wait would not end.
CMailSlotChannelServicer::~CMailSlotChannelServicer() {
  if (IsRunning()) {
    m_stop.Set();
    // Unblocks the read in progress; later reads return at once, so the
    // loop sees the stop event whatever it was doing.
    m_slot->Wake();
    CEventWaiter(&m_stopped).WaitForever();
  }
}

// Reads messages on the servicer's own thread until the stop event is set. The assembler lives as
// long as the loop, since an event spans two reads.
uint32_t CMailSlotChannelServicer::Run() {
  std::vector<std::byte> buffer(platform::kMailSlotMaxMessageSize);
  CMailSlotEventAssembler assembler;
  CEventWaiter stop(&m_stop);
  while (!stop.Poll()) {
    const std::optional<platform::MailSlotMessage> message = m_slot->Read(buffer);
    // A read without a message goes back to the loop condition, which is where a stop request is
    // noticed.
    if (!message) continue;
    // The reported size can exceed the buffer. The span is limited to the bytes that are there,
    // while the full size goes along separately so that the assembler can reject the cut message.
    const std::size_t stored = std::min(message->size, buffer.size());
    if (auto text =
            assembler.Accept(std::span(buffer.data(), stored), message->size, message->sender)) {
      CAnyEvent event;
      event.SetText(*text);
      try {
        m_channel->Deliver(event);
      } catch (const std::exception&) {
        // A consumer's failure (or a proxy not yet connected) loses this
        // event for the consumers after it; it must not end the reader,
        // which would end the process.
      }
    }
    if (stop.Poll()) break;
  }
  // Must stay the last use of a member: the destructor waits for this event and may free the
  // object as soon as it is set.
  m_stopped.Set();
  return 0;
}

}  // namespace internal

std::unique_ptr<CProxyPushSupplierBase> CMailSlotConsumerAdmin::CreateProxy() {
  return std::make_unique<CProxyPushSupplierBase>(this);
}

CMailSlotSupplierAdmin::CMailSlotSupplierAdmin(IPushOperation* pushTarget)
    : CSupplierAdminBase(pushTarget) {}

std::unique_ptr<CProxyPushConsumerBase> CMailSlotSupplierAdmin::CreateProxy() {
  return std::make_unique<CProxyPushConsumerBase>(GetPushTarget(), this);
}

// The supplier admin gets the channel itself as its push target, so events from the suppliers'
// proxies are sent by Push.
CMailSlotChannel::CMailSlotChannel(const std::u16string& slotName)
    : m_supplierAdmin(std::make_unique<CMailSlotSupplierAdmin>(this)),
      m_consumerAdmin(std::make_unique<CMailSlotConsumerAdmin>()),
      m_slotName(slotName),
      m_writer(std::make_unique<platform::MailSlotWriter>(slotName)) {}

CMailSlotChannel::~CMailSlotChannel() { Destroy(); }

// Later calls find m_slot set and return the same admin without starting a second reader.
IConsumerAdmin* CMailSlotChannel::ForConsumers() {
  if (!m_slot) {
    uint32_t error = 0;
    m_slot = platform::MailSlotServer::Create(m_slotName, error);
    if (!m_slot) {
      SG_THROW_PLATFORM_FAILURE(CResourceException,
                                u"CreateMailslot Failed. GetLastError = " + Decimal(error));
    }
    m_reader = std::make_unique<internal::CMailSlotChannelServicer>(m_slot.get(), this, m_slotName);
    try {
      m_reader->Start();
    } catch (...) {
      // Undoes the creation, reader first because it points to the slot. With m_slot null again, a
      // later call can retry from the beginning.
      m_reader.reset();
      m_slot.reset();
      throw;
    }
  }
  return GetConsumerAdmin();
}

ISupplierAdmin* CMailSlotChannel::ForSuppliers() { return GetSupplierAdmin(); }

// The order matters: releasing the reader waits for its thread, which until then may be reading
// the slot or delivering to the consumer admin. For the same reason a consumer must not call this
// from within a delivery, as the reader thread would wait for itself. The writer is kept.
void CMailSlotChannel::Destroy() {
  m_reader.reset();
  m_slot.reset();
  m_supplierAdmin.reset();
  m_consumerAdmin.reset();
}

// An event with an empty text goes out as a count of 0, which the receiving assembler ignores, so
// no consumer sees it.
void CMailSlotChannel::Push(const CAnyEvent& event) {
  const std::u16string text = event.GetText();
  // Compares in units against half the byte limit, so the doubling and the cast to 32 bits below
  // cannot overflow.
  if (text.size() > platform::kMailSlotMaxMessageSize / 2) {
    SG_THROW(CResourceException,
             u"WriteFile Failed. GetLastError = " + Decimal(platform::kErrorInvalidParameter));
  }
  const auto size = static_cast<uint32_t>(text.size() * 2);
  std::array<std::byte, 4> count;
  PutUint32(count.data(), size);
  std::vector<std::byte> bytes(size);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Splits each unit low byte first: U+20AC becomes AC 20.
    bytes[2 * i] = static_cast<std::byte>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::byte>(text[i] >> 8);
  }
  const std::array<std::span<const std::byte>, 2> messages = {std::span<const std::byte>(count),
                                                              std::span<const std::byte>(bytes)};
  const uint32_t error = m_writer->Write(messages);
  // File not found means that no process has created the slot, so nobody is listening and the
  // event is dropped.
  if (error == platform::kErrorSuccess || error == platform::kErrorFileNotFound) return;
  SG_THROW_PLATFORM_FAILURE(CResourceException,
                            u"WriteFile Failed. GetLastError = " + Decimal(error));
}

// The admin is null once Destroy has run; the event is then dropped.
void CMailSlotChannel::Deliver(const CAnyEvent& event) {
  if (m_consumerAdmin) static_cast<IPushOperation&>(*m_consumerAdmin).Push(event);
}

CConsumerAdminBase* CMailSlotChannel::GetConsumerAdmin() { return m_consumerAdmin.get(); }

CSupplierAdminBase* CMailSlotChannel::GetSupplierAdmin() { return m_supplierAdmin.get(); }

}  // namespace sgutil
