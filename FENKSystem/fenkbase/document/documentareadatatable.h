#pragma once
// CDocumentAreaDataTable: a small self-describing table of 16-bit values
// and FENK strings that lies in a stream from a base position on; the edit
// history of a document (area 9) is one. The table works in place: every
// change is written into the stream at once, inserts and deletes moving
// whatever follows. docs/formats/fenk-document.md gives the layout.
//
// The stream is not owned and must outlive the table. When a change fails
// part way the stream is left as far as it got and the table no longer
// describes it; its owner discards it. Used by one thread at a time.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/istream.h"

namespace fenk {

// The bytes from the base position on hold no whole table.
SG_DECLARE_EXCEPTION(CDocumentAreaDataTableInvalidFormatException, sgutil::CFormatException);
// An index past the slots (when reading) or past what 16-bit counts reach.
SG_DECLARE_EXCEPTION(CDocumentAreaDataTableInvalidIndexException, sgutil::CResourceException);

class CDocumentAreaDataTable {
 public:
  // The size of a table without slots: its header.
  static constexpr uint32_t kEmptyTableSize = 24;
  static constexpr uint16_t kAbsentValue = 0xFFFF;

  // Inserts an empty table (24 zero bytes) at the position.
  static void InitEmptyTable(sgutil::TIStream<char>& stream, uint32_t position);

  // Reads the counts and the string directory of the table at the
  // position. Throws CDocumentAreaDataTableInvalidFormatException when the
  // stream ends before the table does.
  CDocumentAreaDataTable(sgutil::TIStream<char>& stream, uint32_t position);
  virtual ~CDocumentAreaDataTable() = default;
  CDocumentAreaDataTable(const CDocumentAreaDataTable&) = delete;
  CDocumentAreaDataTable& operator=(const CDocumentAreaDataTable&) = delete;

  uint16_t GetStringCount() const { return static_cast<uint16_t>(m_stringLengths.size()); }
  uint16_t GetValueCount() const { return m_valueCount; }

  // The value at the index; false (value kAbsentValue) when it is absent.
  // An index past the values throws CDocumentAreaDataTableInvalidIndexException.
  bool GetValue(uint32_t index, uint16_t& value);
  // The string at the index, empty when its length is 0. An index past the
  // strings throws CDocumentAreaDataTableInvalidIndexException.
  CFENKString GetString(uint32_t index);

  // Write one slot, growing the table when the index lies beyond it. An
  // index that 16-bit counts cannot reach throws
  // CDocumentAreaDataTableInvalidIndexException, a string of more than
  // 65535 bytes CDocumentAreaDataTableInvalidFormatException; both before
  // anything is written.
  void SetValue(uint32_t index, uint16_t value);
  void SetString(uint32_t index, const CFENKString& text);

  // 24 + 2V + 4S + the strings' bytes.
  uint32_t GetTableSize() const;

 private:
  uint64_t ValuesOffset() const { return uint64_t{m_base} + kEmptyTableSize; }
  uint64_t DirectoryOffset() const { return ValuesOffset() + 2 * uint64_t{m_valueCount}; }
  uint64_t StringsOffset() const { return DirectoryOffset() + 4 * uint64_t{GetStringCount()}; }
  uint64_t StringOffset(uint32_t index) const;
  void ReadDirectory();
  void WriteU16(uint64_t position, uint16_t value);

  sgutil::TIStream<char>& m_stream;
  uint32_t m_base;
  uint16_t m_valueCount = 0;
  // The byte length of every string, in slot order.
  std::vector<uint16_t> m_stringLengths;
};

}  // namespace fenk
