#pragma once
// Filling a redirector from the built-in data-access modules.

#include <string>
#include <vector>

#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"

namespace sgdas {

// The callbacks handed to a module's enumeration exports, each adding to
// the redirector being filled. Both answer true when skipExisting kept an
// existing entry, false when they added one.
class CRedirectorCreatorLoader : public IEnumerateRedirectorCreatorCallback {
 public:
  explicit CRedirectorCreatorLoader(CRedirector* redirector) : m_redirector(redirector) {}
  bool AddCreator(const CRedirector::CCreatorInfo& info,
                  const sgutil::TMngPointer<IStreamBufferCreator>& creator,
                  bool skipExisting) override;

 private:
  CRedirector* m_redirector;
};

class CRedirectorAssociationLoader : public IEnumerateRedirectorAssociationCallback {
 public:
  explicit CRedirectorAssociationLoader(CRedirector* redirector) : m_redirector(redirector) {}
  bool AddAssociation(const std::u16string& key, const CRedirector::CCreatorInfo& info,
                      bool skipExisting) override;

 private:
  CRedirector* m_redirector;
};

namespace internal {

// Lets the module add its creators and associations to the redirector when
// it is a data-access module of version 1.3 that accepts the platform;
// true when one of its enumeration exports was called.
bool LoadRedirectorModule(CRedirector& redirector, const std::u16string& moduleName);

// InitializeDataAccessServices over the given module names instead of the
// built-in ones.
bool InitializeDataAccessServices(const std::u16string& pluginLocation, sgutil::CSession* session,
                                  const std::vector<std::u16string>& moduleNames);

}  // namespace internal

}  // namespace sgdas
