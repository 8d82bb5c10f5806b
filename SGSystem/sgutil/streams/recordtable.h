#pragma once
// CRecordTable: a read-only view of a record-table block (the layout is
// described in docs/formats/recordtable.md; sgutil/streams/recordtablewriter.h
// writes it). Every record has the same fields; each field is a byte string
// located through the small index at the head of its record, so any field is
// reached without parsing other records. Nothing is copied: the view points
// into the block, which its owner keeps alive and unchanged.
//
// The block comes from a file: every offset, count and length is checked
// against the block before it is used, and data that does not fit throws
// CFormatException. Asking for a record, field or list element beyond its
// count, or for list elements of a field that holds no list, is a caller's
// error and throws CLogicException. Both are std::exceptions.
//
// A view is immutable and may be read from several threads at once.

#include <cstdint>

namespace sgutil {

// Field type codes of a record table.
enum RecordFieldType : uint32_t {
  kRecordFieldString = 0,       // narrow string and its terminating zero byte
  kRecordFieldInteger = 1,      // signed 32-bit integer
  kRecordFieldStringList = 2,   // list of narrow strings
  kRecordFieldIntegerList = 3,  // list of signed 32-bit integers
  kRecordFieldDouble = 4,       // IEEE 754 double
};

class CRecordTable {
 public:
  // The block at `block`, of which `available` bytes may be read. Checks the
  // header: the block's own size must fit the bytes available and its tables
  // must lie inside it.
  CRecordTable(const void* block, uint32_t available);

  // The block's total size from its header, with which the data after the
  // block is found.
  uint32_t GetSize() const { return m_totalSize; }
  uint32_t GetFieldCount() const { return m_fieldCount; }
  uint32_t GetRecordCount() const { return m_recordCount; }

  uint32_t GetFieldType(uint32_t field) const;

  // The field's first byte. The field's bytes are checked to have the shape
  // its type gives (a string ends with its zero byte, an integer has 4
  // bytes, a list's counts and ends fit the field), so a caller that reads
  // the field by its type stays inside it.
  const char* GetField(uint32_t record, uint32_t field) const;

  // The element count of a list-of-strings field.
  uint16_t GetListCount(uint32_t record, uint32_t field) const;
  // The element's length without its terminating zero byte.
  uint32_t GetListElementLength(uint32_t record, uint32_t field, uint32_t element) const;
  // The element's first byte; the element ends with a zero byte.
  const char* GetListElement(uint32_t record, uint32_t field, uint32_t element) const;
  // Both at once: the element's first byte, and its length without the zero
  // byte in length.
  const char* GetListElement(uint32_t record, uint32_t field, uint32_t element,
                             uint32_t& length) const;

 private:
  struct CSpan {
    const uint8_t* data;
    uint32_t length;
  };

  // The field's bytes, bounds-checked but not shape-checked.
  CSpan FieldBytes(uint32_t record, uint32_t field) const;
  // The list field's bytes, with its header checked.
  CSpan ListBytes(uint32_t record, uint32_t field) const;
  // The element's stored bytes, its zero byte included.
  CSpan ElementBytes(uint32_t record, uint32_t field, uint32_t element) const;

  const uint8_t* m_block;
  uint32_t m_totalSize;
  uint32_t m_fieldCount;
  uint32_t m_recordCount;
  const uint8_t* m_fieldTypes;
  const uint8_t* m_recordEnds;
  const uint8_t* m_records;
  uint32_t m_recordAreaSize;
};

}  // namespace sgutil
