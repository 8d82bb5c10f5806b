/*
 * Provides a compressor that does no work: the creator still passes the context on through
 * SetContext, and Compress leaves newBitPosition untouched, so a caller must not rely on it being
 * set.
 */
#include "mteccodec/nibblecodeccompressor.h"

namespace mteccodec {

uint32_t CNIBBLECODECCompressor::Compress(const uint8_t*, uint32_t, uint8_t*, uint32_t, uint32_t,
                                          uint32_t&) {
  return 0;
}

void CNIBBLECODECCompressor::SetContext(const sgutil::TMngPointer<sgcodec::ICODECContext>&) {}

sgutil::TMngPointer<sgcodec::ICODECCompressor> CNIBBLECODECCompressorCreator::CreateCompressor(
    const sgutil::TMngPointer<sgcodec::ICODECContext>& context) {
  sgutil::TMngPointer<sgcodec::ICODECCompressor> compressor(new CNIBBLECODECCompressor);
  compressor->SetContext(context);
  return compressor;
}

}  // namespace mteccodec
