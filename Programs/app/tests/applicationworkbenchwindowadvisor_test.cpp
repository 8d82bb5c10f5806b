// The workbench window's keys and commands as the research area view sees
// them, over a view that records what it is asked: the navigation
// characters step through results only when typed on the document canvas,
// the focus commands reach the view, and the question after a volume change
// is asked once at a time and closes the program by a posted close.

#include "app/shell/applicationworkbenchwindowadvisor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/iresearchareaview.h"
#include "app/tests/fakeresearchareaview.h"
#include "appframework/nativewindow/win32shell.h"
#include "platform/files/mountwatch.h"
#include "platform/windows/messagebox.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/edit.h"
#include "sgctls/splitterwnd.h"

namespace {

// Each overridden request adds one short label to calls, in the order it came, so comparing the
// whole vector catches a missing, extra or reordered request alike. HasSelectedResult is the
// exception: it answers from selected and leaves no label, so a command that merely asks for it
// still shows empty calls.
class CRecordingView : public CFakeResearchAreaView {
 public:
  void SetResearchObjects(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>&) override {
    calls.push_back("objects");
  }
  void SetDocumentEditorId(const std::u16string&) override { calls.push_back("editor id"); }
  void PostFocusRunner() override { calls.push_back("focus"); }
  bool HasSelectedResult() override { return selected; }
  void ActivateAndFocusToolBar() override { calls.push_back("tool bar"); }
  void ActivateAndFocusSearchBar() override { calls.push_back("search bar"); }
  void FocusPublicationList() override { calls.push_back("publication list"); }
  // The direction goes into the label, so a step the wrong way fails the comparison as surely as
  // no step. The words have to match the step column of the navigation table.
  void GoToNextOrPreviousItem(bool next) override {
    calls.push_back(next ? "next item" : "previous item");
  }
  void GoToNextOrPreviousDocument(bool next) override {
    calls.push_back(next ? "next document" : "previous document");
  }

  std::vector<std::string> calls;
  bool selected = false;
};

// Windows with this procedure have no behaviour of their own; what tells them apart in the tests
// is their class name and their place in the window tree.
platform::LResult Plain(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                        platform::LParam lParam) {
  return platform::DefWindowProc(window, message, wParam, lParam);
}

// The canvas, a field on it, a find dialog with its own field, and a
// window of another kind on the canvas.
class NavigationKeys : public ::testing::Test {
 protected:
  // Builds the tree that the navigation tests point into: the frame holds the canvas, and the
  // canvas holds a page, a plain field and the two toolkit controls. The dialog with its find
  // field stands outside the canvas.
  void SetUp() override {
    for (const char16_t* name : {u"WindowAdvisorTestCanvas", u"Edit", u"WindowAdvisorTestDialog"}) {
      platform::WindowClass windowClass;
      windowClass.className = name;
      windowClass.procedure = &Plain;
      // The result goes unchecked because SetUp runs before each test of the fixture and TearDown
      // unregisters nothing, so a later test in the same process meets names that are already
      // there.
      platform::RegisterClass(windowClass);  // "Edit" may be there already
    }
    m_frame = platform::CreateWindowEx(0, u"WindowAdvisorTestCanvas", u"frame", platform::kWsPopup,
                                       0, 0, 400, 300, platform::kNoWindow, 0, 0, nullptr);
    m_canvas = Child(u"WindowAdvisorTestCanvas", m_frame);
    m_page = Child(u"WindowAdvisorTestCanvas", m_canvas);
    m_canvasField = Child(u"Edit", m_canvas);
    // A popup that belongs to the frame, not a child of the canvas: going up from the find field
    // leads to the dialog without passing the canvas. The rows for the find dialog depend on that.
    m_dialog = platform::CreateWindowEx(0, u"WindowAdvisorTestDialog", u"find", platform::kWsPopup,
                                        0, 0, 200, 100, m_frame, 0, 0, nullptr);
    m_findField = Child(u"Edit", m_dialog);
    // A fatal failure here ends SetUp and GoogleTest skips the test body, so no row runs with a
    // missing find field.
    ASSERT_NE(m_findField, platform::kNoWindow);
    // The program's own fields on the canvas, of the controls library.
    ASSERT_TRUE(m_toolkitEdit.CreateControl(0, platform::kWsChild | platform::kWsVisible,
                                            {0, 30, 80, 50}, m_canvas, 1));
    ASSERT_TRUE(m_toolkitCombo.Create(platform::kWsVisible, {0, 60, 80, 80}, m_canvas, 2));
    m_canvasToolkitEdit = m_toolkitEdit.GetHandle();
    m_canvasToolkitCombo = m_toolkitCombo.GetHandle();
    // Set by hand so that the key tests do not depend on the program's strings. NavigationKeysLoad
    // checks separately that Load yields these same four characters.
    m_keys.next[0] = u'+';
    m_keys.next[1] = u'=';
    m_keys.previous[0] = u'-';
    m_keys.previous[1] = u'_';
  }
  // The toolkit controls go first, through their own objects, while the canvas they sit on still
  // exists. Destroying the frame then takes the canvas, the page and the plain field with it,
  // which is why those have no call here.
  void TearDown() override {
    m_toolkitCombo.DestroyControl();
    m_toolkitEdit.DestroyControl();
    platform::DestroyWindow(m_dialog);
    platform::DestroyWindow(m_frame);
  }
  // Children made here share one position and size and so overlap, which does no harm: the
  // messages are handed over directly and never found by a point on the screen.
  platform::WindowHandle Child(const char16_t* className, platform::WindowHandle parent) {
    return platform::CreateWindowEx(0, className, u"", platform::kWsChild | platform::kWsVisible, 0,
                                    0, 50, 20, parent, 0, 0, nullptr);
  }

  SNavigationKeys m_keys;
  sgctls::controls::CEdit m_toolkitEdit;
  sgctls::controls::CComboBox m_toolkitCombo;

 public:
  // Public because the table below forms pointers to these members through the name
  // NavigationKeys. C++ refuses that for protected members, even inside a test class derived from
  // the fixture.
  platform::WindowHandle m_frame{}, m_canvas{}, m_page{}, m_canvasField{}, m_dialog{},
      m_findField{};
  platform::WindowHandle m_canvasToolkitEdit{}, m_canvasToolkitCombo{};
};

TEST_F(NavigationKeys, StepThroughResultsOnlyFromTheDocumentCanvas) {
  const struct {
    const char* what;
    // A pointer to member, so a row names the window by its role and the loop reads the handle
    // from the running test object: &NavigationKeys::m_page becomes this->m_page.
    platform::WindowHandle NavigationKeys::*window;
    uint32_t message;
    platform::WParam key;
    // True in just those rows that name a step. A message that is not consumed must also leave the
    // view unasked, so both columns are checked for each row.
    bool consumed;
    const char* step;  // what the view was asked, "" for nothing
  } cases[] = {
      {"'+' on the canvas", &NavigationKeys::m_canvas, platform::kWmChar, u'+', true, "next item"},
      {"'=' on a page inside the canvas", &NavigationKeys::m_page, platform::kWmChar, u'=', true,
       "next item"},
      {"'-' on the canvas", &NavigationKeys::m_canvas, platform::kWmChar, u'-', true,
       "previous item"},
      {"'_' with Alt as a character", &NavigationKeys::m_canvas, platform::kWmSysChar, u'_', true,
       "previous item"},
      {"Alt+'-' steps by document", &NavigationKeys::m_canvas, platform::kWmSysKeyDown,
       platform::kVkOemMinus, true, "previous document"},
      {"Alt+'+' of the number pad", &NavigationKeys::m_canvas, platform::kWmSysKeyDown,
       platform::kVkAdd, true, "next document"},
      {"Alt+'=' (the plus key)", &NavigationKeys::m_canvas, platform::kWmSysKeyDown,
       platform::kVkOemPlus, true, "next document"},
      {"a letter is typed on", &NavigationKeys::m_canvas, platform::kWmChar, u'a', false, ""},
      {"Alt+A is no step", &NavigationKeys::m_canvas, platform::kWmSysKeyDown, 'A', false, ""},
      {"a key going down without Alt", &NavigationKeys::m_canvas, platform::kWmKeyDown,
       platform::kVkOemMinus, false, ""},
      {"'+' in the find dialog's field stays there", &NavigationKeys::m_findField,
       platform::kWmChar, u'+', false, ""},
      {"Alt+'-' in the find dialog", &NavigationKeys::m_findField, platform::kWmSysKeyDown,
       platform::kVkOemMinus, false, ""},
      {"'+' on the find dialog itself", &NavigationKeys::m_dialog, platform::kWmChar, u'+', false,
       ""},
      {"'+' in a field on the canvas", &NavigationKeys::m_canvasField, platform::kWmChar, u'+',
       false, ""},
      {"'+' in the program's edit field on the canvas", &NavigationKeys::m_canvasToolkitEdit,
       platform::kWmChar, u'+', false, ""},
      {"Alt+'-' in the program's edit field", &NavigationKeys::m_canvasToolkitEdit,
       platform::kWmSysKeyDown, platform::kVkOemMinus, false, ""},
      {"'-' in the program's combo box on the canvas", &NavigationKeys::m_canvasToolkitCombo,
       platform::kWmChar, u'-', false, ""},
      {"'+' on the frame around the canvas", &NavigationKeys::m_frame, platform::kWmChar, u'+',
       false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new view for each row, so calls holds what this one message caused and nothing from the
    // rows before.
    CRecordingView view;
    platform::Message message;
    message.window = this->*c.window;
    message.message = c.message;
    message.wParam = c.key;
    // The canvas argument stays m_canvas in each row while message.window varies. The answer
    // therefore turns on where the target lies relative to the canvas and what kind of window it
    // is.
    EXPECT_EQ(m_keys.Handle(message, m_canvas, &view), c.consumed);
    // An empty step has to become an empty vector; a vector holding one empty string would never
    // equal the calls of an unasked view. For '+' on the canvas the expected value is {"next
    // item"}.
    EXPECT_EQ(view.calls, std::string(c.step).empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.step});
  }
}

// The message is '+' on the canvas, which steps in the table above, so each refusal here comes
// from the one argument that was taken away.
TEST_F(NavigationKeys, NoViewNoCanvasOrNoCharacterStepsNothing) {
  CRecordingView view;
  platform::Message message;
  message.window = m_canvas;
  message.message = platform::kWmChar;
  message.wParam = u'+';
  EXPECT_FALSE(m_keys.Handle(message, m_canvas, nullptr));
  EXPECT_FALSE(m_keys.Handle(message, platform::kNoWindow, &view));
  // A character the strings left out (0) matches no typed character, not
  // even a typed 0.
  SNavigationKeys none;
  message.wParam = 0;
  EXPECT_FALSE(none.Handle(message, m_canvas, &view));
  // Covers the call without a canvas and the one with unset characters together, since both were
  // given this view.
  EXPECT_TRUE(view.calls.empty());
}

TEST(NavigationKeysLoad, TakeTheFirstCharactersOfTheProgramsStrings) {
  const SNavigationKeys keys = SNavigationKeys::Load();
  EXPECT_EQ(keys.next[0], u'+');
  EXPECT_EQ(keys.next[1], u'=');
  EXPECT_EQ(keys.previous[0], u'-');
  EXPECT_EQ(keys.previous[1], u'_');
}

// The canvas and no window at all serve as counterexamples to the real bar.
TEST_F(NavigationKeys, OnlyASplitterBarIsASplitter) {
  sgctls::CSGSplitterWnd splitter;
  ASSERT_TRUE(splitter.Create(m_frame, 77));
  const platform::WindowHandle bar = splitter.GetHandle();
  // IsSplitterWindow is false for kNoWindow, so without this check a bar that was never created
  // would look like a wrong answer from that function.
  ASSERT_NE(bar, platform::kNoWindow);
  EXPECT_TRUE(IsSplitterWindow(bar));
  EXPECT_FALSE(IsSplitterWindow(m_canvas));
  EXPECT_FALSE(IsSplitterWindow(platform::kNoWindow));
}

// Whether a command is handled and what the view is asked are separate results:
// kCommandFocusResults without a selection is handled with no calls, while 30021 is neither
// handled nor passed to the view, even with a result selected.
TEST(ResearchAreaCommands, FocusTheViewsParts) {
  const struct {
    uint32_t command;
    bool selected;
    bool handled;
    std::vector<std::string> calls;
  } cases[] = {
      {kCommandFocusPublicationList, false, true, {"publication list"}},
      {kCommandFocusResults, true, true, {"tool bar"}},
      // Without a selected result there is nothing to step from: handled,
      // and the focus stays.
      {kCommandFocusResults, false, true, {}},
      {kCommandFocusSearchBar, false, true, {"search bar"}},
      {30021, true, false, {}},
      {57634, true, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    CRecordingView view;
    view.selected = c.selected;
    EXPECT_EQ(RunResearchAreaCommand(c.command, &view), c.handled);
    EXPECT_EQ(view.calls, c.calls);
  }
  // Without a view even a command that the table shows as handled is refused.
  EXPECT_FALSE(RunResearchAreaCommand(kCommandFocusSearchBar, nullptr));
}

// Modifiers must match exactly, not merely be included. The key C shows it: with Ctrl it gives
// 57634, with Ctrl+Shift 32788, with Ctrl+Alt 30004, and with all three 0.
TEST(WindowShortcuts, GiveTheirCommandsWithExactlyTheirModifiers) {
  const struct {
    const char* what;
    uint32_t key;
    bool control, shift, alt;
    // 0 means that the combination is no shortcut.
    uint32_t command;
  } cases[] = {
      {"Ctrl+A", 'A', true, false, false, 57642},
      {"Ctrl+C", 'C', true, false, false, 57634},
      {"Ctrl+Shift+C", 'C', true, true, false, 32788},
      {"Ctrl+Alt+C", 'C', true, false, true, 30004},
      {"Ctrl+Shift+Alt+C is none", 'C', true, true, true, 0},
      {"C alone types", 'C', false, false, false, 0},
      {"Ctrl+N: the results", 'N', true, false, false, kCommandFocusResults},
      {"F7: the search bar", 0x76, false, false, false, kCommandFocusSearchBar},
      {"Ctrl+Alt+S", 'S', true, false, true, 32796},
      {"Ctrl+Shift+S", 'S', true, true, false, 30074},
      {"Ctrl+Insert copies too", 0x2D, true, false, false, 57634},
      {"F3", 0x72, false, false, false, 30005},
      {"Shift+F3", 0x72, false, true, false, 30006},
      {"F1", 0x70, false, false, false, 57667},
      {"Ctrl+Add", 0x6B, true, false, false, 32839},
      {"Ctrl+OemPlus", 0xBB, true, false, false, 32839},
      {"Ctrl+OemMinus", 0xBD, true, false, false, 32840},
      {"Ctrl+Subtract", 0x6D, true, false, false, 32840},
      {"Alt+OemMinus is the navigation key's, not a shortcut", 0xBD, false, false, true, 0},
      {"F2", 0x71, false, false, false, 30034},
      {"BrowserBack", 0xA6, false, false, false, 32786},
      {"Alt+Left", 0x25, false, false, true, 32786},
      {"Left alone moves the caret", 0x25, false, false, false, 0},
      {"BrowserForward", 0xA7, false, false, false, 32785},
      {"Alt+Right", 0x27, false, false, true, 32785},
      {"BrowserHome", 0xAC, false, false, false, 33002},
      {"Alt+Home", 0x24, false, false, true, 33002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindAcceleratorCommand(c.key, c.control, c.shift, c.alt), c.command);
  }
}

// These are the ids that the shortcuts give, carried one stage further: F3 gives 30005 in the
// table above, and 30005 names findNext here. Two ids may share an action, as 33005 and 30031 do,
// and an id without an action looks up as an empty string.
TEST(WindowCommandIds, NameTheActionsTheyRun) {
  appframework::ext::win32::CWin32Shell shell;
  CApplicationWorkbenchWindowAdvisor::RegisterCommandIds(shell);
  const std::pair<uint32_t, std::u16string> cases[] = {
      {57634, u"copy"},
      {32788, u"CopyWithCaption"},
      {30005, u"sg.ui.ureappframework.findNext"},
      {33005, u"SorrelgateLibrary.extract"},
      {30031, u"SorrelgateLibrary.extract"},
      {30004, u"Extract from Clipboard"},
      {32796, u"Synchronize"},
      {33002, u"home"},
      {30007, u"sg.ui.ureappframework.addFavoriteDirect"},
      {30019, u""},  // the research area view's, not an action's
  };
  for (const auto& [command, action] : cases) {
    SCOPED_TRACE(command);
    EXPECT_EQ(shell.GetCommandMapper().Lookup(command), action);
  }
}

// The library comes back after `unreachableFor` tests.
struct SVolumeScript {
  SVolumeScript(int unreachable, std::vector<int32_t> scriptedAnswers)
      : unreachableFor(unreachable), answers(std::move(scriptedAnswers)) {}
  int unreachableFor = 0;
  // One answer for each question, in order. The at() in Calls throws when more questions come than
  // were scripted, so an empty list fails the test at the first question.
  std::vector<int32_t> answers;
  int tests = 0;
  int questions = 0;
  int closes = 0;
  // Runs inside a question, before its answer is returned, and so stands for events that arrive
  // while the box is up.
  std::function<void()> whileAsking;

  // The three functions capture this, so the script must stay in place and outlive the check. The
  // tests declare the script first for that reason.
  CLibraryVolumeCheck::SCalls Calls() {
    // With unreachableFor 2, tests 1 and 2 fail and test 3 succeeds; with 0 the first test already
    // succeeds.
    return {[this] { return ++tests > unreachableFor; },
            [this] {
              // The count goes up before whileAsking runs, so a question asked from inside it
              // would be counted and would take the next answer.
              const int32_t answer = answers.at(static_cast<size_t>(questions++));
              if (whileAsking) whileAsking();
              return answer;
            },
            [this] { ++closes; }};
  }
};

TEST(LibraryVolumeCheck, AsksUntilTheLibraryIsBackOrTheUserCancels) {
  {
    SCOPED_TRACE("the library is there: no question");
    SVolumeScript script{0, {}};
    CLibraryVolumeCheck check(script.Calls());
    check.OnDeviceChange(platform::kDbtDeviceRemoveComplete, platform::kDbtDevTypVolume);
    EXPECT_EQ(script.questions, 0);
    EXPECT_EQ(script.closes, 0);
  }
  {
    SCOPED_TRACE("retried twice until the medium is back");
    // The run is: test fails, Retry, test fails, Retry, third test succeeds. Two answers are
    // therefore exactly enough.
    SVolumeScript script{2, {platform::kIdRetry, platform::kIdRetry}};
    CLibraryVolumeCheck check(script.Calls());
    check.OnDeviceChange(platform::kDbtDeviceArrival, platform::kDbtDevTypVolume);
    EXPECT_EQ(script.questions, 2);
    EXPECT_EQ(script.closes, 0);
  }
  {
    SCOPED_TRACE("other devices and other events are not volumes coming or going");
    // With 100 failing tests and no answers, an event let through by mistake could not pass
    // unnoticed.
    SVolumeScript script{100, {}};
    CLibraryVolumeCheck check(script.Calls());
    // Each of the two calls has one fitting value and one that does not fit, so both the event and
    // the device type have to match before the library is even tested.
    check.OnDeviceChange(platform::kDbtDeviceArrival, 5);
    check.OnDeviceChange(0x0007, platform::kDbtDevTypVolume);
    EXPECT_EQ(script.tests, 0);
  }
}

TEST(LibraryVolumeCheck, ChangesWhileAskingAskNoSecondQuestionAndCancelClosesOnce) {
  // Retry leads to the second question and Cancel ends it. A nested question would use up an
  // answer too early, and a third one would throw.
  SVolumeScript script{100, {platform::kIdRetry, platform::kIdCancel}};
  CLibraryVolumeCheck check(script.Calls());
  // A removal reports several volumes: they arrive while the box is up.
  script.whileAsking = [&] {
    // Called from within the check's own question, so the check is entered again before its first
    // call has returned. This happens during both questions, four nested changes in all.
    check.OnDeviceChange(platform::kDbtDeviceRemoveComplete, platform::kDbtDevTypVolume);
    check.OnDeviceChange(platform::kDbtDeviceRemoveComplete, platform::kDbtDevTypVolume);
  };
  check.OnDeviceChange(platform::kDbtDeviceRemoveComplete, platform::kDbtDevTypVolume);
  EXPECT_EQ(script.questions, 2);
  EXPECT_EQ(script.closes, 1);
  // Closing is on its way: later changes ask nothing.
  check.OnDeviceChange(platform::kDbtDeviceArrival, platform::kDbtDevTypVolume);
  // The library is still unreachable under this script, so the silence comes from the pending
  // close and not from a library that came back.
  EXPECT_EQ(script.questions, 2);
  EXPECT_EQ(script.closes, 1);
}

}  // namespace
