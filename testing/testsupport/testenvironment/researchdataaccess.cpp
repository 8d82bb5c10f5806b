/*
 * Serves research keys from a temporary folder by adding one folder creator to the session's
 * redirector and associating it with the keys. The constructor first starts the data-access
 * services if the session has none, and the destructor releases them only in that case. Put() and
 * Remove() then work directly on the files below the folder.
 */
#include "testenvironment/researchdataaccess.h"

#include <filesystem>

#include "fenkunit/foldercreator.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"

namespace testenvironment {

namespace {

constexpr const char16_t* kKeys[] = {u"RESEARCH", u"FILE_SYSTEM", u"SYSTEM_TEXT", u"DEFAULT"};

std::string Relative(std::string_view key, std::string_view relative) {
  return std::string(key) + "/" + std::string(relative);
}

}  // namespace

CResearchDataAccess::CResearchDataAccess(sgutil::CSession* session) : m_session(session) {
  // The exception is how a session without services is recognized. Ownership is noted only after
  // the start succeeded.
  try {
    sgdas::GetRedirector(session);
  } catch (const sgdas::CSGDASSessionNotFoundException&) {
    sgdas::InitializeDataAccessServices(u"", session);
    m_ownsServices = true;
  }
  sgdas::CRedirector* redirector = sgdas::GetRedirector(session);
  const sgdas::CRedirector::CCreatorInfo creator(kResearchFolderCreatorName);
  redirector->AddCreator(creator, sgutil::TMngPointer<sgdas::IStreamBufferCreator>(
                                      new fenkunit::CFolderCreator(m_folder.Windows())));
  for (const char16_t* key : kKeys) {
    // An association that exists already is kept.
    if (!redirector->HasAssociation(key)) redirector->AddAssociation(key, creator);
  }
  // Repeats kKeys as narrow strings for the native paths; the two lists must stay alike.
  for (const char* key : {"RESEARCH", "FILE_SYSTEM", "SYSTEM_TEXT", "DEFAULT"}) {
    std::filesystem::create_directories(m_folder.Native(key));
  }
}

CResearchDataAccess::~CResearchDataAccess() {
  if (m_ownsServices) sgdas::ReleaseDataAccessServices(m_session);
}

void CResearchDataAccess::Put(std::string_view key, std::string_view relative,
                              std::string_view bytes) const {
  m_folder.Put(Relative(key, relative), bytes);
}

void CResearchDataAccess::Remove(std::string_view key, std::string_view relative) const {
  // A failed removal goes unreported.
  std::error_code ignored;
  std::filesystem::remove(m_folder.Native(Relative(key, relative)), ignored);
}

std::u16string CResearchDataAccess::Folder(std::string_view key) const {
  return m_folder.Windows(key);
}

}  // namespace testenvironment
