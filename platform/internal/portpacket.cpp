/*
 * Turns a message number, a wParam and two UTF-16 strings into one flat block of bytes and back.
 * The block is a fixed header, then the path's units, then the text's, without terminators; the
 * header's counts alone tell where one string ends and the other begins. Both functions must
 * therefore agree on the layout.
 */
#include "platform/internal/portpacket.h"

#include <cstring>

namespace platform::internal {

namespace {

// Both ends are processes of one machine: the fields are in its byte order.
struct Header {
  uint32_t magic;
  uint32_t message;
  uint64_t wParam;
  uint32_t pathUnits;
  uint32_t textUnits;
};
// The struct is copied as raw bytes, so a changed field or padding would change the format.
static_assert(sizeof(Header) == kPortPacketHeaderSize);
constexpr uint32_t kMagic = 0x4D505153;

}  // namespace

std::vector<unsigned char> MakePortPacket(uint32_t message, uint64_t wParam,
                                          std::u16string_view programPath,
                                          std::u16string_view text) {
  const Header header{kMagic, message, wParam, static_cast<uint32_t>(programPath.size()),
                      static_cast<uint32_t>(text.size())};
  // A path of 3 units and a text of 2 take 2 * 5 = 10 bytes after the header.
  std::vector<unsigned char> packet(sizeof header + 2 * (programPath.size() + text.size()));
  std::memcpy(packet.data(), &header, sizeof header);
  if (!programPath.empty()) {
    std::memcpy(packet.data() + sizeof header, programPath.data(), 2 * programPath.size());
  }
  if (!text.empty()) {
    std::memcpy(packet.data() + sizeof header + 2 * programPath.size(), text.data(),
                2 * text.size());
  }
  return packet;
}

std::optional<PortPacket> ParsePortPacket(std::span<const unsigned char> bytes) {
  if (bytes.size() < sizeof(Header)) return std::nullopt;
  Header header{};
  // Copied out rather than cast, as the bytes may not be aligned for a Header.
  std::memcpy(&header, bytes.data(), sizeof header);
  // The counts are bounded before they are added, so the sum cannot wrap.
  if (header.magic != kMagic || header.pathUnits > kMaxPortPathUnits ||
      header.textUnits > kMaxPortTextUnits ||
      bytes.size() - sizeof header != 2 * (std::size_t{header.pathUnits} + header.textUnits)) {
    return std::nullopt;
  }
  // The strings get their full length here, so the copies below only fill existing storage.
  PortPacket packet{header.message, header.wParam, std::u16string(header.pathUnits, u'\0'),
                    std::u16string(header.textUnits, u'\0')};
  const unsigned char* units = bytes.data() + sizeof header;
  if (!packet.programPath.empty()) {
    std::memcpy(packet.programPath.data(), units, 2 * packet.programPath.size());
  }
  if (!packet.text.empty()) {
    std::memcpy(packet.text.data(), units + 2 * packet.programPath.size(), 2 * packet.text.size());
  }
  return packet;
}

}  // namespace platform::internal
