#pragma once
// CLibraryCollectionFactory: finds the list of libraries, "Libraries.list"
// under "RESEARCH", for a session; its collection's libraries draw their
// ids from the provider.

#include <string>

namespace sgutil {
class CSession;
}

namespace ure {

class ICollectionIDProvider;

class CLibraryCollectionFactory {
 public:
  // The session and the provider must outlive the factory.
  CLibraryCollectionFactory(sgutil::CSession* session, ICollectionIDProvider* provider,
                            bool verifyLibraries);

  // Whether the session's data access finds the list file.
  bool Exists() const;

 private:
  sgutil::CSession* m_session;
  bool m_verifyLibraries;
  ICollectionIDProvider* m_provider;
  std::u16string m_associationKey;
  std::u16string m_path;
  std::u16string m_folder;
};

}  // namespace ure
