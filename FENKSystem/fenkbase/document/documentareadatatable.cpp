/*
 * Keeps a table of 16-bit values and strings inside a stream, in the order header, values, string
 * directory, string bytes. Only the value count and the string lengths are held in memory, and the
 * offsets of the later parts are computed from them. Reads therefore seek straight to a slot, and
 * writes change the stream first and the cached counts after it. Growing a part inserts bytes at
 * its end, which moves everything behind it.
 */
#include "fenkbase/document/documentareadatatable.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "fenkbase/internal/codebytes.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/streamposition.h"

namespace fenk {

namespace {

[[noreturn]] void ThrowTooSmall() {
  SG_THROW(CDocumentAreaDataTableInvalidFormatException,
           u"The data table size was too small to be valid.");
}

[[noreturn]] void ThrowInvalidIndex(const char16_t* kind, uint32_t index) {
  const std::string digits = std::to_string(index);
  SG_THROW(CDocumentAreaDataTableInvalidIndexException,
           kind + std::u16string(digits.begin(), digits.end()) + u" is invalid.");
}

// Reads exactly count bytes at the position; a stream that ends sooner
// holds no whole table.
void ReadAt(sgutil::TIStream<char>& stream, uint64_t position, void* bytes, uint32_t count) {
  // The sum is made in 64 bits, so a large position cannot wrap past the check. Testing the length
  // before the seek makes a short stream report a format error and not a seek error.
  if (position + count > stream.GetLength()) ThrowTooSmall();
  sgutil::SeekToPosition(stream, static_cast<int64_t>(position));
  if (stream.Read(bytes, count) != count) ThrowTooSmall();
}

void SeekTo(sgutil::TIStream<char>& stream, uint64_t position) {
  sgutil::SeekToPosition(stream, static_cast<int64_t>(position));
}

}  // namespace

void CDocumentAreaDataTable::InitEmptyTable(sgutil::TIStream<char>& stream, uint32_t position) {
  // Zeros alone make a valid table, since both counts read as 0.
  const char zeros[kEmptyTableSize] = {};
  SeekTo(stream, position);
  stream.Insert(zeros, kEmptyTableSize);
}

CDocumentAreaDataTable::CDocumentAreaDataTable(sgutil::TIStream<char>& stream, uint32_t position)
    : m_stream(stream), m_base(position) {
  unsigned char counts[4];
  ReadAt(m_stream, m_base, counts, 4);
  // The value count must be set before ReadDirectory, because the directory's offset depends on
  // it. The string count is kept only as the size of m_stringLengths.
  m_valueCount = sgutil::LoadU16(counts + 2);
  m_stringLengths.resize(sgutil::LoadU16(counts));
  ReadDirectory();
}

void CDocumentAreaDataTable::ReadDirectory() {
  std::vector<unsigned char> directory(4 * m_stringLengths.size());
  if (!directory.empty()) {
    ReadAt(m_stream, DirectoryOffset(), directory.data(), static_cast<uint32_t>(directory.size()));
  }
  // 65535 strings of 65535 bytes come to 4294836225, so close to the 32-bit limit that adding the
  // offset could pass it; hence 64 bits.
  uint64_t total = 0;
  for (std::size_t i = 0; i < m_stringLengths.size(); ++i) {
    // The length is the second word of each 4-byte entry; the first word is not used here.
    m_stringLengths[i] = sgutil::LoadU16(&directory[4 * i + 2]);
    total += m_stringLengths[i];
  }
  // The strings must lie inside the stream too.
  if (StringsOffset() + total > m_stream.GetLength()) ThrowTooSmall();
}

// The index may equal the string count, which gives the end of the table; GetTableSize relies on
// that.
uint64_t CDocumentAreaDataTable::StringOffset(uint32_t index) const {
  return StringsOffset() +
         std::accumulate(m_stringLengths.begin(), m_stringLengths.begin() + index, uint64_t{0});
}

uint32_t CDocumentAreaDataTable::GetTableSize() const {
  // With 8 values and two strings of 5 and 3 bytes this is 24 + 16 + 8 + 8 = 56.
  return static_cast<uint32_t>(StringOffset(GetStringCount()) - m_base);
}

bool CDocumentAreaDataTable::GetValue(uint32_t index, uint16_t& value) {
  if (index >= m_valueCount) ThrowInvalidIndex(u"Value index ", index);
  unsigned char bytes[2];
  ReadAt(m_stream, ValuesOffset() + 2 * uint64_t{index}, bytes, 2);
  value = sgutil::LoadU16(bytes);
  // 0xFFFF doubles as the absent mark, so a slot set to that value reads back as absent.
  return value != kAbsentValue;
}

CFENKString CDocumentAreaDataTable::GetString(uint32_t index) {
  if (index >= m_stringLengths.size()) ThrowInvalidIndex(u"String index ", index);
  const uint16_t length = m_stringLengths[index];
  if (length == 0) return {};
  std::string bytes(length, '\0');
  ReadAt(m_stream, StringOffset(index), bytes.data(), length);
  return internal::BytesToCodes(bytes.data(), bytes.size());
}

void CDocumentAreaDataTable::WriteU16(uint64_t position, uint16_t value) {
  const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
  SeekTo(m_stream, position);
  m_stream.Write(bytes, 2);
}

void CDocumentAreaDataTable::SetValue(uint32_t index, uint16_t value) {
  if (index >= m_valueCount) {
    // Values grow in steps of 8.
    const uint32_t count = ((index + 1) & ~uint32_t{7}) + 8;
    // Index 0 gives 8 slots, index 7 gives 16. The index has its own test because index + 1 wraps
    // to 0 for the largest one, and the count would then look small.
    if (index > 0xFFFF || count > 0xFFFF) ThrowInvalidIndex(u"Value index ", index);
    WriteU16(uint64_t{m_base} + 2, static_cast<uint16_t>(count));
    // New slots are filled with 0xFF bytes, so those not written yet read as absent.
    const std::string absent(2 * (count - m_valueCount), static_cast<char>(0xFF));
    // The directory still starts where the old values end, so m_valueCount may change only after
    // the insert.
    SeekTo(m_stream, DirectoryOffset());
    m_stream.Insert(absent.data(), static_cast<uint32_t>(absent.size()));
    m_valueCount = static_cast<uint16_t>(count);
  }
  WriteU16(ValuesOffset() + 2 * uint64_t{index}, value);
}

void CDocumentAreaDataTable::SetString(uint32_t index, const CFENKString& text) {
  const std::string bytes = internal::CodesToBytes(text);
  if (bytes.size() > 0xFFFF) {
    SG_THROW(CDocumentAreaDataTableInvalidFormatException,
             u"A data table string cannot be longer than 65535 bytes.");
  }
  if (index >= m_stringLengths.size()) {
    // Strings grow in steps of 2.
    const uint32_t count = ((index + 1) & ~uint32_t{1}) + 2;
    // Index 0 gives 2 slots, index 1 gives 4; the separate index test again guards against
    // wrapping.
    if (index > 0xFFFF || count > 0xFFFF) ThrowInvalidIndex(u"String index ", index);
    WriteU16(m_base, static_cast<uint16_t>(count));
    const std::string entries(4 * (count - m_stringLengths.size()), '\0');
    // This offset still uses the old string count and so points just behind the last directory
    // entry. The zero entries mean empty strings, which need no bytes of their own.
    SeekTo(m_stream, StringsOffset());
    m_stream.Insert(entries.data(), static_cast<uint32_t>(entries.size()));
    m_stringLengths.resize(count, 0);
  }

  const uint32_t oldLength = m_stringLengths[index];
  const auto newLength = static_cast<uint32_t>(bytes.size());
  const uint32_t common = std::min(oldLength, newLength);
  // Overwrites the shared length, then inserts or deletes only the difference at the position
  // where the write stopped. From 5 to 8 bytes, 5 are overwritten and 3 inserted; from 8 to 5, 5
  // are overwritten and 3 deleted.
  SeekTo(m_stream, StringOffset(index));
  m_stream.Write(bytes.data(), common);
  if (newLength > oldLength) {
    m_stream.Insert(bytes.data() + common, newLength - oldLength);
  } else if (newLength < oldLength) {
    m_stream.Delete(oldLength - newLength);
  }
  const uint64_t entry = DirectoryOffset() + 4 * uint64_t{index};
  WriteU16(entry, 0);
  WriteU16(entry + 2, static_cast<uint16_t>(newLength));
  // The cached length follows the stream, since the offsets of all later strings are summed from
  // it.
  m_stringLengths[index] = static_cast<uint16_t>(newLength);
}

}  // namespace fenk
