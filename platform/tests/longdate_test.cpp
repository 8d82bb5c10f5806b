#include "platform/system/longdate.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

bool Contains(const std::u16string& text, const std::u16string& part) {
  return text.find(part) != std::u16string::npos;
}

TEST(LongDate, WritesTheLocalesFullDate) {
  EXPECT_EQ(FormatLongDate(u"de-DE", 2011, 1, 3), u"Montag, 3. Januar 2011");
  EXPECT_TRUE(Contains(FormatLongDate(u"en-US", 2100, 3, 1), u"2100"));
  // A name the table does not know takes the root form; one outside ASCII
  // or a month out of range gives nothing.
  EXPECT_TRUE(Contains(FormatLongDate(u"xx-YY", 2011, 1, 3), u"2011"));
  EXPECT_TRUE(FormatLongDate(u"d\u00e9-DE", 2011, 1, 3).empty());
  EXPECT_TRUE(FormatLongDate(u"de-DE", 2011, 13, 3).empty());
  EXPECT_TRUE(FormatLongDate(u"de-DE", 2011, 1, 0).empty());
}

// The day is a day of the Gregorian calendar, also where the locale
// counts its years otherwise (the Buddhist era would give 2554).
TEST(LongDate, CountsTheYearsOfTheGregorianCalendarInEveryLocale) {
  for (const char16_t* locale : {u"th-TH", u"ja-JP", u"fa-IR", u"ar-SA"}) {
    SCOPED_TRACE(std::string(locale, locale + std::char_traits<char16_t>::length(locale)));
    const std::u16string text = FormatLongDate(locale, 2011, 1, 3);
    ASSERT_FALSE(text.empty());
    const bool latin = Contains(text, u"2011");
    const bool arabicIndic = Contains(text, u"\u0662\u0660\u0661\u0661");
    const bool persian = Contains(text, u"\u06F2\u06F0\u06F1\u06F1");
    EXPECT_TRUE(latin || arabicIndic || persian);
  }
}

}  // namespace
}  // namespace platform
