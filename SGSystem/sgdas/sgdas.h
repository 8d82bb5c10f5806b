#pragma once
// The data-access services of a session: its redirector, built when the
// session's services start and dropped when they are released. Every user
// finds a session's redirector here.
//
// A redirector starts with the file-system creator ("FileSystemCreator")
// under the key "FILE_SYSTEM", then takes creators and associations from
// the built-in data-access modules. Such a module exports "GetDASVersion"
// (it must write 1.3), "IsSystemCompatible" (it must accept the platform
// version), and either or both of "EnumerateRedirectorCreators" and
// "EnumerateRedirectorAssociations", which hand the module's creators and
// associations for the session to the callback they are given.
//
// Threads: the services start and stop while a session opens and closes,
// before and after its other users; lookups take no lock.

#include <string>

#include "sgdas/redirector.h"
#include "sgutil/core/exception.h"

namespace sgutil {
class CSession;
}  // namespace sgutil

namespace sgdas {

// No data-access services were started for the session asked for. Fixed
// text "Requested data access service session was not found."
SG_DECLARE_EXCEPTION(CSGDASSessionNotFoundException, sgutil::CResourceException);

// What a module's "EnumerateRedirectorCreators" fills.
class IEnumerateRedirectorCreatorCallback {
 public:
  virtual ~IEnumerateRedirectorCreatorCallback() = default;
  // Adds the creator under the info's creator name. With skipExisting, a
  // name that is taken already is left as it is and the answer is true;
  // otherwise a taken name throws CRedirectorCreatorExistsException.
  virtual bool AddCreator(const CRedirector::CCreatorInfo& info,
                          const sgutil::TMngPointer<IStreamBufferCreator>& creator,
                          bool skipExisting) = 0;
};

// What a module's "EnumerateRedirectorAssociations" fills.
class IEnumerateRedirectorAssociationCallback {
 public:
  virtual ~IEnumerateRedirectorAssociationCallback() = default;
  // Associates the key with the info's creator. With skipExisting, a key
  // that is associated already is left as it is and the answer is true;
  // otherwise it throws CRedirectorAssocExistsException.
  virtual bool AddAssociation(const std::u16string& key, const CRedirector::CCreatorInfo& info,
                              bool skipExisting) = 0;
};

// The module exports' types.
using FEnumerateRedirectorCreators = void (*)(sgutil::CSession* session,
                                              IEnumerateRedirectorCreatorCallback* callback);
using FEnumerateRedirectorAssociations =
    void (*)(sgutil::CSession* session, IEnumerateRedirectorAssociationCallback* callback);

inline constexpr char16_t kEnumerateRedirectorCreatorsExport[] = u"EnumerateRedirectorCreators";
inline constexpr char16_t kEnumerateRedirectorAssociationsExport[] =
    u"EnumerateRedirectorAssociations";

// Builds the session's redirector from the file-system creator and the
// built-in modules and registers it, replacing that of an earlier start of
// the same session. False when there was no built-in module at all to
// examine (the location only names where none was found, in a trace); the
// redirector is registered all the same. Exceptions of the modules and of
// their callbacks (a creator or key added twice without skipping)
// propagate, registering nothing.
bool InitializeDataAccessServices(const std::u16string& pluginLocation, sgutil::CSession* session);

// Drops the session's redirector, forgetting its creators and
// associations; true when there was one.
bool ReleaseDataAccessServices(sgutil::CSession* session);

// The session's redirector, valid until its services are released. A
// session without one throws CSGDASSessionNotFoundException.
CRedirector* GetRedirector(sgutil::CSession* session);

}  // namespace sgdas
