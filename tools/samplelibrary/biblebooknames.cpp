#include "samplelibrary/biblebooknames.h"

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/ibiblebooknameinfo.h"
#include "platform/utf.h"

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

}  // namespace samplelibrary
