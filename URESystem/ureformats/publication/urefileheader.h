#pragma once
// CUREFileHeader: the 16-byte header that begins every file of an installed
// library (layout in docs/formats/ures.md): the magic "URES", the file type
// and the format version of that type, and eight reserved bytes that are kept
// but never interpreted. Offsets inside a library file count from the end of
// this header, so every reader adds GetHeaderSize() to them.
//
// Immutable once read; a failed read leaves no object.

#include <cstdint>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istream.h"

namespace ure {

SG_DECLARE_EXCEPTION(CUREInvalidHeaderFormatException, sgutil::CFormatException);

class CUREFileHeader {
 public:
  // Reads the header at byte position start of the stream. Throws
  // CUREInvalidHeaderFormatException when the stream holds fewer than 16
  // bytes from start, or when they do not begin with "URES". Errors of the
  // stream propagate.
  CUREFileHeader(sgutil::TIRStream<char>& stream, uint32_t start);
  virtual ~CUREFileHeader() = default;

  uint32_t GetFileType() const;
  uint32_t GetVersion() const;

  // The size of the header, which offsets inside a library file are counted
  // after.
  static constexpr uint32_t GetHeaderSize() { return kSize; }

 private:
  static constexpr uint32_t kSize = 16;

  unsigned char m_bytes[kSize];
};

}  // namespace ure
