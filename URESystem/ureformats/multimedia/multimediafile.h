#pragma once
// What the three multimedia files (data, dictionary, index) share: the
// common header of their file type at version 2, the language index of the
// set, and a count of chunks, each a tag byte, a 32-bit body length and the
// body. The readers use these steps with their own exception, and never
// read past the end of the stream: a field cut short throws that exception
// with "Data corrupt. Invalid Length.".

#include <cstdint>
#include <string>

#include "sgutil/streams/istream.h"
#include "sgutil/streams/littleendian.h"
#include "ureformats/publication/urefileheader.h"

namespace ure::multimediafile {

inline constexpr uint32_t kDataFileType = 8;
inline constexpr uint32_t kDictionaryFileType = 9;
inline constexpr uint32_t kIndexFileType = 10;
inline constexpr uint32_t kVersion = 2;

template <class Exception>
class TReader {
 public:
  TReader(sgutil::TIRStream<char>& stream, const char16_t* sourceFile)
      : m_stream(stream), m_sourceFile(sourceFile) {}

  // Checks the header and reads the language and the chunk count.
  void ReadStart(uint32_t fileType, uint16_t& language, uint8_t& chunkCount) {
    const CUREFileHeader header(m_stream, 0);
    if (header.GetFileType() != fileType) {
      throw Exception(u"The file was not a Multimedia Data file", m_sourceFile, __LINE__);
    }
    if (header.GetVersion() != kVersion) {
      throw Exception(u"Invalid Multimedia Data file version", m_sourceFile, __LINE__);
    }
    m_stream.Seek(static_cast<int32_t>(CUREFileHeader::GetHeaderSize()), sgutil::kSeekFromBegin);
    language = Number<uint16_t>();
    chunkCount = Number<uint8_t>();
  }

  template <class Unsigned>
  Unsigned Number() {
    unsigned char bytes[sizeof(Unsigned)];
    if (m_stream.Read(bytes, sizeof bytes) != sizeof bytes) Corrupt();
    return sgutil::LoadLittleEndian<Unsigned>(bytes);
  }

  uint32_t Remaining() const {
    const uint32_t length = m_stream.GetLength();
    const uint32_t position = m_stream.GetPosition();
    return position < length ? length - position : 0;
  }

  // Moves count bytes forward; a count past the end is corrupt.
  void Skip(uint32_t count) {
    if (count > Remaining()) Corrupt();
    sgutil::SeekToPosition(m_stream, int64_t{m_stream.GetPosition()} + count);
  }

  // A 16-bit byte count and the bytes as 16-bit codes; an odd last byte is
  // read and dropped.
  std::u16string Text() {
    const uint16_t bytes = Number<uint16_t>();
    if (bytes > Remaining()) Corrupt();
    std::u16string text(bytes / 2, u'\0');
    for (char16_t& code : text) code = static_cast<char16_t>(Number<uint16_t>());
    if (bytes % 2 != 0) Number<uint8_t>();
    return text;
  }

  [[noreturn]] void Corrupt() {
    throw Exception(u"Data corrupt. Invalid Length.", m_sourceFile, __LINE__);
  }

 private:
  sgutil::TIRStream<char>& m_stream;
  const char16_t* m_sourceFile;
};

}  // namespace ure::multimediafile
