#pragma once
// The loaders that fill a session's codec factories from one module: each
// checks the module's codec version, and the compressor loader also that
// the module is compatible with the platform, then hands the module's
// enumeration export a callback that adds to the factory.

#include <string>

namespace sgutil {
class CSession;
}  // namespace sgutil

namespace sgcodec {
class CCODECContextFactory;
class CCODECDecompressorFactory;
class CCODECCompressorFactory;
}  // namespace sgcodec

namespace sgcodec::internal {

void LoadContextCreators(CCODECContextFactory& factory, const std::u16string& moduleName);
void LoadDecompressorCreators(CCODECDecompressorFactory& factory, const std::u16string& moduleName);
void LoadCompressorCreators(CCODECCompressorFactory& factory, const std::u16string& moduleName);

// The session's compressor factory, or null. The services hand it to no one
// else; tests look at it here.
CCODECCompressorFactory* FindCompressorFactory(sgutil::CSession* session);

}  // namespace sgcodec::internal
