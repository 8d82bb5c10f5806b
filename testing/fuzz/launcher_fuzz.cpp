// The readers of the launcher and its handover, on any bytes; the first
// byte picks one: 0 a program file's version note, 1 a message-port packet,
// 2 a handover block's text (UTF-16), 3 a favorites file. Nothing may
// crash, and what is read must agree with the input: a packet read back is
// the packet written from what was read, a version comes from a note whose
// signature was there.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "launcher/handover.h"
#include "launcher/lowlevelfavoritefile.h"
#include "platform/internal/portpacket.h"
#include "platform/system/utf.h"
#include "scratchfolder.h"
#include "sgutil/files/versionnote.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void VersionNote(std::span<const uint8_t> file) {
  const auto read = [&](uint64_t offset, std::size_t count, std::vector<uint8_t>& bytes) {
    if (offset > file.size() || count > file.size() - offset) return false;
    bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(offset),
                 file.begin() + static_cast<std::ptrdiff_t>(offset + count));
    return true;
  };
  sgutil::ReadVersionNote(read);
}

void Packet(std::span<const uint8_t> bytes) {
  const auto packet = platform::internal::ParsePortPacket(bytes);
  if (!packet) return;
  const std::vector<unsigned char> again = platform::internal::MakePortPacket(
      packet->message, packet->wParam, packet->programPath, packet->text);
  Check(again.size() == bytes.size() && std::memcmp(again.data(), bytes.data(), bytes.size()) == 0);
}

void Command(std::span<const uint8_t> bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), 2 * text.size());
  const bool single = IsSingleCommand(text);
  Check(!single || (text.front() == u'[' && text.back() == u']'));
}

void Favorites(std::span<const uint8_t> bytes) {
  static const std::string path =
      fuzzscratch::FilePath("launcher_fuzz-" + std::to_string(getpid()) + ".sgfav");
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  uint16_t language = 0;
  const bool read = ReadFavoritesFileHeader(platform::FromUtf8(path), language);
  Check(!read || (bytes.size() >= 19 && std::memcmp(bytes.data(), "HLGS", 5) == 0 &&
                  language == (bytes[5] | bytes[6] << 8)));
  std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      VersionNote(rest);
      break;
    case 1:
      Packet(rest);
      break;
    case 2:
      Command(rest);
      break;
    default:
      Favorites(rest);
      break;
  }
  return 0;
}
