/*
 * Test helpers that decode a stored item the way production readers do: the session's context
 * factory reads the context at one offset, its decompressor factory builds the matching
 * decompressor, and a stream adapter over both is read to its end.
 */
#include "mteccodec/tests/codecsession.h"

#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/sgcodec.h"
#include "sgcodec/tests/testcodecs.h"

namespace mteccodec::tests {

std::string ReadAll(sgcodec::CCODECDecompressorStreamAdapter& adapter, uint32_t chunk) {
  std::string out;
  // Reused by each read. Only the n bytes a read returned are appended, so a short last piece adds
  // no padding.
  std::string buffer(chunk, '\0');
  while (const uint32_t n = adapter.ReadBytes(buffer.data(), chunk)) out.append(buffer.data(), n);
  return out;
}

std::string DecodeThroughSession(sgutil::TIRStream<char>& stream, uint32_t contextAt,
                                 uint32_t itemAt) {
  const auto context =
      sgcodec::GetContextFactory(&CodecSession())->CreateContext(stream, contextAt);
  const auto decompressor =
      sgcodec::GetDecompressorFactory(&CodecSession())->CreateDecompressor(context);
  sgcodec::CCODECDecompressorStreamAdapter adapter(*decompressor, stream, itemAt);
  return ReadAll(adapter);
}

std::string DecodeThroughSession(const std::string& file, uint32_t contextAt, uint32_t itemAt) {
  sgcodec::tests::CByteStream stream(file);
  return DecodeThroughSession(stream.Get(), contextAt, itemAt);
}

}  // namespace mteccodec::tests
