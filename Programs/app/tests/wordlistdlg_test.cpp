// The word list over stand-in word sets (200,000 generated words, or a few
// named ones) and over a library built by the sample tools: typing a word
// or the number prefix and a word number selects within the set, however
// the text runs past it; chosen words become the query, quoted where the
// query language needs it; a cancel while the query is built ends the
// dialog with kIdCancel, and Enter pressed meanwhile builds it only once.

#include "app/search/wordlistdlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/search/searchbarctrl.h"
#include "app/tests/sampleunitsession.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "guiwindow/testdisplay.h"
#include "guiwindow/windowdriver.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "queryfakes/queryfakes.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sampleunit/sampleunit.h"
#include "sgcodec/sgcodec.h"
#include "sgctls/controls/edit.h"
#include "sgutil/sessions/sessionmanager.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/ilibrary.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/config/researchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/iwordset.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"
#include "wordlistfakes.h"

namespace wordlistdlg_test {
namespace {

namespace controls = sgctls::controls;

using wordlistfakes::Codes;
using wordlistfakes::CWords;
using wordlistfakes::CWordsLibrarian;
using wordlistfakes::Generated;

// Says a word needs quotation marks when it holds a blank.
class CBlankQuotingParser : public ure::IConditionClauseParser {
 public:
  fenk::CFENKString NormalizeQuery(const fenk::CFENKString& query) override { return query; }
  bool Parse(const fenk::CFENKString&, ure::ISearchCancelledCallback&,
             sgutil::TMngPointer<ure::IQueryCondition>&, IParserAssistant&) override {
    return false;
  }
  bool TryParse(const fenk::CFENKString&, ure::ISearchCancelledCallback&,
                sgutil::TMngPointer<ure::IQueryCondition>&, int32_t&, int32_t&,
                IParserAssistant&) override {
    return false;
  }
  bool IsValid(const fenk::CFENKString&, ure::ISearchCancelledCallback&, int32_t&, int32_t&,
               IParserAssistant&) override {
    return true;
  }
  bool IsInsidePhrase(const fenk::CFENKString&, int32_t) override { return false; }
  bool RequiresQuotes(const fenk::CFENKString& text) override {
    const fenk::CFENKString blank = Codes(u" ");
    // The blank is converted first so that it is compared in the same codes as the text. "new
    // york" finds it and gives true; "alpha" runs to the end and gives false.
    return std::search(text.begin(), text.end(), blank.begin(), blank.end()) != text.end();
  }
  bool ContainsWildcard(const fenk::CFENKString&) override { return false; }
  fenk::CFENKString ExpandWordIds(const fenk::CFENKString& text) override { return text; }
};

// Starts before the first row with -1 and continues from each row found until a negative result,
// so the rows come back in ascending order and an empty selection gives an empty list.
std::vector<int32_t> SelectedRows(const sgctls::CSGVirtualListCtrl& list) {
  std::vector<int32_t> rows;
  for (int32_t row = list.GetNextItem(-1, controls::kLvniSelected); row >= 0;
       row = list.GetNextItem(row, controls::kLvniSelected)) {
    rows.push_back(row);
  }
  return rows;
}

class WordList : public testing::Test {
 protected:
  static sgutil::CSession* Session() { return apptest::CSampleUnitSession::Get(); }

  apptest::CSampleUnitSession m_sample;
};

// The number prefix and the word number select that word; numbers that name
// no word, and text after the last word, never reach past the set.
TEST_F(WordList, TypedNumbersAndWordsSelectOnlyWordsOfTheSet) {
  testsupport::CTestDisplay display;
  // Without a named display the test is skipped; a display that is named but cannot be opened is a
  // failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  // The words take the positions 0 to 199999, so 199999 is the last number that names one and
  // 200005 lies just past the set.
  CWords words(200000);
  CWordsLibrarian librarian(words);
  CWordListDlg dialog(librarian, 0, {}, false, nullptr, platform::kNoWindow);
  dialog.SetNumberPrefix(Codes(u"*"));
  struct SCase {
    std::u16string typed;
    std::vector<int32_t> selected;
    int32_t typedNumber;
  };
  // Each case gives the typed text, the rows then selected and the typed number, with -1 for none.
  // Twenty-five nines exceed even a 64-bit integer, so they check overflow as well as range.
  // "zzzz" sorts after the last word and lands on row 199999, yet counts as text, not as a number.
  // The prefix without digits selects row 0 and gives no number.
  const std::vector<SCase> cases = {
      {u"*12", {12}, 12},       {u"*" + std::u16string(25, u'9'), {}, -1},
      {u"*200005", {}, -1},     {u"*199999", {199999}, 199999},
      {u"w0000500", {500}, -1}, {u"zzzz", {199999}, -1},
      {u"*", {0}, -1},
  };
  // The callback gathers results here and the checks follow after DoModal, when the dialog has
  // ended.
  std::vector<std::vector<int32_t>> selected;
  std::vector<int32_t> numbers;
  std::vector<int32_t> tops;
  std::vector<int32_t> initial;
  // The driver has to be set up before DoModal, which does not return until the dialog ends; the
  // callback does its work while the dialog is open.
  const testsupport::CWindowDriver driver(u"Wortliste", [&](platform::WindowHandle window) {
    // Read before anything is typed, so this is the selection the empty starting text produced.
    initial = SelectedRows(*dialog.GetList());
    controls::CEdit* edit = dialog.GetEdit();
    ASSERT_NE(edit, nullptr);
    for (const SCase& each : cases) {
      platform::SetFocus(edit->GetHandle());
      // Each text replaces the one before in the same dialog, so an empty expected list also
      // proves that the old selection was cleared: row 12 from the first case must be gone after
      // the nines.
      edit->SetText(each.typed);
      selected.push_back(SelectedRows(*dialog.GetList()));
      numbers.push_back(dialog.GetTypedNumber());
      tops.push_back(dialog.GetList()->GetTopIndex());
    }
    // Has the list paint now, while it still stands where the last case left it, so that words
    // read for painting also count in words.outside.
    platform::UpdateWindow(dialog.GetList()->GetHandle());
    // Ends the modal loop; DoModal below then returns kIdCancel.
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdCancel), 0);
  });
  EXPECT_EQ(dialog.DoModal(), controls::kIdCancel);
  ASSERT_TRUE(testsupport::CWindowDriver::Seen());
  EXPECT_EQ(initial, std::vector<int32_t>{0})
      << "an empty text opens at the words beginning with \"a\"";
  // The loop indexes all the result lists by case, so the callback must have run through every one
  // of them.
  ASSERT_EQ(selected.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCase each = cases[i];
    // Narrowing each character to a byte is enough here because the typed texts are plain ASCII.
    SCOPED_TRACE(std::string(each.typed.begin(), each.typed.end()));
    EXPECT_EQ(selected[i], each.selected);
    EXPECT_EQ(numbers[i], each.typedNumber);
    EXPECT_GE(tops[i], 0);
    EXPECT_LT(tops[i], 200000);
  }
  EXPECT_EQ(words.outside, 0) << "no word past the set was read";
  EXPECT_TRUE(dialog.GetQuery().empty());
}

// Two chosen words: the first, a space code, the second in quotation marks
// because it holds a blank. A word that Unicode cannot carry shows its
// number after "#", and choosing it puts "#" and the number into the query.
TEST_F(WordList, ChosenWordsBecomeTheQueryQuotedWhereNeeded) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  // The words are in sorted order and their positions, 0 to 4, are the rows used below.
  CWords words(std::vector<std::u16string>{u"alpha", u"beta", u"new york", u"x", u"zeta"});
  // Word 3 holds a code that does not come back from Unicode.
  fenk::CFENKString lost;
  for (const char16_t code : {u'\xFB93', u'\xFB72', u'\xFBF6', u'\xF800', u'\x0001'}) {
    fenk::CFENKString candidate = Codes(u"x");
    candidate += code;
    // A candidate is taken when converting it to Unicode and back changes it. Trying several codes
    // avoids relying on one particular code being lost, and the assertion after the loop stops the
    // test if all of them survive.
    if (fenk::WStringToFENK(fenk::FENKToWString(candidate, 0, 0), 0, 0) != candidate) {
      lost = candidate;
      break;
    }
  }
  ASSERT_FALSE(lost.empty());
  // The replacement still begins with "x", so it keeps its place between "new york" and "zeta".
  words.codes[3] = lost;
  CWordsLibrarian librarian(words);
  CBlankQuotingParser parser;
  // The starting text "beta" should open the list at row 1, and the parser decides which chosen
  // words are quoted.
  CWordListDlg dialog(librarian, 0, Codes(u"beta"), false, &parser, platform::kNoWindow);
  std::vector<int32_t> opened;
  bool okWithNothing = false;
  std::u16string shownLost;
  const testsupport::CWindowDriver driver(u"Wortliste", [&](platform::WindowHandle window) {
    sgctls::CSGVirtualListCtrl& list = *dialog.GetList();
    opened = SelectedRows(list);
    char16_t buffer[64] = {};
    controls::LvItem cell;
    cell.mask = controls::kLvifText;
    cell.item = 3;
    cell.text = buffer;
    cell.textMax = 64;
    // Asks the list's supplier for the text of row 3 directly, which needs no painting. The text
    // is written into the local buffer, so it is copied out before the callback ends.
    list.GetSupplier()->GetDispInfo(cell);
    shownLost = buffer;
    // OK with nothing selected keeps the dialog open.
    list.SetItemState(-1, 0, controls::kLvisSelected);
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdOk), 0);
    // SendMessage returns after the command has been handled, so this already shows what OK did.
    okWithNothing = dialog.IsEnded();
    // Rows 0, 2 and 3 cover the three forms a word can take in the query: plain, quoted, and given
    // by number.
    list.SetItemState(0, controls::kLvisSelected, controls::kLvisSelected);
    list.SetItemState(2, controls::kLvisSelected, controls::kLvisSelected);
    list.SetItemState(3, controls::kLvisSelected, controls::kLvisSelected);
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdOk), 0);
  });
  ASSERT_EQ(dialog.DoModal(), controls::kIdOk);
  ASSERT_GE(shownLost.size(), 2u);
  // Just the ending is compared, as other characters may stand before the number in the shown
  // text.
  EXPECT_EQ(shownLost.substr(shownLost.size() - 2), u"#3");
  EXPECT_EQ(opened, std::vector<int32_t>{1});
  EXPECT_FALSE(okWithNothing);
  // The parts follow row order, not the order of choosing. The space code stands between words and
  // not after the last, so three words take two of them; the quotation codes enclose "new york"
  // alone.
  fenk::CFENKString expected = Codes(u"alpha");
  expected += static_cast<char16_t>(0xFB61);
  expected += static_cast<char16_t>(2161);
  expected += Codes(u"new york");
  expected += static_cast<char16_t>(2162);
  expected += static_cast<char16_t>(0xFB61);
  expected += Codes(u"#3");
  EXPECT_EQ(dialog.GetQuery(), expected);
}

// 500 chosen words: a cancel that arrives while the query is built ends the
// dialog with kIdCancel and no query; a second Enter meanwhile does not
// build the query again.
TEST_F(WordList, ACancelDuringTheBuildCancelsAndASecondEnterIsIgnored) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  CWords words(1000);
  CWordsLibrarian librarian(words);
  // Each interruption gets a dialog of its own, so the cancelled run leaves nothing behind for the
  // second.
  for (const uint32_t interruption :
       {static_cast<uint32_t>(controls::kIdCancel), static_cast<uint32_t>(controls::kIdOk)}) {
    SCOPED_TRACE(interruption == controls::kIdCancel ? "cancel" : "enter");
    CWordListDlg dialog(librarian, 0, Codes(u"w0000100"), false, nullptr, platform::kNoWindow);
    const testsupport::CWindowDriver driver(u"Wortliste", [&](platform::WindowHandle window) {
      sgctls::CSGVirtualListCtrl& list = *dialog.GetList();
      // The starting text has already selected a row. Clearing first makes the selection exactly
      // the 500 rows 100 to 599.
      list.SetItemState(-1, 0, controls::kLvisSelected);
      for (int32_t row = 100; row < 600; ++row)
        list.SetItemState(row, controls::kLvisSelected, controls::kLvisSelected);
      // The order matters: the interruption is posted, so it waits in the queue, and the OK sent
      // next starts the build at once. The waiting message is then met while the build handles
      // messages. Sent the other way round, the OK would be over before the interruption arrived.
      platform::PostMessage(window, platform::kWmCommand,
                            static_cast<platform::WParam>(interruption), 0);
      platform::SendMessage(window, platform::kWmCommand,
                            static_cast<platform::WParam>(controls::kIdOk), 0);
    });
    const intptr_t result = dialog.DoModal();
    ASSERT_TRUE(testsupport::CWindowDriver::Seen());
    // The cancel wins although OK was pressed first, and the words gathered up to then must not
    // show in the query.
    if (interruption == controls::kIdCancel) {
      EXPECT_EQ(result, controls::kIdCancel);
      EXPECT_TRUE(dialog.GetQuery().empty());
      continue;
    }
    EXPECT_EQ(result, controls::kIdOk);
    // The 500 words are expected once each, joined by 499 space codes. Words added by a second
    // build would make the query longer and fail the comparison.
    fenk::CFENKString expected;
    for (uint32_t row = 100; row < 600; ++row) {
      // Put before each word but the first, so the query neither begins nor ends with a space
      // code.
      if (row > 100) expected += static_cast<char16_t>(0xFB61);
      expected += Codes(Generated(row));
    }
    EXPECT_EQ(dialog.GetQuery(), expected);
  }
}

// The fuzz target's body over chosen and random typing, without a display:
// nothing outside the 1,000 words is selected, scrolled to or read.
TEST_F(WordList, RandomTypingStaysWithinTheSet) {
  // The last input contains zero bytes, so its length of 8 is given; without it the string would
  // end at the first zero and hold just "*".
  std::vector<std::string> inputs = {"*" + std::string(25, '9'), std::string("zzzz"),
                                     std::string("*1005"), std::string("*\0*0\0w\0 ", 8)};
  // The fixed seed gives the same inputs on every run, so a failure can be repeated.
  std::mt19937 random(121);
  for (int i = 0; i < 200; ++i) {
    // Lengths run from 0 to 39, so an empty input is possible, and the bytes stay between 0 and
    // 31.
    std::string input(random() % 40, '\0');
    for (char& c : input) c = static_cast<char>(random() % 32);
    inputs.push_back(input);
  }
  for (const std::string& input : inputs) {
    // The length is passed along with the bytes because an input may hold zeros, which therefore
    // cannot mark its end.
    EXPECT_EQ(wordlistfakes::RunWordListTyping(reinterpret_cast<const uint8_t*>(input.data()),
                                               input.size()),
              0);
  }
}

// On the screen over a library the sample tools built: "lov" typed selects
// "love", and OK gives that word of the library as the query.
TEST_F(WordList, TheLibrarysWordsAreShownAndChosen) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  // Held by pointer so that it can be released by hand at the end, after the inner block has let
  // go of the library objects and the dialog.
  auto research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  // The verses hold "love", "loved" and "lovely", three words that begin with "lov"; "love" sorts
  // first and is the one to be selected.
  samplelibrary::CVerseList kjv(
      {{1, "Genesis", 29, 20,
        "And Jacob served seven years for Rachel; and they seemed unto him but a few days, "
        "for the love he had to her."},
       {43, "John", 3, 16, "For God so loved the world, that he gave his only begotten Son."},
       {50, "Philippians", 4, 8, "Whatsoever things are lovely, think on these things."}});
  {
    const auto objects = apptest::OpenVerseLibrary(m_sample, *research, kjv);
    ASSERT_NE(objects.Get(), nullptr);
    const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
    ASSERT_NE(library, nullptr);
    ure::ILibrarian* librarian = library->GetLibrarian();
    ASSERT_NE(librarian, nullptr);
    CWordListDlg dialog(*librarian, 0, {}, false, nullptr, platform::kNoWindow);
    std::vector<int32_t> selected;
    std::u16string shownWord;
    platform::Image picture;
    const testsupport::CWindowDriver driver(u"Wortliste", [&](platform::WindowHandle window) {
      controls::CEdit* edit = dialog.GetEdit();
      platform::SetFocus(edit->GetHandle());
      // Empties the field so that the typed letters stand alone in it.
      edit->SetText(u"");
      edit->TypeText(u"lov");
      selected = SelectedRows(*dialog.GetList());
      // The picture has to be taken before OK is sent, since that ends the dialog.
      picture = testsupport::ReadDisplayedWindowWhenPainted(window);
      platform::SendMessage(window, platform::kWmCommand,
                            static_cast<platform::WParam>(controls::kIdOk), 0);
    });
    ASSERT_EQ(dialog.DoModal(), controls::kIdOk);
    // Saved ahead of the selection checks, so the picture is there to look at when one of them
    // fails.
    const std::string path = testsupport::SaveSurface("wordlist_lov", picture);
    std::printf("word list screenshot: %s\n", path.c_str());
    // Checked in addition to the query: a single row must be selected, not every word that begins
    // with "lov".
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(fenk::FENKToWString(dialog.GetQuery(), 0, 0), u"love");
  }
  // Comes after the block above, whose end releases the objects that were opened through this
  // access.
  research.reset();
}

// The search bar's word list over a library: its number prefix is the query
// language's mark of a word number, which "#" becomes, so that "#" and a
// word's number typed select that word.
TEST_F(WordList, TheSearchBarsListSelectsAWordByItsNumber) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  auto research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  samplelibrary::CVerseList kjv({{1, "Genesis", 29, 20, "And Jacob served seven years for Rachel."},
                                 {43, "John", 3, 16, "For God so loved the world."}});
  {
    const auto objects = apptest::OpenVerseLibrary(m_sample, *research, kjv);
    ASSERT_NE(objects.Get(), nullptr);
    const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
    ASSERT_NE(library, nullptr);
    ure::IWordSet& words = library->GetLibrarian()->GetVisibleWordSet();
    bool exact = false;
    // Find also gives a position when the word itself is not in the set, so the exact flag must be
    // checked before the position is used.
    const uint32_t position =
        words.Find(fenk::ConvertWStringToFENK(Session(), u"loved", 0, 0), exact).GetPosition();
    ASSERT_TRUE(exact);
    // A word's position in the sorted set and its number are different things: the number is what
    // gets typed, the position is the row expected to be selected.
    const std::string number = std::to_string(words.GetWordNumber(position));
    CSearchBarCtrl bar;
    bar.SetLibrary(library);
    std::vector<int32_t> selected;
    const testsupport::CWindowDriver driver(u"Wortliste", [&](platform::WindowHandle window) {
      // The search bar creates the dialog itself, so the test has no variable for it and must
      // reach it through the window handle. The cast gives null if the window belongs to another
      // kind of control.
      auto* dialog = dynamic_cast<CWordListDlg*>(controls::CControl::FromHandle(window));
      ASSERT_NE(dialog, nullptr);
      controls::CEdit* edit = dialog->GetEdit();
      platform::SetFocus(edit->GetHandle());
      edit->SetText(u"");
      // The number is made of ASCII digits, so copying it character by character into the wider
      // string keeps it intact.
      edit->TypeText(u"#" + std::u16string(number.begin(), number.end()));
      selected = SelectedRows(*dialog->GetList());
      platform::SendMessage(window, platform::kWmCommand,
                            static_cast<platform::WParam>(controls::kIdOk), 0);
    });
    fenk::CFENKString chosen;
    // Returns once the callback has sent OK, with the chosen query in the second argument.
    ASSERT_TRUE(bar.RunWordList({}, chosen));
    // With one word typed by number, exactly the row at its position may be selected.
    EXPECT_EQ(selected, std::vector<int32_t>{static_cast<int32_t>(position)});
    // The number served to find the word; the query holds the word itself, not "#" and the digits.
    EXPECT_EQ(fenk::FENKToWString(chosen, 0, 0), u"loved");
  }
  // As in the test before, the access is released after the block has let go of the library and
  // the search bar.
  research.reset();
}

}  // namespace
}  // namespace wordlistdlg_test
