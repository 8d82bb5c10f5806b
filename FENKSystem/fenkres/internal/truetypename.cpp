/*
 * Walks a font from its table directory to its naming table and from there to the string of the
 * full name. Each read goes through ReadAt, which checks the range first, so the walk can follow
 * offsets taken from the file. Those offsets are added in 64 bits, where they cannot wrap. The
 * result reaches the caller only after the whole walk has succeeded.
 */
#include "fenkres/internal/truetypename.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>

#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/text/stringutil.h"

namespace fenkres::internal {

namespace {

constexpr uint32_t kOffsetTableSize = 12;
constexpr uint32_t kTableRecordSize = 16;
// Only the first table records are looked at: a font names its "name"
// table among them.
constexpr uint32_t kMostTableRecords = 40;
constexpr uint32_t kNamingHeaderSize = 6;
constexpr uint32_t kNameRecordSize = 12;
constexpr uint16_t kMacintoshPlatform = 1;
constexpr uint16_t kFullNameId = 4;
// A name is read into a buffer of 256 bytes with its terminator.
constexpr uint32_t kMostNameBytes = 255;

// Reads exactly count bytes at the offset; false when they lie outside the
// font or the stream delivers fewer.
bool ReadAt(sgutil::IRStreamBuffer& font, uint64_t offset, uint8_t* bytes, uint32_t count) {
  const uint32_t length = font.GetLength();
  // Testing the offset first keeps the unsigned subtraction from wrapping. With a length of 100,
  // an offset of 96 and a count of 12, only 4 bytes remain and the read is refused.
  if (offset > length || length - offset < count) return false;
  // The position is passed to Seek as a signed 32-bit number, so a larger offset would turn
  // negative in the cast.
  if (offset > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
  font.Seek(static_cast<int32_t>(offset), sgutil::kSeekFromBegin);
  for (uint32_t done = 0; done < count;) {
    const uint32_t read = font.ReadBytes(bytes + done, count - done);
    // A read may deliver fewer bytes than asked, and the loop goes on from there; zero bytes must
    // end it, or it might never finish.
    if (read == 0) return false;
    done += read;
  }
  return true;
}

uint16_t BigEndian16(const uint8_t* bytes) {
  return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

uint32_t BigEndian32(const uint8_t* bytes) {
  // Each shifted byte is widened first: a first byte of 0x80 or more, shifted by 24 as a plain
  // int, would not fit.
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         bytes[3];
}

}  // namespace

bool ReadFullFontName(sgutil::IRStreamBuffer& font, std::u16string& name) {
  std::array<uint8_t, kTableRecordSize> record{};
  if (!ReadAt(font, 0, record.data(), kOffsetTableSize)) return false;
  const uint32_t tables = std::min<uint32_t>(BigEndian16(&record[4]), kMostTableRecords);

  std::optional<uint32_t> tableOffset;
  for (uint32_t index = 0; index < tables && !tableOffset; ++index) {
    if (!ReadAt(font, kOffsetTableSize + uint64_t{index} * kTableRecordSize, record.data(),
                kTableRecordSize)) {
      return false;
    }
    if (std::equal(record.begin(), record.begin() + 4, "name")) {
      tableOffset = BigEndian32(&record[8]);
    }
  }
  if (!tableOffset) return false;

  if (!ReadAt(font, *tableOffset, record.data(), kNamingHeaderSize)) return false;
  const uint32_t count = BigEndian16(&record[2]);
  // The string area is counted from the table's start and each string from the area's start: a
  // table at 1000, an area at 78 and a string at 20 give 1098.
  const uint64_t storage = uint64_t{*tableOffset} + BigEndian16(&record[4]);

  std::u16string found;
  for (uint32_t index = 0; index < count; ++index) {
    const uint64_t at =
        uint64_t{*tableOffset} + kNamingHeaderSize + uint64_t{index} * kNameRecordSize;
    if (!ReadAt(font, at, record.data(), kNameRecordSize)) return false;
    if (BigEndian16(&record[0]) != kMacintoshPlatform || BigEndian16(&record[6]) != kFullNameId) {
      continue;
    }
    const uint32_t length = std::min<uint32_t>(BigEndian16(&record[8]), kMostNameBytes);
    std::array<uint8_t, kMostNameBytes> text{};
    if (!ReadAt(font, storage + BigEndian16(&record[10]), text.data(), length)) return false;
    // The name ends at its first zero byte, as the terminated buffer does.
    const auto end = std::find(text.begin(), text.begin() + length, 0);
    // The loop goes on after a match, so a later matching record replaces this one, and a later
    // record that cannot be read still fails the whole call.
    found = sgutil::NarrowToWide(std::string_view(reinterpret_cast<const char*>(text.data()),
                                                  static_cast<std::size_t>(end - text.begin())),
                                 0);
  }
  name = found;
  return true;
}

bool ReadFullFontName(const std::u16string& path, std::u16string& name) {
  try {
    sgutil::CFileStreamBuffer font(path, sgutil::kFileStreamRead);
    return ReadFullFontName(font, name);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fenkres::internal
