#pragma once
// IResultSet: the rows a search found, each a fixed number of 32-bit
// fields, read through a cursor over the rows. Used by one thread.

#include <cstdint>

namespace ure {

class IResultSet {
 public:
  virtual ~IResultSet() = default;

  virtual uint32_t GetRowCount() = 0;
  virtual uint32_t GetFieldCount() = 0;
  virtual int32_t GetFieldType(uint32_t field) = 0;
  // Back to the first row.
  virtual void Rewind() = 0;
  // Steps to the next row; returns the row the cursor then stands on.
  virtual uint32_t Next() = 0;
  virtual bool IsAtEnd() = 0;
  virtual void Seek(uint32_t row) = 0;
  // The field of the current row.
  virtual void GetField(uint32_t field, int32_t& value) = 0;
};

}  // namespace ure
