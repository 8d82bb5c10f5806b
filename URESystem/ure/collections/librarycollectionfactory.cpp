#include "ure/collections/librarycollectionfactory.h"

#include "ure/collections/listfile.h"
#include "ure/libraryfilenames.h"

namespace ure {

CLibraryCollectionFactory::CLibraryCollectionFactory(sgutil::CSession* session,
                                                     ICollectionIDProvider* provider,
                                                     bool verifyLibraries)
    : m_session(session),
      m_verifyLibraries(verifyLibraries),
      m_provider(provider),
      m_associationKey(u"RESEARCH"),
      m_path(kLibrariesListFile) {}

bool CLibraryCollectionFactory::Exists() const {
  return ListFileExists(m_session, m_associationKey, m_path);
}

}  // namespace ure
