/*
 * Copies a language's verse punctuation texts into memory in the constructor; the accessors then
 * look them up by entry number through Text.
 */
#include "fenkboimp/bible/elqbibleverseformatinfo.h"

#include "fenkbase/strings/namedconstants.h"
#include "fenkboimp/internal/systemfile.h"

namespace fenk {

namespace {

constexpr char16_t kVerseFormatFile[] = u"GV_PUNCT";

}  // namespace

CELQBibleVerseFormatInfo::CELQBibleVerseFormatInfo(sgutil::CSession* session, uint16_t language) {
  const std::vector<std::u16string> entries = internal::ReadStringEntries(
      session, kLanguageDASKey, internal::LanguageFilePath(session, language, kVerseFormatFile));
  m_entries.assign(entries.begin(), entries.end());
}

CELQBibleVerseFormatInfo::~CELQBibleVerseFormatInfo() = default;

const CFENKString& CELQBibleVerseFormatInfo::Text(uint32_t entry) const {
  // Static because Text returns a reference, which has to stay valid after the call when the entry
  // is missing.
  static const CFENKString empty;
  return entry < m_entries.size() ? m_entries[entry] : empty;
}

}  // namespace fenk
