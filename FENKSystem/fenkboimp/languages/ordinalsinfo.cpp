/*
 * Turns a language's text entries into a table of ordinal words and answers lookups from it. The
 * constructor obtains the table through the shared per-language store, with ReadTexts as its
 * reader; GetOrdinal then cuts the wanted form out of one table entry.
 */
#include "fenkboimp/languages/ordinalsinfo.h"

#include <string>
#include <vector>

#include "fenkboimp/internal/languagetextfile.h"

namespace fenk {

namespace {

constexpr char16_t kFileName[] = u"ORDINALS";
// Files of fewer entries still count this many ordinals.
constexpr std::size_t kLeastEntriesCounted = 68;
constexpr std::size_t kDefaultOrdinalCount = 66;

}  // namespace

struct COrdinalsInfo::STexts {
  std::vector<std::u16string> ordinals;
  char16_t separator = 0;
};

namespace {

sgutil::TMngPointer<COrdinalsInfo::STexts> ReadTexts(uint16_t language) {
  std::vector<std::u16string> entries = internal::ReadLanguageTextFile(language, kFileName);
  // Entry 0 is converted too, so a blank used as separator still matches the blanks in the words.
  for (std::u16string& entry : entries) entry = internal::WithRegularSpaces(std::move(entry));
  sgutil::TMngPointer<COrdinalsInfo::STexts> texts(new COrdinalsInfo::STexts());
  // Entry 0 is no ordinal: 68 entries give 67 ordinals, while 10 entries give 66, of which the
  // last 57 stay empty.
  texts->ordinals.resize(entries.size() >= kLeastEntriesCounted ? entries.size() - 1
                                                                : kDefaultOrdinalCount);
  if (!entries.empty() && !entries[0].empty()) texts->separator = entries[0][0];
  for (std::size_t n = 1; n < entries.size() && n <= texts->ordinals.size(); ++n) {
    texts->ordinals[n - 1] = entries[n];
  }
  return texts;
}

}  // namespace

COrdinalsInfo::COrdinalsInfo(uint16_t language)
    : m_language(language), m_texts(internal::SharedLanguageTexts<STexts>(language, ReadTexts)) {}

COrdinalsInfo::~COrdinalsInfo() = default;

bool COrdinalsInfo::GetOrdinal(int number, int form, CFENKString& word) const {
  // Testing for less than 1 first keeps a negative number from becoming a huge index in the cast.
  if (number < 1 || static_cast<std::size_t>(number) > m_texts->ordinals.size() || form < 0) {
    return false;
  }
  const std::u16string_view text =
      internal::FormOf(m_texts->ordinals[number - 1], m_texts->separator, form);
  if (text.empty()) return false;
  word.assign(text);
  return true;
}

}  // namespace fenk
