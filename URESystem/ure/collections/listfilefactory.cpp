/*
 * Locates a list file as an association key with a path below it, and opens or tests it through
 * the session's redirector. The constructors settle the location once; the other methods only read
 * it.
 */
#include "ure/collections/listfilefactory.h"

#include "sgdas/ifilestorage.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"
#include "ure/collections/listfile.h"

namespace ure {

namespace {

constexpr uint32_t kOpenList = 0x2A1;

}  // namespace

CListFileFactory::CListFileFactory(sgutil::CSession* session, const std::u16string& listFile,
                                   uint32_t collectionId, bool verifyEntries)
    : m_session(session),
      m_collectionId(collectionId),
      m_verifyEntries(verifyEntries),
      m_associationKey(u"RESEARCH"),
      m_path(listFile) {}

// The unnamed bool is not read; it only tells this constructor from the other.
CListFileFactory::CListFileFactory(sgutil::CSession* session, const std::u16string& path,
                                   uint32_t collectionId, bool verifyEntries, bool)
    : m_session(session),
      m_collectionId(collectionId),
      m_verifyEntries(verifyEntries),
      m_folder(
          sgutil::CPath::Combine(sgutil::CPath::GetRoot(path), sgutil::CPath::GetDirectory(path))) {
  // The key and the path are both still empty here and are filled by this call.
  sgdas::GetRedirector(session)->MakeRelativePath(u"RESEARCH", path, m_associationKey, m_path);
}

bool CListFileFactory::Exists() const {
  return ListFileExists(m_session, m_associationKey, m_path);
}

sgutil::TMngPointer<sgdas::IFileStorage> CListFileFactory::StorageOfList() const {
  return sgdas::GetRedirector(m_session)->GetFileStorage(m_associationKey, m_path, false);
}

sgutil::TMngPointer<sgutil::IStreamBuffer> CListFileFactory::OpenList() const {
  return sgdas::GetRedirector(m_session)->CreateStreamBuffer(m_associationKey, m_path, kOpenList);
}

}  // namespace ure
