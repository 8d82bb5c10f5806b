/*
 * Drives the clipboard extraction end to end: a test puts a block on the clipboard, runs the
 * action against a fake library, and reads the resulting items from the input of the test editor
 * that opened. The action used here counts its nothing-found reports, so a run can be judged both
 * by what opened and by what was reported. The clipboard is shared state, so the fixture empties
 * it when a test ends. Further tests call the clipboard reader, the citation builder and the fuzz
 * body directly, without opening an editor.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "guiwindow/windowdriver.h"
#include "platform/windows/clipboard.h"
#include "printfixture/printfixture.h"
#include "queryfakes/queryfakes.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/extraction/biblecitationcollectionbuilder.h"
#include "ureappframework/extraction/extractfromclipboardaction.h"
#include "ureappframework/extraction/tests/clipboardextractionfuzzing.h"
#include "ureappframework/tests/contentproviderfakes.h"
#include "ureappframework/tests/workbencheditors.h"
#include "workbenchfixture.h"

namespace ureappframework {
namespace {

constexpr char16_t kEditorId[] = u"test.extractFromClipboard";

// A Bible of books 1 to 66 lacking the given ones, in an English library.
class CBibleObjects final : public content_fakes::CObjects {
 public:
  // With withBible false the pointer stays null, and the action then meets a library that has no
  // preferred Bible.
  explicit CBibleObjects(std::set<uint32_t> missing, bool withBible = true)
      : m_bible(withBible ? new queryfakes::CBibleLacking(std::move(missing)) : nullptr) {
    library.Reset(new content_fakes::CLanguageLibrary());
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return m_bible; }

 private:
  sgutil::TMngPointer<ure::IBiblePublication> m_bible;
};

// The action with its box counted instead of shown, and optionally a
// stand-in parser.
class CCountingAction final : public CExtractFromClipboardAction {
 public:
  using CExtractFromClipboardAction::CExtractFromClipboardAction;
  // Counts calls across every run of this action, so a test that expects one report needs a fresh
  // action.
  int reports = 0;
  sgutil::TMngPointer<fenk::IBibleCitationParser> parser;

 protected:
  // A parser set by the test replaces the real one whatever the language; left null, the
  // production choice is used.
  sgutil::TMngPointer<fenk::IBibleCitationParser> CreateParser(uint16_t language) override {
    return parser.Get() != nullptr ? parser : CExtractFromClipboardAction::CreateParser(language);
  }
  void ReportNothingFound() override { ++reports; }
};

// Lays the text out as a Unicode clipboard block: two bytes per code unit plus a zero unit at the
// end. "Ge 1:1" has 6 units, so the block is 14 bytes long and its last two stay zero from the
// initial fill.
std::vector<uint8_t> UnicodeBlock(const std::u16string& text) {
  std::vector<uint8_t> block((text.size() + 1) * 2, 0);
  std::memcpy(block.data(), text.data(), text.size() * 2);
  return block;
}

// Replaces the whole clipboard content with one format. An empty block leaves the clipboard with
// no data in it. ASSERT_TRUE returns from this helper only, so a failed open is recorded but the
// calling test goes on.
void PutOnClipboard(uint32_t format, std::vector<uint8_t> block) {
  ASSERT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  platform::EmptyClipboard();
  if (!block.empty()) platform::SetClipboardData(format, std::move(block));
  platform::CloseClipboard();
}

class ExtractFromClipboard : public appframework::workbenchtest::WorkbenchTest {
 protected:
  // The editor is registered before the workbench starts. The session member below is already
  // constructed when this body runs.
  ExtractFromClipboard() {
    workbencheditors::RegisterTestEditor(kEditorId, workbencheditors::PlainBody);
    workbencheditors::StartWorkbench(advisor);
  }
  // The format does not matter here, because an empty block only clears the clipboard.
  ~ExtractFromClipboard() override { PutOnClipboard(platform::kCfText, {}); }

  // The items of the extract that opened; empty when none opened.
  static std::vector<CExtractEditorInput::ItemPointer> OpenedItems() {
    const auto editors = workbencheditors::OpenTestEditors();
    if (editors.empty()) return {};
    // An editor with some other kind of input gives null here and is treated like no extract at
    // all.
    auto* input = dynamic_cast<CExtractEditorInput*>(editors.back()->GetEditorInput().Get());
    return input != nullptr ? input->GetItems() : std::vector<CExtractEditorInput::ItemPointer>{};
  }

  // Gets the expected text from the real formatter instead of a literal, so the tests compare an
  // item's text with the formatter's own output for the same citation.
  static std::u16string Formatted(uint8_t book, uint8_t chapter, uint8_t verse) {
    const auto formatter = fenk::CreateELQBibleCitationFormatter(0, 2, false, false);
    fenk::CFENKString text;
    fenk::CBibleCitation(book, chapter, verse).Format(text, *formatter);
    return text;
  }

  printfixture::CPrintSession session{fenksystem::kTestSessionName};
};

TEST_F(ExtractFromClipboard, OpensTheCitationsOfBooksTheBibleHoldsInTextOrder) {
  // Book 45 is Romans, so Ro 5:8 is recognised in the text but has no place in this Bible.
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(new CBibleObjects({45}));
  CCountingAction action(kEditorId, u"", objects);
  EXPECT_EQ(action.GetId(), u"Extract from Clipboard");
  EXPECT_EQ(action.GetActionDefinitionId(), u"Extract from Clipboard");
  PutOnClipboard(platform::kCfUnicodeText, UnicodeBlock(u"Joh 3:16; Ro 5:8; Ge 1:1"));
  action.Run();
  const auto items = OpenedItems();
  // Three citations less the Romans one leave two. John stays ahead of Genesis, which shows text
  // order and not book order.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->kind, 1);
  EXPECT_EQ(*items[0]->citation, fenk::CBibleCitation(43, 3, 16));
  EXPECT_EQ(items[0]->text, Formatted(43, 3, 16));
  EXPECT_EQ(*items[1]->citation, fenk::CBibleCitation(1, 1, 1));
  EXPECT_EQ(items[1]->text, Formatted(1, 1, 1));
  EXPECT_EQ(action.reports, 0);
}

TEST_F(ExtractFromClipboard, ACommandMadeWithAPerspectiveShowsItBeforeTheExtractOpens) {
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(new CBibleObjects({}));
  CCountingAction action(kEditorId, appframework::workbenchtest::kReadingPerspective, objects);
  PutOnClipboard(platform::kCfUnicodeText, UnicodeBlock(u"Joh 3:16"));
  ASSERT_NE(workbencheditors::ActivePage(), nullptr);
  // The reading perspective must not be active yet; otherwise the check after the run would pass
  // even if the action had switched nothing.
  ASSERT_NE(workbencheditors::ActivePage()->GetPerspective()->GetId(),
            appframework::workbenchtest::kReadingPerspective);
  action.Run();
  // The page is fetched again and checked for null before it is dereferenced.
  ASSERT_NE(workbencheditors::ActivePage(), nullptr);
  EXPECT_EQ(workbencheditors::ActivePage()->GetPerspective()->GetId(),
            appframework::workbenchtest::kReadingPerspective);
  EXPECT_EQ(OpenedItems().size(), 1u);
}

// The text another program copied to the display's clipboard.
TEST_F(ExtractFromClipboard, TextCopiedByAnotherProgramIsExtracted) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  // The shell gives a nonzero status when it cannot find the program, so the test is skipped
  // rather than failed on such a machine.
  if (std::system("xclip -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is missing";
  ASSERT_TRUE(display.Open());
  // xclip serves every request (a read that gave up early costs nothing)
  // until this process takes the clipboard back, or for a minute at most.
  const std::string command = "printf 'Read Joh 3:16 and Ro 5:8, then Ge 1:1.' | DISPLAY='" +
                              display.GetName() +
                              "' timeout 60 xclip -quiet -selection clipboard -i >/dev/null 2>&1 &";
  // The command ends in &, so the shell returns at once. A zero status tells only that it was
  // launched, not that xclip already owns the clipboard, hence the wait below.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::u16string copied;
  // Keeps handling events while polling. A read may succeed with older content, so the wait looks
  // for the last citation of the expected text as well.
  testsupport::PumpUntil([&] {
    return CExtractFromClipboardAction::GetClipboardText(copied) &&
           copied.find(u"Ge 1:1") != std::u16string::npos;
  });
  // If the wait ended without the text, the test stops here, before the action runs on something
  // else.
  ASSERT_EQ(copied, u"Read Joh 3:16 and Ro 5:8, then Ge 1:1.");
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(new CBibleObjects({45}));
  CCountingAction action(kEditorId, u"", objects);
  action.Run();
  const auto items = OpenedItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(*items[0]->citation, fenk::CBibleCitation(43, 3, 16));
  EXPECT_EQ(*items[1]->citation, fenk::CBibleCitation(1, 1, 1));
  // This process takes the clipboard back, which ends xclip.
  PutOnClipboard(platform::kCfUnicodeText, UnicodeBlock(u"done"));
}

TEST_F(ExtractFromClipboard, WhatGivesNoItemIsReportedAndOpensNothing) {
  struct SRow {
    const char* name;
    std::u16string text;
    bool bible;
    int reports;
  };
  // In the second row both citations parse but are dropped for book 45, so it ends like the row of
  // plain words. The row without a Bible expects no report: nothing opens and the nothing-found
  // box stays out of it.
  const SRow rows[] = {
      {"words only", u"love, joy and peace", true, 1},
      {"only books the Bible lacks", u"see Ro 5:8 and Ro 6:1", true, 1},
      {"an empty clipboard", u"", true, 1},
      {"no Bible in the library", u"Joh 3:16", false, 0},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(
        new CBibleObjects({45}, row.bible));
    CCountingAction action(kEditorId, u"", objects);
    // The empty row clears the clipboard instead of placing a block that holds just a terminator,
    // so no Unicode format is present at all.
    PutOnClipboard(platform::kCfUnicodeText,
                   row.text.empty() ? std::vector<uint8_t>{} : UnicodeBlock(row.text));
    action.Run();
    EXPECT_EQ(action.reports, row.reports);
    EXPECT_TRUE(workbencheditors::OpenTestEditors().empty());
  }
}

TEST_F(ExtractFromClipboard, NarrowTextIsReadWhenThereIsNoUnicodeText) {
  std::u16string text;
  // Seven bytes including the closing zero, which must not become part of the six-character
  // result.
  PutOnClipboard(platform::kCfText, {'G', 'e', ' ', '1', ':', '1', 0});
  ASSERT_TRUE(CExtractFromClipboardAction::GetClipboardText(text));
  EXPECT_EQ(text, u"Ge 1:1");
  // Both forms: the Unicode one wins.
  ASSERT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  // Both formats have to be set within one open, since PutOnClipboard empties the clipboard on
  // each call and would drop the first. Their texts differ, so the result tells which one was
  // read.
  platform::EmptyClipboard();
  platform::SetClipboardData(platform::kCfText, std::vector<uint8_t>{'x', 0});
  platform::SetClipboardData(platform::kCfUnicodeText, UnicodeBlock(u"\u00E9"));
  platform::CloseClipboard();
  // The variable still holds "Ge 1:1" from the first read, so this also shows that the reader
  // replaces the old text and does not append to it.
  ASSERT_TRUE(CExtractFromClipboardAction::GetClipboardText(text));
  EXPECT_EQ(text, u"\u00E9");
}

// A parser that claims a match of no codes must not stop the walk: the
// word is skipped and the citations after it are still found.
TEST_F(ExtractFromClipboard, AMatchOfNoCodesSkipsAWord) {
  // The parser is given converted codes, so the words it looks for are converted the same way
  // before comparing.
  const fenk::CFENKString marker = fenk::WStringToFENK(u"X", 0, 1);
  const fenk::CFENKString john = fenk::WStringToFENK(u"Joh", 0, 1);
  // The length is tested first; without that, std::equal could read past the end of the remaining
  // text.
  const auto starts = [](const char16_t* begin, const char16_t* end,
                         const fenk::CFENKString& with) {
    return static_cast<size_t>(end - begin) >= with.size() &&
           std::equal(with.begin(), with.end(), begin);
  };
  // The lambda captures the words and the comparison by reference. They are declared before the
  // action that holds the parser, and so outlive it.
  auto* scripted =
      new queryfakes::CScriptedCitationParser([&](const char16_t* begin, const char16_t* end) {
        queryfakes::SParserAnswer answer;
        // Offers a citation but puts the end of the match at 0, so the walk gains no ground from
        // it. Exodus 2:2 is in this Bible and would show up among the items if it were accepted.
        if (starts(begin, end, marker)) {
          answer.result = 0;
          answer.failed = true;
          answer.errorStart = 0;
          answer.citations = {fenk::CBibleCitation(2, 2, 2)};
        } else if (starts(begin, end, john)) {
          // Here the match ends after the word itself, so it covers some codes and its citation
          // counts.
          answer.result = 0;
          answer.failed = true;
          answer.errorStart = static_cast<int>(john.size());
          answer.citations = {fenk::CBibleCitation(43, 3, 16)};
        }
        return answer;
      });
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(new CBibleObjects({}));
  CCountingAction action(kEditorId, u"", objects);
  action.parser.Reset(scripted);
  PutOnClipboard(platform::kCfUnicodeText, UnicodeBlock(u"X X Joh X"));
  action.Run();
  const auto items = OpenedItems();
  // In "X X Joh X" the two leading markers are each skipped as a word, Joh yields John 3:16, and
  // the last marker yields nothing: one item.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(*items[0]->citation, fenk::CBibleCitation(43, 3, 16));
}

TEST_F(ExtractFromClipboard, TheBuilderAppendsRangesAndSingleVerses) {
  fenk::CBibleCitationCollection collection;
  fenk::TBibleCitationCollectionBuilder<fenk::CBibleCitationCollection> builder(collection);
  builder.AddCitation(true, 43, 3, 16, 3, 18);
  // With the first argument false the end chapter and verse are ignored: the 9, 9 leave no trace
  // in the collection.
  builder.AddCitation(false, 1, 1, 1, 9, 9);
  EXPECT_EQ(collection.GetCitations(),
            (std::vector<fenk::CBibleCitation>{{43, 3, 16, 3, 18}, fenk::CBibleCitation(1, 1, 1)}));
}

// Generated texts through the fuzz target's body, which ends the process
// on a fault: citations, words, blanks and raw codes, with parser answers
// of every kind.
TEST_F(ExtractFromClipboard, GeneratedTextsEndAndStayInsideTheText) {
  const auto parser = fenk::CELQBibleCitationParser::Create(clipboardextractionfuzzing::kEnglish);
  const std::vector<std::string> words = {"Ge 3:16", "Joh 3:16-18", "; ", "love", " ", "Ro 5:8,9",
                                          "1Sa 1:1", "and",         "-",  ":",    ",", "."};
  // A fixed seed gives the same 300 inputs on each run, so a failing round can be repeated.
  std::mt19937 random(115);
  for (int round = 0; round < 300; ++round) {
    std::string input;
    // The first byte is 0 to 7. Its bit of value 4 chooses the kind of text below, so about half
    // the rounds use raw codes and the rest use words. The second byte can have any value.
    input.push_back(static_cast<char>(random() % 8));
    input.push_back(static_cast<char>(random()));
    // From 0 to 15 pieces; with 0 the input is just the two leading bytes.
    const int pieces = static_cast<int>(random() % 16);
    for (int i = 0; i < pieces; ++i) {
      if ((input[0] & 4) != 0) {
        input.push_back(static_cast<char>(random()));
        // Raw pieces are added as byte pairs, with 0xFB as the second byte in somewhat over a
        // third of them so that this value turns up far more often than by chance.
        input.push_back(static_cast<char>(random() % 3 == 0 ? 0xFB : random()));
      } else {
        input += words[random() % words.size()];
      }
    }
    clipboardextractionfuzzing::RunClipboardExtraction(
        *parser, reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
}

}  // namespace
}  // namespace ureappframework
