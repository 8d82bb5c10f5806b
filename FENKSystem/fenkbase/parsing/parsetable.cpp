#include "fenkbase/parsing/parsetable.h"

#include "fenkbase/parsing/stringfilereader.h"
#include "fenkbase/strings/namedconstants.h"
#include "sgdas/sgdas.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/threads/mutexlock.h"

namespace fenk {

namespace {

// Read, not cached by the data access: the file is read once.
constexpr uint32_t kParseTableOpenFlags = 0x1A1;

}  // namespace

CParseTable::CParseTable(std::u16string fileName, uint32_t count)
    : m_fileName(std::move(fileName)), m_count(count) {}

const std::vector<CFENKString>& CParseTable::Get() {
  if (m_loaded.load(std::memory_order_acquire)) return m_table;
  sgutil::CMutexLock lock(m_mutex);
  if (m_loaded.load(std::memory_order_acquire)) return m_table;

  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetDefaultSession();
  const CStringFileReader file(sgdas::GetRedirector(session)->CreateStreamBuffer(
                                   kSystemTextDASKey, m_fileName, kParseTableOpenFlags),
                               false);
  // The words are collected apart and become the table only when all are
  // read: a failed load must leave nothing behind for the next one to
  // append to.
  std::vector<CFENKString> table;
  table.reserve(m_count);
  for (uint32_t i = 0; i < m_count; ++i) table.push_back(file.GetEntry(i));
  m_table = std::move(table);
  m_loaded.store(true, std::memory_order_release);
  return m_table;
}

void CParseTable::Unload() {
  sgutil::CMutexLock lock(m_mutex);
  m_loaded.store(false, std::memory_order_release);
  m_table.clear();
}

}  // namespace fenk
