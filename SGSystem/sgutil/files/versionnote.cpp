/*
 * Finds a program's version by walking the ELF section table to the note sections and the notes
 * inside them. The path overloads open the file and wrap it in a bounds-checking reader;
 * ReadProgramNote parses through that reader alone, so it works on any byte source.
 * ReadVersionNote then checks the signature and splits the description into two 32-bit halves.
 * Sizes and offsets come from the file, so each is checked before bytes are read with it, and bad
 * input gives an empty result. Comparing dotted versions is separate and works on text alone.
 */
#include "sgutil/files/versionnote.h"

#include <algorithm>
#include <cstring>

#include "platform/files/file.h"
#include "sgutil/text/stringtokenizer.h"
#include "sgutil/text/stringutil.h"

namespace sgutil {

namespace {

constexpr uint32_t kSectionTypeNote = 7;
constexpr uint32_t kVersionNoteType = 1;
constexpr uint32_t kVersionSignature = 0xFEEF04BD;
// An array rather than a pointer, so that sizeof counts the NUL, which the name size stored in a
// note counts too.
constexpr char kVersionNoteOwner[] = "Sorrelgate";  // with its NUL: 11 bytes
// A note section of a program is a few hundred bytes; larger ones are not
// read, nor more section headers than ELF can count.
constexpr uint64_t kMaxNoteSection = 64 * 1024;

// A checked little-endian cursor over bytes read from the file.
class CByteView {
 public:
  // Keeps a reference only: the vector must outlive the view and keep its size.
  explicit CByteView(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
  std::size_t Size() const { return m_bytes.size(); }
  // Written as a subtraction because offset + count could wrap around; the first test keeps the
  // subtraction from going below zero.
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
  }
  // Does not check bounds, so the range must be known to fit, by Has or by the size that was read.
  // It goes from the last byte to the first: BD 04 EF FE gives 0xFEEF04BD. A count above 8 would
  // lose the high bytes.
  uint64_t Read(std::size_t offset, std::size_t count) const {
    uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = value << 8 | m_bytes[offset + i];
    return value;
  }

 private:
  const std::vector<uint8_t>& m_bytes;
};

// Rounds up to a multiple of 4: 11 gives 12, and 12 stays 12.
uint32_t Align4(uint32_t size) { return (size + 3u) & ~3u; }

// The description of the first note of the owner and type in a note
// section's bytes; nothing when there is none or the section is damaged.
std::optional<std::vector<uint8_t>> DescriptionInNotes(const std::vector<uint8_t>& bytes,
                                                       uint32_t wantedType) {
  const CByteView view(bytes);
  std::size_t offset = 0;
  while (view.Has(offset, 12)) {
    const auto nameSize = static_cast<uint32_t>(view.Read(offset, 4));
    const auto descriptionSize = static_cast<uint32_t>(view.Read(offset + 4, 4));
    const auto type = static_cast<uint32_t>(view.Read(offset + 8, 4));
    offset += 12;
    // Must come before Align4, where sizes from 0xFFFFFFFD up would wrap to 0 and pass the bounds
    // checks.
    if (nameSize > kMaxNoteSection || descriptionSize > kMaxNoteSection) return std::nullopt;
    const std::size_t nameOffset = offset;
    if (!view.Has(nameOffset, Align4(nameSize))) return std::nullopt;
    const std::size_t descriptionOffset = nameOffset + Align4(nameSize);
    if (!view.Has(descriptionOffset, Align4(descriptionSize))) return std::nullopt;
    // Moves on before the note is judged, so that continue lands on the next one. With an 11-byte
    // name and a 12-byte description at offset 0, the name starts at 12, the description at 24 and
    // the next note at 36.
    offset = descriptionOffset + Align4(descriptionSize);
    if (type != wantedType || nameSize != sizeof kVersionNoteOwner ||
        std::memcmp(bytes.data() + nameOffset, kVersionNoteOwner, sizeof kVersionNoteOwner) != 0) {
      continue;
    }
    // Copies the stored size without the padding. A matching note with an empty description gives
    // an empty vector, not nothing.
    return std::vector<uint8_t>(
        bytes.begin() + static_cast<std::ptrdiff_t>(descriptionOffset),
        bytes.begin() + static_cast<std::ptrdiff_t>(descriptionOffset + descriptionSize));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadProgramNote(const VersionByteReader& read, uint32_t type) {
  std::vector<uint8_t> header;
  // An ELF64 header has 64 bytes and an ELF32 header 52, so the second attempt admits a 32-bit
  // file shorter than 64 bytes.
  if (!read(0, 64, header) && !read(0, 52, header)) return std::nullopt;
  const CByteView view(header);
  if (std::memcmp(header.data(),
                  "\x7F"
                  "ELF",
                  4) != 0 ||
      header[5] != 1 /* little-endian */) {
    return std::nullopt;
  }
  const bool is64 = header[4] == 2;
  if (!is64 && header[4] != 1) return std::nullopt;
  // After the shorter read, the 64-bit fields up to offset 0x3E would lie past the end of the
  // header.
  if (is64 && header.size() < 64) return std::nullopt;
  const uint64_t tableOffset = is64 ? view.Read(0x28, 8) : view.Read(0x20, 4);
  const auto entrySize = static_cast<std::size_t>(view.Read(is64 ? 0x3A : 0x2E, 2));
  const auto entryCount = static_cast<std::size_t>(view.Read(is64 ? 0x3C : 0x30, 2));
  const std::size_t minimumEntry = is64 ? 64 : 40;
  // The minimum entry size keeps the field reads below inside their entry. The maximum bounds the
  // table: 65535 entries of 256 bytes stay just under 16 MiB.
  if (tableOffset == 0 || entryCount == 0 || entrySize < minimumEntry || entrySize > 256) {
    return std::nullopt;
  }
  std::vector<uint8_t> table;
  if (!read(tableOffset, entrySize * entryCount, table)) return std::nullopt;
  const CByteView entries(table);
  for (std::size_t i = 0; i < entryCount; ++i) {
    const std::size_t entry = i * entrySize;
    if (entries.Read(entry + 4, 4) != kSectionTypeNote) continue;
    const uint64_t offset = is64 ? entries.Read(entry + 0x18, 8) : entries.Read(entry + 0x10, 4);
    const uint64_t size = is64 ? entries.Read(entry + 0x20, 8) : entries.Read(entry + 0x14, 4);
    if (size == 0 || size > kMaxNoteSection) continue;
    std::vector<uint8_t> notes;
    // An unreadable or damaged section ends only its own search; later note sections are still
    // tried.
    if (!read(offset, static_cast<std::size_t>(size), notes)) continue;
    if (auto description = DescriptionInNotes(notes, type)) return description;
  }
  return std::nullopt;
}

std::optional<SFileVersion> ReadVersionNote(const VersionByteReader& read) {
  const std::optional<std::vector<uint8_t>> description = ReadProgramNote(read, kVersionNoteType);
  if (!description) return std::nullopt;
  const CByteView view(*description);
  // Only the first version note counts: a wrong signature ends the search. Descriptions longer
  // than 12 bytes are accepted and the rest is ignored.
  if (!view.Has(0, 12) || view.Read(0, 4) != kVersionSignature) return std::nullopt;
  return SFileVersion{static_cast<uint32_t>(view.Read(4, 4)),
                      static_cast<uint32_t>(view.Read(8, 4))};
}

// The reader holds the file by reference, so the file must stay open and in place for as long as
// the reader is used.
static VersionByteReader FileByteReader(platform::File& file, uint64_t fileSize) {
  return [&file, fileSize](uint64_t offset, std::size_t count, std::vector<uint8_t>& bytes) {
    // Tested before the resize, so a false size in the file cannot cause a large allocation.
    if (offset > fileSize || count > fileSize - offset) return false;
    bytes.resize(count);
    uint32_t got = 0;
    return file.Seek(static_cast<int64_t>(offset), platform::FileSeekOrigin::kBegin) == 0 &&
           file.Read(bytes.data(), static_cast<uint32_t>(count), got) == 0 && got == count;
  };
}

std::optional<std::vector<uint8_t>> ReadProgramNote(const std::u16string& path, uint32_t type) {
  platform::File file;
  platform::FileOpenOptions options;
  options.randomAccess = true;
  if (platform::File::Open(path, options, file) != 0) return std::nullopt;
  uint64_t fileSize = 0;
  if (file.GetSize(fileSize) != 0) return std::nullopt;
  return ReadProgramNote(FileByteReader(file, fileSize), type);
}

std::u16string GetFileVersionString(const std::u16string& path) {
  platform::File file;
  platform::FileOpenOptions options;
  options.randomAccess = true;
  if (platform::File::Open(path, options, file) != 0) return {};
  uint64_t fileSize = 0;
  if (file.GetSize(fileSize) != 0) return {};
  const std::optional<SFileVersion> version = ReadVersionNote(FileByteReader(file, fileSize));
  if (!version) return {};
  // A value of 0x0003000C gives "3.12".
  return sgutil::UIntToWString(version->mostSignificant >> 16, 10) + u"." +
         sgutil::UIntToWString(version->mostSignificant & 0xFFFF, 10);
}

// Numeric parts put "1.10" above "1.9", which a text comparison would not. "1.2" is lower than
// "1.2.0", since an extra part counts even when it is 0.
int CompareDottedVersions(const std::u16string& a, const std::u16string& b) {
  const sgutil::TStringTokenizer<std::u16string> first(a, u".", false);
  const sgutil::TStringTokenizer<std::u16string> second(b, u".", false);
  const std::size_t common = std::min(first.GetCount(), second.GetCount());
  for (std::size_t i = 0; i < common; ++i) {
    const int32_t x = sgutil::StringToLong(first.GetAt(i));
    const int32_t y = sgutil::StringToLong(second.GetAt(i));
    if (x != y) return x < y ? -1 : 1;
  }
  if (first.GetCount() != second.GetCount()) return first.GetCount() > second.GetCount() ? 1 : -1;
  return 0;
}

}  // namespace sgutil
