/*
 * Looks up book names, chapter counts and verse counts in the Bible data reached through the
 * session, under the one numbering of kBibleVersion. The functions share no state and fetch the
 * info object anew on each call. A missing session or an unknown place gives a fallback: the
 * source's name, or 0 for a count.
 */
#include "samplelibrary/biblebooknames.h"

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/bible/ibiblebooknameinfo.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "platform/system/utf.h"

namespace samplelibrary {

namespace {

// The book's first form, its full name.
constexpr uint32_t kFullName = 0;

}  // namespace

std::string BibleBookName(sgutil::CSession* session, uint32_t book, uint16_t language,
                          const std::string& sourceName) {
  if (session == nullptr) return sourceName;
  const fenk::IBibleBookNameInfo* names =
      fenk::GetBibleBookNameInfo(kBibleVersion, language, session);
  fenk::CFENKString codes;
  if (names == nullptr || !names->GetBookName(book, kFullName, codes)) return sourceName;
  return platform::ToUtf8(fenk::ConvertFENKToWString(session, codes, language, 0));
}

uint32_t BibleVerseCount(sgutil::CSession* session, uint32_t book, uint32_t chapter) {
  if (session == nullptr) return 0;
  const fenk::IBibleInfo* bible = fenk::GetBibleInfo(kBibleVersion, session);
  // Books and chapters count from 1. The tests run left to right, so GetChapterCount is asked only
  // about a book already found to be in range.
  if (bible == nullptr || book == 0 || book > bible->GetBookCount() || chapter == 0 ||
      chapter > bible->GetChapterCount(book)) {
    return 0;
  }
  return bible->GetVerseCount(book, chapter);
}

uint32_t BibleChapterCount(sgutil::CSession* session, uint32_t book) {
  if (session == nullptr) return 0;
  const fenk::IBibleInfo* bible = fenk::GetBibleInfo(kBibleVersion, session);
  if (bible == nullptr || book == 0 || book > bible->GetBookCount()) return 0;
  return bible->GetChapterCount(book);
}

}  // namespace samplelibrary
