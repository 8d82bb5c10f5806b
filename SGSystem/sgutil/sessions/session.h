#pragma once
// CSession: the handle of a session, the unit under which the system keeps
// its per-installation state. Handles come from CSessionManager::GetSession
// and refer to the session's record, which the manager owns and keeps until
// the process ends; a handle may be copied freely and never frees anything.
// Two handles are equal when they refer to the same session.

#include <string>

#include "sgutil/text/uuid.h"

namespace sgutil {

struct CSessionData;

class CSession {
 public:
  CSession(const CSession& other) = default;
  CSession& operator=(const CSession& other) = default;
  virtual ~CSession() = default;

  // The identifier the session was created under.
  std::u16string GetID() const;
  // Made when the session was created; never changes.
  CUuid GetUUID() const;

  bool operator==(const CSession& other) const { return m_data == other.m_data; }
  bool operator!=(const CSession& other) const { return m_data != other.m_data; }

 private:
  friend struct CSessionData;
  explicit CSession(const CSessionData* data) : m_data(data) {}

  const CSessionData* m_data;
};

}  // namespace sgutil
