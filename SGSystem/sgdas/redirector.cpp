/*
 * Routes file operations through two tables: one maps an association key to a creator's names, the
 * other maps a creator name to the creator itself. Resolve walks both for the operations that
 * tolerate a missing entry, while CreateStreamBuffer walks them itself so that it can throw a
 * different exception for each step. The creator then receives the caller's key and path
 * unchanged. Creators and associations can be added in either order, because the link between them
 * is a name that is looked up only on use.
 */
#include "sgdas/redirector.h"

#include "sgutil/sessions/session.h"
#include "sgutil/sessions/sessionfileregistrar.h"

namespace sgdas {

namespace {

constexpr char16_t kRedirectorSource[] = u"Redirector";

}  // namespace

// Adds the session to each path a creator reports, since the creator's callback carries only the
// path. It refers to the registrar without owning it and lives on the stack of
// RegisterCriticalFile, so a creator must not keep it.
class CRedirector::CCriticalFileAdder : public IFilePathAdder {
 public:
  CCriticalFileAdder(sgutil::CSession* session, sgutil::ISessionFileRegistrar& registrar)
      : m_session(session), m_registrar(registrar) {}

  void AddFilePath(const std::u16string& path) override {
    // RegisterFile takes the session by reference, so a redirector made with a null session
    // registers nothing.
    if (!path.empty() && m_session != nullptr) m_registrar.RegisterFile(*m_session, path);
  }

 private:
  sgutil::CSession* m_session;
  sgutil::ISessionFileRegistrar& m_registrar;
};

CRedirector::CCreatorInfo::CCreatorInfo(const std::u16string& name)
    : m_displayName(name), m_creatorName(name) {}

CRedirector::CCreatorInfo::CCreatorInfo(const std::u16string& displayName,
                                        const std::u16string& creatorName)
    : m_displayName(displayName), m_creatorName(creatorName) {}

std::u16string CRedirector::CCreatorInfo::GetName() const { return m_displayName; }

std::u16string CRedirector::CCreatorInfo::GetCreatorName() const { return m_creatorName; }

// The session is stored, not owned.
CRedirector::CRedirector(sgutil::CSession* session) : m_session(session) {}

CRedirector::~CRedirector() = default;

sgutil::CSession* CRedirector::GetSession() const { return m_session; }

void CRedirector::AddCreator(const CCreatorInfo& info,
                             const sgutil::TMngPointer<IStreamBufferCreator>& creator) {
  // try_emplace tests and inserts in one step and leaves an existing entry untouched. The table
  // key is the creator name, while the message shows the display name, so two infos with different
  // display names still collide when their creator names match.
  if (!m_creators.try_emplace(info.GetCreatorName(), creator).second) {
    throw CRedirectorCreatorExistsException(info.GetName() + u" creator already exists.",
                                            kRedirectorSource, 506);
  }
}

bool CRedirector::HasCreator(const CCreatorInfo& info) const {
  return m_creators.contains(info.GetCreatorName());
}

void CRedirector::AddAssociation(const std::u16string& key, const CCreatorInfo& info) {
  // The info is stored by value as a CCreatorInfo, so overrides in a derived class are lost and
  // lookups use the two base strings. Whether the named creator is installed is not checked here.
  if (!m_associations.try_emplace(key, info).second) {
    throw CRedirectorAssocExistsException(key + u" association already exists.", kRedirectorSource,
                                          477);
  }
}

// True says only that the key is known; its creator may still be missing, in which case Resolve
// gives null.
bool CRedirector::HasAssociation(const std::u16string& key) const {
  return m_associations.contains(key);
}

// For "FILE_SYSTEM" associated with "FileSystemCreator", the first lookup yields that name and the
// second the creator. The returned pointer is borrowed from the table, so it must not be kept
// beyond a call to Clear.
IStreamBufferCreator* CRedirector::Resolve(const std::u16string& key) const {
  const auto association = m_associations.find(key);
  if (association == m_associations.end()) return nullptr;
  const auto creator = m_creators.find(association->second.GetCreatorName());
  return creator != m_creators.end() ? creator->second.Get() : nullptr;
}

sgutil::TMngPointer<sgutil::IStreamBuffer> CRedirector::CreateStreamBuffer(
    const std::u16string& key, const std::u16string& path, uint32_t flags) {
  const auto association = m_associations.find(key);
  if (association == m_associations.end()) {
    throw CRedirectorAssocMissingException(key + u" association missing.", kRedirectorSource, 536);
  }
  const auto creator = m_creators.find(association->second.GetCreatorName());
  if (creator == m_creators.end()) {
    // The lookup used the creator name, but the text shows the display name; the two can differ
    // when the info was built from two strings.
    throw CRedirectorCreatorMissingException(
        association->second.GetName() + u" creator is missing.", kRedirectorSource, 545);
  }
  return creator->second->CreateStreamBuffer(key, path, flags);
}

bool CRedirector::Exists(const std::u16string& key, const std::u16string& path) const {
  // Creator and association are looked up anew on each call, so entries added later take effect
  // without further steps.
  IStreamBufferCreator* creator = Resolve(key);
  return creator != nullptr && creator->Exists(key, path);
}

bool CRedirector::StoreStream(sgutil::IRStreamBuffer& source, const std::u16string& key,
                              const std::u16string& path) const {
  IStreamBufferCreator* creator = Resolve(key);
  return creator != nullptr && creator->StoreStream(source, key, path);
}

sgutil::TMngPointer<IFileStorage> CRedirector::GetFileStorage(const std::u16string& key,
                                                              const std::u16string& path,
                                                              bool mustBePersistable) const {
  IStreamBufferCreator* creator = Resolve(key);
  if (creator == nullptr) return {};
  return creator->GetFileStorage(key, path, mustBePersistable);
}

void CRedirector::MakeRelativePath(const std::u16string& key, const std::u16string& path,
                                   std::u16string& relativeKey,
                                   std::u16string& relativePath) const {
  IStreamBufferCreator* creator = Resolve(key);
  if (creator == nullptr) {
    // The unknown key is dropped: ("OTHER", "a.txt") comes back as ("FILE_SYSTEM", "a.txt"). The
    // key is written before the path is read, so relativeKey must not be the same string object as
    // path.
    relativeKey = kFileSystemAssociationKey;
    relativePath = path;
    return;
  }
  creator->MakeRelativePath(key, path, relativeKey, relativePath);
}

void CRedirector::EnumerateSubKeyNames(const std::u16string& key, const std::u16string& path,
                                       ISubKeyNameProcessor& processor) const {
  IStreamBufferCreator* creator = Resolve(key);
  if (creator == nullptr) {
    // Sends the end signal even though no name was found, so a processor that finishes its work
    // there is not left waiting.
    processor.EnumerationFinished();
    return;
  }
  creator->EnumerateSubKeyNames(key, path, processor);
}

void CRedirector::RegisterCriticalFile(const std::u16string& key, const std::u16string& path,
                                       sgutil::ISessionFileRegistrar& registrar) const {
  IStreamBufferCreator* creator = Resolve(key);
  if (creator == nullptr) return;
  CCriticalFileAdder adder(m_session, registrar);
  // The answer is not needed: the adder registers a path during the call, and a creator without a
  // file simply never calls it.
  creator->GetCriticalFile(key, path, adder);
}

// Afterwards every key behaves as unknown until the tables are filled again: opening throws and
// the other operations take their fallback. The order of the two calls is free, because
// associations hold names and not pointers to creators.
void CRedirector::Clear() {
  m_associations.clear();
  m_creators.clear();
}

}  // namespace sgdas
