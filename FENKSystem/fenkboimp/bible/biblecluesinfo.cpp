/*
 * Reads the clues file once into lists of items, one list per entry, and answers every lookup from
 * those lists. The constructor takes the separator from the first code of entry 0 and splits the
 * later entries at it; a list's index is its entry number in the file. For an entry the file does
 * not have, counts give 0 and code tests give false, while access to an item throws.
 */
#include "fenkboimp/bible/biblecluesinfo.h"

#include <algorithm>
#include <stdexcept>

#include "fenkbase/document/documentstringdata.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkboimp/internal/systemfile.h"

namespace fenk {

namespace {

constexpr char16_t kCluesFile[] = u"BIBLE_CL.UES";
// Read, not cached by the data access: the file is read once.
constexpr uint32_t kCluesOpenFlags = 0x1A1;

// Item 0 of entry 23 of an installation that passes the check.
constexpr char16_t kEntry23Text[] = {0x080D, 0x0828, 0x0811, 0x0828, 0x0826, 0x081A, 0x0827, 0x080D,
                                     0x082E, 0x0826, 0x081E, 0x082B, 0x081A, 0x0825, 0x082C};
constexpr uint32_t kEntry23 = 23;

// Empty items are kept, so that columns do not shift: with separator "|", "a||b" gives "a", "" and
// "b", and "a|" gives "a" and "". An empty entry gives no items at all.
std::vector<CFENKString> SplitItems(const std::u16string& entry, char16_t separator) {
  std::vector<CFENKString> items;
  if (entry.empty()) return items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = entry.find(separator, start);
    items.emplace_back(entry.substr(start, end == std::u16string::npos ? end : end - start));
    if (end == std::u16string::npos) return items;
    start = end + 1;
  }
}

}  // namespace

CBibleCluesInfo::CBibleCluesInfo(sgutil::CSession* session, uint16_t language) {
  const std::vector<std::u16string> entries = internal::ReadStringEntries(
      session, kLanguageDASKey, internal::LanguageFilePath(session, language, kCluesFile),
      kCluesOpenFlags);
  // Must come before the loop, which reads entries[0][0] as the separator.
  if (entries.empty() || entries[0].empty()) {
    SG_THROW(sgutil::CFormatException, u"BIBLE_CL.UES has no item separator in entry 0.");
  }
  m_entries.resize(entries.size());
  // Starting at 1 leaves list 0 empty, so entry 0 counts no items.
  for (uint32_t entry = 1; entry < entries.size(); ++entry) {
    m_entries[entry] = SplitItems(entries[entry], entries[0][0]);
  }
}

CBibleCluesInfo::~CBibleCluesInfo() = default;

uint32_t CBibleCluesInfo::ItemCount(uint32_t entry) const {
  return entry < m_entries.size() ? static_cast<uint32_t>(m_entries[entry].size()) : 0;
}

const std::vector<CFENKString>& CBibleCluesInfo::Items(uint32_t entry) const {
  if (entry >= m_entries.size()) SG_THROW(CDocumentStringEntryNumberInvalidException);
  return m_entries[entry];
}

CFENKString CBibleCluesInfo::Item(uint32_t entry, uint32_t column) const {
  const std::vector<CFENKString>& items = Items(entry);
  if (column >= items.size()) throw std::out_of_range("invalid vector<T> subscript");
  return items[column];
}

char16_t CBibleCluesInfo::FirstCode(uint32_t entry, uint32_t column) const {
  const std::vector<CFENKString>& items = Items(entry);
  if (column >= items.size()) throw std::out_of_range("invalid vector<T> subscript");
  // An item between two adjacent separators is empty and has no first code to return.
  if (items[column].empty()) throw std::out_of_range("invalid string position");
  return items[column][0];
}

bool CBibleCluesInfo::IsFirstCode(uint32_t entry, char16_t code) const {
  if (entry >= m_entries.size()) return false;
  return std::ranges::any_of(m_entries[entry], [code](const CFENKString& item) {
    return !item.empty() && item[0] == code;
  });
}

bool CBibleCluesInfo::TestEntry23() const {
  // An absent or empty entry 23 gives true, as a differing text does; this test also keeps the
  // index [0] below within the list.
  if (ItemCount(kEntry23) == 0) return true;
  return m_entries[kEntry23][0] != std::u16string_view(kEntry23Text, std::size(kEntry23Text));
}

}  // namespace fenk
