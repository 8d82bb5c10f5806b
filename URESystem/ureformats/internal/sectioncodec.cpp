/*
 * Turns a section's context bytes into a decompressor in two steps: the codec services make a
 * context from a stream over the bytes, then a decompressor from that context. The three codec
 * exceptions caught here become the section's own format exception; others pass through.
 */
#include "ureformats/internal/sectioncodec.h"

#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/codecexceptions.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "ureformats/publication/chunkdirectory.h"

namespace ure::internal {

sgutil::TMngPointer<sgcodec::ICODECDecompressor> MakeSectionDecompressor(const uint8_t* context,
                                                                         uint32_t size,
                                                                         SectionFailFunction fail) {
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetDefaultSession();
  // The vector copies the bytes, so the caller's memory is needed only during this call.
  CChunkStream stream(std::vector<uint8_t>(context, context + size));
  try {
    return sgcodec::GetDecompressorFactory(session)->CreateDecompressor(
        sgcodec::GetContextFactory(session)->CreateContext(stream, 0));
  } catch (const sgutil::CFactoryNoCreatorFoundException&) {
    // The context names a codec that the system does not have: the section
    // is not one this system can read.
    fail(u"The section's codec context names no codec of this system.");
  } catch (const sgcodec::CCODECInvalidDataException&) {
    fail(u"The section's codec context is damaged.");
  } catch (const sgcodec::CCODECInvalidContextException&) {
    fail(u"The section's codec context is damaged.");
  }
  // Reached only if fail returned; its pointer type cannot promise that it throws.
  return {};
}

}  // namespace ure::internal
