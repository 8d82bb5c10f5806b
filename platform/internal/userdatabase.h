#pragma once
// The user database's entry of the process's effective user.

#include <optional>
#include <string>

namespace platform::internal {

struct SUserEntry {
  std::string name;
  std::string home;
};

// The entry, or none when the database has none or cannot be read (the
// reason in the thread's last error); either field may be empty when the
// database leaves it out.
std::optional<SUserEntry> CurrentUserEntry();

}  // namespace platform::internal
