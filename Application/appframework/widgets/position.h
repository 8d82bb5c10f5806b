#pragma once
// CPosition: a range of a text (offset and length) that can be marked
// deleted. Ranges are half open: the offset is inside, offset + length is
// not.

#include <cstdint>

namespace appframework {

class CPosition {
 public:
  CPosition(int32_t offset, int32_t length) : m_offset(offset), m_length(length) {}
  virtual ~CPosition() = default;

  // The same object, or the same offset, length and deleted flag.
  virtual bool Equals(const CPosition& other) const;
  // Does nothing: a position is marked deleted by whoever tracks it.
  virtual void Delete() {}
  virtual int32_t GetLength() const { return m_length; }
  virtual int32_t GetOffset() const { return m_offset; }
  virtual bool Includes(int32_t index) const;
  virtual bool IsDeleted() const { return m_deleted; }
  virtual bool Overlaps(int32_t offset, int32_t length) const;
  virtual void SetLength(int32_t length) { m_length = length; }
  virtual void SetOffset(int32_t offset) { m_offset = offset; }
  virtual void Undelete() { m_deleted = false; }

 private:
  int32_t m_offset;
  int32_t m_length;
  bool m_deleted = false;
};

}  // namespace appframework
