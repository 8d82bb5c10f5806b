/*
 * Picks a compressor creator by the codec number of the context and passes that same context on to
 * it, so one table serves every codec registered in it.
 */
#include "sgcodec/codeccompressorfactory.h"

namespace sgcodec {

namespace {
constexpr char16_t kSource[] = u"ICODECCompressor";
}  // namespace

CCODECCompressorFactory::CCODECCompressorFactory(sgutil::CSession* session) : m_session(session) {}

CCODECCompressorFactory::~CCODECCompressorFactory() = default;

sgutil::TMngPointer<ICODECCompressor> CCODECCompressorFactory::CreateCompressor(
    const sgutil::TMngPointer<ICODECContext>& context) {
  // The context must be set, since its number is read before the lookup.
  return m_creators.Find(context->GetID(), kSource, 133).CreateCompressor(context);
}

void CCODECCompressorFactory::AddCreator(CodecNumber number,
                                         sgutil::TMngPointer<ICODECCompressorCreator> creator) {
  m_creators.Add(number, std::move(creator), kSource, 159);
}

void CCODECCompressorFactory::Clear() { m_creators.Clear(); }

}  // namespace sgcodec
