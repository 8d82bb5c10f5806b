/*
 * Starts a session's data-access services and ties six keys to one stream creator, which answers
 * from the bytes a unit holds in memory first and from the unit's folder otherwise. The
 * constructor starts the services before it asks for the redirector, and the destructor releases
 * them for the same session.
 */
#include "fenkunit/unitdataaccess.h"

#include "fenkunit/fenkunit.h"
#include "fenkunit/foldercreator.h"
#include "sgdas/sgdas.h"
#include "sgutil/streams/memstreambuffer.h"

namespace fenkunit {

namespace {

// The unit's folder creator; files the unit holds in memory are served from
// there instead.
class CUnitFolderCreator : public CFolderCreator {
 public:
  explicit CUnitFolderCreator(const CFENKUnit& unit)
      : CFolderCreator(unit.GetUnitFolder()), m_unit(unit) {}

  sgutil::TMngPointer<sgutil::IStreamBuffer> CreateStreamBuffer(const std::u16string& key,
                                                                const std::u16string& path,
                                                                uint32_t flags) override {
    // The name looked up is key, backslash, path, as in LANGUAGE\a.txt; a miss falls through to
    // the folder.
    if (const std::string* bytes = m_unit.FindInMemory(key + u'\\' + path)) {
      const auto size = static_cast<uint32_t>(bytes->size());
      sgutil::TMngPointer<sgutil::IStreamBuffer> buffer(new sgutil::CMemStreamBuffer(size, 4096));
      buffer->WriteBytes(bytes->data(), size);
      // Writing moved the position to the end; a reader has to start at the first byte.
      buffer->Seek(0, sgutil::kSeekFromBegin);
      return buffer;
    }
    return CFolderCreator::CreateStreamBuffer(key, path, flags);
  }
  bool Exists(const std::u16string& key, const std::u16string& path) override {
    // Asks in the same order as CreateStreamBuffer, so a file held only in memory also exists.
    return m_unit.FindInMemory(key + u'\\' + path) != nullptr || CFolderCreator::Exists(key, path);
  }

 private:
  // A reference, not a copy: the unit must outlive this creator.
  const CFENKUnit& m_unit;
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
       {u"SYSTEM_TEXT", u"LANGUAGE", u"CONSTANTS", u"CONVERSION", u"FONTINFO", u"FONT_DAC"}) {
    redirector->AddAssociation(key, creator);
  }
}

CUnitDataAccess::~CUnitDataAccess() { sgdas::ReleaseDataAccessServices(m_session); }

}  // namespace fenkunit
