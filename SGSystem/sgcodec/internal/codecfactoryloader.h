#pragma once
// The loaders that fill a session's codec factories from one module: each
// checks the module's codec version, and the compressor loader also that
// the module is compatible with the platform, then hands the module's
// enumeration export a callback that adds to the factory.

#include <string>
#include <vector>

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

// InitializeCodecServices over the given module names instead of the
// built-in ones, so that a start without any module can be tested.
bool InitializeCodecServices(const std::u16string& pluginLocation, sgutil::CSession* session,
                             const std::vector<std::u16string>& moduleNames);

// The session's compressor factory, or null. The services hand it to no one
// else; tests look at it here.
CCODECCompressorFactory* FindCompressorFactory(sgutil::CSession* session);

}  // namespace sgcodec::internal
