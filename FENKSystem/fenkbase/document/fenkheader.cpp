/*
 * Builds, reads and checks the fixed-size document header as one raw byte array, with fields
 * stored and loaded at fixed offsets in little-endian order. Reading validates room first and the
 * signature last, so an object built from a stream holds a signed header. Reading, writing and the
 * signature test all seek the stream and do not restore its position.
 */
#include "fenkbase/document/fenkheader.h"

#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/streamposition.h"

namespace fenk {

namespace {

constexpr uint32_t kLengthKilobytesOffset = 106;
constexpr uint32_t kLengthRemainderOffset = 110;
constexpr uint32_t kLevelOffset = 114;
constexpr uint32_t kSignatureOffset = 122;

// Writes byte by byte, low byte first, so the result does not depend on the machine's byte order
// or on alignment.
void StoreU16(unsigned char* at, uint16_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void StoreU32(unsigned char* at, uint32_t value) {
  StoreU16(at, static_cast<uint16_t>(value));
  StoreU16(at + 2, static_cast<uint16_t>(value >> 16));
}

// Whether the stream holds a whole header from the position on.
bool HasRoomForHeader(const sgutil::TIRStream<char>& stream, uint32_t position) {
  // Adds in 64 bits: a position near the 32-bit limit would otherwise wrap and seem to fit.
  return uint64_t{stream.GetLength()} >= uint64_t{position} + CFENKHeader::kSize;
}

}  // namespace

CFENKHeader::CFENKHeader() { StoreU32(&m_bytes[kSignatureOffset], kSignature); }

CFENKHeader::CFENKHeader(sgutil::TIRStream<char>& stream, uint32_t position) {
  if (!HasRoomForHeader(stream, position)) {
    SG_THROW(CFENKInvalidHeaderFormatException,
             u"An attempt to attach a stream that does not contain a FENK header has occurred.");
  }
  sgutil::SeekToPosition(stream, position);
  if (stream.Read(m_bytes.data(), kSize) != kSize) {
    SG_THROW(CFENKInvalidHeaderFormatException,
             u"An attempt to attach a stream that does not contain a FENK header has occurred.");
  }
  if (sgutil::LoadU32(&m_bytes[kSignatureOffset]) != kSignature) {
    SG_THROW(CFENKInvalidHeaderFormatException,
             u"An attempt to attach a stream that does not contain a FENK signature has occurred.");
  }
}

uint64_t CFENKHeader::GetDocumentLength() const {
  return uint64_t{sgutil::LoadU32(&m_bytes[kLengthKilobytesOffset])} * 1024 +
         sgutil::LoadU16(&m_bytes[kLengthRemainderOffset]);
}

void CFENKHeader::SetDocumentLength(uint64_t end) {
  // An end of 3000 stores 2488, split into 2 kilobytes and a remainder of 440; GetDocumentLength
  // then returns 2488, not 3000.
  const uint64_t stored = end >= kSize ? end - kSize : 0;
  StoreU32(&m_bytes[kLengthKilobytesOffset], static_cast<uint32_t>(stored >> 10));
  StoreU16(&m_bytes[kLengthRemainderOffset], static_cast<uint16_t>(stored & 0x3FF));
}

int32_t CFENKHeader::GetLevel() const {
  // The cast to a signed byte comes first so that negative levels keep their sign; a stored 45
  // reads as 90.
  return int32_t{static_cast<int8_t>(m_bytes[kLevelOffset])} * 2;
}

void CFENKHeader::SetLevel(int32_t level) {
  // Levels from -256 to 255 fit the byte once halved; 91 is stored as 45 and reads back as 90.
  m_bytes[kLevelOffset] = static_cast<unsigned char>(static_cast<int8_t>(level >> 1));
}

void CFENKHeader::Write(sgutil::TIWStream<char>& stream, uint32_t position) const {
  sgutil::SeekToPosition(stream, position);
  stream.Write(m_bytes.data(), kSize);
}

bool CFENKHeader::IsFENKDocument(sgutil::TIRStream<char>& stream, uint32_t position) {
  if (!HasRoomForHeader(stream, position)) return false;
  sgutil::SeekToPosition(stream, int64_t{position} + kSignatureOffset);
  unsigned char signature[4];
  return stream.Read(signature, 4) == 4 && sgutil::LoadU32(signature) == kSignature;
}

}  // namespace fenk
