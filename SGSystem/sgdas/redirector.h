#pragma once
// CRedirector: a session's data-access redirector, the one way the system
// opens its data files. A caller names a file by an association key (a
// short word standing for a storage, "FILE_SYSTEM" for plain files) and a
// path; the redirector looks the key up, finds the stream-buffer creator
// associated with it and lets that creator open, test, store or list the
// file. The session's data-access services (sgdas/sgdas.h) fill the
// redirector while they start; afterwards it is only read.
//
// Opening through a key that resolves to nothing throws; every other
// operation answers false, an empty pointer, the default key or nothing.
// The session handle must outlive the redirector. One thread changes a
// redirector, while the session starts; lookups take no lock.

#include <cstdint>
#include <map>
#include <string>

#include "sgdas/ifilestorage.h"
#include "sgdas/istreambuffercreator.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {
class CSession;
class ISessionFileRegistrar;
}  // namespace sgutil

namespace sgdas {

// The association of plain file-system paths, and the name of its creator.
inline constexpr char16_t kFileSystemAssociationKey[] = u"FILE_SYSTEM";
inline constexpr char16_t kFileSystemCreatorName[] = u"FileSystemCreator";

// The base of the redirector's misuse exceptions, each thrown with its own
// text: key + " association already exists." (CRedirectorAssocExistsException),
// key + " association missing." (CRedirectorAssocMissingException),
// name + " creator already exists." (CRedirectorCreatorExistsException),
// name + " creator is missing." (CRedirectorCreatorMissingException).
SG_DECLARE_EXCEPTION(CRedirectorLogicException, sgutil::CLogicException);
SG_DECLARE_EXCEPTION(CRedirectorAssocExistsException, CRedirectorLogicException);
SG_DECLARE_EXCEPTION(CRedirectorAssocMissingException, CRedirectorLogicException);
SG_DECLARE_EXCEPTION(CRedirectorCreatorExistsException, CRedirectorLogicException);
SG_DECLARE_EXCEPTION(CRedirectorCreatorMissingException, CRedirectorLogicException);

class CRedirector {
 public:
  // A creator named twice: a display name for messages and the creator name
  // that is the key into the creator table. The system uses one name for
  // both.
  class CCreatorInfo {
   public:
    explicit CCreatorInfo(const std::u16string& name);
    CCreatorInfo(const std::u16string& displayName, const std::u16string& creatorName);
    CCreatorInfo(const CCreatorInfo& other) = default;
    CCreatorInfo& operator=(const CCreatorInfo& other) = default;
    virtual ~CCreatorInfo() = default;

    virtual std::u16string GetName() const;
    virtual std::u16string GetCreatorName() const;

   private:
    std::u16string m_displayName;
    std::u16string m_creatorName;
  };

  explicit CRedirector(sgutil::CSession* session);
  virtual ~CRedirector();
  CRedirector(const CRedirector&) = delete;
  CRedirector& operator=(const CRedirector&) = delete;

  sgutil::CSession* GetSession() const;

  // Throws CRedirectorCreatorExistsException (with the display name) when a
  // creator of that creator name exists, changing nothing.
  void AddCreator(const CCreatorInfo& info,
                  const sgutil::TMngPointer<IStreamBufferCreator>& creator);
  bool HasCreator(const CCreatorInfo& info) const;
  // Throws CRedirectorAssocExistsException when the key is associated,
  // changing nothing.
  void AddAssociation(const std::u16string& key, const CCreatorInfo& info);
  bool HasAssociation(const std::u16string& key) const;

  // The creator's buffer for the path. Throws
  // CRedirectorAssocMissingException for a key without association,
  // CRedirectorCreatorMissingException (with the association's display
  // name) when its creator is not installed, and whatever the creator
  // throws.
  sgutil::TMngPointer<sgutil::IStreamBuffer> CreateStreamBuffer(const std::u16string& key,
                                                                const std::u16string& path,
                                                                uint32_t flags);
  // False when the key resolves to no creator.
  bool Exists(const std::u16string& key, const std::u16string& path) const;
  // Writes a copy of the whole source under the path through the key's
  // creator; false when the key resolves to no creator or the creator
  // failed.
  bool StoreStream(sgutil::IRStreamBuffer& source, const std::u16string& key,
                   const std::u16string& path) const;
  // An empty pointer when the key resolves to no creator; the creator's
  // exceptions pass.
  sgutil::TMngPointer<IFileStorage> GetFileStorage(const std::u16string& key,
                                                   const std::u16string& path,
                                                   bool mustBePersistable) const;
  // ("FILE_SYSTEM", the path) when the key resolves to no creator.
  void MakeRelativePath(const std::u16string& key, const std::u16string& path,
                        std::u16string& relativeKey, std::u16string& relativePath) const;
  // Only the processor's EnumerationFinished when the key resolves to no
  // creator.
  void EnumerateSubKeyNames(const std::u16string& key, const std::u16string& path,
                            ISubKeyNameProcessor& processor) const;
  // Hands the file that the key's creator names for the path to the
  // registrar, for this redirector's session; nothing when the key resolves
  // to no creator or the creator names no file.
  void RegisterCriticalFile(const std::u16string& key, const std::u16string& path,
                            sgutil::ISessionFileRegistrar& registrar) const;

  // Forgets every creator and association, releasing the creators.
  void Clear();

 private:
  // Hands the paths a creator names to a session file registrar.
  class CCriticalFileAdder;

  // The creator behind the key; null when the association or the creator
  // is missing.
  IStreamBufferCreator* Resolve(const std::u16string& key) const;

  std::map<std::u16string, sgutil::TMngPointer<IStreamBufferCreator>> m_creators;
  std::map<std::u16string, CCreatorInfo> m_associations;
  sgutil::CSession* m_session;
};

}  // namespace sgdas
