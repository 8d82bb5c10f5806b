#pragma once
// The table of parts of a combined stream: for each part, the start and the
// length of its range in its own stream, and where a position of the
// combined stream falls among them.

#include <cstdint>
#include <vector>

namespace sgutil {

class ICombinedStreamDirectory {
 public:
  virtual ~ICombinedStreamDirectory() = default;
  // The part that holds the position and the offset inside its range. At or
  // past the total length the part is the number of parts and the offset is
  // left as the caller set it.
  virtual void Locate(uint32_t position, uint32_t& part, uint32_t& offsetInPart) const = 0;
  // Locate without the offset.
  virtual uint32_t GetPartIndex(uint32_t position) const = 0;
  virtual uint32_t GetLength() const = 0;
  // Throw std::out_of_range ("invalid vector<T> subscript") for a part that
  // does not exist.
  virtual uint32_t GetPartLength(uint32_t part) const = 0;
  virtual uint32_t GetPartOffset(uint32_t part) const = 0;
};

class CCombinedStreamDirectory : public ICombinedStreamDirectory {
 public:
  void Locate(uint32_t position, uint32_t& part, uint32_t& offsetInPart) const override;
  uint32_t GetPartIndex(uint32_t position) const override;
  uint32_t GetLength() const override { return m_totalLength; }
  uint32_t GetPartLength(uint32_t part) const override;
  uint32_t GetPartOffset(uint32_t part) const override;

  // Appends a part. Throws CMemException when the total length would pass
  // what a 32-bit position reaches.
  void AddPart(uint32_t startOffset, uint32_t length);

 private:
  std::vector<uint32_t> m_offsets;
  std::vector<uint32_t> m_lengths;
  uint32_t m_totalLength = 0;
};

}  // namespace sgutil
