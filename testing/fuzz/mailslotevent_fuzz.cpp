// Feeds any bytes to a mail-slot channel's reader as the messages it reads
// from its slot. The input is a sequence of messages: a flags byte (bit 0:
// the message was cut, bits 1-2: which write sent it), a 16-bit
// little-endian length, then that many bytes. An event comes out only for a
// text whose size its count message announced, from the same write.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/processes/mailslot.h"
#include "sgutil/internal/mailslotchannelservicer.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  sgutil::internal::CMailSlotEventAssembler assembler;
  // The count of the previous message when it was a whole count, and its write.
  std::optional<std::pair<uint32_t, uint64_t>> announced;
  std::size_t at = 0;
  while (size - at >= 3) {
    const uint8_t flags = data[at];
    std::size_t length = data[at + 1] | (data[at + 2] << 8);
    at += 3;
    if (length > size - at) length = size - at;
    const std::vector<std::byte> message(reinterpret_cast<const std::byte*>(data + at),
                                         reinterpret_cast<const std::byte*>(data + at + length));
    at += length;
    const bool cut = (flags & 1) != 0;
    const std::size_t fullSize = cut ? length + 1 + (flags >> 3) : length;
    const uint64_t sender = (flags >> 1) & 3;
    const std::optional<std::u16string> text = assembler.Accept(message, fullSize, sender);
    if (text) {
      Check(announced && announced->first == 2 * text->size() && !cut &&
            (sender == 0 || announced->second == 0 || sender == announced->second));
      for (std::size_t i = 0; i < text->size(); ++i) {
        Check((*text)[i] ==
              static_cast<char16_t>(std::to_integer<unsigned>(message[2 * i]) |
                                    std::to_integer<unsigned>(message[2 * i + 1]) << 8));
      }
      announced.reset();
    } else if (!cut && length == 4) {
      const uint32_t count = data[at - 4] | (data[at - 3] << 8) | (data[at - 2] << 16) |
                             (static_cast<uint32_t>(data[at - 1]) << 24);
      announced = std::make_pair(count, sender);
      if (count == 0 || count % 2 != 0 || count > platform::kMailSlotMaxMessageSize) {
        announced.reset();
      }
    } else {
      announced.reset();
    }
  }
  return 0;
}
