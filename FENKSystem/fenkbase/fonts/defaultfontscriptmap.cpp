/*
 * Fills new default maps from one shared map, read from the default session's resources. The
 * shared map, the identity of its session and the mutex guarding both live in one process-wide
 * object. A constructor reads the tables again when there is no map yet or the identity differs;
 * Reset only forgets the identity, which forces that reading at the next construction.
 */
#include "fenkbase/fonts/defaultfontscriptmap.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sgres/sgres.h"
#include "sgutil/messages/trace.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenk {

namespace {

constexpr char16_t kTableKey[] = u"SCRIPT_DEFAULT_FONT";
constexpr char16_t kTraceCategory[] = u"\\\\fenk\\DefaultFontScriptMap";

// The default map of the session it was read for.
struct SDefaultMap {
  std::mutex mutex;
  std::unique_ptr<CFontScriptMap> map;
  std::optional<sgutil::CUuid> session;
};

SDefaultMap& DefaultMap() {
  static SDefaultMap* defaultMap = new SDefaultMap();  // used to the end of the process
  return *defaultMap;
}

std::unique_ptr<CFontScriptMap> ReadDefaultMap(sgutil::CSession* session) {
  auto map = std::make_unique<CFontScriptMap>();
  sgres::CResourceManager* resources = sgres::GetResourceManager(session);
  for (uint32_t script = 0; script < map->GetScriptCount(); ++script) {
    const std::string digits = std::to_string(script);
    const std::u16string name(digits.begin(), digits.end());
    // The suppliers hand out four 16-bit indexes a table.
    const void* table = resources->GetTable(kTableKey, name);
    if (table == nullptr) {
      sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kTraceCategory,
                            u"Script %u has no default fonts.", script);
      // The script's entries stay as the new map was constructed with them.
      continue;
    }
    uint16_t indexes[CFontScriptMap::kVariantCount];
    std::memcpy(indexes, table, sizeof indexes);
    for (uint32_t variant = 0; variant < CFontScriptMap::kVariantCount; ++variant) {
      map->SetFontInfo(script, variant, CFontInfo(indexes[variant]));
    }
  }
  return map;
}

}  // namespace

CDefaultFontScriptMap::CDefaultFontScriptMap() {
  SDefaultMap& defaultMap = DefaultMap();
  const std::lock_guard<std::mutex> lock(defaultMap.mutex);
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetDefaultSession();
  const sgutil::CUuid identity = session->GetUUID();
  if (!defaultMap.map || defaultMap.session != identity) {
    // The identity is stored only after the reading succeeds, so if it throws, the earlier map and
    // identity remain and the next constructor tries again.
    defaultMap.map = ReadDefaultMap(session);
    defaultMap.session = identity;
  }
  // Still under the lock, so no other thread can replace the shared map meanwhile.
  Assign(*defaultMap.map);
}

void CDefaultFontScriptMap::Reset() {
  SDefaultMap& defaultMap = DefaultMap();
  const std::lock_guard<std::mutex> lock(defaultMap.mutex);
  // An empty optional differs from every identity, so the old map may stay until it is replaced.
  defaultMap.session.reset();
}

}  // namespace fenk
