#pragma once
// CCompoundStreamDirectory: the directory of a compound file, one file that
// holds many named sub-files (docs/formats/compound.md). It reads the header
// and the bucket table once, then finds a sub-file by name through the hash
// buckets and gives its data range in the stream, which a CWindowStreamBuffer
// can present as a stream of its own.
//
// The directory does not own the stream, which must outlive it. Find, Exists
// and GetEntryName move the stream's position: they and every other reader of
// the stream take turns on one thread.
//
// The file is untrusted. Every count, offset and length read from it is
// checked against the stream's length before it is used or sizes anything;
// bad data throws CCompoundStreamFormatException, a data range handed out
// lies inside the stream. Errors of the stream itself propagate.

#include <cstdint>
#include <memory>

#include "sgutil/core/exception.h"

namespace sgutil {

template <class T>
class TIStream;

// A file that is no compound file, or whose directory is damaged. Its
// messages: "File is not a valid Compound file.", "The Compound file version
// is invalid." and "The Compound file directory is invalid.".
SG_DECLARE_EXCEPTION(CCompoundStreamFormatException, CFormatException);

class CCompoundStreamDirectory {
 public:
  // Reads the header and the bucket table from the start of the stream.
  // Throws CCompoundStreamFormatException for a stream of 4 bytes or less or
  // with another magic, for a version other than 1, and for a header or
  // bucket table cut short, a bucket table or entry count larger than the
  // stream can hold, or a bucket that starts outside the entries.
  explicit CCompoundStreamDirectory(TIStream<char>* stream);
  CCompoundStreamDirectory(const CCompoundStreamDirectory&) = delete;
  CCompoundStreamDirectory& operator=(const CCompoundStreamDirectory&) = delete;
  virtual ~CCompoundStreamDirectory();

  // Looks the name up (its bytes, compared exactly) in its hash bucket. When
  // found, dataOffset is the stream position of the sub-file's first byte and
  // dataLength its length, a range inside the stream; otherwise both are left
  // as they were. Throws CCompoundStreamFormatException when an entry on the
  // way does not fit the stream.
  bool Find(const char* name, uint32_t nameLength, uint32_t& dataOffset, uint32_t& dataLength);
  bool Exists(const char* name, uint32_t nameLength);

  uint32_t GetEntryCount() const { return m_entryCount; }

  // Copies the name of the index-th entry in file order (no terminator) into
  // buffer and returns true. length holds the buffer's size on entry and the
  // name's length on return; when the name does not fit, or buffer is null,
  // nothing is copied and the result is false (so a caller asks again with a
  // buffer of the length returned). An index at or past GetEntryCount() gives
  // false and length 0. The name's length is checked against the stream
  // before it is reported. Walks the entries before the index each time.
  bool GetEntryName(uint32_t index, char* buffer, uint32_t& length);

 private:
  uint32_t m_entryCount = 0;
  uint32_t m_bucketCount = 0;
  std::unique_ptr<uint32_t[]> m_buckets;
  uint32_t m_entriesStart = 0;
  TIStream<char>* m_stream;
};

}  // namespace sgutil
