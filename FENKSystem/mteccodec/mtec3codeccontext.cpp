/*
 * Builds the tables for decoding MTEC3 from a stream or from a ready blob. The stream form goes
 * through the session's factories: they make the inner context, then a decompressor for it, and an
 * adapter reads that decompressor's output as the blob. Both forms end in BuildMtec3DecodeTables,
 * which takes over the blob. Inner contexts may come back into this constructor, so a count per
 * thread limits the depth.
 */
#include "mteccodec/mtec3codeccontext.h"

#include <limits>

#include "mteccodec/internal/mtec3decodetables.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/codecexceptions.h"
#include "sgcodec/decompressorstreamadapter.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"

namespace mteccodec {

namespace {

constexpr char16_t kMtec3ContextSource[] = u"mtec3codec";

// The blob of a context is itself stored through a codec, which could again
// be MTEC3; stored files never nest contexts deeper than this, and a stream
// that does would otherwise recurse until the stack runs out.
constexpr int kMaxNesting = 4;
thread_local int t_nesting = 0;

// Counts the contexts under construction on this thread; the destructor also runs when a
// constructor throws, so the count returns to its old value.
class CNestingGuard {
 public:
  CNestingGuard() {
    // Throwing before the increment matters: the destructor of a guard that was not fully
    // constructed never runs. With four contexts open, the fifth is refused.
    if (t_nesting >= kMaxNesting)
      throw sgcodec::CCODECInvalidContextException(kMtec3ContextSource, 889);
    ++t_nesting;
  }
  ~CNestingGuard() { --t_nesting; }
  CNestingGuard(const CNestingGuard&) = delete;
  CNestingGuard& operator=(const CNestingGuard&) = delete;
};

}  // namespace

CMTEC3CODECContext::CMTEC3CODECContext(sgutil::TIRStream<char>& stream, uint32_t position,
                                       sgutil::CSession& session) {
  const CNestingGuard guard;
  // Keeps position + 4 from wrapping: 0xFFFFFFFB still passes and gives 0xFFFFFFFF.
  if (position > std::numeric_limits<uint32_t>::max() - 4) {
    throw sgcodec::CCODECInvalidContextException(kMtec3ContextSource, 889);
  }
  sgcodec::CCODECContextFactory* contexts = sgcodec::GetContextFactory(&session);
  sgcodec::CCODECDecompressorFactory* decompressors = sgcodec::GetDecompressorFactory(&session);
  const sgutil::TMngPointer<sgcodec::ICODECContext> inner =
      contexts->CreateContext(stream, position + 2);
  const sgutil::TMngPointer<sgcodec::ICODECDecompressor> decompressor =
      decompressors->CreateDecompressor(inner);
  // The inner codec number takes two bytes at position + 2, so its data starts at position + 4.
  sgcodec::CCODECDecompressorStreamAdapter adapter(*decompressor, stream, position + 4);
  std::vector<uint8_t> blob(adapter.GetLength());
  const uint32_t size = static_cast<uint32_t>(blob.size());
  if (adapter.ReadBytes(blob.data(), size) != size) {
    throw sgcodec::CCODECInvalidContextException(kMtec3ContextSource, 889);
  }
  m_tables = internal::BuildMtec3DecodeTables(std::move(blob));
  m_codecNumber = sgcodec::kMtec3Codec;
}

// Defined here because the header only declares SMtec3DecodeTables, and unique_ptr needs the
// complete type to delete it.
CMTEC3CODECContext::~CMTEC3CODECContext() = default;

sgutil::TMngPointer<sgcodec::ICODECContext> CMTEC3CODECContext::FromBlob(
    std::vector<uint8_t> blob) {
  sgutil::TMngPointer<CMTEC3CODECContext> context(new CMTEC3CODECContext);
  context->m_tables = internal::BuildMtec3DecodeTables(std::move(blob));
  context->m_codecNumber = sgcodec::kMtec3Codec;
  return context;
}

sgutil::TMngPointer<sgcodec::ICODECContext> CMTEC3CODECContextCreator::CreateContext(
    sgutil::TIRStream<char>& stream, uint32_t position) {
  return CreateSessionContext(stream, position,
                              *sgutil::CSessionManager::GetInstance().GetDefaultSession());
}

sgutil::TMngPointer<sgcodec::ICODECContext> CMTEC3CODECContextCreator::CreateSessionContext(
    sgutil::TIRStream<char>& stream, uint32_t position, sgutil::CSession& session) {
  return sgutil::TMngPointer<sgcodec::ICODECContext>(
      new CMTEC3CODECContext(stream, position, session));
}

}  // namespace mteccodec
