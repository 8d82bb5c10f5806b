#pragma once
// ISessionFileRegistrar: the interface through which services hand files
// that are critical to a session to whoever watches them.

#include <string>

#include "sgutil/sessions/session.h"

namespace sgutil {

// Implemented by whoever watches the files that are critical to a session;
// services hand such files to it.
class ISessionFileRegistrar {
 public:
  virtual ~ISessionFileRegistrar() = default;
  // Asks the implementer to watch the file for the session.
  virtual void RegisterFile(const CSession& session, const std::u16string& path) = 0;
};

}  // namespace sgutil
