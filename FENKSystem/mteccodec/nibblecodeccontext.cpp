/*
 * Reads the codec number and the code header once, in the constructor, and keeps the three lengths
 * so that a decompressor can fetch them later without the stream.
 */
#include "mteccodec/nibblecodeccontext.h"

#include "sgcodec/codecexceptions.h"
#include "sgcodec/codecheader.h"
#include "sgutil/streams/istream.h"
#include "sgutil/streams/streamposition.h"

namespace mteccodec {

CNIBBLECODECContext::CNIBBLECODECContext(sgutil::TIRStream<char>& stream, uint32_t position) {
  uint16_t number = 0;
  // At or past the end nothing is read and number stays 0, which fails the comparison below, so a
  // bad position ends in the same exception as a wrong number.
  if (position < stream.GetLength()) {
    sgutil::SeekToPosition(stream, position);
    stream >> number;
  }
  if (number != sgcodec::kNibbleCodec) {
    throw sgcodec::CCODECInvalidDataException(u"nibblecodec", 1550);
  }
  m_codecNumber = number;
  // The number was read whole, so position + 2 lies within the stream.
  m_headerBits =
      sgcodec::ReadCodecHeader(stream, position + 2, m_compressedBits, m_decompressedBytes);
}

void CNIBBLECODECContext::GetHeader(uint32_t& headerBits, uint32_t& compressedBits,
                                    uint32_t& decompressedBytes) const {
  headerBits = m_headerBits;
  compressedBits = m_compressedBits;
  decompressedBytes = m_decompressedBytes;
}

sgutil::TMngPointer<sgcodec::ICODECContext> CNIBBLECODECContextCreator::CreateContext(
    sgutil::TIRStream<char>& stream, uint32_t position) {
  return sgutil::TMngPointer<sgcodec::ICODECContext>(new CNIBBLECODECContext(stream, position));
}

}  // namespace mteccodec
