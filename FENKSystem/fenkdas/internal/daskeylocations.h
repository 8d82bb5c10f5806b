#pragma once
// Where a session's data-access key puts its files: the key's "Value" (a
// folder or a compound file, macros expanded) and its alternate keys, used
// as the creator's mode says:
//
//   single (0)  the key's own location only;
//   merge (1)   a file is taken from the first location that holds it, the
//               key's own first, then its alternates in turn;
//   backup (2)  the key's own location when usable, else the first usable
//               alternate, which then serves every file of the key.
//
// A key without "Value" (or missing altogether) has no location in any
// mode. Nothing here throws for missing keys, values or files.

#include <cstdint>
#include <optional>
#include <string>

#include "sgutil/registry/environmentvariablelookup.h"
#include "sgutil/registry/profile.h"

namespace sgutil {
class CSession;
}

namespace fenkdas::internal {

inline constexpr int32_t kSingleMode = 0;
inline constexpr int32_t kMergeMode = 1;
inline constexpr int32_t kBackupMode = 2;

// What a location test answers: whether the location is usable at all (an
// existing folder, a readable compound file).
using FIsUsable = bool (*)(const std::u16string& location);

class CDASKeyLocations {
 public:
  // Reads the key's "Value" under the session's "DAS Keys".
  CDASKeyLocations(const sgutil::CSession& session, const std::u16string& key);
  CDASKeyLocations(const CDASKeyLocations&) = delete;
  CDASKeyLocations& operator=(const CDASKeyLocations&) = delete;

  // The key's "Value"; none when the key or the value is missing.
  const std::optional<std::u16string>& GetValue() const { return m_value; }
  // The next usable alternate; the walk goes on from the last one reached.
  bool NextAlternate(FIsUsable isUsable, std::u16string& location);

  // The location of the key in single and backup modes: "Value" when
  // usable, else (modes other than single) the first usable alternate.
  std::optional<std::u16string> GetLocation(int32_t mode, FIsUsable isUsable);

  // The location that serves one file: in single and backup modes that of
  // GetLocation, with holds telling whether the file is there; in merge
  // mode the first usable location that holds it.
  struct SFound {
    std::optional<std::u16string> location;
    bool holds = false;
  };
  template <class Holds>
  SFound Find(int32_t mode, FIsUsable isUsable, Holds&& holds);

  // Hands the key's locations to an enumeration: "Value" (in merge and
  // backup modes, when it is not usable, the first usable alternate
  // instead); in merge mode, when list found nothing there, every further
  // usable alternate in turn. list answers whether it found anything.
  template <class List>
  void ListEach(int32_t mode, FIsUsable isUsable, List&& list);

 private:
  sgutil::CProfile m_profile;
  sgutil::CEnvironmentVariableLookup m_lookup;
  std::optional<std::u16string> m_value;
};

template <class Holds>
CDASKeyLocations::SFound CDASKeyLocations::Find(int32_t mode, FIsUsable isUsable, Holds&& holds) {
  SFound found;
  if (mode != kMergeMode) {
    found.location = GetLocation(mode, isUsable);
    found.holds = found.location.has_value() && holds(*found.location);
    return found;
  }
  if (!m_value) return found;
  if (isUsable(*m_value) && holds(*m_value)) {
    found.location = m_value;
    found.holds = true;
    return found;
  }
  std::u16string alternate;
  while (NextAlternate(isUsable, alternate)) {
    if (holds(alternate)) {
      found.location = alternate;
      found.holds = true;
      return found;
    }
  }
  return found;
}

template <class List>
void CDASKeyLocations::ListEach(int32_t mode, FIsUsable isUsable, List&& list) {
  std::optional<std::u16string> location = m_value;
  std::u16string alternate;
  if (location && mode != kSingleMode && !isUsable(*location)) {
    location = NextAlternate(isUsable, alternate) ? std::optional<std::u16string>(alternate)
                                                  : std::nullopt;
  }
  if (location && !list(*location) && mode == kMergeMode) {
    while (NextAlternate(isUsable, alternate)) list(alternate);
  }
}

// The location of the key in single and backup modes (GetLocation), read
// afresh; false when it has none.
bool GetKeyLocation(const sgutil::CSession& session, const std::u16string& key, int32_t mode,
                    FIsUsable isUsable, std::u16string& location);

}  // namespace fenkdas::internal
