#pragma once
// CFENKSystemSession: the application's hold on its one FENK session. Open
// finds the session (by identifier, or the default session), makes it the
// default and starts it (fenkbase/system/fenksystem.h); VerifyCoreFiles checks
// that its core system files and services can be had; Close releases it.
// The destructor closes, swallowing failures.
//
// Used by one thread (the application's user-interface thread).

#include <cstdint>
#include <string>

namespace sgutil {
class CSession;
}

namespace fenk {

class CFENKSystemSession {
 public:
  CFENKSystemSession() = default;
  virtual ~CFENKSystemSession();
  CFENKSystemSession(const CFENKSystemSession&) = delete;
  CFENKSystemSession& operator=(const CFENKSystemSession&) = delete;

  // Opens the session of that identifier, or the default session for an
  // empty one. Throws CFENKSystemSessionException while a session is held;
  // CFENKSystemSessionUnavailableException ("The specified FENK session is
  // not available." / "A default FENK session is not available.") for a
  // session the configuration manager does not list, holding none; the
  // start's CFENKSystemSessionInitializationFailedException with the
  // session held (the default session is then put back as it was).
  virtual void Open(const std::u16string& identifier);
  virtual void OpenDefault() { Open(std::u16string()); }
  virtual bool IsOpen() const { return m_session != nullptr; }
  // Releases the held session; false when none is held. A release that
  // throws leaves the session held.
  virtual bool Close();
  // The held session; CFENKSystemSessionUnavailableException "A FENK
  // session is not yet available." when none.
  virtual sgutil::CSession* GetSession() const;
  virtual bool TryVerifyCoreFiles();
  // Throws CFENKSystemSessionInvalidException naming the first missing or
  // unusable part: the system files "SCRIPTS", "LANGUAGES.XML" and
  // "LANGUAGESENVIRONMENT.XML", the two binary Unicode conversion tables,
  // the parse keys, values and options, and the session's encoding
  // conversion, scripts and languages.
  virtual void VerifyCoreFiles();
  // Whether a session is held and started and has the language available.
  virtual bool IsLanguageAvailable(uint16_t language);

  // Whether the configuration manager lists a session of that identifier
  // (starting the system when needed); false for an empty identifier and on
  // any failure.
  static bool IsSessionConfigured(const std::u16string& identifier);

 private:
  sgutil::CSession* m_session = nullptr;
};

}  // namespace fenk
