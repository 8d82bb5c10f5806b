#include "ureformats/publication/urefileheader.h"

#include "sgutil/streams/littleendian.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kFileHeaderSource = u"urefileheader";

// "URES" read as a little-endian 32-bit value.
constexpr uint32_t kMagic = 0x53455255;

[[noreturn]] void ThrowNoHeader() {
  throw CUREInvalidHeaderFormatException(u"The stream does not contain a valid URE file header.",
                                         kFileHeaderSource, __LINE__);
}

}  // namespace

CUREFileHeader::CUREFileHeader(sgutil::TIRStream<char>& stream, uint32_t start) {
  if (uint64_t{stream.GetLength()} < uint64_t{start} + kSize) ThrowNoHeader();
  if (!SeekTo(stream, start)) ThrowNoHeader();
  // A stream that ends before the length it reported holds no header either.
  if (!ReadExactly(stream, m_bytes, kSize)) ThrowNoHeader();
  if (sgutil::LoadU32(m_bytes) != kMagic) {
    throw CUREInvalidHeaderFormatException(
        u"The stream does not contain a valid URE file signature.", kFileHeaderSource, __LINE__);
  }
}

uint32_t CUREFileHeader::GetFileType() const { return sgutil::LoadU16(m_bytes + 4); }

uint32_t CUREFileHeader::GetVersion() const { return sgutil::LoadU16(m_bytes + 6); }

}  // namespace ure
