/*
 * Checks the date steps, the long date, the generated page of a day's texts and the dates its
 * navigation links lead to. The page tests register documents and dated texts with fake research
 * objects, build a provider from an editor input for one day, and read the finished document back
 * as codes. Ranges, links and separators are given in bytes while the strings count two-byte
 * codes, hence the factors of 2 throughout. The fixture makes German the default locale, so
 * expected titles are German even where the library's language is not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "appframework/widgets/locale.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "platform/system/longdate.h"
#include "printfixture/printfixture.h"
#include "sgutil/core/exception.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/composite/compositedocument.h"
#include "ureappframework/content/dailytextcontentprovider.h"
#include "ureappframework/content/dailytextdatafieldprovider.h"
#include "ureappframework/content/tests/dailytextfakes.h"

namespace ureappframework {
namespace daily_text_test {
namespace {

using daily_fakes::CDailyObjects;
using daily_fakes::Day;

// The language of the fake library and of the conversions in the fixture, so that expected strings
// and page text are in the same codes.
constexpr uint16_t kGerman = 2;

// Returns the whole text as codes, cut to the number ReadText reports, so a short read gives a
// short string and not trailing zeros.
std::u16string TextOf(fenk::IDocument& document) {
  std::u16string codes(document.GetTextLength() / 2, u'\0');
  codes.resize(document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0));
  return codes;
}

// ---------------------------------------------------------------------------
// Date steps

struct SStep {
  // A row holds a start date with its weekday, the step in days, and the date and weekday expected
  // after it. Weekdays count from 0 for Sunday, as in tm_wday.
  int year, month, day, weekday, days, toYear, toMonth, toDay, toWeekday;
};

// Expected values from an independent calendar implementation.
TEST(AddDaysToDate, StepsAcrossMonthsYearsAndLeapDays) {
  // 1900, 2100 and 2200 have no 29 February, but 2000 has one, so the same step of one day from 28
  // February ends on 1 March in 2100 and on 29 February in 2000. The last two rows take the
  // longest steps of the table, 28 days either way.
  const SStep steps[] = {
      {2100, 2, 28, 0, 1, 2100, 3, 1, 1},   {2000, 2, 28, 1, 1, 2000, 2, 29, 2},
      {2011, 1, 3, 1, -7, 2010, 12, 27, 1}, {2010, 12, 28, 2, 7, 2011, 1, 4, 2},
      {1900, 2, 28, 3, 1, 1900, 3, 1, 4},   {2200, 3, 1, 6, -1, 2200, 2, 28, 5},
      {2024, 2, 29, 4, 7, 2024, 3, 7, 4},   {2023, 3, 5, 0, -7, 2023, 2, 26, 0},
      {1999, 12, 31, 5, 1, 2000, 1, 1, 6},  {2000, 1, 1, 6, -1, 1999, 12, 31, 5},
      {2096, 2, 22, 3, 7, 2096, 2, 29, 3},  {2100, 3, 6, 6, -7, 2100, 2, 27, 6},
      {2011, 1, 31, 1, 28, 2011, 2, 28, 1}, {2012, 3, 1, 4, -28, 2012, 2, 2, 4},
  };
  for (const SStep& step : steps) {
    SCOPED_TRACE(testing::Message()
                 << step.year << "-" << step.month << "-" << step.day << " " << step.days);
    std::tm date = Day(step.year, step.month, step.day, step.weekday);
    // The hour and the day of the year get marker values that must come back unchanged: the step
    // touches the date and weekday, and tm_yday is not recomputed.
    date.tm_hour = 13;
    date.tm_yday = 77;
    AddDaysToDate(step.days, date);
    EXPECT_EQ(date.tm_year + 1900, step.toYear);
    EXPECT_EQ(date.tm_mon + 1, step.toMonth);
    EXPECT_EQ(date.tm_mday, step.toDay);
    EXPECT_EQ(date.tm_wday, step.toWeekday);
    EXPECT_EQ(date.tm_hour, 13);
    EXPECT_EQ(date.tm_yday, 77);
  }
  // 28 days pass in the table above, and 29 must be refused with an exception.
  std::tm date = Day(2011, 1, 3, 1);
  EXPECT_THROW(AddDaysToDate(29, date), std::invalid_argument);
}

// Every day of 1900 to 2200, one day and one week either way, against the
// standard library's calendar.
TEST(AddDaysToDate, AgreesWithTheCalendarOverThreeCenturies) {
  using namespace std::chrono;
  // Every mismatch is counted but only the first five are reported, so a broken step does not
  // flood the output.
  int failures = 0;
  for (sys_days day = sys_days(year(1900) / 1 / 1); day < sys_days(year(2201) / 1 / 1);
       day += days(1)) {
    const year_month_day from(day);
    // At the edges of the range the steps leave it: -7 from 1 January 1900 must give 25 December
    // 1899.
    for (const int step : {-7, -1, 1, 7}) {
      // c_encoding also counts from 0 for Sunday, so the weekday goes into the date without
      // conversion.
      std::tm date =
          Day(static_cast<int>(from.year()), static_cast<int>(unsigned(from.month())),
              static_cast<int>(unsigned(from.day())), static_cast<int>(weekday(day).c_encoding()));
      AddDaysToDate(step, date);
      const sys_days expected = day + days(step);
      const year_month_day to(expected);
      const bool same = date.tm_year + 1900 == static_cast<int>(to.year()) &&
                        date.tm_mon + 1 == static_cast<int>(unsigned(to.month())) &&
                        date.tm_mday == static_cast<int>(unsigned(to.day())) &&
                        date.tm_wday == static_cast<int>(weekday(expected).c_encoding());
      if (!same && ++failures <= 5) {
        ADD_FAILURE() << static_cast<int>(from.year()) << "-" << unsigned(from.month()) << "-"
                      << unsigned(from.day()) << " " << step;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// ---------------------------------------------------------------------------
// The page

class DailyText : public ::testing::Test {
 protected:
  // The members are initialised before this body runs, so english already holds the previous
  // default locale when the German one (0x0407) replaces it.
  DailyText() : session(fenksystem::kTestSessionName) {
    appframework::ext::CLocale::SetDefault(sgutil::TMngPointer<appframework::ext::CLocale>(
        new appframework::ext::CLocale(1252, 0x0407)));
  }
  // Puts the saved locale back; otherwise tests that run later in the same process would see the
  // German one.
  ~DailyText() override { appframework::ext::CLocale::SetDefault(english); }

  std::u16string Codes(const std::u16string& text) const {
    return fenk::WStringToFENK(text, kGerman, 0);
  }
  std::u16string Unicode(const fenk::CFENKString& codes) const {
    return fenk::FENKToUnicode(codes, kGerman, 1);
  }

  // Declared first, so it is built before the other members and destroyed after them.
  printfixture::CPrintSession session;
  sgutil::TMngPointer<appframework::ext::CLocale> english =
      appframework::ext::CLocale::GetDefault();
  sgutil::TMngPointer<CDailyObjects> objects{new CDailyObjects(kGerman)};
};

TEST_F(DailyText, TheLongDateFollowsTheUsersLocaleOrTheLanguage) {
  const std::tm monday = Day(2011, 1, 3, 1);
  EXPECT_EQ(GetDateStringInLongFormat(kGerman, monday), u"Montag, 3. Januar 2011");
  EXPECT_EQ(FormatDailyTextTitle(kGerman, monday), u"Text für Montag, 3. Januar 2011");
  // An English library under a German user: the library's language, but
  // the title's date stands among German words and is German.
  const std::u16string english = GetDateStringInLongFormat(0, monday);
  // Only the weekday's name is required of the English date; the whole string is printed if it is
  // missing.
  EXPECT_NE(english.find(u"Monday"), std::u16string::npos)
      << std::string(english.begin(), english.end());
  EXPECT_EQ(FormatDailyTextTitle(0, monday), u"Text für Montag, 3. Januar 2011");
  // Arabic: every digit of the date in the Arabic-Indic block.
  const std::u16string arabic = GetDateStringInLongFormat(14, monday);
  ASSERT_FALSE(arabic.empty());
  EXPECT_EQ(std::count_if(arabic.begin(), arabic.end(),
                          [](char16_t c) { return c >= u'0' && c <= u'9'; }),
            0);
  // The year 2011 in Arabic-Indic digits, with the 2 first in memory.
  EXPECT_NE(arabic.find(u"\x0662\x0660\x0661\x0661"), std::u16string::npos);
}

// Two class-4 texts of document 100, one class-106 text of document 200,
// a class-91 text that 106 hides.
TEST_F(DailyText, ThePageShowsTitleNavigationHeadingsAndSeparators) {
  const std::tm monday = Day(2011, 1, 3, 1);
  const std::u16string first = Codes(u"Erster Text") + u"\xFB68";
  const std::u16string second = Codes(u"Zweiter Text") + u"\xFB6A";
  const std::u16string third = Codes(u"Dritter Text") + u"\xFB68";
  const std::u16string hidden = Codes(u"Verborgen") + u"\xFB68";
  // Each pair is the start and length of a dated text in bytes. The second text begins where the
  // first ends: if the first took 12 codes, the pairs would start at 0 and 24.
  objects->AddDocument(
      1, 100, first + second,
      {{0, static_cast<int32_t>(first.size() * 2)},
       {static_cast<int32_t>(first.size() * 2), static_cast<int32_t>(second.size() * 2)}});
  objects->AddDocument(2, 200, third, {{0, static_cast<int32_t>(third.size() * 2)}});
  objects->AddDocument(3, 300, hidden, {{0, static_cast<int32_t>(hidden.size() * 2)}});
  // AddText takes the day, the document's number, the text's start and its class. The classes go
  // in as 91, 4, 106, 4, so the order 4, 4, 106 checked below cannot come from the order of
  // adding.
  objects->AddText(monday, 3, 0, 91);
  objects->AddText(monday, 1, 0, 4);
  objects->AddText(monday, 2, 0, 106);
  objects->AddText(monday, 1, static_cast<int32_t>(first.size() * 2), 4);

  CDailyTextEditorInput input(objects, monday, 0, 0, 0);
  // Going through the factory also checks that this kind of input is given the daily text
  // provider, which the cast below confirms.
  const sgutil::TMngPointer<IResearchBrowserContentProvider> provider =
      CreateResearchBrowserContentProvider(&input);
  auto* daily = dynamic_cast<CDailyTextBrowserContentProvider*>(provider.Get());
  ASSERT_NE(daily, nullptr);
  EXPECT_EQ(Unicode(daily->GetDefaultCaption()), u"Text für Montag, 3. Januar 2011");
  EXPECT_EQ(daily->GetTitle(), daily->GetDefaultCaption());
  ASSERT_NE(daily->GetDocumentIndex(), nullptr);
  const std::u16string text = TextOf(*daily->GetDocument());

  // Title line, then the navigation line.
  const std::u16string titleLine = u"\xFB41\xFAAC" + Codes(u"Text für Montag, 3. Januar 2011");
  ASSERT_GE(text.size(), titleLine.size());
  std::u16string plainTitle = text.substr(0, text.find(u'\xFB68'));
  // Codes from 0xFC40 to 0xFC4F are taken out before comparing, so the check holds whether or not
  // the title line contains them.
  plainTitle.erase(std::remove_if(plainTitle.begin(), plainTitle.end(),
                                  [](char16_t c) { return c >= 0xFC40 && c <= 0xFC4F; }),
                   plainTitle.end());
  EXPECT_EQ(plainTitle, titleLine);

  std::vector<fenk::CTextLink> links;
  // The range covers the whole text, so the five links found here are all that the page offers.
  daily->GetTextLinkProvider()->GetLinksOverlappingRange(0, static_cast<uint32_t>(text.size() * 2),
                                                         links);
  ASSERT_EQ(links.size(), 5u);
  const std::u16string navigation[5] = {
      u"\x02A5\x02A5" + Codes(u"Woche"), u"\x02A5" + Codes(u"Tag"), Codes(u"Heute"),
      Codes(u"Tag") + u"\x02A8", Codes(u"Woche") + u"\x02A8\x02A8"};
  for (size_t i = 0; i < links.size(); ++i) {
    SCOPED_TRACE(i);
    // Kinds run from left to right: 100 a week back, 101 a day back, 102 today, 103 a day on, 104
    // a week on.
    EXPECT_EQ(links[i].GetKind(), static_cast<int32_t>(100 + i));
    std::u16string shown =
        text.substr(links[i].GetStart() / 2, (links[i].GetEnd() - links[i].GetStart()) / 2);
    if (i == 0) {
      // The first range holds the line's style code.
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.front(), u'\xFAAD');
      shown.erase(0, 1);
    }
    EXPECT_EQ(shown, navigation[i]);
    // Neighbouring links are parted by exactly two spaces, which belong to neither of them.
    if (i > 0) {
      EXPECT_EQ(
          text.substr(links[i - 1].GetEnd() / 2, (links[i].GetStart() - links[i - 1].GetEnd()) / 2),
          Codes(u"  "));
    }
  }
  // A followed link comes back flagged.
  daily->GetTextLinkProvider()->MarkLink(links[3]);
  std::vector<fenk::CTextLink> again;
  // Asking for exactly the marked link's range must return that link alone, so links that merely
  // lie next to a range do not count as overlapping.
  daily->GetTextLinkProvider()->GetLinksOverlappingRange(links[3].GetStart(), links[3].GetEnd(),
                                                         again);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].GetFlag(), 1);

  // One heading per document, the hidden text left out, the texts in the
  // order of their classes.
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\xFA9E'), 2);
  EXPECT_EQ(text.find(Codes(u"Verborgen")), std::u16string::npos);
  const size_t a = text.find(Codes(u"Erster Text"));
  const size_t b = text.find(Codes(u"Zweiter Text"));
  const size_t c = text.find(Codes(u"Dritter Text"));
  ASSERT_NE(a, std::u16string::npos);
  ASSERT_NE(b, std::u16string::npos);
  ASSERT_NE(c, std::u16string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // The text ending in 0xFB6A loses it and is followed by two breaks; the
  // one ending in 0xFB68 by none.
  EXPECT_EQ(text.substr(b, second.size() + 1),
            second.substr(0, second.size() - 1) + u"\xFB68\xFB68");
  // The third text already ends its paragraph, so the code that closes the page follows it
  // directly.
  EXPECT_EQ(text.substr(c + third.size(), 1), u"\xFB6A");

  // Separators at both documents' headings: a line above document 200's.
  const std::vector<uint32_t>& separators = daily->GetSeparatorPositions();
  ASSERT_EQ(separators.size(), 2u);
  EXPECT_EQ(text[separators[0] / 2], u'\xFA9E');
  EXPECT_EQ(text[separators[1] / 2], u'\xFA9E');
  // The second separator must fall after the start of document 100's last text and before document
  // 200's text.
  EXPECT_LT(separators[1] / 2, c);
  EXPECT_GT(separators[1] / 2, b);
}

TEST_F(DailyText, ADayWithoutTextsHasTitleNavigationAndOneEmptyParagraph) {
  // Nothing is registered for this day, and the fixture's objects are new for each test.
  CDailyTextEditorInput input(objects, Day(2011, 1, 4, 2), 0, 0, 0);
  CDailyTextBrowserContentProvider provider(&input);
  const std::u16string text = TextOf(*provider.GetDocument());
  // One break ends the title, one the navigation line and one the empty paragraph, after which
  // 0xFB6A closes the page.
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\xFB68'), 3);
  EXPECT_EQ(text.substr(text.size() - 2), u"\xFB68\xFB6A");
  EXPECT_TRUE(provider.GetSeparatorPositions().empty());
}

// 4096 bytes are copied into the page, 4097 stay in their document; ranges
// past the document's text are held to it.
TEST_F(DailyText, LongTextsAreReferencedAndRangesHeldToTheirDocument) {
  const std::tm day = Day(2011, 1, 5, 3);
  // 2048 codes are exactly 4096 bytes. The next text has 2049 codes, and its range of 4097 bytes
  // is the smallest that goes over the limit.
  const std::u16string copied(2048, u'\x0821');
  const std::u16string referenced(2049, u'\x0822');
  objects->AddDocument(1, 100, copied, {{0, 4096}});
  objects->AddDocument(2, 200, referenced, {{0, 4097}});
  // Starting at byte 4 skips two of the four codes, and the huge length must be cut to the two
  // that remain.
  objects->AddDocument(3, 300, Codes(u"kurz"), {{4, 1000000000}});
  // This range starts far beyond the end of its short text, so nothing of it can be shown.
  objects->AddDocument(4, 400, Codes(u"fern"), {{1000, 10}});
  objects->AddText(day, 1, 0, 4);
  objects->AddText(day, 2, 0, 4);
  // The start given here repeats the start in the document's own table, 4 for this text and 1000
  // for the next.
  objects->AddText(day, 3, 4, 4);
  objects->AddText(day, 4, 1000, 4);
  CDailyTextEditorInput input(objects, day, 0, 0, 0);
  CDailyTextBrowserContentProvider provider(&input);
  auto* composite = dynamic_cast<CCompositeDocument*>(provider.GetDocument().Get());
  ASSERT_NE(composite, nullptr);
  std::vector<uint32_t> external;
  std::vector<uint32_t> copies;
  for (const SCompositeSegment& segment : composite->GetSegments()) {
    // Segments without a document id hold text of the page itself, such as its title, and are not
    // counted.
    if (segment.documentId == kCompositeNone) continue;
    (segment.IsExternal() ? external : copies).push_back(segment.documentId);
  }
  // Document 200 must be the only one left outside. Other texts may be copied too, so the next
  // check counts just document 100.
  EXPECT_EQ(external, std::vector<uint32_t>({200}));
  EXPECT_EQ(std::count(copies.begin(), copies.end(), 100u), 1);
  // "kurz" from its third code on: "rz", nothing past it.
  const std::u16string text = TextOf(*composite);
  EXPECT_NE(text.find(Codes(u"rz") + u"\xFB68\xFB68"), std::u16string::npos);
  // A range that ran past its document would show up as zero codes in the text.
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\0'), 0);
}

// An index whose dated-text table or document id cannot be read, as a
// damaged index file answers.
class CDamagedIndex : public compositefixtures::CMemoryIndex {
 public:
  // table chooses which read fails: true breaks the dated texts, false the document id. The other
  // read still works, so each failure is tested by itself.
  CDamagedIndex(compositefixtures::SIndexData data, bool table)
      : CMemoryIndex(std::move(data)), m_table(table) {}
  CDatedTextInfo GetDatedText(uint32_t index) override {
    if (m_table) throw sgutil::CFormatException(u"damaged dated texts", u"test", __LINE__);
    return CMemoryIndex::GetDatedText(index);
  }
  bool GetDocumentID(int32_t& value) override {
    if (!m_table) throw sgutil::CFormatException(u"damaged document id", u"test", __LINE__);
    return CMemoryIndex::GetDocumentID(value);
  }

 private:
  bool m_table;
};

// A text whose index cannot be read is left out; the day's other texts
// still show.
TEST_F(DailyText, ATextWhoseIndexDoesNotReadIsLeftOut) {
  const std::tm day = Day(2011, 1, 6, 4);
  const std::u16string good = Codes(u"Guter Text") + u"\xFB68";
  const std::u16string table = Codes(u"Tabelle kaputt") + u"\xFB68";
  const std::u16string id = Codes(u"Kennung kaputt") + u"\xFB68";
  const std::u16string last = Codes(u"Letzter Text") + u"\xFB68";
  objects->AddDocument(1, 100, good, {{0, static_cast<int32_t>(good.size() * 2)}});
  // Document 2 gets an unreadable table and document 3 an unreadable id, each with its own text so
  // that the checks can tell them apart.
  for (const bool damagedTable : {true, false}) {
    compositefixtures::SIndexData data;
    data.documentId = damagedTable ? 200 : 300;
    data.datedTexts = {{0, static_cast<int32_t>((damagedTable ? table : id).size() * 2)}};
    objects->AddDocument(
        damagedTable ? 2 : 3, data.documentId, damagedTable ? table : id,
        sgutil::TMngPointer<ure::IDocumentIndex>(new CDamagedIndex(data, damagedTable)));
  }
  objects->AddDocument(4, 400, last, {{0, static_cast<int32_t>(last.size() * 2)}});
  // The damaged documents stand between the two good ones, so the last text appears only if the
  // page goes on after both failures.
  for (const int32_t document : {1, 2, 3, 4}) objects->AddText(day, document, 0, 4);
  CDailyTextEditorInput input(objects, day, 0, 0, 0);
  CDailyTextBrowserContentProvider provider(&input);
  ASSERT_NE(provider.GetDocumentIndex(), nullptr);
  const std::u16string text = TextOf(*provider.GetDocument());
  EXPECT_NE(text.find(Codes(u"Guter Text")), std::u16string::npos);
  EXPECT_NE(text.find(Codes(u"Letzter Text")), std::u16string::npos);
  EXPECT_EQ(text.find(Codes(u"Tabelle kaputt")), std::u16string::npos);
  EXPECT_EQ(text.find(Codes(u"Kennung kaputt")), std::u16string::npos);
  // Only the two good documents may leave a heading and a separator; a damaged one must not leave
  // a heading without text.
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\xFA9E'), 2);
  EXPECT_EQ(provider.GetSeparatorPositions().size(), 2u);
}

TEST_F(DailyText, NavigationLinksNameTheirDates) {
  // All rows start from Monday 3 January 2011, so a week back crosses into 2010. Kind 102 depends
  // on the clock and is tested separately below.
  const struct {
    int32_t kind;
    int day;
    int month;
    int year;
  } rows[] = {{100, 27, 12, 2010}, {101, 2, 1, 2011}, {103, 4, 1, 2011}, {104, 10, 1, 2011}};
  for (const auto& row : rows) {
    std::tm date = Day(2011, 1, 3, 1);
    ASSERT_TRUE(CDailyTextLinkEventListener::TargetDate(row.kind, date));
    EXPECT_EQ(date.tm_mday, row.day);
    EXPECT_EQ(date.tm_mon + 1, row.month);
    EXPECT_EQ(date.tm_year + 1900, row.year);
  }
  // Today is the local date, whatever the page shows (read on both sides
  // of the call, in case the day changes in between).
  int year = 0, month = 0, day = 0, weekday = 0;
  ASSERT_TRUE(platform::LocalDate(year, month, day, weekday));
  // A date long past, so that a call which left it unchanged would fail the comparison.
  std::tm date = Day(1990, 5, 5, 6);
  ASSERT_TRUE(CDailyTextLinkEventListener::TargetDate(102, date));
  int laterYear = 0, laterMonth = 0, laterDay = 0, laterWeekday = 0;
  ASSERT_TRUE(platform::LocalDate(laterYear, laterMonth, laterDay, laterWeekday));
  const bool first = date.tm_year + 1900 == year && date.tm_mon + 1 == month && date.tm_mday == day;
  const bool second =
      date.tm_year + 1900 == laterYear && date.tm_mon + 1 == laterMonth && date.tm_mday == laterDay;
  EXPECT_TRUE(first || second);
  // A kind outside 100 to 104 names no date and is refused.
  EXPECT_FALSE(CDailyTextLinkEventListener::TargetDate(99, date));
}

TEST_F(DailyText, NavigationTextsTakeTheirArrows) {
  // %AAL and %AL become two and one 0x02A5, %AR and %AAR one and two 0x02A8, while the letters
  // between them are converted as ordinary text.
  EXPECT_EQ(CDailyTextDataFieldProvider::FormatNavigationText(u"%AALa%ALb%ARc%AAR", kGerman),
            u"\x02A5\x02A5" + Codes(u"a") + u"\x02A5" + Codes(u"b") + u"\x02A8" + Codes(u"c") +
                u"\x02A8\x02A8");
}

}  // namespace
}  // namespace daily_text_test
}  // namespace ureappframework
