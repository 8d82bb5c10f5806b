#pragma once
// CFENKSystemMessage: what the FENK system state notifier tells the program
// about a session: that it was blocked for maintenance, that it is no longer
// valid because one of its system files changed, or a notification text an
// administrator left for its users. A plain value, copied freely.

#include <cstdint>
#include <string>

#include "sgutil/sessions/session.h"

namespace fenk {

class CFENKSystemMessage {
 public:
  // The message types.
  static constexpr int32_t kBlockedForMaintenance = 0;
  static constexpr int32_t kSessionNoLongerValid = 1;
  static constexpr int32_t kNotificationText = 2;

  CFENKSystemMessage(const sgutil::CSession& session, int32_t type, const std::u16string& text)
      : m_session(session), m_type(type), m_text(text) {}

  const sgutil::CSession& GetSession() const { return m_session; }
  int32_t GetType() const { return m_type; }
  const std::u16string& GetText() const { return m_text; }

 private:
  sgutil::CSession m_session;
  int32_t m_type;
  std::u16string m_text;
};

}  // namespace fenk
