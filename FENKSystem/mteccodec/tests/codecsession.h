#pragma once
// What the codec tests share: the session whose codec services they use
// (also the default session), and decoding through that session.

#include <string>

#include "codecsession/codecsession.h"
#include "sgcodec/decompressorstreamadapter.h"

namespace sgutil {
template <class T>
class TIRStream;
}  // namespace sgutil

namespace mteccodec::tests {

// The shared codec session (testing/testsupport/codecsession), also the default
// session.
using codecsession::CodecSession;

// Every byte the adapter gives from its position on.
std::string ReadAll(sgcodec::CCODECDecompressorStreamAdapter& adapter, uint32_t chunk = 5000);

// The decompressed bytes of the item at itemAt whose context lies at
// contextAt, through the codec session's factories and the stream adapter.
std::string DecodeThroughSession(sgutil::TIRStream<char>& stream, uint32_t contextAt,
                                 uint32_t itemAt);

// The same over bytes.
std::string DecodeThroughSession(const std::string& file, uint32_t contextAt, uint32_t itemAt);

}  // namespace mteccodec::tests
