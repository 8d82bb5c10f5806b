#include "fenkunit/unitdataaccess.h"

#include "fenkunit/fenkunit.h"
#include "fenkunit/foldercreator.h"
#include "sgdas/sgdas.h"

namespace fenkunit {

CUnitDataAccess::CUnitDataAccess(const CFENKUnit& unit, sgutil::CSession* session)
    : m_session(session) {
  sgdas::InitializeDataAccessServices(u"", session);
  sgdas::CRedirector* redirector = sgdas::GetRedirector(session);
  const sgdas::CRedirector::CCreatorInfo creator(kUnitFolderCreatorName);
  redirector->AddCreator(creator, sgutil::TMngPointer<sgdas::IStreamBufferCreator>(
                                      new CFolderCreator(unit.GetUnitFolder())));
  for (const char16_t* key :
       {u"SYSTEM_TEXT", u"LANGUAGE", u"CONSTANTS", u"CONVERSION", u"FONTINFO"}) {
    redirector->AddAssociation(key, creator);
  }
}

CUnitDataAccess::~CUnitDataAccess() { sgdas::ReleaseDataAccessServices(m_session); }

}  // namespace fenkunit
