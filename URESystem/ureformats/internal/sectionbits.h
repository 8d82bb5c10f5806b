#pragma once
// Checked reading of the library index sections that are read whole into
// memory and decoded as bit streams (least significant bit first). Every
// read must end inside the section; one that does not, a seek past its end
// and a field wider than 32 bits are reported through the decoder's fail
// function, which throws the decoder's format exception.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sgutil/streams/istreambuffer.h"

namespace ure::internal {

// The count bits (below 32) of value from bit first on: the fields of a
// record read whole into a 32-bit head.
constexpr uint32_t BitField(uint32_t value, uint32_t first, uint32_t count) {
  return (value >> first) & ((uint32_t{1} << count) - 1);
}

// Throws the section decoder's format exception with the text.
using SectionFailFunction = void (*)(const std::u16string& what);

// The length bytes of the file from the position on. Empty for a length of
// 0. A section that does not lie inside the file, that the buffer delivers
// short, or whose bits could not be counted in 32 bits fails.
std::vector<uint8_t> ReadSectionBytes(sgutil::IStreamBuffer& file, uint32_t position,
                                      uint32_t length, SectionFailFunction fail);
// Fails as ReadSectionBytes does when the length bytes from the position
// on do not lie inside the file or are more than a section can hold; reads
// nothing.
void CheckSectionBounds(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length,
                        SectionFailFunction fail);
// The same bytes in storage that is not cleared before they are read;
// fails as ReadSectionBytes does.
std::unique_ptr<uint8_t[]> ReadSectionUncleared(sgutil::IStreamBuffer& file, uint32_t position,
                                                uint32_t length, SectionFailFunction fail);

class CSectionBits {
 public:
  // Over bytes that the caller keeps alive and unchanged; at most 2^28 - 1
  // of them (ReadSectionBytes refuses more).
  CSectionBits(const uint8_t* bytes, uint32_t length, SectionFailFunction fail);
  CSectionBits(const std::vector<uint8_t>& bytes, SectionFailFunction fail)
      : CSectionBits(bytes.data(), static_cast<uint32_t>(bytes.size()), fail) {}

  uint64_t GetPosition() const { return m_position; }
  uint64_t GetLength() const { return m_length; }
  uint64_t Remaining() const { return m_length - m_position; }
  // Fails beyond the end.
  void Seek(uint64_t position);
  void Skip(uint64_t bits);

  // A field of 0 to 32 bits (0 bits read as 0) at the position, which moves
  // past it; fails when it runs past the end.
  uint32_t Read(uint32_t bits);
  // The same field at a position, leaving the position alone.
  uint32_t ReadAt(uint64_t position, uint32_t bits) const;
  // Up to 32 bits at the position, those past the end reading as 0; the
  // position does not move.
  uint32_t Peek(uint64_t position, uint32_t bits) const;
  // A BTEC1 code at the position, which moves past it.
  uint32_t ReadBTEC1();

  [[noreturn]] void Fail(const std::u16string& what) const;

 private:
  const uint8_t* m_bytes;
  uint64_t m_length;
  uint64_t m_position = 0;
  SectionFailFunction m_fail;
};

}  // namespace ure::internal
