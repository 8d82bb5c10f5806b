#pragma once
// CBitFieldReader: checked reads of the fields of a bit-packed table of a
// publication file (titles index, coded value sequences, document ID
// information). Every read must end at or before a limit, the end of the
// table or of the block being read; one that does not, a seek past it, and a
// field wider than 32 bits throw CPublicationFileFormatException with the
// reader's source name and the bit position in the text.
//
// The reader moves the stream's position; the stream is not owned.

#include <cstdint>
#include <string>

#include "sgutil/streams/ibitpackedstream.h"

namespace ure {

class CBitFieldReader {
 public:
  // The limit starts at the stream's end.
  CBitFieldReader(sgutil::IRBitPackedStream& stream, const char16_t* source);

  uint32_t GetPosition() const { return m_stream.GetPosition(); }
  uint32_t GetLimit() const { return m_limit; }
  // At most the stream's length; fails beyond it.
  void SetLimit(uint64_t limit);
  void Seek(uint64_t position);
  void Skip(uint64_t bits) { Seek(uint64_t{GetPosition()} + bits); }

  // A field of 0 to 32 bits (0 bits read as 0).
  uint32_t Read(uint32_t bits);
  uint32_t ReadBTEC1();
  uint16_t ReadBTEC2();

  [[noreturn]] void Fail(const std::u16string& what) const;

 private:
  template <class Value>
  Value ReadCode(Value (*read)(sgutil::IRBitPackedStream&), const char16_t* name);

  sgutil::IRBitPackedStream& m_stream;
  const char16_t* m_source;
  uint32_t m_limit;
};

}  // namespace ure
