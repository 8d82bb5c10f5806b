#include "fenkunit/unitdataaccess.h"

#include "fenkunit/fenkunit.h"
#include "sgdas/filestreambuffercreator.h"
#include "sgdas/sgdas.h"
#include "sgutil/memstreambuffer.h"

namespace fenkunit {

namespace {

// The file-system creator with each path taken below the unit's folder of
// the association key; files the unit holds in memory are served from there.
class CUnitFolderCreator : public sgdas::CFileStreamBufferCreator {
 public:
  explicit CUnitFolderCreator(const CFENKUnit& unit)
      : m_unit(unit), m_unitFolder(unit.GetUnitFolder()) {}

  sgutil::TMngPointer<sgutil::IStreamBuffer> CreateStreamBuffer(const std::u16string& key,
                                                                const std::u16string& path,
                                                                uint32_t flags) override {
    if (const std::string* bytes = m_unit.FindInMemory(key + u'\\' + path)) {
      const auto size = static_cast<uint32_t>(bytes->size());
      sgutil::TMngPointer<sgutil::IStreamBuffer> buffer(new sgutil::CMemStreamBuffer(size, 4096));
      buffer->WriteBytes(bytes->data(), size);
      buffer->Seek(0, sgutil::kSeekFromBegin);
      return buffer;
    }
    return CFileStreamBufferCreator::CreateStreamBuffer(key, Full(key, path), flags);
  }
  bool Exists(const std::u16string& key, const std::u16string& path) override {
    return m_unit.FindInMemory(key + u'\\' + path) != nullptr ||
           CFileStreamBufferCreator::Exists(key, Full(key, path));
  }
  bool StoreStream(sgutil::IRStreamBuffer& source, const std::u16string& key,
                   const std::u16string& path) override {
    return CFileStreamBufferCreator::StoreStream(source, key, Full(key, path));
  }
  sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage(const std::u16string& key,
                                                          const std::u16string& path,
                                                          bool mustBePersistable) override {
    return CFileStreamBufferCreator::GetFileStorage(key, Full(key, path), mustBePersistable);
  }
  bool IsWritable(const std::u16string& key, const std::u16string& path) override {
    return CFileStreamBufferCreator::IsWritable(key, Full(key, path));
  }
  void EnumerateSubKeyNames(const std::u16string& key, const std::u16string& path,
                            sgdas::ISubKeyNameProcessor& processor) override {
    CFileStreamBufferCreator::EnumerateSubKeyNames(key, Full(key, path), processor);
  }
  bool GetCriticalFile(const std::u16string& key, const std::u16string& path,
                       sgdas::IFilePathAdder& adder) override {
    return CFileStreamBufferCreator::GetCriticalFile(key, Full(key, path), adder);
  }

 private:
  std::u16string Full(const std::u16string& key, const std::u16string& path) const {
    return m_unitFolder + u'\\' + key + u'\\' + path;
  }

  const CFENKUnit& m_unit;
  std::u16string m_unitFolder;
};

}  // namespace

CUnitDataAccess::CUnitDataAccess(const CFENKUnit& unit, sgutil::CSession* session)
    : m_session(session) {
  sgdas::InitializeDataAccessServices(u"", session);
  sgdas::CRedirector* redirector = sgdas::GetRedirector(session);
  const sgdas::CRedirector::CCreatorInfo creator(kUnitFolderCreatorName);
  redirector->AddCreator(
      creator, sgutil::TMngPointer<sgdas::IStreamBufferCreator>(new CUnitFolderCreator(unit)));
  for (const char16_t* key :
       {u"SYSTEM_TEXT", u"LANGUAGE", u"CONSTANTS", u"CONVERSION", u"FONTINFO"}) {
    redirector->AddAssociation(key, creator);
  }
}

CUnitDataAccess::~CUnitDataAccess() { sgdas::ReleaseDataAccessServices(m_session); }

}  // namespace fenkunit
