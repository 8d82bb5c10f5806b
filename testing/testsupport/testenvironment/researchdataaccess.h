#pragma once
// CResearchDataAccess: research data for a session's data access: the keys
// "RESEARCH", "FILE_SYSTEM", "SYSTEM_TEXT" and "DEFAULT" each served from
// its own folder below a temporary folder ("RESEARCH\Libraries.list" is
// "<temporary>\RESEARCH\Libraries.list"). A key that the session's
// redirector already serves (a started FENK session's "SYSTEM_TEXT" and
// "FILE_SYSTEM") is left to it. A session without data-access services
// gets them for the life of the object. The redirector cannot forget a
// creator: one object per start of the session's services.

#include <string>
#include <string_view>

#include "testenvironment/temporaryfolder.h"

namespace sgutil {
class CSession;
}

namespace testenvironment {

// The name of the creator that serves the folders.
inline constexpr char16_t kResearchFolderCreatorName[] = u"ResearchFolderCreator";

class CResearchDataAccess {
 public:
  explicit CResearchDataAccess(sgutil::CSession* session);
  ~CResearchDataAccess();
  CResearchDataAccess(const CResearchDataAccess&) = delete;
  CResearchDataAccess& operator=(const CResearchDataAccess&) = delete;

  // Writes the file below the key's folder ("Libraries.list" under
  // "RESEARCH"), making its folders; removes it.
  void Put(std::string_view key, std::string_view relative, std::string_view bytes) const;
  void Remove(std::string_view key, std::string_view relative) const;
  // The Windows path of the key's folder.
  std::u16string Folder(std::string_view key) const;

 private:
  CTemporaryFolder m_folder;
  sgutil::CSession* m_session;
  bool m_ownsServices = false;
};

}  // namespace testenvironment
