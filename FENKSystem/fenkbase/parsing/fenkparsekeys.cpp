/*
 * Loads the FENK keyword, value and option words. Keys and values come from two process-wide
 * tables whose objects keep just a pointer into them, while each options object reads its file
 * through the default session and owns its strings.
 */
#include "fenkbase/parsing/fenkparsekeys.h"

#include <stdexcept>

#include "fenkbase/parsing/parsetable.h"
#include "fenkbase/parsing/stringfilereader.h"
#include "fenkbase/strings/namedconstants.h"
#include "sgdas/sgdas.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenk {

namespace {

constexpr char16_t kOptionsFile[] = u"FENKPARSEOPTIONS";
constexpr uint32_t kOptionsOpenFlags = 0x3A1;

CParseTable& KeyTable() {
  static CParseTable table(u"FENKPARSEKEYS", kFENKParseKeyCount);
  return table;
}

CParseTable& ValueTable() {
  static CParseTable table(u"FENKPARSEVALUES", kFENKParseValueCount);
  return table;
}

}  // namespace

CFENKParseKeys::CFENKParseKeys() : m_keys(&KeyTable().Get()) {}

CFENKParseValues::CFENKParseValues() : m_values(&ValueTable().Get()) {}

CFENKParseOptions::CFENKParseOptions() {
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetDefaultSession();
  const CStringFileReader reader(sgdas::GetRedirector(session)->CreateStreamBuffer(
                                     kSystemTextDASKey, kOptionsFile, kOptionsOpenFlags),
                                 true);
  ReadOptions(reader);
}

void CFENKParseOptions::ReadOptions(const CStringFileReader& reader) {
  for (uint32_t record = 1; record <= kFENKParseOptionCount; ++record) {
    // Both fields are read before either is stored, so a record that fails on its second field
    // leaves names and values the same length.
    CFENKString name = reader.GetField(record, 0);
    CFENKString value = reader.GetField(record, 1);
    m_names.push_back(std::move(name));
    m_values.push_back(std::move(value));
  }
}

CFENKString CFENKParseOptions::GetValue(uint32_t option) const {
  // Option 3 reads element 2; without the zero test, 0 - 1 would wrap to 4294967295.
  if (option == 0 || option > m_values.size()) {
    throw std::out_of_range("invalid vector<T> subscript");
  }
  return m_values[option - 1];
}

}  // namespace fenk
