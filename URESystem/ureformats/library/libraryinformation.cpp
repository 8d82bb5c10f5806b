/*
 * Loads a chunked file into memory once, in the constructor, and answers lookups from that state
 * afterwards. The header is checked first, then one walk over the chunk directory hands each known
 * chunk to its reader: entries, groups and properties are parsed from a private copy of the
 * payload, while the word tables read from the file stream itself. Splitting group members needs
 * the named-entry count, so the entries' chunk has to come before the groups' chunk in the file.
 * Word lookups yield entry numbers, which the entry getters resolve through Record.
 */
#include "ureformats/library/libraryinformation.h"

#include <algorithm>
#include <string>

#include "sgutil/text/stringutil.h"
#include "ureformats/publication/chunkdirectory.h"
#include "ureformats/publication/urefileheader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint32_t kFileType = 6;
constexpr uint32_t kVersion = 1;

// The values are the id bytes stored in the file, so they must not be renumbered.
enum EChunk : uint8_t {
  kProperties = 0,
  kEntries = 1,
  kTableA = 2,
  kGroups = 3,
  kTableB = 4,
  kSynchronization = 5,
  kTableC = 6,
};

[[noreturn]] void ThrowMalformed(const std::u16string& what, int line) {
  throw CLibraryFileFormatException(what, u"libraryinformation", line);
}

[[noreturn]] void ThrowCut(const char16_t* part, int line) {
  ThrowMalformed(std::u16string(u"The library information file's ") + part + u" is cut short.",
                 line);
}

// False covers only another type or version; a header that cannot be parsed leaves as the
// exception of CUREFileHeader.
bool IsLibraryInformationFile(sgutil::TIRStream<char>& stream, uint32_t start) {
  const CUREFileHeader header(stream, start);
  return header.GetFileType() == kFileType && header.GetVersion() == kVersion;
}

// Calls visit(id, payload position, length) for every chunk in file order;
// false when the directory is cut short or a chunk runs past the stream's
// end. The stream is placed after each chunk whatever visit does with it.
template <class Visit>
bool WalkChunks(sgutil::TIRStream<char>& stream, uint32_t start, Visit visit) {
  uint8_t count = 0;
  // The sum is formed in 64 bits, so a start near the 32-bit limit does not wrap to a low
  // position.
  if (!SeekTo(stream, uint64_t{start} + CUREFileHeader::GetHeaderSize()) ||
      !ReadU8(stream, count)) {
    return false;
  }
  for (uint32_t chunk = 0; chunk < count; ++chunk) {
    uint8_t id = 0;
    uint32_t length = 0;
    if (!ReadU8(stream, id) || !ReadU32(stream, length)) return false;
    // The position is taken after the id byte and the 4 length bytes: a chunk that starts at 16
    // has its payload at 21, and with length 10 the next chunk starts at 31.
    const uint32_t payload = stream.GetPosition();
    // Checked before visit runs, so a visitor may allocate length bytes without exceeding what the
    // stream still holds.
    if (length > Remaining(stream)) return false;
    // A visitor that stops the walk has found what it wanted, so this counts as success; false is
    // kept for a damaged directory.
    if (!visit(id, payload, length)) return true;
    // The result can be ignored because the length check above has already placed this position
    // inside the stream.
    SeekTo(stream, uint64_t{payload} + length);
  }
  return true;
}

// A chunk's payload as a stream of its own, so that its parts cannot read
// past it.
CChunkStream ChunkStream(sgutil::TIRStream<char>& stream, uint32_t payload, uint32_t length) {
  std::vector<uint8_t> bytes(length);
  // Positions in the returned stream count from the payload's first byte, not from the start of
  // the file.
  if (!SeekTo(stream, payload) || !ReadExactly(stream, bytes.data(), length)) {
    ThrowCut(u"chunk", __LINE__);
  }
  return CChunkStream(std::move(bytes));
}

uint16_t ReadU16(sgutil::TIRStream<char>& stream, const char16_t* part) {
  uint16_t value = 0;
  // The qualifier is needed: inside this namespace the plain name finds this throwing function and
  // hides the one that returns false on a short read.
  if (!ure::ReadU16(stream, value)) ThrowCut(part, __LINE__);
  return value;
}

// A byte length, then the bytes.
std::string ReadCountedBytes(sgutil::TIRStream<char>& stream, const char16_t* part) {
  // The length field has 16 bits, so a text takes at most 65535 bytes and the cast below loses
  // nothing.
  std::string bytes(ReadU16(stream, part), '\0');
  if (!ReadExactly(stream, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    ThrowCut(part, __LINE__);
  }
  return bytes;
}

// 16-bit FENK code units; an odd last byte is dropped.
fenk::CFENKString ReadWideText(sgutil::TIRStream<char>& stream, const char16_t* part) {
  const std::string bytes = ReadCountedBytes(stream, part);
  fenk::CFENKString text(bytes.size() / 2, u'\0');
  for (size_t k = 0; k < text.size(); ++k) {
    // The low byte comes first: bytes 34 12 (hex) give 0x1234. Without the casts to uint8_t, a
    // byte from 0x80 up would be sign-extended where char is signed and would overwrite the high
    // half.
    text[k] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * k]) |
                                    static_cast<uint8_t>(bytes[2 * k + 1]) << 8);
  }
  return text;
}

// Bytes in the system's code page.
fenk::CFENKString ReadNarrowText(sgutil::TIRStream<char>& stream, const char16_t* part) {
  return sgutil::NarrowToWide(ReadCountedBytes(stream, part), 0);
}

}  // namespace

CLibraryInformation::CLibraryInformation(sgutil::TIRStream<char>& stream, uint32_t start) {
  if (!IsLibraryInformationFile(stream, start)) {
    throw CLibraryFileFormatException(u"The file is not a valid Library Information file.",
                                      u"libraryinformation", __LINE__);
  }
  // The visitor returns true for every chunk, so a false result can only mean a damaged directory.
  // If an id occurs twice, later properties, entries and synchronization chunks replace the
  // earlier ones, while groups are appended. An exception from a chunk's reader leaves the
  // constructor, so no partly loaded object is ever seen.
  const bool whole = WalkChunks(stream, start, [&](uint8_t id, uint32_t payload, uint32_t length) {
    switch (id) {
      case kProperties: {
        CChunkStream chunk = ChunkStream(stream, payload, length);
        ReadLibraryProperties(chunk, m_properties);
        break;
      }
      case kEntries:
        ReadEntries(stream, payload, length);
        break;
      case kTableA:
        // The table reads from the file stream and may leave it anywhere; WalkChunks seeks to the
        // next chunk itself.
        m_tableA.Load(stream, payload, length);
        break;
      case kGroups:
        ReadGroups(stream, payload, length);
        break;
      case kTableB:
        m_tableB.Load(stream, payload, length);
        break;
      case kSynchronization: {
        CChunkStream chunk = ChunkStream(stream, payload, length);
        m_synchronization = std::make_unique<CLibrarySynchronizationInfo>(chunk, length);
        break;
      }
      case kTableC:
        m_tableC.Load(stream, payload, length);
        break;
      default:
        // Chunks of other ids are for other readers.
        break;
    }
    return true;
  });
  if (!whole) ThrowCut(u"chunk directory", __LINE__);
}

CLibraryInformation::~CLibraryInformation() = default;

bool CLibraryInformation::FindChunk(uint32_t id, sgutil::TIRStream<char>& stream, uint32_t start,
                                    uint32_t& payload) {
  try {
    if (!IsLibraryInformationFile(stream, start)) return false;
  } catch (const sgutil::CFormatException&) {
    // Only format errors of the header mean "not such a file"; other exceptions propagate.
    return false;
  }
  bool found = false;
  // The walk's result is ignored: a directory damaged before the wanted chunk is reported like a
  // missing chunk, and damage after it is not noticed. The payload argument is written only on a
  // match.
  WalkChunks(stream, start, [&](uint8_t chunk, uint32_t position, uint32_t) {
    if (chunk != id) return true;
    payload = position;
    found = true;
    return false;
  });
  return found;
}

// The chunk holds two 16-bit counts, one 32-bit offset per entry, then the records. Named entries
// come first, so an entry's number alone tells its kind.
void CLibraryInformation::ReadEntries(sgutil::TIRStream<char>& file, uint32_t payload,
                                      uint32_t length) {
  CChunkStream stream = ChunkStream(file, payload, length);
  const uint16_t named = ReadU16(stream, u"entry table");
  const uint16_t further = ReadU16(stream, u"entry table");
  // Widened before adding, since two 16-bit counts can sum to 131070.
  const uint32_t total = uint32_t{named} + further;
  std::vector<uint32_t> offsets(total);
  for (uint32_t& offset : offsets) {
    if (!ReadU32(stream, offset)) ThrowCut(u"entry table", __LINE__);
  }
  // Offsets count from the end of the offset table. With 2 named and 1 further entry the table
  // ends at 4 + 3 * 4 = 16, so an offset of 10 leads to position 26 of the chunk.
  const uint32_t records = stream.GetPosition();
  std::vector<SEntry> entries;
  entries.reserve(total);
  for (uint32_t entry = 0; entry < total; ++entry) {
    if (!SeekTo(stream, uint64_t{records} + offsets[entry])) {
      ThrowMalformed(u"Entry " + Decimal(entry) + u" lies past the entries' chunk.", __LINE__);
    }
    SEntry& read = entries.emplace_back();
    // Only named entries store two names ahead of their record; reading names for a further entry
    // would consume its record's bytes. Its names stay empty.
    if (entry < named) {
      read.firstName = ReadNarrowText(stream, u"entry name");
      read.secondName = ReadNarrowText(stream, u"entry name");
    }
    auto record = std::make_shared<CTitleInfoRecord>();
    ReadTitleInfoRecord(stream, *record);
    read.record = std::move(record);
  }
  // The members are replaced only after every record has been read, so the list and both counts
  // always match.
  m_entries = std::move(entries);
  m_namedCount = named;
  m_furtherCount = further;
}

void CLibraryInformation::ReadGroups(sgutil::TIRStream<char>& file, uint32_t payload,
                                     uint32_t length) {
  CChunkStream stream = ChunkStream(file, payload, length);
  const uint16_t count = ReadU16(stream, u"group table");
  for (uint32_t group = 0; group < count; ++group) {
    SGroup& read = m_groups.emplace_back();
    read.name = ReadWideText(stream, u"group table");
    read.caption = ReadWideText(stream, u"group table");
    // Groups of one name share their lists.
    std::vector<uint32_t>& named = m_namedMembers[read.name];
    // Indexing creates both lists even for a group without members, so a name absent from the maps
    // is one that no group bears.
    std::vector<uint32_t>& further = m_furtherMembers[read.name];
    const uint16_t members = ReadU16(stream, u"group table");
    for (uint32_t member = 0; member < members; ++member) {
      // With 3 named entries, members 1, 3 and 5 split into 1 for the named list and 3, 5 for the
      // further list. File order and repeats are kept.
      const uint16_t entry = ReadU16(stream, u"group table");
      (entry < m_namedCount ? named : further).push_back(entry);
    }
  }
}

void CLibraryInformation::GetGroup(uint32_t index, fenk::CFENKString& name,
                                   fenk::CFENKString& caption) const {
  const SGroup& group = m_groups.at(index);
  name = group.name;
  caption = group.caption;
}

bool CLibraryInformation::GetRulesBySource(uint32_t key,
                                           std::vector<CSynchronizationRule>& rules) const {
  // Cleared first, so the caller's old rules do not survive when the library has no
  // synchronization chunk.
  rules.clear();
  return m_synchronization != nullptr && m_synchronization->GetRulesBySource(key, rules);
}

bool CLibraryInformation::GetRulesByTarget(uint32_t key,
                                           std::vector<CSynchronizationRule>& rules) const {
  rules.clear();
  return m_synchronization != nullptr && m_synchronization->GetRulesByTarget(key, rules);
}

// Matches of the word as given come first, followed by new matches of the lowered word from table
// A and then table B. If these lookups give {4, 7}, {7, 9} and {4, 2}, the result is {4, 7, 9, 2}.
std::vector<uint32_t> CLibraryInformation::FindEntries(const fenk::CFENKString& word,
                                                       uint32_t filterA, uint32_t filterB) const {
  std::vector<uint32_t> found = m_tableA.FindAll(word, filterA, filterB);
  fenk::CFENKString lower = word;
  // A library that names no language has no case rules to lower the word by.
  if (GetLanguage() != CLibraryProperties::kNoLanguage) lower.MakeLower(GetLanguage());
  for (const CHashedWordTable* table : {&m_tableA, &m_tableB}) {
    for (const uint32_t entry : table->FindAll(lower, filterA, filterB)) {
      // The linear search keeps the order in which entries were found, which sorting to remove
      // repeats would lose.
      if (std::find(found.begin(), found.end(), entry) == found.end()) found.push_back(entry);
    }
  }
  return found;
}

std::vector<uint32_t> CLibraryInformation::FindEntriesExact(const fenk::CFENKString& word,
                                                            uint32_t filterA,
                                                            uint32_t filterB) const {
  // No lowering here, so unlike FindEntries this needs no character information for the library's
  // language.
  return m_tableA.FindAll(word, filterA, filterB);
}

bool CLibraryInformation::HasEntry(const fenk::CFENKString& word, uint32_t filterA,
                                   uint32_t filterB, bool& ambiguous) const {
  return m_tableA.Contains(word, filterA, filterB, ambiguous);
}

std::vector<uint32_t> CLibraryInformation::FindEntriesInTableC(const fenk::CFENKString& word,
                                                               uint32_t filterB) const {
  // Table C is always searched with 0 as its first filter; callers can choose only the second.
  return m_tableC.FindAll(word, 0, filterB);
}

const std::vector<uint32_t>& CLibraryInformation::GetGroupNamedMembers(
    const fenk::CFENKString& group) const {
  // Static, so the returned reference stays valid after the call. A found list lives as long as
  // this object, since the maps do not change after construction.
  static const std::vector<uint32_t> kNone;
  const auto found = m_namedMembers.find(group);
  return found == m_namedMembers.end() ? kNone : found->second;
}

const std::vector<uint32_t>& CLibraryInformation::GetGroupFurtherMembers(
    const fenk::CFENKString& group) const {
  static const std::vector<uint32_t> kNone;
  const auto found = m_furtherMembers.find(group);
  return found == m_furtherMembers.end() ? kNone : found->second;
}

const CTitleInfoRecord& CLibraryInformation::Record(uint32_t entry) const {
  // The range check of at() guards the entry getters that go through here. The pointer needs no
  // test, because ReadEntries gives each entry a record.
  return *m_entries.at(entry).record;
}

CTitleInfoRecord CLibraryInformation::GetEntryRecord(uint32_t entry) const { return Record(entry); }

fenk::CFENKString CLibraryInformation::GetEntryDisplayTitle(uint32_t entry) const {
  return Record(entry).GetDisplayTitle();
}

fenk::CFENKString CLibraryInformation::GetEntryTitle(uint32_t entry) const {
  return Record(entry).GetInfoString(0);
}

fenk::CFENKString CLibraryInformation::GetEntryShortTitle(uint32_t entry) const {
  return Record(entry).GetInfoString(1);
}

fenk::CFENKString CLibraryInformation::GetEntrySymbol(uint32_t entry) const {
  return Record(entry).GetInfoString(3);
}

uint32_t CLibraryInformation::GetEntryYear(uint32_t entry) const {
  return Record(entry).GetLastNumber66();
}

fenk::CFENKString CLibraryInformation::GetEntryFirstCategory(uint32_t entry) const {
  return Record(entry).GetFirstString202();
}

uint16_t CLibraryInformation::GetEntryLanguage(uint32_t entry) const {
  uint16_t language = 0;
  // GetLanguage with an argument asks the record and reports whether it has a language; the one
  // without asks the library's properties.
  return Record(entry).GetLanguage(language) ? language : GetLanguage();
}

std::vector<fenk::CFENKString> CLibraryInformation::GetEntryTextList(uint32_t entry) const {
  return Record(entry).GetStringList(204);
}

fenk::CFENKString CLibraryInformation::GetEntryFirstName(uint32_t entry) const {
  // Empty for an entry at or above the named count.
  return m_entries.at(entry).firstName;
}

fenk::CFENKString CLibraryInformation::GetEntrySecondName(uint32_t entry) const {
  return m_entries.at(entry).secondName;
}

}  // namespace ure
