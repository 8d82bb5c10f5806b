#pragma once
// CSessionManager: the process-wide registry of sessions. It creates a
// session the first time its identifier is asked for, keeps every session
// until the process ends, and remembers the default session, the one the
// system uses wherever no session is passed.
//
// Threads: GetSession may be called from any thread (creation is serialised
// by the manager's mutex; a lookup of an existing session takes no lock).
// The default session is set during start-up; setting and reading it are
// atomic but not ordered with anything else.

#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/sessions/session.h"

namespace sgutil {

// An empty session identifier; thrown with "The session ID must not be an
// empty string."
SG_DECLARE_EXCEPTION(CSessionInvalidSessionIDException, CLogicException);

// No default session was set; thrown with "No default session set."
SG_DECLARE_EXCEPTION(CSessionManagerNoDefaultSessionException, CLogicException);

class CSessionManager {
 public:
  // The manager, built by the first call (normally made by the first
  // CSessionManagerInitializer, during static initialisation) and destroyed
  // at exit together with every session. Throws CMutexCreateFailedException
  // when its mutex cannot be made.
  static CSessionManager& GetInstance();

  virtual ~CSessionManager();
  CSessionManager(const CSessionManager&) = delete;
  CSessionManager& operator=(const CSessionManager&) = delete;

  // The handle of the session with exactly this identifier (code units
  // compared, case-sensitive), created with a new UUID when there is none.
  // The pointer stays valid until exit. Throws
  // CSessionInvalidSessionIDException for an empty identifier, creating
  // nothing.
  CSession* GetSession(const std::u16string& identifier);

  // Remembers the handle as the default session, replacing any before; the
  // system passes a pointer that GetSession returned.
  void SetDefaultSession(CSession* session);
  bool HasDefaultSession() const;
  // The remembered handle; throws CSessionManagerNoDefaultSessionException
  // while none has been set.
  CSession* GetDefaultSession() const;

 private:
  struct State;

  CSessionManager();

  State* m_state;
};

// Defined in every unit that includes this header: the first one made
// builds the session manager during static initialisation, so that it
// exists before any later static object of those units needs it and is
// destroyed only after them.
class CSessionManagerInitializer {
 public:
  CSessionManagerInitializer();
};

static const CSessionManagerInitializer s_sessionManagerInitializer;

}  // namespace sgutil
