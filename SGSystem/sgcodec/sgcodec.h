#pragma once
// The codec services of a session: its context, decompressor and compressor
// factories, filled from the built-in codec modules when the session's
// services start and dropped when they are released. Every user finds a
// session's factories here.
//
// A codec module exports "GetCODECVersion" (it must write 1.2),
// "IsSystemCompatible", and any of "EnumerateContextCreators",
// "EnumerateDecompressorCreators" and "EnumerateCompressorCreators", which
// hand the module's creators to the callback they are given. Compressor
// creators are taken only from modules that are compatible with the
// platform; context and decompressor creators from every module of the
// version.
//
// Threads: the services start and stop while a session opens and closes,
// before and after its other users; lookups take no lock.

#include <string>

#include "sgcodec/icodeccompressor.h"
#include "sgcodec/icodeccontext.h"
#include "sgcodec/icodecdecompressor.h"

namespace sgutil {
class CSession;
}  // namespace sgutil

namespace sgcodec {

class CCODECContextFactory;
class CCODECDecompressorFactory;

// The module exports' types.
using FEnumerateContextCreators = void (*)(IEnumerateContextCreatorCallback* callback);
using FEnumerateDecompressorCreators = void (*)(IEnumerateDecompressorCreatorCallback* callback);
using FEnumerateCompressorCreators = void (*)(IEnumerateCompressorCreatorCallback* callback);

inline constexpr char16_t kEnumerateContextCreatorsExport[] = u"EnumerateContextCreators";
inline constexpr char16_t kEnumerateDecompressorCreatorsExport[] = u"EnumerateDecompressorCreators";
inline constexpr char16_t kEnumerateCompressorCreatorsExport[] = u"EnumerateCompressorCreators";

// Builds the session's three factories from the built-in modules and
// registers them, replacing those of an earlier start of the same session.
// False, registering nothing, when there is no built-in module at all (the
// location only names where none was found, in a trace). Errors of the
// modules (a creator offered twice for one number,
// CFactoryDuplicateCreatorFoundException) propagate.
bool InitializeCodecServices(const std::u16string& pluginLocation, sgutil::CSession* session);

// Drops the session's factories; true when there were any.
bool ReleaseCodecServices(sgutil::CSession* session);

// The session's factories, valid until its services are released. A
// session without them throws CSGCODECSessionNotFoundException.
CCODECContextFactory* GetContextFactory(sgutil::CSession* session);
CCODECDecompressorFactory* GetDecompressorFactory(sgutil::CSession* session);

}  // namespace sgcodec
