/*
 * Turns down every request to compress with MTEC3: the compressor's constructor throws
 * CNotSupportedException, so no object comes into being and a caller of the creator gets that
 * exception.
 */
#include "mteccodec/mtec3codeccompressor.h"

#include "sgutil/core/exception.h"

namespace mteccodec {

namespace {
constexpr char16_t kSource[] = u"mtec3codec";
constexpr char16_t kOperation[] = u"CMTEC3CODECCompressor";
}  // namespace

CMTEC3CODECCompressor::CMTEC3CODECCompressor() {
  throw sgutil::CNotSupportedException(kOperation, kSource, 1387);
}

uint32_t CMTEC3CODECCompressor::Compress(const uint8_t*, uint32_t, uint8_t*, uint32_t, uint32_t,
                                         uint32_t&) {
  throw sgutil::CNotSupportedException(kOperation, kSource, 1412);
}

void CMTEC3CODECCompressor::SetContext(const sgutil::TMngPointer<sgcodec::ICODECContext>&) {
  throw sgutil::CNotSupportedException(kOperation, kSource, 1425);
}

sgutil::TMngPointer<sgcodec::ICODECCompressor> CMTEC3CODECCompressorCreator::CreateCompressor(
    const sgutil::TMngPointer<sgcodec::ICODECContext>& context) {
  // The constructor throws inside new, which frees the memory again; the two statements after this
  // one are not reached, whatever the context is.
  sgutil::TMngPointer<sgcodec::ICODECCompressor> compressor(new CMTEC3CODECCompressor);
  compressor->SetContext(context);
  return compressor;
}

}  // namespace mteccodec
