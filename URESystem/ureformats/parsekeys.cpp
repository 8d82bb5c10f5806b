#include "ureformats/parsekeys.h"

#include <atomic>

#include "fenkbase/namedconstants.h"
#include "fenkbase/stringfilereader.h"
#include "sgdas/sgdas.h"
#include "sgutil/mutex.h"
#include "sgutil/mutexlock.h"
#include "sgutil/sessionmanager.h"

namespace ure {

namespace {

// The open flags of the FENK system files.
constexpr uint32_t kSystemFileOpenFlags = 0x1A1;

struct SParseKeys {
  sgutil::CMutex mutex{0};
  std::atomic<bool> loaded{false};
  std::vector<fenk::CFENKString> table;
};

SParseKeys& ParseKeys() {
  static SParseKeys keys;
  return keys;
}

}  // namespace

const std::vector<fenk::CFENKString>& GetParseKeys() {
  SParseKeys& keys = ParseKeys();
  if (keys.loaded.load(std::memory_order_acquire)) return keys.table;
  sgutil::CMutexLock lock(keys.mutex);
  if (keys.loaded.load(std::memory_order_acquire)) return keys.table;

  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetDefaultSession();
  const fenk::CStringFileReader file(
      sgdas::GetRedirector(session)->CreateStreamBuffer(fenk::kSystemTextDASKey, u"UREPARSEKEYS",
                                                        kSystemFileOpenFlags),
      false);
  // Read whole before it becomes the table, so that a failure leaves none.
  std::vector<fenk::CFENKString> table;
  table.reserve(kParseKeyCount);
  for (uint32_t i = 0; i < kParseKeyCount; ++i) table.push_back(file.GetEntry(i));
  keys.table = std::move(table);
  keys.loaded.store(true, std::memory_order_release);
  return keys.table;
}

}  // namespace ure
