/*
 * Reads fields out of a serialised table held in memory, checking each stored offset and length
 * before relying on it. The constructor checks the header and the place of the tables once; the
 * ends inside a record are checked again on every access. FieldBytes narrows the block to one
 * field, ListBytes adds the check of a string list's header, and ElementBytes narrows further to
 * one element. The getters for fields and list elements are built on these three and return
 * pointers into the block.
 */
#include "sgutil/streams/recordtable.h"

#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/streams/littleendian.h"

namespace sgutil {

namespace {

constexpr uint32_t kRecordTableHeaderSize = 28;

std::u16string Number(uint64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

[[noreturn]] void ThrowBadBlock(const std::u16string& what) {
  SG_THROW(CFormatException, u"Bad record table: " + what + u".");
}

[[noreturn]] void ThrowBadIndex(const std::u16string& what, uint64_t index, uint64_t count) {
  SG_THROW(CLogicException, u"Record table: " + what + u" " + Number(index) +
                                u" is not below the count " + Number(count) + u".");
}

[[noreturn]] void ThrowNotAList(uint32_t field, uint32_t type) {
  SG_THROW(CLogicException, u"Record table: field " + Number(field) + u" has type " + Number(type) +
                                u", not a list of strings.");
}

// Checks that a table of `bytes` bytes at `offset` lies inside the block.
void CheckTable(const char16_t* name, uint32_t offset, uint64_t bytes, uint32_t totalSize) {
  // The offset is compared first so that totalSize - offset cannot wrap. In a block of 100 bytes,
  // offset 90 with 12 bytes fails because 12 > 10.
  if (offset > totalSize || bytes > totalSize - offset) {
    ThrowBadBlock(std::u16string(u"the ") + name + u" at offset " + Number(offset) + u" with " +
                  Number(bytes) + u" bytes passes the block's end at " + Number(totalSize));
  }
}

}  // namespace

CRecordTable::CRecordTable(const void* block, uint32_t available)
    : m_block(static_cast<const uint8_t*>(block)) {
  if (available < kRecordTableHeaderSize) {
    ThrowBadBlock(u"its header needs 28 bytes, " + Number(available) + u" are there");
  }
  m_totalSize = LoadU32(m_block);
  m_fieldCount = LoadU32(m_block + 4);
  m_recordCount = LoadU32(m_block + 8);
  // The block may be shorter than the bytes available, since other data can follow it. All later
  // checks use this size, not available.
  if (m_totalSize < kRecordTableHeaderSize || m_totalSize > available) {
    ThrowBadBlock(u"its size " + Number(m_totalSize) + u" does not fit the " + Number(available) +
                  u" bytes available");
  }
  const uint32_t fieldTypesOffset = LoadU32(m_block + 12);
  const uint32_t keyMapOffset = LoadU32(m_block + 16);
  const uint32_t recordEndsOffset = LoadU32(m_block + 20);
  const uint32_t recordsOffset = LoadU32(m_block + 24);
  CheckTable(u"field-type table", fieldTypesOffset, uint64_t{4} * m_fieldCount, m_totalSize);
  CheckTable(u"key map", keyMapOffset, uint64_t{4} * m_fieldCount, m_totalSize);
  CheckTable(u"record-end table", recordEndsOffset, uint64_t{4} * m_recordCount, m_totalSize);
  // Only the start is checked, with a length of 0: the area runs to the block's end, and
  // FieldBytes tests each record against m_recordAreaSize.
  CheckTable(u"record area", recordsOffset, 0, m_totalSize);
  m_fieldTypes = m_block + fieldTypesOffset;
  m_recordEnds = m_block + recordEndsOffset;
  m_records = m_block + recordsOffset;
  m_recordAreaSize = m_totalSize - recordsOffset;
}

uint32_t CRecordTable::GetFieldType(uint32_t field) const {
  if (field >= m_fieldCount) ThrowBadIndex(u"field", field, m_fieldCount);
  return LoadU32(m_fieldTypes + 4 * uint64_t{field});
}

// Only ends are stored, so a record or field starts where the one before it ends, and the first
// starts at 0. With 3 fields, a record spanning 20 to 40 has a 6-byte index and 14 bytes of field
// data; field ends 4, 9, 14 put field 1 at bytes 4 to 9 after the index.
CRecordTable::CSpan CRecordTable::FieldBytes(uint32_t record, uint32_t field) const {
  if (record >= m_recordCount) ThrowBadIndex(u"record", record, m_recordCount);
  if (field >= m_fieldCount) ThrowBadIndex(u"field", field, m_fieldCount);
  const uint32_t recordStart = record == 0 ? 0 : LoadU32(m_recordEnds + 4 * uint64_t{record - 1});
  const uint32_t recordEnd = LoadU32(m_recordEnds + 4 * uint64_t{record});
  const uint64_t indexSize = uint64_t{2} * m_fieldCount;
  // The start must be tested against the end before they are subtracted, or the unsigned
  // difference would wrap. The last test keeps the index reads below inside the record and
  // dataLength from wrapping.
  if (recordStart > recordEnd || recordEnd > m_recordAreaSize ||
      recordEnd - recordStart < indexSize) {
    ThrowBadBlock(u"record " + Number(record) + u" spans " + Number(recordStart) + u" to " +
                  Number(recordEnd) + u" in a record area of " + Number(m_recordAreaSize) +
                  u" bytes with a field index of " + Number(indexSize) + u" bytes");
  }
  const uint8_t* index = m_records + recordStart;
  const uint64_t dataLength = recordEnd - recordStart - indexSize;
  const uint32_t fieldStart = field == 0 ? 0 : LoadU16(index + 2 * uint64_t{field - 1});
  const uint32_t fieldEnd = LoadU16(index + 2 * uint64_t{field});
  // Equal start and end pass: an empty field is valid here, and GetField decides whether its type
  // allows that.
  if (fieldStart > fieldEnd || fieldEnd > dataLength) {
    ThrowBadBlock(u"field " + Number(field) + u" of record " + Number(record) + u" spans " +
                  Number(fieldStart) + u" to " + Number(fieldEnd) + u" in " + Number(dataLength) +
                  u" bytes of field data");
  }
  return {index + indexSize + fieldStart, fieldEnd - fieldStart};
}

CRecordTable::CSpan CRecordTable::ListBytes(uint32_t record, uint32_t field) const {
  const uint32_t type = GetFieldType(field);
  if (type != kRecordFieldStringList) ThrowNotAList(field, type);
  const CSpan bytes = FieldBytes(record, field);
  // The length test comes first because it guards both the read of the count and the subtraction.
  // With 7 bytes, at most (7 - 2) / 2 = 2 ends fit. The ends themselves are checked in
  // ElementBytes.
  if (bytes.length < 2 || LoadU16(bytes.data) > (bytes.length - 2) / 2) {
    ThrowBadBlock(u"the list header of field " + Number(field) + u" of record " + Number(record) +
                  u" does not fit its " + Number(bytes.length) + u" bytes");
  }
  return bytes;
}

// For the list "a", "bc" the count is 2, the header takes 2 + 2 * 2 = 6 bytes and the ends are 2
// and 5, so element 1 is bytes 2 to 5 after the header: "bc" and its zero byte.
CRecordTable::CSpan CRecordTable::ElementBytes(uint32_t record, uint32_t field,
                                               uint32_t element) const {
  const CSpan list = ListBytes(record, field);
  const uint32_t count = LoadU16(list.data);
  if (element >= count) ThrowBadIndex(u"list element", element, count);
  const uint8_t* ends = list.data + 2;
  const uint32_t headerSize = 2 + 2 * count;
  const uint32_t start = element == 0 ? 0 : LoadU16(ends + 2 * (element - 1));
  const uint32_t end = LoadU16(ends + 2 * element);
  const uint8_t* elements = list.data + headerSize;
  // Every element carries its zero byte: callers read it as a C string.
  if (start >= end || end > list.length - headerSize || elements[end - 1] != 0) {
    ThrowBadBlock(u"element " + Number(element) + u" of field " + Number(field) + u" of record " +
                  Number(record) + u" spans " + Number(start) + u" to " + Number(end) + u" in " +
                  Number(list.length - headerSize) + u" bytes, or lacks its zero byte");
  }
  return {elements + start, end - start};
}

const char* CRecordTable::GetField(uint32_t record, uint32_t field) const {
  const uint32_t type = GetFieldType(field);
  const CSpan bytes =
      type == kRecordFieldStringList ? ListBytes(record, field) : FieldBytes(record, field);
  bool fits = true;
  switch (type) {
    case kRecordFieldString:
      // An empty string still has one byte, so length 0 fails; the length test also keeps the
      // index from wrapping.
      fits = bytes.length >= 1 && bytes.data[bytes.length - 1] == 0;
      break;
    case kRecordFieldInteger:
      fits = bytes.length >= 4;
      break;
    case kRecordFieldIntegerList:
      fits = bytes.length >= 2 && LoadU16(bytes.data) <= (bytes.length - 2) / 4;
      break;
    case kRecordFieldDouble:
      fits = bytes.length >= 8;
      break;
    // String lists went through ListBytes above; a field with an unknown type code passes at any
    // length, even 0.
    default:
      break;
  }
  if (!fits) {
    ThrowBadBlock(u"field " + Number(field) + u" of record " + Number(record) + u" has " +
                  Number(bytes.length) + u" bytes, too few for its type " + Number(type));
  }
  return reinterpret_cast<const char*>(bytes.data);
}

uint16_t CRecordTable::GetListCount(uint32_t record, uint32_t field) const {
  return LoadU16(ListBytes(record, field).data);
}

uint32_t CRecordTable::GetListElementLength(uint32_t record, uint32_t field,
                                            uint32_t element) const {
  // Cannot wrap: ElementBytes rejects an element that lacks even its zero byte.
  return ElementBytes(record, field, element).length - 1;
}

const char* CRecordTable::GetListElement(uint32_t record, uint32_t field, uint32_t element) const {
  return reinterpret_cast<const char*>(ElementBytes(record, field, element).data);
}

const char* CRecordTable::GetListElement(uint32_t record, uint32_t field, uint32_t element,
                                         uint32_t& length) const {
  const CSpan bytes = ElementBytes(record, field, element);
  length = bytes.length - 1;
  return reinterpret_cast<const char*>(bytes.data);
}

}  // namespace sgutil
