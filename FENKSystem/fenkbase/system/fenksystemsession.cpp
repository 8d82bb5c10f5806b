/*
 * Holds one session pointer from Open to Close and decides which calls are allowed while it is
 * set. Open starts the FENK system if needed, looks the session up, keeps it in m_session and then
 * starts it; Close releases it and clears the pointer. VerifyCoreFiles needs a held session and
 * goes through files, tables, parse objects and services in turn, stopping at the first failure.
 * The helpers at the top turn such a failure into one exception text with the cause in
 * parentheses.
 */
#include "fenkbase/system/fenksystemsession.h"

#include <exception>

#include "fenkbase/parsing/fenkparsekeys.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenkconfignames.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/keylocations.h"
#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "sgdas/sgdas.h"
#include "sgres/sgres.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/profile.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenk {

namespace {

[[noreturn]] void ThrowInvalid(const char16_t* text) {
  SG_THROW(CFENKSystemSessionInvalidException, text);
}

// The first line of an exception's text: the cause of a failed step.
std::u16string CauseOf(const std::exception& error) {
  std::u16string text;
  if (const auto* own = dynamic_cast<const sgutil::CException*>(&error)) {
    // The qualified call runs the base class's GetMessage even if the exception's own class
    // overrides it.
    text = own->sgutil::CException::GetMessage();
  } else {
    text = platform::FromUtf8(error.what());
  }
  // Without a line break find returns npos, and substr then keeps the whole text.
  return text.substr(0, text.find(u'\n'));
}

// Runs the step; any exception becomes the step's own failure, with the
// cause (which names the file where the reader knows it) after it.
template <class Step>
void Check(const char16_t* failureText, Step step) {
  try {
    step();
  } catch (const std::exception& error) {
    // A step that throws "missing table" under the failure text "X." ends as "X. (missing table)".
    ThrowInvalid((std::u16string(failureText) + u" (" + CauseOf(error) + u")").c_str());
  }
}

// Where the unit's file of a data-access key should be: the key's folder in
// the session's configuration and the name (a path the file functions
// take, empty when the configuration names no folder).
std::u16string UnitFilePath(const sgutil::CSession& session, const std::u16string& dasKey,
                            const std::u16string& name) {
  // Each call goes one level down: configurations, session identifier, data-access keys, then the
  // key asked for.
  const std::u16string keyPath = sgutil::CProfile::CombineKeyPath(
      sgutil::CProfile::CombineKeyPath(
          sgutil::CProfile::CombineKeyPath(GetConfigurationsKeyPath(), session.GetID()),
          GetDASKeysKeyName()),
      dasKey);
  std::u16string folder;
  try {
    if (sgutil::CProfile::KeyExists(sgutil::kRegistryUser, keyPath)) {
      sgutil::CProfile(sgutil::kRegistryUser, keyPath, sgutil::kRegistryRead)
          .GetStringValue(GetDASKeyValueValueName(), folder);
    }
  } catch (const std::exception&) {
    // A failed read counts as no folder. The path only serves an error text, and an exception from
    // here would replace the failure being reported.
    folder.clear();
  }
  if (folder.empty()) return std::u16string();
  return folder + u"\\" + name;
}

// A core file that is not there or cannot be read: the step's failure with
// the file's path and why (missing, or the system's cause).
[[noreturn]] void ThrowMissing(const char16_t* text, const sgutil::CSession& session,
                               const std::u16string& name) {
  const std::u16string path = UnitFilePath(session, kSystemTextDASKey, name);
  // With no folder known, the text shows the data-access key, a backslash and the name, followed
  // by "is missing"; with a folder, DescribeUnreadableFile supplies the reason.
  const std::u16string shown = path.empty() ? kSystemTextDASKey + std::u16string(u"\\") + name
                                            : platform::FromUtf8(platform::ToNativePath(path));
  const std::u16string why = path.empty() ? u"is missing" : DescribeUnreadableFile(path);
  ThrowInvalid((std::u16string(text) + u" (" + shown + u" " + why + u")").c_str());
}

}  // namespace

CFENKSystemSession::~CFENKSystemSession() {
  try {
    // Close is virtual, but in a destructor this class's version runs, even if a derived class
    // overrides it.
    Close();
  } catch (const std::exception&) {
    // The application is going; a failed release changes nothing for it.
  }
}

void CFENKSystemSession::Open(const std::u16string& identifier) {
  // Tested before anything else, so a refused second Open leaves the held session and the default
  // session as they were.
  if (m_session != nullptr) SG_THROW(CFENKSystemSessionException);
  if (!IsFENKSystemInitialized()) InitializeFENKSystem();
  sgutil::CSession* session = nullptr;
  if (!identifier.empty()) {
    try {
      session = sgutil::CSessionManager::GetInstance().GetSession(identifier);
    } catch (const std::exception&) {
      SG_THROW(CFENKSystemSessionUnavailableException,
               u"The specified FENK session is not available.");
    }
  } else {
    session = GetDefaultSession();
  }
  // The fenk:: prefix is needed: without it the name would find the static member, which takes an
  // identifier and not a session.
  if (!fenk::IsSessionConfigured(session)) {
    SG_THROW(CFENKSystemSessionUnavailableException,
             u"The specified FENK session is not available.");
  }
  // Set before the start, so after a start that throws the caller must call Close before Open can
  // be tried again.
  m_session = session;
  sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
  // Read before SetDefaultSession replaces it, so that the handler below can put it back.
  sgutil::CSession* previousDefault =
      sessions.HasDefaultSession() ? sessions.GetDefaultSession() : nullptr;
  if (!identifier.empty()) SetDefaultSession(session);
  try {
    InitializeSession(session);
  } catch (...) {
    // A session that did not start does not stay the default one.
    if (previousDefault != nullptr && previousDefault != session) {
      sessions.SetDefaultSession(previousDefault);
    }
    throw;
  }
}

bool CFENKSystemSession::Close() {
  if (m_session == nullptr) return false;
  // The pointer is cleared only once ReleaseSession has returned; after a throw IsOpen stays true
  // and Close can be called again.
  const bool released = ReleaseSession(m_session);
  m_session = nullptr;
  return released;
}

sgutil::CSession* CFENKSystemSession::GetSession() const {
  if (m_session == nullptr) {
    SG_THROW(CFENKSystemSessionUnavailableException, u"A FENK session is not yet available.");
  }
  return m_session;
}

bool CFENKSystemSession::TryVerifyCoreFiles() {
  try {
    VerifyCoreFiles();
    return true;
  } catch (const std::exception&) {
    // The reason is dropped here; a caller that wants to show it calls VerifyCoreFiles itself.
    return false;
  }
}

void CFENKSystemSession::VerifyCoreFiles() {
  if (m_session == nullptr) ThrowInvalid(u"A FENK session has not been initialized yet.");
  CheckFENKSystemInitialized();
  sgdas::CRedirector* redirector = nullptr;
  // The step fills in redirector. A failure leaves through Check as an exception, so the lines
  // below run only after the assignment.
  Check(u"The core FENK system files are not available from the FENK unit.",
        [&] { redirector = sgdas::GetRedirector(m_session); });
  if (!redirector->Exists(kSystemTextDASKey, u"SCRIPTS")) {
    ThrowMissing(u"The core FENK system files are not available from the FENK unit.", *m_session,
                 u"SCRIPTS");
  }
  if (!redirector->Exists(kSystemTextDASKey, u"LANGUAGES.XML")) {
    ThrowMissing(u"The FENK system file LANGUAGES.XML is missing or out-of-date.", *m_session,
                 u"LANGUAGES.XML");
  }
  if (!redirector->Exists(kSystemTextDASKey, u"LANGUAGESENVIRONMENT.XML")) {
    ThrowMissing(u"The FENK system file LANGUAGESENVIRONMENT.XML is missing or out-of-date.",
                 *m_session, u"LANGUAGESENVIRONMENT.XML");
  }
  Check(u"The FENK system FENK-Unicode conversion .DAT files are not available.", [&] {
    sgres::CResourceManager* resources = sgres::GetResourceManager(m_session);
    for (const char16_t* table :
         {kFENKToUnicodeBinaryConversionTableName, kUnicodeToFENKBinaryConversionTableName}) {
      // A missing table comes back as null, which Check would not notice, so it is turned into an
      // exception here.
      if (resources->GetTable(kUnicodeConversionTableKey, table) == nullptr) {
        throw std::runtime_error("missing table");
      }
    }
  });
  // Building the object is the whole test, and it is dropped at once; the next two steps work the
  // same way.
  Check(u"The FENK system file FENKPARSEKEYS is missing or out-of-date.",
        [] { CFENKParseKeys keys; });
  Check(u"The FENK system file FENKPARSEVALUES is missing or out-of-date.",
        [] { CFENKParseValues values; });
  Check(u"The FENK system file FENKPARSEOPTIONS is missing or out-of-date.",
        [] { CFENKParseOptions options; });
  // From here on the returned pointers are ignored, so a step fails only by throwing.
  Check(u"The FENK system FENK-Unicode conversion functionality is not available.",
        [&] { GetEncodingConversion(m_session); });
  Check(u"The FENK system script functionality is not available.",
        [&] { GetScriptsInfo(m_session); });
  Check(
      u"The FENK system language functionality is not available. The files used to specify "
      u"the available languages may be out-of-sync.",
      [&] { GetLanguagesInfo(m_session); });
}

bool CFENKSystemSession::IsLanguageAvailable(uint16_t language) {
  // A held session may be one whose start failed, so holding it is not enough and its start is
  // asked about too.
  if (m_session == nullptr || !IsSessionInitialized(m_session)) return false;
  try {
    return fenk::IsLanguageAvailable(language, m_session);
  } catch (const std::exception&) {
    return false;
  }
}

bool CFENKSystemSession::IsSessionConfigured(const std::u16string& identifier) {
  if (identifier.empty()) return false;
  try {
    // The question can have a lasting effect: a system started here is not shut down again by this
    // function.
    if (!IsFENKSystemInitialized()) InitializeFENKSystem();
    return fenk::IsSessionConfigured(sgutil::CSessionManager::GetInstance().GetSession(identifier));
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fenk
