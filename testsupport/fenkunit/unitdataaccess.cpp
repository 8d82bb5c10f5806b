#include "fenkunit/unitdataaccess.h"

#include "sgdas/filestreambuffercreator.h"
#include "sgdas/sgdas.h"
#include "sgutil/path.h"

namespace fenkunit {

namespace {

// The file-system creator below a folder: every path is taken relative to
// it.
class CFolderCreator : public sgdas::CFileStreamBufferCreator {
 public:
  explicit CFolderCreator(std::u16string folder) : m_folder(std::move(folder)) {}

  sgutil::TMngPointer<sgutil::IStreamBuffer> CreateStreamBuffer(const std::u16string& key,
                                                                const std::u16string& path,
                                                                uint32_t flags) override {
    return CFileStreamBufferCreator::CreateStreamBuffer(key, Full(path), flags);
  }
  bool Exists(const std::u16string& key, const std::u16string& path) override {
    return CFileStreamBufferCreator::Exists(key, Full(path));
  }
  bool StoreStream(sgutil::IRStreamBuffer& source, const std::u16string& key,
                   const std::u16string& path) override {
    return CFileStreamBufferCreator::StoreStream(source, key, Full(path));
  }
  sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage(const std::u16string& key,
                                                          const std::u16string& path,
                                                          bool mustBePersistable) override {
    return CFileStreamBufferCreator::GetFileStorage(key, Full(path), mustBePersistable);
  }
  bool IsWritable(const std::u16string& key, const std::u16string& path) override {
    return CFileStreamBufferCreator::IsWritable(key, Full(path));
  }
  void MakeRelativePath(const std::u16string& key, const std::u16string& path,
                        std::u16string& relativeKey, std::u16string& relativePath) override {
    relativeKey = key;
    relativePath = path;
  }
  void EnumerateSubKeyNames(const std::u16string& key, const std::u16string& path,
                            sgdas::ISubKeyNameProcessor& processor) override {
    CFileStreamBufferCreator::EnumerateSubKeyNames(key, Full(path), processor);
  }
  bool IsPersistable(const std::u16string& key, const std::u16string& path) override {
    return CFileStreamBufferCreator::IsPersistable(key, Full(path));
  }
  bool GetCriticalFile(const std::u16string& key, const std::u16string& path,
                       sgdas::IFilePathAdder& adder) override {
    return CFileStreamBufferCreator::GetCriticalFile(key, Full(path), adder);
  }

 private:
  std::u16string Full(const std::u16string& path) const {
    return sgutil::CPath::Combine(m_folder, path);
  }

  std::u16string m_folder;
};

}  // namespace

CUnitDataAccess::CUnitDataAccess(sgutil::CSession* session) : m_session(session) {
  sgdas::InitializeDataAccessServices(u"", session);
}

CUnitDataAccess::~CUnitDataAccess() { sgdas::ReleaseDataAccessServices(m_session); }

void CUnitDataAccess::Serve(const std::u16string& key, const std::u16string& folder) {
  sgdas::CRedirector* redirector = sgdas::GetRedirector(m_session);
  const sgdas::CRedirector::CCreatorInfo creator(u"Unit folder " + key);
  redirector->AddCreator(
      creator, sgutil::TMngPointer<sgdas::IStreamBufferCreator>(new CFolderCreator(folder)));
  redirector->AddAssociation(key, creator);
}

}  // namespace fenkunit
