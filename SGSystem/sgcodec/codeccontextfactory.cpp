/*
 * Turns the codec number stored at a stream position into a context by looking up the creator
 * registered for it, which then reads the context itself.
 */
#include "sgcodec/codeccontextfactory.h"

#include <exception>

#include "sgcodec/codecexceptions.h"
#include "sgutil/streams/istream.h"

namespace sgcodec {

namespace {
constexpr char16_t kContextFactorySource[] = u"icodeccontext";
}  // namespace

CCODECContextFactory::CCODECContextFactory(sgutil::CSession* session) : m_session(session) {}

CCODECContextFactory::~CCODECContextFactory() = default;

sgutil::TMngPointer<ICODECContext> CCODECContextFactory::CreateContext(
    sgutil::TIRStream<char>& stream, uint32_t position) {
  // A stream that delivers fewer than two bytes leaves the missing ones 0.
  uint8_t bytes[2] = {0, 0};
  // Only the seek and the read are guarded: their failures become one exception type, while those
  // of the lookup and the creator pass through unchanged.
  try {
    sgutil::SeekToPosition(stream, position);
    stream.Read(bytes, sizeof bytes);
  } catch (const std::exception&) {
    throw CCODECInvalidContextException(u"The context stream is invalid.", kContextFactorySource,
                                        118);
  }
  // The bytes CF 07 give 0x07CF, which is 1999, kNibbleCodec.
  const CodecNumber number = static_cast<CodecNumber>(bytes[0] | bytes[1] << 8);
  ICODECContextCreator& creator = m_creators.Find(number, kContextFactorySource, 127);
  // Either call gets the position of the number, not the one after it, because the creator reads
  // the number too.
  if (m_session == nullptr) return creator.CreateContext(stream, position);
  return creator.CreateSessionContext(stream, position, *m_session);
}

void CCODECContextFactory::AddCreator(CodecNumber number,
                                      sgutil::TMngPointer<ICODECContextCreator> creator) {
  m_creators.Add(number, std::move(creator), kContextFactorySource, 152);
}

void CCODECContextFactory::Clear() { m_creators.Clear(); }

}  // namespace sgcodec
