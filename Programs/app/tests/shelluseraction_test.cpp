// The user's own commands: macros filled inside each argument of a command
// that starts without a command shell, percent-encoded in a web address,
// and a macro without value cancelling the command.

#include "app/shell/shelluseraction.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/activeworkbenchpage.h"
#include "app/tests/fakeresearchareaview.h"
#include "appframework/tests/nullpage.h"
#include "appframework/tests/partfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/browserviewproxy.h"
#include "fenkdocument/textdocument.h"
#include "fenkunit/fenkunit.h"
#include "platform/system/utf.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/temporaryfolder.h"

namespace shelluseraction_test {
namespace {

using Values = std::map<EUserActionMacro, std::u16string>;

// Captures a copy of the map, so the returned function stays usable after a temporary map passed
// in has gone. A macro missing from the map gives an empty string, which the fill functions treat
// as "no value" and cancel on.
UserActionMacroValues From(const Values& values) {
  return [values](EUserActionMacro macro) {
    const auto found = values.find(macro);
    return found == values.end() ? std::u16string() : found->second;
  };
}

// The text holds what a careless fill would trip over: quotes and a blank that could split an
// argument, and "$1", which a pattern replacement could expand.
const Values kSelection{{EUserActionMacro::kCurText, u"a\" \"b $1"},
                        {EUserActionMacro::kCurTextStartPos, u"5"},
                        {EUserActionMacro::kCurTextEndPos, u"14"},
                        {EUserActionMacro::kDocId, u"1234"}};

// Splitting follows the written parameters, not the filled values. In the "--find" row the blanks
// outside quotes give three arguments, the template's own quotes around "doc $(DocId)" are
// dropped, and the quotes that come from the selection are kept.
TEST(ShellUserAction, MacrosAreFilledInsideTheirArgumentsAndNeverMakeNewOnes) {
  struct SRow {
    const char16_t* target;
    const char16_t* parameters;
    bool cancelled;
    std::u16string filledTarget;
    std::vector<std::u16string> arguments;
  };
  const SRow rows[] = {
      {u"/usr/bin/touch",
       u"/tmp/ua-$(CurTextStartPos)-$(CurTextEndPos)",
       false,
       u"/usr/bin/touch",
       {u"/tmp/ua-5-14"}},
      // The text's quotes, blank and "$1" stay inside the one argument.
      {u"p", u"$(CurText)", false, u"p", {u"a\" \"b $1"}},
      {u"p",
       u"--find=$(CurText) \"doc $(DocId)\" last",
       false,
       u"p",
       {u"--find=a\" \"b $1", u"doc 1234", u"last"}},
      // No parameters give no arguments, not an empty one.
      {u"p", u"", false, u"p", {}},
      {u"/docs/$(DocId).pdf", u"", false, u"/docs/1234.pdf", {}},
      // Another letter case is no macro and stays as written.
      {u"p", u"$(curtext) $(CURTEXT)", false, u"p", {u"$(curtext)", u"$(CURTEXT)"}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(platform::ToUtf8(row.parameters));
    const SUserActionStart start =
        FillShellUserAction(row.target, row.parameters, From(kSelection));
    // Every row uses only macros that have a value, or none, so no row expects a cancel; that case
    // has its own test below.
    EXPECT_EQ(start.cancelled, row.cancelled);
    EXPECT_EQ(start.target, row.filledTarget);
    EXPECT_EQ(start.arguments, row.arguments);
  }
}

// The value itself contains macros, one of them its own name, and replacement marks such as "$&".
// A second pass over the result would turn "$(DocId)" into 7 or fill "$(CurText)" again without
// end.
TEST(ShellUserAction, AValueIsPutInLiterallyAndOnlyOnce) {
  const Values values{{EUserActionMacro::kCurText, u"$(DocId) \\1 $& $(CurText)"},
                      {EUserActionMacro::kDocId, u"7"}};
  const SUserActionStart start = FillShellUserAction(u"p", u"$(CurText)", From(values));
  ASSERT_FALSE(start.cancelled);
  EXPECT_EQ(start.arguments, (std::vector<std::u16string>{u"$(DocId) \\1 $& $(CurText)"}));
}

TEST(ShellUserAction, AMacroUsedWithoutValueCancelsAndUnusedOnesAreNotAskedFor) {
  std::vector<EUserActionMacro> asked;
  // Records each question in the order it is asked; only the document id has no value, the others
  // give "x".
  const UserActionMacroValues values = [&asked](EUserActionMacro macro) {
    asked.push_back(macro);
    return macro == EUserActionMacro::kDocId ? std::u16string() : std::u16string(u"x");
  };
  // The first macro gets "x" and the second gets nothing, so one missing value cancels the whole
  // command. The list also shows that macros are asked for from left to right, once each.
  EXPECT_TRUE(FillShellUserAction(u"p", u"$(CurTextEndPos) $(DocId)", values).cancelled);
  EXPECT_EQ(asked, (std::vector<EUserActionMacro>{EUserActionMacro::kCurTextEndPos,
                                                  EUserActionMacro::kDocId}));
  // Emptied so that the check below sees only what the plain command asks for.
  asked.clear();
  // Without macros nothing is asked: it runs with no document open.
  EXPECT_FALSE(FillShellUserAction(u"p", u"plain", values).cancelled);
  EXPECT_TRUE(asked.empty());
  // The web address form has no cancelled flag: an empty result is how it reports a macro without
  // value.
  EXPECT_TRUE(FillUrlUserAction(u"http://h/?d=$(DocId)", values).empty());
}

TEST(ShellUserAction, AWebAddressGetsItsValuesPercentEncoded) {
  EXPECT_EQ(
      FillUrlUserAction(u"http://h/?q=$(CurText)", From({{EUserActionMacro::kCurText, u"a b"}})),
      u"http://h/?q=a%20b");
  // Only the values are encoded; the address's own "?", "=" and "&" stay. The selection a" "b $1
  // becomes a, %22, %20, %22, b, %20, %24, 1.
  EXPECT_EQ(FillUrlUserAction(u"http://h/?q=$(CurText)&n=$(CurTextStartPos)", From(kSelection)),
            u"http://h/?q=a%22%20%22b%20%241&n=5");
  // A character outside ASCII is encoded by its UTF-8 bytes, so "ö" gives the two groups %C3%B6,
  // while the colon and the ampersand are encoded as well.
  EXPECT_EQ(PercentEncode(u"Gen 1:1 & Söhne"), u"Gen%201%3A1%20%26%20S%C3%B6hne");
  EXPECT_EQ(FillUrlUserAction(u"http://h/", From({})), u"http://h/");
}

// Runs with the values given; records what it would start or open unless
// it is told to start for real.
class CScriptedUserAction : public CShellUserAction {
 public:
  CScriptedUserAction(const std::u16string& verb, const std::u16string& target,
                      const std::u16string& parameters, Values values, bool startForReal)
      : CShellUserAction(verb, u"sglib", u"u1", u"Mark", target, parameters),
        m_values(std::move(values)),
        m_startForReal(startForReal) {}

  // One entry for each start: the filled target first, then its arguments.
  std::vector<std::vector<std::u16string>> started;
  std::vector<std::u16string> opened;

 protected:
  std::u16string MacroValue(EUserActionMacro macro) override { return From(m_values)(macro); }
  // The line is recorded before the real start is tried, so a start that fails still leaves its
  // entry; the test of the failing start counts on this.
  void Start(const std::u16string& target, const std::vector<std::u16string>& arguments) override {
    std::vector<std::u16string> line{target};
    line.insert(line.end(), arguments.begin(), arguments.end());
    started.push_back(line);
    if (m_startForReal) CShellUserAction::Start(target, arguments);
  }
  // Only recorded, even when the object is told to start for real, so no test opens a browser.
  void OpenUrl(const std::u16string& url) override { opened.push_back(url); }

 private:
  Values m_values;
  bool m_startForReal;
};

// Looks every 10 ms, up to 6000 times, so it gives up after a minute at the earliest. It returns
// as soon as the path exists, so the usual wait is short.
bool WaitForFile(const std::filesystem::path& path) {
  // A generous limit: the started program runs on its own.
  for (int i = 0; i < 6000; ++i) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ShellUserAction, TheProgramGetsEachArgumentAsItIs) {
  if (!std::filesystem::exists("/usr/bin/touch")) GTEST_SKIP() << "no /usr/bin/touch here";
  const testenvironment::CTemporaryFolder sandbox;
  const std::u16string folder = platform::FromUtf8(sandbox.Root().string());
  // With the selection at 5 and 14, the one argument ends in "ua-5-14"; the file of that name
  // shows that the program received the filled text.
  CScriptedUserAction mark(u"shell", u"/usr/bin/touch",
                           folder + u"/ua-$(CurTextStartPos)-$(CurTextEndPos)", kSelection, true);
  EXPECT_EQ(mark.GetId(), u"u1");
  EXPECT_EQ(mark.GetActionDefinitionId(), u"u1");
  EXPECT_EQ(mark.GetText(), u"Mark");
  mark.Run();
  EXPECT_TRUE(WaitForFile(sandbox.Native("ua-5-14")));

  // The probe writes its further arguments one a line into the file its
  // first argument names.
  const std::filesystem::path report = sandbox.Native("report");
  // The report's path stands in quotes so that it stays one argument even with a blank in it.
  // $(CurText) is left unquoted on purpose: its own blank must not split it.
  CScriptedUserAction probe(u"shell", platform::FromUtf8(SG_SYNC_APP_PROBE),
                            u"\"" + platform::FromUtf8(report.string()) + u"\" $(CurText)",
                            kSelection, true);
  probe.Run();
  ASSERT_TRUE(WaitForFile(report));
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  // After the working folder and the descriptors: exactly one argument.
  const std::string all = text.str();
  // Finds the end of the second line. If there is no line break at all, npos + 1 wraps to 0, the
  // second search fails too, and the assertion below reports the text.
  const size_t second = all.find('\n', all.find('\n') + 1);
  ASSERT_NE(second, std::string::npos) << all;
  // Compares the whole rest, so an argument split in two would show as an extra line.
  EXPECT_EQ(all.substr(second + 1), "a\" \"b $1\n");
}

TEST(ShellUserAction, AStartThatFailsIsWrittenDown) {
  // A zero character in the line keeps the program from starting.
  CScriptedUserAction broken(u"shell", u"/usr/bin/true" + std::u16string(1, u'\0') + u"x", u"", {},
                             true);
  // Capturing must begin before Run, since the message is written to the error stream while the
  // command runs.
  testing::internal::CaptureStderr();
  broken.Run();
  const std::string written = testing::internal::GetCapturedStderr();
  // Run did get as far as Start, so the message comes from the failing start and not from a
  // cancelled command.
  EXPECT_EQ(broken.started.size(), 1u);
  EXPECT_NE(written.find("The command Mark cannot be started (error 87)."), std::string::npos)
      << written;
}

TEST(ShellUserAction, VerbsDecideWhatRuns) {
  CScriptedUserAction url(u"url", u"http://h/?q=$(CurText)", u"",
                          {{EUserActionMacro::kCurText, u"a b"}}, false);
  url.Run();
  EXPECT_EQ(url.opened, (std::vector<std::u16string>{u"http://h/?q=a%20b"}));
  EXPECT_TRUE(url.started.empty());

  // The map is empty, so the start position has no value and the command is cancelled before Start
  // is reached.
  CScriptedUserAction withoutSelection(u"shell", u"/usr/bin/touch", u"/x/ua-$(CurTextStartPos)", {},
                                       false);
  withoutSelection.Run();
  EXPECT_TRUE(withoutSelection.started.empty());

  // Target and parameters would be complete here; only the verb, which is neither "shell" nor
  // "url", keeps anything from running.
  CScriptedUserAction other(u"open", u"/usr/bin/touch", u"", {}, false);
  other.Run();
  EXPECT_TRUE(other.started.empty());
  EXPECT_TRUE(other.opened.empty());
}

// The real value look-up without a workbench: no editor, no view, so a
// command that uses a macro does nothing.
class CRecordingUserAction : public CShellUserAction {
 public:
  using CShellUserAction::CShellUserAction;
  int starts = 0;

 protected:
  // Only the start is replaced. MacroValue stays the base class's, which is what this test is
  // about.
  void Start(const std::u16string&, const std::vector<std::u16string>&) override { ++starts; }
};

TEST(ShellUserAction, WithoutAnEditorAMacroCommandDoesNothing) {
  CRecordingUserAction mark(u"shell", u"sglib", u"u1", u"Mark", u"/usr/bin/touch",
                            u"/x/ua-$(CurTextStartPos)");
  mark.Run();
  EXPECT_EQ(mark.starts, 0);
  // The counterpart without macros: it does start, so the missing start above is due to the macro
  // and not to the missing workbench alone.
  CRecordingUserAction plain(u"shell", u"sglib", u"u2", u"Plain", u"/usr/bin/true", u"");
  plain.Run();
  EXPECT_EQ(plain.starts, 1);
}

// The values from the active page: the research area view's selected text,
// else the active editor's selection.
constexpr char16_t kSessionName[] = u"ReadingWindowsTest";

fenk::CFENKString Codes(const std::u16string& text) { return fenk::WStringToFENK(text, 0, 0); }

// Hands out both ends exactly as set, in either order; putting them in order is left to the code
// under test. The defaults of -1 mean no selection.
class CSelectionView : public fenk::CBrowserViewProxy {
 public:
  void GetSelection(int32_t& a, int32_t& c) override {
    a = anchor;
    c = caret;
  }
  int32_t anchor = -1;
  int32_t caret = -1;
};

class CTextEditor : public appframework::partfakes::CFakeEditorPart {
 public:
  explicit CTextEditor(const std::u16string& text)
      : CFakeEditorPart(u"editor"),
        model(
            sgutil::TMngPointer<fenk::IBrowserDocument>(new fenk::CBrowserDocument(
                sgutil::TMngPointer<fenk::IDocument>(new fenkdocument::CTextDocument(Codes(text))),
                0, 0)),
            {}) {}
  // The result is a bare void pointer, so each member is first cast to the interface asked for;
  // otherwise a caller casting back could get a wrong address. The pointers lead to members and
  // are valid only while the editor lives.
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(fenk::IBrowserView)) return static_cast<fenk::IBrowserView*>(&view);
    if (type == typeid(fenk::IBrowserModel)) return static_cast<fenk::IBrowserModel*>(&model);
    return nullptr;
  }
  CSelectionView view;
  fenk::CBrowserModel model;
};

class CSelectingAreaView : public appframework::partfakes::CFakeView, public CFakeResearchAreaView {
 public:
  fenk::CFENKString GetSelectedText() override { return selected; }
  // Empty by default, which lets the active editor's selection count.
  fenk::CFENKString selected;
};

class CPage : public appframework::testpages::CNullWorkbenchPage {
 public:
  // Answers to one id only and gives a null pointer for others. The view and the editor may be
  // unset too.
  sgutil::TMngPointer<appframework::IViewPart> FindView(const std::u16string& id) override {
    return id == u"ResearchAreaView" ? view : sgutil::TMngPointer<appframework::IViewPart>();
  }
  sgutil::TMngPointer<appframework::IEditorPart> GetActiveEditor() override { return editor; }
  sgutil::TMngPointer<appframework::IViewPart> view;
  sgutil::TMngPointer<appframework::IEditorPart> editor;
};

class CValueProbe : public CShellUserAction {
 public:
  CValueProbe() : CShellUserAction(u"shell", u"sglib", u"u", u"T", u"p", u"") {}
  // Makes the protected look-up callable, so single values can be checked without running a
  // command.
  std::u16string Value(EUserActionMacro macro) { return MacroValue(macro); }
};

class ShellUserActionValues : public testing::Test {
 protected:
  ShellUserActionValues() {
    fenkunit::InstallSampleUnit(m_unit, kSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSessionName);
    // The function reads m_page at each call, so a test can set, change or clear the page after
    // the fixture is built.
    SetActiveWorkbenchPageForTests([this] { return m_page; });
  }
  ~ShellUserActionValues() override {
    // The function refers to this fixture, so it is taken away before anything else goes.
    SetActiveWorkbenchPageForTests({});
    // Lets go of the page, and with it the editor and its document, while the session is still
    // open.
    m_page = {};
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }

  // Members end in reverse order: the page first, then the session holder, and the unit last.
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  sgutil::TMngPointer<appframework::IWorkbenchPage> m_page;
};

TEST_F(ShellUserActionValues, TheSelectionOfTheActiveEditorGivesTextAndPlaces) {
  sgutil::TMngPointer<CTextEditor> editor(new CTextEditor(u"in Jerusalem wohnen"));
  sgutil::TMngPointer<CSelectingAreaView> area(new CSelectingAreaView);
  sgutil::TMngPointer<CPage> page(new CPage);
  page->editor = editor;
  // Its selected text is still empty, so the rows below are answered by the editor.
  page->view = area;
  m_page = page;
  CValueProbe probe;
  struct SRow {
    int32_t anchor;
    int32_t caret;
    std::u16string text;
    std::u16string start;
    std::u16string end;
  };
  // Places count bytes, two a code. An end of -1 is no end: the other one
  // alone is a caret, and without both there is no selection at all.
  const SRow rows[] = {
      {16, 6, u"Jerus", u"6", u"16"},       {6, 16, u"Jerus", u"6", u"16"},
      {10, 10, u"Jerusalem", u"10", u"10"}, {-1, 10, u"Jerusalem", u"10", u"10"},
      {10, -1, u"Jerusalem", u"10", u"10"}, {6, 1000, u"Jerusalem wohnen", u"6", u"1000"},
      {1000, 2000, u"", u"1000", u"2000"},  {-1, -1, u"", u"", u""},
  };
  // Two bytes a code put "Jerusalem" at 6 to 24. Ends 6 and 16 cover codes 3 to 7, "Jerus",
  // whichever end comes first; a caret at 10 lies inside the word and gives all of it. An end
  // beyond the text cuts the text at its end, but the place is still reported as 1000.
  for (const SRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.anchor) + " " + std::to_string(row.caret));
    editor->view.anchor = row.anchor;
    editor->view.caret = row.caret;
    EXPECT_EQ(probe.Value(EUserActionMacro::kCurText), row.text);
    EXPECT_EQ(probe.Value(EUserActionMacro::kCurTextStartPos), row.start);
    EXPECT_EQ(probe.Value(EUserActionMacro::kCurTextEndPos), row.end);
  }
  EXPECT_EQ(probe.Value(EUserActionMacro::kDocId), u"") << "the editor has no document index";

  // The research area view's selected text comes first, its left double
  // quotation marks made plain.
  area->selected = Codes(u"\u201CSalem\u201C");
  // The editor's ends are still -1 from the last row, so this text can only come from the area
  // view.
  EXPECT_EQ(probe.Value(EUserActionMacro::kCurText), u"\"Salem\"");

  // Without a page, nothing has a value.
  m_page = {};
  // Editor and area view are still alive and the area still has its text; without the page they
  // are not reached.
  EXPECT_EQ(probe.Value(EUserActionMacro::kCurText), u"");
  EXPECT_EQ(probe.Value(EUserActionMacro::kCurTextStartPos), u"");
}

}  // namespace
}  // namespace shelluseraction_test
