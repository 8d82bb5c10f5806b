#pragma once
// CParseTable: the words of a parse table, the first entries of a FENK
// string file among the default session's system files (the data-access
// key "SYSTEM_TEXT"), such as the keyword table "FENKPARSEKEYS". Keyword
// spellings are data of the installation, not of the program; a table is
// loaded once per process, on first request, and then only read.
//
// Get() loads the table when it is not yet loaded: any number of threads
// may call it at once, one of them loading under the table's mutex. A load
// that fails (no default session, no association or file, a malformed
// file or one with fewer entries, the string file's exception) passes its
// exception on and leaves the table empty and unloaded, so that the next
// request reads the whole file anew.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/threads/mutex.h"

namespace fenk {

class CParseTable {
 public:
  // The file's name and the number of entries read, from entry 0.
  CParseTable(std::u16string fileName, uint32_t count);
  CParseTable(const CParseTable&) = delete;
  CParseTable& operator=(const CParseTable&) = delete;

  const std::vector<CFENKString>& Get();
  bool IsLoaded() const { return m_loaded.load(std::memory_order_acquire); }
  // Forgets the table, so that the next Get loads it again: for tests that
  // each install files of their own. Only while nobody holds the table.
  void Unload();

 private:
  const std::u16string m_fileName;
  const uint32_t m_count;
  sgutil::CMutex m_mutex{0};
  std::atomic<bool> m_loaded{false};
  std::vector<CFENKString> m_table;
};

}  // namespace fenk
