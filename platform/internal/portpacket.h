#pragma once
// The packet of a message port (docs/formats/message-port.md): what a
// sender writes and the checked reading of what a receiver got.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::internal {

inline constexpr std::size_t kMaxPortPathUnits = 32767;
inline constexpr std::size_t kMaxPortTextUnits = 1024;
inline constexpr std::size_t kPortPacketHeaderSize = 24;
inline constexpr std::size_t kMaxPortPacket =
    kPortPacketHeaderSize + 2 * (kMaxPortPathUnits + kMaxPortTextUnits);

struct PortPacket {
  uint32_t message;
  uint64_t wParam;
  std::u16string programPath;
  std::u16string text;
};

std::vector<unsigned char> MakePortPacket(uint32_t message, uint64_t wParam,
                                          std::u16string_view programPath,
                                          std::u16string_view text);

// Nothing for bytes that are not exactly one packet within the limits.
std::optional<PortPacket> ParsePortPacket(std::span<const unsigned char> bytes);

}  // namespace platform::internal
