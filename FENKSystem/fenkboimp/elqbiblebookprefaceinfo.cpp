/*
 * Loads one preface per Bible book from a language's string file and hands out copies by book
 * number. The list is sized by the version's book count, not by the file, so a book the file lacks
 * has an empty preface and only a number outside the version throws.
 */
#include "fenkboimp/elqbiblebookprefaceinfo.h"

#include "fenkbase/fenksystemobjectsprovider.h"
#include "fenkbase/namedconstants.h"
#include "fenkboimp/elqbibleinfo.h"
#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languageexceptions.h"

namespace fenk {

namespace {

constexpr char16_t kPrefaceFile[] = u"BIBLE_IN.TRO";

}  // namespace

CELQBibleBookPrefaceInfo::CELQBibleBookPrefaceInfo(sgutil::CSession* session, uint16_t language) {
  const std::u16string path = internal::LanguageFilePath(session, language, kPrefaceFile);
  {
    internal::CSystemStringFile file(session, kLanguageDASKey, path);
    IDocumentStringData& strings = file.GetStringData();
    const uint32_t books =
        CFENKSystemObjectsProvider::GetBibleInfo(kELQVersionName, session)->GetBookCount();
    m_prefaces.assign(books, CFENKString());
    const uint32_t entries = strings.GetEntryCount();
    // Entry 0 is skipped. A file of 40 entries fills books 1 to 39, and entries past the last book
    // are ignored.
    for (uint32_t book = 1; book < entries && book <= books; ++book) {
      m_prefaces[book - 1] = internal::ReadEntryCodes(strings, book);
    }
  }
  internal::RegisterCriticalFile(session, kLanguageDASKey, path);
}

CELQBibleBookPrefaceInfo::~CELQBibleBookPrefaceInfo() = default;

CFENKString CELQBibleBookPrefaceInfo::GetBookPreface(uint32_t book) const {
  if (book == 0 || book > m_prefaces.size()) SG_THROW(CBibleBookInvalidNumberException);
  return m_prefaces[book - 1];
}

}  // namespace fenk
