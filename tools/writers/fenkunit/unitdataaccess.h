#pragma once
// CUnitDataAccess: a session's data-access services that serve a FENK
// unit's folders, as the system's own data-access module would from the
// session's DAS keys: while the object lives, the session's redirector
// opens "SYSTEM_TEXT\<path>", "LANGUAGE\<path>", "CONSTANTS\<path>",
// "CONVERSION\<path>", "FONTINFO\<path>" and "FONT_DAC\<path>" below the unit's folder
// (and anything else through "FILE_SYSTEM"); a file that the unit holds in
// memory (CFENKUnit::HoldInMemory) is opened from there. The destructor
// releases the session's data-access services.
//
// The unit must outlive the object; one object per session at a time.

#include <string>

namespace sgutil {
class CSession;
}

namespace fenkunit {

class CFENKUnit;

// The name of the creator that serves the unit's folders.
inline constexpr char16_t kUnitFolderCreatorName[] = u"FENKUnitFolderCreator";

class CUnitDataAccess {
 public:
  CUnitDataAccess(const CFENKUnit& unit, sgutil::CSession* session);
  ~CUnitDataAccess();
  CUnitDataAccess(const CUnitDataAccess&) = delete;
  CUnitDataAccess& operator=(const CUnitDataAccess&) = delete;

 private:
  sgutil::CSession* m_session;
};

}  // namespace fenkunit
