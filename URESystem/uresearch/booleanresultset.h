#pragma once
// TBooleanResultSet: a result set over rows that a search keeps for later
// requests. The rows are one shared array of 32-bit values, row after row,
// each `fields` values long; the set takes its own reference on the array
// and never copies it, so it stays readable after its builder dropped or
// replaced its own reference. The tag R names the result kind (the search
// strategy's result tags) and adds nothing else. Used by one thread.

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "ure/search/iresultset.h"
#include "ure/ureexceptions.h"

namespace ure {

template <class R>
class TBooleanResultSet : public IResultSet {
 public:
  // The array must hold rows × fields values (none when either is 0).
  TBooleanResultSet(const sgutil::TMngPointer<int32_t>& rows, uint32_t rowCount,
                    uint32_t fieldCount)
      : m_array(rows), m_values(m_array.Get()), m_rowCount(rowCount), m_fieldCount(fieldCount) {}
  TBooleanResultSet(const TBooleanResultSet&) = delete;
  TBooleanResultSet& operator=(const TBooleanResultSet&) = delete;

  uint32_t GetRowCount() override { return m_rowCount; }
  uint32_t GetFieldCount() override { return m_fieldCount; }
  int32_t GetFieldType(uint32_t) override { return 0; }
  void Rewind() override { m_cursor = 0; }
  // Stays on the end once there.
  uint32_t Next() override {
    if (m_cursor < m_rowCount) ++m_cursor;
    return m_cursor;
  }
  bool IsAtEnd() override { return m_cursor >= m_rowCount; }
  // Throws CResultSetSeekOutOfBoundsException for a row past the last,
  // leaving the cursor.
  void Seek(uint32_t row) override {
    if (row >= m_rowCount) throw CResultSetSeekOutOfBoundsException(u"booleanresultset", __LINE__);
    m_cursor = row;
  }
  // Throws CResultSetGetOutOfBoundsException at the end and
  // CResultSetInvalidFieldException for a field the rows do not have.
  void GetField(uint32_t field, int32_t& value) override {
    if (IsAtEnd()) throw CResultSetGetOutOfBoundsException(u"booleanresultset", __LINE__);
    if (field >= m_fieldCount) throw CResultSetInvalidFieldException(u"booleanresultset", __LINE__);
    value = m_values[uint64_t{m_cursor} * m_fieldCount + field];
  }

 private:
  sgutil::TMngPointer<int32_t> m_array;
  const int32_t* m_values;
  uint32_t m_rowCount;
  uint32_t m_fieldCount;
  uint32_t m_cursor = 0;
};

}  // namespace ure
