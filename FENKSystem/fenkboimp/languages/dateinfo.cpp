/*
 * Loads a language's month and weekday names from its text file and answers lookups in both
 * directions. ReadTexts turns the numbered entries into an STexts, which the constructor obtains
 * through the shared cache. Month forms stay joined in one string, which GetMonthName and
 * FindMonth take apart at the separator on each call.
 */
#include "fenkboimp/languages/dateinfo.h"

#include <array>
#include <string>
#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/internal/languagetextfile.h"
#include "fenkboimp/text/istringcompare.h"

namespace fenk {

namespace {

constexpr char16_t kFileName[] = u"TEXT_TIM.E";
constexpr uint32_t kFirstWeekdayEntry = 20;
constexpr uint32_t kSeparatorEntry = 40;
// The further month forms of entries 41 to 52 are read only from a file of
// at most this many entries.
constexpr std::size_t kMostEntriesWithFurtherForms = 53;
constexpr int kMonthForms = 4;

}  // namespace

struct CDateInfo::STexts {
  std::array<std::u16string, 12> months;
  std::array<std::u16string, 7> weekdays;
  char16_t separator = 0;
};

namespace {

sgutil::TMngPointer<CDateInfo::STexts> ReadTexts(uint16_t language) {
  std::vector<std::u16string> entries = internal::ReadLanguageTextFile(language, kFileName);
  for (std::u16string& entry : entries) entry = internal::WithRegularSpaces(std::move(entry));
  // Entries past the file's end read as empty, so a short file yields absent names instead of an
  // error.
  const auto entry = [&entries](std::size_t n) {
    return n < entries.size() ? entries[n] : std::u16string();
  };
  sgutil::TMngPointer<CDateInfo::STexts> texts(new CDateInfo::STexts());
  const std::u16string separator = entry(kSeparatorEntry);
  texts->separator = separator.empty() ? char16_t{0} : separator[0];
  for (std::size_t month = 1; month <= 12; ++month) texts->months[month - 1] = entry(month);
  // The first weekday decides for all seven: if it is empty, the others are not read and
  // GetWeekdayName returns false for each.
  if (!entry(kFirstWeekdayEntry).empty()) {
    for (std::size_t day = 0; day < 7; ++day)
      texts->weekdays[day] = entry(kFirstWeekdayEntry + day);
  }
  // In a file of 53 entries month 1 becomes entry 1, the separator and entry 41. The separator is
  // added even if the further entry is empty; that form then counts as absent. Without a separator
  // entry, code 0 joins the parts.
  if (entries.size() <= kMostEntriesWithFurtherForms) {
    for (std::size_t month = 1; month <= 12; ++month) {
      texts->months[month - 1] += texts->separator;
      texts->months[month - 1] += entry(kSeparatorEntry + month);
    }
  }
  return texts;
}

}  // namespace

CDateInfo::CDateInfo(uint16_t language)
    : m_language(language), m_texts(internal::SharedLanguageTexts<STexts>(language, ReadTexts)) {}

CDateInfo::~CDateInfo() = default;

bool CDateInfo::GetMonthName(int month, int form, CFENKString& name) const {
  // Checked before indexing, since month - 1 is used directly as an array position. On every false
  // return the caller's name stays as it was.
  if (month < 1 || month > 12 || form < 0 || form >= kMonthForms) return false;
  const std::u16string_view text =
      internal::FormOf(m_texts->months[month - 1], m_texts->separator, form);
  if (text.empty()) return false;
  name.assign(text);
  return true;
}

int CDateInfo::FindMonth(const CFENKString& text) const {
  // The comparison belongs to this object's language, so what counts as equal can differ between
  // languages.
  IStringCompare* collation =
      CFENKSystemObjectsProvider::GetStringCompare(static_cast<uint16_t>(m_language));
  for (int month = 1; month <= 12; ++month) {
    const std::u16string_view forms = m_texts->months[month - 1];
    for (std::size_t begin = 0;;) {
      const std::size_t end = forms.find(m_texts->separator, begin);
      // For the last form `end` is npos and the count far too large; substr cuts it to the rest of
      // the string.
      const std::u16string_view candidate = forms.substr(begin, end - begin);
      // An empty form is absent.
      if (!candidate.empty() &&
          collation->CompareEquivalent(text.data(), static_cast<uint32_t>(text.size()),
                                       candidate.data(),
                                       static_cast<uint32_t>(candidate.size())) == 0) {
        return month;
      }
      if (end == std::u16string_view::npos) break;
      begin = end + 1;
    }
  }
  return 0;
}

bool CDateInfo::GetWeekdayName(int weekday, CFENKString& name) const {
  // The range test must stand first, because the empty test already indexes the array.
  if (weekday < 0 || weekday > 6 || m_texts->weekdays[weekday].empty()) return false;
  name = m_texts->weekdays[weekday];
  return true;
}

}  // namespace fenk
