/*
 * Copies the prefaces out of the string file into a list sized by the Bible's book count, so that
 * lookups need neither file nor session.
 */
#include "fenkboimp/bible/elqbiblebookprefaceinfo.h"

#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/elqbibleinfo.h"
#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languageexceptions.h"

namespace fenk {

namespace {

constexpr char16_t kPrefaceFile[] = u"BIBLE_IN.TRO";

}  // namespace

CELQBibleBookPrefaceInfo::CELQBibleBookPrefaceInfo(sgutil::CSession* session, uint16_t language) {
  const std::vector<std::u16string> entries = internal::ReadStringEntries(
      session, kLanguageDASKey, internal::LanguageFilePath(session, language, kPrefaceFile));
  const uint32_t books =
      CFENKSystemObjectsProvider::GetBibleInfo(kELQVersionName, session)->GetBookCount();
  m_prefaces.assign(books, CFENKString());
  // Entries past the book count are ignored, and books without an entry keep the empty string:
  // with 66 books and 40 entries, books 40 to 66 stay empty.
  for (uint32_t book = 1; book < entries.size() && book <= books; ++book) {
    m_prefaces[book - 1] = entries[book];
  }
}

CELQBibleBookPrefaceInfo::~CELQBibleBookPrefaceInfo() = default;

CFENKString CELQBibleBookPrefaceInfo::GetBookPreface(uint32_t book) const {
  // Book 0 needs its own test, as book - 1 would wrap to a huge index.
  if (book == 0 || book > m_prefaces.size()) SG_THROW(CBibleBookInvalidNumberException);
  return m_prefaces[book - 1];
}

}  // namespace fenk
