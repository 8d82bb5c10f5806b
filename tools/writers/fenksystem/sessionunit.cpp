/*
 * Builds a unit on disk from which sessions can be started, and ends those sessions again. The
 * constructor writes the system files, folders and conversion tables first and the session keys
 * after them, because each key refers to those folders and tables. SessionKey computes a key
 * afresh on each call, so a changed copy does not affect later ones.
 */
#include "fenksystem/sessionunit.h"

#include <filesystem>

#include "fenkbase/system/fenksystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/systemfiles.h"
#include "platform/files/filesystem.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenksystem {

namespace {

// The folders that the unit's DAS keys name, each below the unit's folder.
constexpr const char16_t* kDataAccessKeys[] = {u"SYSTEM_TEXT", u"LANGUAGE", u"CONSTANTS",
                                               u"CONVERSION", u"FONTINFO"};
constexpr char16_t kFileCreator[] = u"FENKFileCreator (Single)";

}  // namespace

CSessionFENKUnit::CSessionFENKUnit(std::vector<std::u16string> sessionNames)
    : m_sessionNames(std::move(sessionNames)) {
  m_unit.WriteStandardSystemFiles();
  m_unit.WriteSystemFile(
      u"LANGUAGESENVIRONMENT.XML",
      fenkunit::LanguagesEnvironmentXml(
          {{u"Windows", {}, {{u"LCID", {{0, u"1033"}, {1, u"1031"}, {72, u"1032"}}}}}}));
  for (const char16_t* key : kDataAccessKeys) m_unit.MakeFolder(key);
  m_conversionTables =
      fenkunit::WriteConversionTables(m_unit, fenkunit::StandardConversionTables());
  // SessionKey puts m_conversionTables into the table key, so the mapping files must have been
  // written by now.
  for (const std::u16string& name : m_sessionNames) WriteSession(SessionKey(name));
  if (!m_sessionNames.empty()) m_unit.SetAutoLoad(1, m_sessionNames.front());
}

CSessionFENKUnit::~CSessionFENKUnit() {
  for (const std::u16string& name : m_sessionNames) {
    // The sessions end here, before the members go, while the unit object is still there. A name
    // that was not started is skipped.
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(name);
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }
}

fenkunit::SSession CSessionFENKUnit::SessionKey(const std::u16string& name) const {
  fenkunit::SSession session(name);
  const std::u16string location = m_unit.GetUnitFolder();
  session.locations = {{u"Resource Location", location},
                       {u"DAS Location", location},
                       {u"CODEC Location", location},
                       {u"MMS Location", location}};
  std::vector<fenkunit::SDASKey> keys;
  for (const char16_t* key : kDataAccessKeys) {
    // For LANGUAGE this gives the unit's folder followed by \LANGUAGE.
    keys.push_back({key, kFileCreator, m_unit.GetUnitFolder() + u'\\' + key});
  }
  session.dasKeys = keys;
  session.tableKeys = {
      {u"UNICODE_CONVERSION", fenkunit::kRuntimeConversionSupplierName, m_conversionTables}};
  return session;
}

void CSessionFENKUnit::RemoveFile(const std::u16string& relative) const {
  // A file that does not exist is no error, as remove then just returns false; other failures
  // throw.
  std::filesystem::remove(m_unit.GetRoot() / "unit" / platform::ToNativePath(relative));
}

}  // namespace fenksystem
