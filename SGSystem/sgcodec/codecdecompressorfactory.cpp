/*
 * Matches a context to the decompressor creator registered under its codec number; AddCreator must
 * have run for that number before CreateDecompressor can succeed.
 */
#include "sgcodec/codecdecompressorfactory.h"

namespace sgcodec {

namespace {
constexpr char16_t kDecompressorFactorySource[] = u"ICODECDecompressor";
}  // namespace

CCODECDecompressorFactory::CCODECDecompressorFactory(sgutil::CSession* session)
    : m_session(session) {}

CCODECDecompressorFactory::~CCODECDecompressorFactory() = default;

sgutil::TMngPointer<ICODECDecompressor> CCODECDecompressorFactory::CreateDecompressor(
    const sgutil::TMngPointer<ICODECContext>& context) {
  // The creator receives the very context whose number chose it, so the two cannot disagree about
  // the codec.
  return m_creators.Find(context->GetID(), kDecompressorFactorySource, 125)
      .CreateDecompressor(context);
}

void CCODECDecompressorFactory::AddCreator(CodecNumber number,
                                           sgutil::TMngPointer<ICODECDecompressorCreator> creator) {
  m_creators.Add(number, std::move(creator), kDecompressorFactorySource, 152);
}

void CCODECDecompressorFactory::Clear() { m_creators.Clear(); }

}  // namespace sgcodec
