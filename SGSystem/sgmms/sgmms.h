#pragma once
// The multimedia services of a session: its conductor (mmconductor.h),
// filled from the built-in multimedia modules when the session's services
// start and dropped when they are released. The viewers find a session's
// conductor here.
//
// A multimedia module exports "GetMMSVersion" (it must write 1.0),
// "IsSystemCompatible" (it must accept the platform version), and any of the
// enumeration exports below, which hand the module's creators to the
// callback they are given (iplayercreator.h).
//
// Threads: the services start and stop while a session opens and closes;
// lookups take no lock.

#include <string>

#include "sgmms/iplayercreator.h"

namespace sgutil {
class CSession;
}

namespace sgmms {

class CMMConductor;

inline constexpr char16_t kEnumerateVideoLinkPlayerCreatorsExport[] =
    u"EnumerateVideoLinkPlayerCreators";
inline constexpr char16_t kEnumerateVideoStreamPlayerCreatorsExport[] =
    u"EnumerateVideoStreamPlayerCreators";
inline constexpr char16_t kEnumerateAudioLinkPlayerCreatorsExport[] =
    u"EnumerateAudioLinkPlayerCreators";
inline constexpr char16_t kEnumerateAudioStreamPlayerCreatorsExport[] =
    u"EnumerateAudioStreamPlayerCreators";
inline constexpr char16_t kEnumerateImageLinkPlayerCreatorsExport[] =
    u"EnumerateImageLinkPlayerCreators";
inline constexpr char16_t kEnumerateImageStreamPlayerCreatorsExport[] =
    u"EnumerateImageStreamPlayerCreators";

// Builds the session's conductor from the built-in modules and registers it,
// replacing that of an earlier start of the same session. False,
// registering nothing, when there is no built-in module at all (the location
// only names where none was found, in a trace). Errors of the modules (a
// creator offered twice for an extension, CMMConductorCreatorExistsException)
// propagate, and the conductor is then not registered.
bool InitializeMultimediaServices(const std::u16string& pluginLocation, sgutil::CSession* session);

// Empties and drops the session's conductor; true when it had one.
bool ReleaseMultimediaServices(sgutil::CSession* session);

// The session's conductor, valid until its services are released; throws
// CSGMMSSessionNotFoundException for a session without one.
CMMConductor* GetMMConductor(sgutil::CSession* session);

}  // namespace sgmms
