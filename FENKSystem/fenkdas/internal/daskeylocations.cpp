/*
 * Reads a key's value once, on construction, and then hands out locations on request. The value
 * read and the walk over the alternates share one profile and one lookup object. Each
 * NextAlternate call moves that walk on, so starting again from the first alternate takes a new
 * object.
 */
#include "fenkdas/internal/daskeylocations.h"

#include <exception>

#include "fenkbase/system/fenkconfignames.h"
#include "fenkbase/system/keylocations.h"

namespace fenkdas::internal {

namespace {

constexpr int kUserCompartment = 1;
constexpr int kRead = 1;

std::u16string KeyPath(const sgutil::CSession& session, const std::u16string& key) {
  std::u16string keys;
  fenk::GetSessionDASKeysKeyPath(keys, session);
  return sgutil::CProfile::CombineKeyPath(keys, key);
}

}  // namespace

CDASKeyLocations::CDASKeyLocations(const sgutil::CSession& session, const std::u16string& key)
    : m_profile(kUserCompartment, KeyPath(session, key), kRead) {
  try {
    std::u16string value;
    // m_value is set only when the key exists and its value was read; on failure it stays empty,
    // which the other methods take as no location.
    if (sgutil::CProfile::KeyExists(kUserCompartment, m_profile.GetRootPath()) &&
        fenk::ReadLocationValue(m_profile, fenk::GetDASKeyValueValueName(), m_lookup, value)) {
      m_value = value;
    }
  } catch (const std::exception&) {
    // A key that cannot be read has no location.
  }
}

bool CDASKeyLocations::NextAlternate(FIsUsable isUsable, std::u16string& location) {
  return m_value.has_value() &&
         fenk::NextAlternateLocation(m_profile, m_lookup, isUsable, location);
}

std::optional<std::u16string> CDASKeyLocations::GetLocation(int32_t mode, FIsUsable isUsable) {
  if (!m_value) return std::nullopt;
  if (isUsable(*m_value)) return m_value;
  std::u16string alternate;
  // Single mode returns before the walk is touched.
  if (mode != kSingleMode && NextAlternate(isUsable, alternate)) return alternate;
  return std::nullopt;
}

bool GetKeyLocation(const sgutil::CSession& session, const std::u16string& key, int32_t mode,
                    FIsUsable isUsable, std::u16string& location) {
  const std::optional<std::u16string> found =
      CDASKeyLocations(session, key).GetLocation(mode, isUsable);
  // The caller's location is left unchanged when nothing was found.
  if (!found) return false;
  location = *found;
  return true;
}

}  // namespace fenkdas::internal
