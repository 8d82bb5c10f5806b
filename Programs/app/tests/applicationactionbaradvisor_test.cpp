// The action-bar advisor: the "USER_ACTIONS" lines it accepts, the menu bar
// and status line it builds over the window's native menu, the
// Accessibility menu with its shortcut table, the radio-style search
// actions, and an advisor that is gone hearing no preference change.
// Suites on a workbench window start with "WorkbenchWindowFrame", so they
// run in the process of the window's other tests.

#include "app/shell/applicationactionbaradvisor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/shell/aboutaction.h"
#include "app/shell/applicationextensions.h"
#include "app/shell/applicationworkbenchadvisor.h"
#include "app/shell/applicationworkbenchwindowadvisor.h"
#include "app/shell/shelluseraction.h"
#include "app/startup/applicationfeatures.h"
#include "app/tests/facadefixture.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/propertychange.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "guiwindow/testdisplay.h"
#include "infobarplugin/infobarplugin.h"
#include "platform/system/utf.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgappshare/sharedservices.h"
#include "sgctls/controls/menubar.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/controlutilities.h"
#include "surfacecheck/surfacecheck.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace applicationactionbaradvisor_test {
namespace {

using Lines = std::vector<SUserActionLine>;

// The other fields keep their defaults, so the comparison with ParseUserActions also fails for a
// separator that carries an id or text.
SUserActionLine Sep() {
  SUserActionLine line;
  line.separator = true;
  return line;
}

// The parameters default to empty because an accepted url line has five fields; a shell line has a
// sixth, and that one ends up here.
SUserActionLine Command(std::u16string verb, std::u16string id, std::u16string text,
                        std::u16string target, std::u16string parameters = {}) {
  SUserActionLine line;
  line.verb = std::move(verb);
  line.id = std::move(id);
  line.text = std::move(text);
  line.target = std::move(target);
  line.parameters = std::move(parameters);
  return line;
}

// The example file: a comment, a separator with trailing blanks,
// a program, a web address and a command for another application.
constexpr char kPersonal[] =
    "#c\n"
    "sep  \n"
    "shell\tsglib\tu1\tMark\t/usr/bin/touch\t/tmp/ua-$(CurTextStartPos)-$(CurTextEndPos)\n"
    "url\tall\tu2\tWeb\thttp://h/?q=$(CurText)\n"
    "shell\tother\tu3\tNo\tx\ty\n";

// Each row is parsed for the application "sglib"; a command counts when its second field is that
// name or "all", so u3 of the example, meant for "other", drops out. The first separator in each
// non-empty result is the leading one the parser adds itself: the example's single "sep" line
// therefore gives two.
TEST(UserActionsFile, LinesMakeSeparatorsAndCommandsForThisApplicationOnly) {
  struct SRow {
    const char* name;
    std::string bytes;
    Lines expected;
  };
  const SRow rows[] = {
      {"example",
       kPersonal,
       {Sep(), Sep(),
        Command(u"shell", u"u1", u"Mark", u"/usr/bin/touch",
                u"/tmp/ua-$(CurTextStartPos)-$(CurTextEndPos)"),
        Command(u"url", u"u2", u"Web", u"http://h/?q=$(CurText)")}},
      {"empty", "", {}},
      {"only comments still add the leading separator", "#a\n#b\n", {Sep()}},
      {"a byte-order mark keeps the first line from matching",
       "\xEF\xBB\xBFsep\nsep\n",
       {Sep(), Sep()}},
      {"carriage returns and blanks around fields",
       "url \t all\tu\t T \thttp://x \r\n",
       {Sep(), Command(u"url", u"u", u"T", u"http://x")}},
      {"a sixth field makes an url line wrong", "url\tsglib\tu\tT\thttp://x\tp\n", {Sep()}},
      {"five fields make a shell line wrong", "shell\tsglib\tu\tT\tx\n", {Sep()}},
      {"a tab is no blank", "\tsep\n", {Sep()}},
      {"a Latin-1 byte leaves only its line out",
       "url\tall\tu1\tS\xE9ite\thttp://a\nurl\tall\tu2\tOK\thttp://b\n",
       {Sep(), Command(u"url", u"u2", u"OK", u"http://b")}},
      {"no final line feed",
       "url\tsglib\tu\tT\thttp://x",
       {Sep(), Command(u"url", u"u", u"T", u"http://x")}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ParseUserActions(row.bytes, u"sglib"), row.expected);
  }
  // With true as the third argument the blanks around a part go, but the empty part after the last
  // tab stays, which keeps the field count exact. An empty text gives no parts at all rather than
  // one empty part.
  EXPECT_EQ(SplitText("a\t b \t", '\t', true), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(SplitText("", '\t', true), (std::vector<std::string>{}));
}

// The advisor over "USER_ACTIONS" texts the test gives per location.
class CTestActionBarAdvisor : public CApplicationActionBarAdvisor {
 public:
  using CApplicationActionBarAdvisor::CApplicationActionBarAdvisor;
  // Keyed by location and static, because the advisor is made deep inside the opening of the
  // window, where a test cannot hand it anything. Values stay from one test to the next unless
  // they are set again.
  static inline std::map<std::u16string, std::string> files;
  // Not owned. It is set only when an advisor reads its user actions, so it stays null if the
  // menus are built without asking for them.
  static inline CTestActionBarAdvisor* last = nullptr;

 protected:
  // The instance is recorded before the lookup, so a location without a text still makes the
  // advisor known. An absent location gives no value, which is distinct from a file that is there
  // but empty.
  std::optional<std::string> ReadUserActions(const std::u16string& location) override {
    last = this;
    const auto found = files.find(location);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
};

// The middle link of the chain: the test workbench advisor makes this one, and this one makes the
// test action-bar advisor. Only the creating method is replaced, so the rest of the window setup
// is the application's own.
class CTestWindowAdvisor : public CApplicationWorkbenchWindowAdvisor {
 public:
  using CApplicationWorkbenchWindowAdvisor::CApplicationWorkbenchWindowAdvisor;
  sgutil::TMngPointer<appframework::CActionBarAdvisor> CreateActionBarAdvisor(
      const sgutil::TMngPointer<appframework::IActionBarConfigurer>& configurer) override {
    return sgutil::TMngPointer<appframework::CActionBarAdvisor>(
        new CTestActionBarAdvisor(configurer, {}));
  }
};

// The head of the chain, handed to CreateWorkbench by the fixture's Open.
class CTestWorkbenchAdvisor : public CApplicationWorkbenchAdvisor {
 public:
  CTestWorkbenchAdvisor() : CApplicationWorkbenchAdvisor(u"Sorrelgate Library") {}
  sgutil::TMngPointer<appframework::CWorkbenchWindowAdvisor> CreateWorkbenchWindowAdvisor(
      const sgutil::TMngPointer<appframework::IWorkbenchWindowConfigurer>& configurer) override {
    return sgutil::TMngPointer<appframework::CWorkbenchWindowAdvisor>(
        new CTestWindowAdvisor(configurer, {}, u"Sorrelgate Library"));
  }

 protected:
  // A fixed count keeps the result from depending on what else runs on the machine.
  int CountInstances() override { return 1; }
};

// Lists the manager's items in order, with each separator of a run as its own "-"; the native
// menu, read by Entries, shows such a run as one. The qualified call picks the base class's
// GetItems, whatever CMenuManager declares under that name.
std::vector<std::u16string> Ids(const appframework::CMenuManager& manager) {
  std::vector<std::u16string> ids;
  for (const auto& item : manager.CContributionManager::GetItems())
    ids.push_back(item->IsSeparator() ? u"-" : item->GetId());
  return ids;
}

// Reads the native menu by position. Separators are told by their state bit and written as "-",
// the same mark Ids uses, so both lists read alike.
std::vector<std::u16string> Entries(platform::MenuHandle menu) {
  std::vector<std::u16string> texts;
  for (int32_t i = 0; i < platform::GetMenuItemCount(menu); ++i) {
    texts.push_back((platform::GetMenuState(menu, i) & platform::kMfSeparator) != 0
                        ? u"-"
                        : platform::GetMenuString(menu, i));
  }
  return texts;
}

class WorkbenchWindowFrameMenus : public apptest::FacadeTest {
 protected:
  // The texts, the last advisor and the features are shared by the whole process, so each test
  // starts by setting them anew. Features and preferences a test wants at start must be set after
  // this and before Open.
  void SetUp() override {
    CTestActionBarAdvisor::files = {{u"PERSONAL", kPersonal}};
    CTestActionBarAdvisor::last = nullptr;
    CApplicationFeatures::GetInstance().ResetForTest();
  }
  // The assertions in here only leave this method, not the test, which is why callers wrap the
  // call in ASSERT_NO_FATAL_FAILURE. Without that a test would go on with a null window, shell or
  // advisor.
  void Open() {
    sgappshare::SetApplicationProfile(u"Sorrelgate\\FENK\\Sorrelgate Library 2011",
                                      u"E\\_Default\\SAMPLE");
    RegisterApplicationExtensions();
    infobarplugin::EnumerateInfoBarPlugin();
    advisor = sgutil::TMngPointer<CTestWorkbenchAdvisor>(new CTestWorkbenchAdvisor());
    ASSERT_EQ(appframework::CPlatformUI::CreateWorkbench(
                  appframework::CDisplay::GetDefault(),
                  sgutil::TMngPointer<appframework::CWorkbenchAdvisor>(advisor)),
              0);
    window = appframework::CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
    ASSERT_NE(window.Get(), nullptr);
    shell = window->GetShell();
    ASSERT_NE(shell, nullptr);
    // Creating the workbench opened the window, which built its action bars through the test
    // advisors; reading the user's commands on the way recorded the instance.
    bars = CTestActionBarAdvisor::last;
    ASSERT_NE(bars, nullptr);
    // Messages posted while the window opened are handled now, so that a test looks at a settled
    // window.
    Pump();
  }
  // Can run twice, once from a test and again from TearDown. It also does nothing when Open was
  // not called or failed before it made the advisor.
  void Close() {
    if (advisor.Get() != nullptr && appframework::CPlatformUI::GetWorkbench().Get() != nullptr) {
      // The fixture lets go first: the counted reference must not keep the window alive through
      // the shutdown, and the two plain pointers would dangle after it.
      window = {};
      shell = nullptr;
      bars = nullptr;
      appframework::CPlatformUI::Shutdown(
          sgutil::TMngPointer<appframework::CWorkbenchAdvisor>(advisor));
    }
  }
  // Runs even if a fatal assertion ended the test early, so a workbench left open is shut down
  // before the next test makes its own.
  void TearDown() override {
    Close();
    appframework::CPlatformUI::ReleaseForNextTest();
  }
  // Takes messages of any window and kind until the queue is empty and does not wait for new ones.
  // What a handler posts during the loop is dispatched as well.
  static void Pump() {
    platform::Message message;
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
  }
  // Valid only between Open and Close. The cast is not checked: the configurer's menu manager has
  // to be a CMenuManager.
  appframework::CMenuManager& MenuBarManager() {
    return *dynamic_cast<appframework::CMenuManager*>(
        bars->GetActionBarConfigurer()->GetMenuManager().Get());
  }
  platform::MenuHandle NativeBar() { return platform::GetMenu(shell->GetHandle()); }
  // Goes from the command number to the shell's contribution item and from there to its action.
  // The result is null both for an unknown command and for an item that is no action item, so
  // callers comparing two results must rule out null.
  appframework::IAction* ActionOfCommand(uint32_t command) {
    auto* item =
        dynamic_cast<appframework::CActionContributionItem*>(shell->FindContributionItem(command));
    return item != nullptr ? item->GetAction().Get() : nullptr;
  }
  // The menu is recognised by its marker id inside the native bar, not by its position or label.
  // The menu and position found are required by the call and dropped here.
  bool AccessibilityPopupShown() {
    platform::MenuHandle menu = platform::kNoMenu;
    int32_t position = -1;
    return sgctls::FindMenuItemById(NativeBar(), kAccessibilityMenuMarker, menu, position);
  }

  sgutil::TMngPointer<CTestWorkbenchAdvisor> advisor;
  sgutil::TMngPointer<appframework::IWorkbenchWindow> window;
  // This pointer and the next are borrowed from the open window and are null before Open and after
  // Close.
  appframework::ext::win32::CWin32Shell* shell = nullptr;
  CTestActionBarAdvisor* bars = nullptr;
};

TEST_F(WorkbenchWindowFrameMenus, TheMenuBarHoldsTheApplicationsMenusAndTheUsersCommands) {
  ASSERT_NO_FATAL_FAILURE(Open());
  appframework::CMenuManager& bar = MenuBarManager();
  EXPECT_EQ(Ids(bar), (std::vector<std::u16string>{u"library", u"edit", u"view", u"search",
                                                   u"sg.ui.ureappframework.favorites.favoritesMenu",
                                                   u"help"}));
  // Help, About, then the user's commands of PERSONAL (ALL_USERS has none).
  const auto help = bar.Find(u"help").DynamicCast<appframework::CMenuManager>();
  ASSERT_NE(help.Get(), nullptr);
  // The two separators in a row before u1 are the parser's leading one and the "sep" line of the
  // example file.
  EXPECT_EQ(Ids(*help),
            (std::vector<std::u16string>{u"SorrelgateLibrary.help", u"-",
                                         u"SorrelgateLibrary.about", u"-", u"-", u"u1", u"u2"}));
  const platform::MenuHandle native = NativeBar();
  ASSERT_EQ(platform::GetMenuItemCount(native), 6);
  // A run of separators shows as one.
  EXPECT_EQ(Entries(platform::GetSubMenu(native, 5)),
            (std::vector<std::u16string>{u"Sorrelgate Library &Hilfe\tF1", u"-",
                                         u"Sorrelgate Library &Info...", u"-", u"Mark", u"Web"}));
  // The native entries keep their labels and run the advisor's actions.
  EXPECT_EQ(platform::GetMenuString(native, 0), u"&Bibliothek");
  struct SRow {
    uint32_t command;
    int row;
  };
  // Each pair names a native command and the number of the advisor's action it has to run. The
  // comparison is by address, so an equal but separate action would fail.
  for (const SRow& row : {SRow{30038, 27}, SRow{30029, 26}, SRow{33100, 2}, SRow{57665, 34},
                          SRow{30004, 6}, SRow{33105, 15}, SRow{33109, 41}, SRow{33110, 21},
                          SRow{33114, 20}, SRow{33117, 25}, SRow{33118, 31}, SRow{30042, 32}}) {
    SCOPED_TRACE(row.command);
    // Without this check an unknown command and a missing row would both be null and compare as
    // equal.
    ASSERT_NE(bars->GetRowAction(row.row).Get(), nullptr);
    EXPECT_EQ(ActionOfCommand(row.command), bars->GetRowAction(row.row).Get());
  }
  // Every row is made; those placed in no menu are still the window's.
  for (int row = 1; row <= 58; ++row) {
    SCOPED_TRACE(row);
    // Fatal because the next line reads through the pointer.
    ASSERT_NE(bars->GetRowAction(row).Get(), nullptr);
    EXPECT_FALSE(bars->GetRowAction(row)->GetId().empty());
  }
  EXPECT_EQ(bars->GetRowAction(44)->GetText(), u"Sorrelgate Library &Info...");
  EXPECT_NE(bars->GetActionBarConfigurer()->GetStatusLineManager()->Find(u"Synchronize").Get(),
            nullptr);
  // With neither preference turned on the menu is absent, and the frame keeps the main shortcut
  // table; the two change together.
  EXPECT_FALSE(AccessibilityPopupShown());
  EXPECT_EQ(GetFrameAcceleratorTable(shell->GetHandle()), kMainAcceleratorTable);
}

TEST_F(WorkbenchWindowFrameMenus, TheAccessibilityMenuFollowsThePreferencesWithItsShortcuts) {
  // Set before the window opens, so this covers the menu being there from the start; the later
  // switches cover changes on an open window.
  CApplicationPreferencesFacade::GetInstance()->SetAccessibilityEnabled(true);
  ASSERT_NO_FATAL_FAILURE(Open());
  appframework::CMenuManager& bar = MenuBarManager();
  EXPECT_EQ(Ids(bar)[5], u"accessibility");
  EXPECT_EQ(Ids(bar)[6], u"help");
  // Six menus plus Accessibility, which goes in at position 5 and moves Help from 5 to 6. The
  // native bar must agree with the manager's order checked above.
  ASSERT_EQ(platform::GetMenuItemCount(NativeBar()), 7);
  EXPECT_EQ(platform::GetMenuString(NativeBar(), 5), u"&Barrierefreiheit");
  EXPECT_EQ(platform::GetMenuString(NativeBar(), 6), u"&Hilfe");
  EXPECT_EQ(GetFrameAcceleratorTable(shell->GetHandle()), kAccessibilityAcceleratorTable);
  // Without the audio-file feature its entry and the separator after it
  // are gone; the entries stay paired with the proxies.
  const platform::MenuHandle popup = platform::GetSubMenu(NativeBar(), 5);
  // The audio-file feature adds one entry and one separator, which makes the 17 that the test with
  // the feature expects.
  EXPECT_EQ(platform::GetMenuItemCount(popup), 15);
  platform::MenuHandle found = platform::kNoMenu;
  int32_t position = -1;
  EXPECT_FALSE(
      sgctls::FindMenuItemById(NativeBar(), kReadSelectionToAudioFileCommand, found, position));
  // Commands from different places in the menu are checked, because entries are matched to actions
  // and a missing entry could shift the ones behind it.
  EXPECT_EQ(ActionOfCommand(32879), bars->GetRowAction(49).Get());
  EXPECT_EQ(ActionOfCommand(32886), bars->GetRowAction(55).Get());
  EXPECT_EQ(ActionOfCommand(32890), bars->GetRowAction(48).Get());
  // The flags are control, shift and alt in that order. Strg+Umschalt+A yields the menu's marker,
  // and the same key without shift yields 0, meaning the table has no such shortcut.
  EXPECT_EQ(FindAccessibilityAcceleratorCommand('A', true, true, false), kAccessibilityMenuMarker);
  EXPECT_EQ(FindAccessibilityAcceleratorCommand('A', true, false, false), 0u);

  // Turning the switch off on an open window has to undo all of it: the native pop-up, the
  // manager's item and the shortcut table.
  CApplicationPreferencesFacade::GetInstance()->SetAccessibilityEnabled(false);
  EXPECT_FALSE(AccessibilityPopupShown());
  EXPECT_EQ(platform::GetMenuItemCount(NativeBar()), 6);
  EXPECT_EQ(bar.Find(u"accessibility").Get(), nullptr);
  EXPECT_EQ(GetFrameAcceleratorTable(shell->GetHandle()), kMainAcceleratorTable);
  // Reading aloud alone brings it back, and taking it away again hides it.
  ApplicationStore()->SetValue(u"ReadAloudActivated", true);
  EXPECT_TRUE(AccessibilityPopupShown());
  ApplicationStore()->SetValue(u"ReadAloudActivated", false);
  EXPECT_FALSE(AccessibilityPopupShown());
  // The editor runner the change of the switch posted runs on a window
  // without editors.
  Pump();
}

// The key a menu entry shows after its tab ("Strg+Umschalt+P"): the
// virtual key and modifiers; none for a key the test does not spell.
struct SShownKey {
  uint32_t key = 0;
  bool control = false;
  bool shift = false;
  bool alt = false;
};
// Takes the modifiers off one by one and leaves the key: "Strg+Umschalt+P" sets control and shift
// and ends with "P". An entry without a tab shows no key and gives no value.
std::optional<SShownKey> ShownKey(const std::u16string& entry) {
  const std::size_t tab = entry.find(u'\t');
  if (tab == std::u16string::npos) return std::nullopt;
  SShownKey shown;
  std::u16string rest = entry.substr(tab + 1);
  // A plus at the very end is the key itself and not a joint, so "Strg++" loses "Strg+" and leaves
  // "+". That is then refused below as a key not spelled here.
  for (std::size_t plus = rest.find(u'+'); plus != std::u16string::npos && plus + 1 < rest.size();
       plus = rest.find(u'+')) {
    const std::u16string modifier = rest.substr(0, plus);
    if (modifier == u"Strg")
      shown.control = true;
    else if (modifier == u"Umschalt")
      shown.shift = true;
    else if (modifier == u"Alt")
      shown.alt = true;
    else
      return std::nullopt;
    rest.erase(0, plus + 1);
  }
  if (rest.size() == 1 &&
      ((rest[0] >= u'A' && rest[0] <= u'Z') || (rest[0] >= u'0' && rest[0] <= u'9'))) {
    // For capital letters and digits the virtual key code equals the character code.
    shown.key = rest[0];
  } else if (rest.size() >= 2 && rest.size() <= 3 && rest[0] == u'F') {
    // The function keys run on from 0x70 for F1, so "F12" becomes 0x70 + 12 - 1 = 0x7B.
    shown.key = 0x70 + static_cast<uint32_t>(std::stoi(platform::ToUtf8(rest.substr(1)))) - 1;
  } else {
    return std::nullopt;
  }
  return shown;
}

// While the Accessibility menu shows, its keys come before the window's:
// each of them runs the entry that shows it, and none takes a key that
// another entry of the menu bar shows (Strg+Umschalt+P stays Page
// Setup's).
TEST_F(WorkbenchWindowFrameMenus, TheAccessibilityKeysRunTheEntriesThatShowThem) {
  // Applied before Open because the menus are built there; the audio-file entry then takes part in
  // the walk.
  CApplicationFeatures::GetInstance().Apply({{u"readSelectionToAudioFile", u"true"}});
  CApplicationPreferencesFacade::GetInstance()->SetAccessibilityEnabled(true);
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(AccessibilityPopupShown());
  const bool accessible =
      GetFrameAcceleratorTable(shell->GetHandle()) == kAccessibilityAcceleratorTable;
  EXPECT_TRUE(accessible);
  size_t checked = 0;
  // A std::function, so that the lambda can call itself for submenus through its own captured
  // name.
  const std::function<void(platform::MenuHandle)> walk = [&](platform::MenuHandle menu) {
    for (int32_t i = 0; i < platform::GetMenuItemCount(menu); ++i) {
      if (const platform::MenuHandle sub = platform::GetSubMenu(menu, i);
          sub != platform::kNoMenu) {
        walk(sub);
        continue;
      }
      const std::u16string entry = platform::GetMenuString(menu, i);
      const std::optional<SShownKey> shown = ShownKey(entry);
      if (!shown.has_value()) continue;
      SCOPED_TRACE(platform::ToUtf8(entry));
      const uint32_t command =
          FindAccessibilityAcceleratorCommand(shown->key, shown->control, shown->shift, shown->alt);
      // The Accessibility table does not claim this key, so there is no conflict to look for.
      if (command == 0) continue;
      // An entry the menu manager made carries an id of its own: the key
      // then runs the entry's action.
      const uint32_t id = platform::GetMenuItemID(menu, i);
      // Equal numbers are enough; otherwise both numbers must lead to the same action. The null
      // check keeps two numbers without an action from passing as a match.
      EXPECT_TRUE(command == id || (ActionOfCommand(id) != nullptr &&
                                    ActionOfCommand(command) == ActionOfCommand(id)))
          << "the key runs " << command << ", the entry is " << id;
      // Counted so that the test cannot pass by finding no key to compare.
      ++checked;
    }
  };
  walk(NativeBar());
  // The reading entries' keys.
  EXPECT_GE(checked, 7u);
  CApplicationFeatures::GetInstance().ResetForTest();
}

TEST_F(WorkbenchWindowFrameMenus, TheAudioFileFeatureKeepsItsEntryPairedWithItsProxy) {
  CApplicationFeatures::GetInstance().Apply({{u"readSelectionToAudioFile", u"true"}});
  // Reading aloud alone shows the menu at start.
  ApplicationStore()->SetValue(u"ReadAloudActivated", true);
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_TRUE(AccessibilityPopupShown());
  // The 15 entries without the feature, plus the audio-file entry and its separator.
  EXPECT_EQ(platform::GetMenuItemCount(platform::GetSubMenu(NativeBar(), 5)), 17);
  EXPECT_EQ(ActionOfCommand(kReadSelectionToAudioFileCommand), bars->GetRowAction(58).Get());
  // A second entry is compared as well, since a pairing off by one would show here.
  EXPECT_EQ(ActionOfCommand(32884), bars->GetRowAction(53).Get());
  CApplicationFeatures::GetInstance().ResetForTest();
}

TEST_F(WorkbenchWindowFrameMenus, SearchActionsAreCheckedAsTheirValues) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  // The value 3 belongs to none of the three actions, so all of them must be unchecked then.
  for (int32_t value : {0, 1, 2, 3}) {
    SCOPED_TRACE(value);
    facade->SetSpaceCharacter(value);
    // The event is handed over directly, so the test does not depend on how the facade reports the
    // change.
    bars->PropertyChange(appframework::CPropertyChangeEvent(u"SpaceCharacter"));
    EXPECT_EQ(bars->GetRowAction(23)->IsChecked(), value == 0);
    EXPECT_EQ(bars->GetRowAction(24)->IsChecked(), value == 1);
    EXPECT_EQ(bars->GetRowAction(25)->IsChecked(), value == 2);
  }
  for (int32_t value : {0, 1}) {
    facade->SetSearchType(value);
    // The rows run against the values here: 0 checks row 22 and 1 checks row 21.
    bars->PropertyChange(appframework::CPropertyChangeEvent(u"SearchType"));
    EXPECT_EQ(bars->GetRowAction(22)->IsChecked(), value == 0);
    EXPECT_EQ(bars->GetRowAction(21)->IsChecked(), value == 1);
  }
}

TEST_F(WorkbenchWindowFrameMenus, OnceTheWindowIsGoneNoPreferenceChangeReachesItsActions) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Close();
  // The proxies and the advisor listened to this node; under the address
  // sanitizer a listener left behind is a use of freed memory here.
  for (bool on : {true, false, true}) ApplicationStore()->SetValue(u"ReadAloudActivated", on);
  CApplicationPreferencesFacade::GetInstance()->SetAccessibilityEnabled(true);
  CApplicationPreferencesFacade::GetInstance()->SetSpeakingRate(3);
}

TEST_F(WorkbenchWindowFrameMenus, DisposingTheAdvisorDisposesItsActions) {
  // Starts from off, so the proxy begins disabled and turning the value on is a change.
  ApplicationStore()->SetValue(u"ReadAloudActivated", false);
  ASSERT_NO_FATAL_FAILURE(Open());
  // Read Faster's proxy follows reading aloud while it is not disposed.
  const sgutil::TMngPointer<appframework::IAction> faster = bars->GetRowAction(56);
  ASSERT_NE(faster.Get(), nullptr);
  // Shows first that the proxy reacts both ways; otherwise its staying disabled after Dispose
  // would prove nothing.
  ApplicationStore()->SetValue(u"ReadAloudActivated", true);
  ASSERT_TRUE(faster->IsEnabled());
  ApplicationStore()->SetValue(u"ReadAloudActivated", false);
  ASSERT_FALSE(faster->IsEnabled());
  bars->Dispose();
  ApplicationStore()->SetValue(u"ReadAloudActivated", true);
  EXPECT_FALSE(faster->IsEnabled()) << "a disposed proxy still listens";
}

// On the test display: the window with its whole menu bar (accessibility
// on), the Help pop-up with the user's commands, and the about box.
class WorkbenchWindowFrameMenusOnDisplay : public WorkbenchWindowFrameMenus {
 protected:
  void SetUp() override {
    WorkbenchWindowFrameMenus::SetUp();
    // Skipping here leaves out the test body, while TearDown still runs and finds nothing to
    // close.
    if (!display.IsNamed() || !display.Open()) GTEST_SKIP() << "no test display";
  }
  // The frame's hook, with the pop-up's wait for input handed to the test.
  static bool Hook(uint32_t context, platform::WindowHandle window, uint32_t message,
                   platform::WParam wParam, platform::LParam lParam, platform::LResult* result) {
    if (message == sgctls::controls::kWmEnterIdle && whilePopupShows) {
      // Moved out and cleared before the call, so the step runs once, even if further idle
      // messages arrive later or while it is running.
      const auto step = std::move(whilePopupShows);
      whilePopupShows = {};
      // For this message lParam carries the handle of the pop-up's window.
      step(static_cast<platform::WindowHandle>(lParam));
    }
    return CApplicationWorkbenchWindowAdvisor::WindowMessageHook(context, window, message, wParam,
                                                                 lParam, result);
  }
  // Searches the direct children of the frame only and gives null if none of them is a menu bar
  // control.
  sgctls::controls::CMenuBar* MenuBar() {
    for (platform::WindowHandle child = platform::GetWindow(shell->GetHandle(), platform::kGwChild);
         child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
      if (auto* bar = dynamic_cast<sgctls::controls::CMenuBar*>(
              sgctls::controls::CControl::FromHandle(child)))
        return bar;
    }
    return nullptr;
  }
  static inline std::function<void(platform::WindowHandle)> whilePopupShows;
  testsupport::CTestDisplay display;
};

// Shows the about box without a modal loop and looks at it.
class CLookedAtAboutAction : public CAboutAction {
 public:
  using CAboutAction::CAboutAction;
  std::function<void(CAboutDialog&)> look;

 protected:
  // Creates the box without an owner, shows it, lets the test look while it is visible and
  // destroys it, so Run returns without anyone closing the box.
  void ShowDialog(CAboutDialog& dialog) override {
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    platform::ShowWindow(dialog.GetHandle(), platform::kSwShow);
    if (look) look(dialog);
    dialog.DestroyControl();
  }
};

TEST_F(WorkbenchWindowFrameMenusOnDisplay, TheWholeMenuBarHelpWithTheUsersCommandsAndTheAboutBox) {
  CApplicationPreferencesFacade::GetInstance()->SetAccessibilityEnabled(true);
  ASSERT_NO_FATAL_FAILURE(Open());
  // A fixed place and size, set before the window is shown, keep the saved picture comparable
  // between runs.
  platform::MoveWindow(shell->GetHandle(), 0, 0, 900, 600, true);
  platform::ShowWindow(shell->GetHandle(), platform::kSwShow);
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(shell->GetHandle());
  std::printf("saved %s\n",
              testsupport::SaveSurface("workbench-window-whole-menu-bar", shown).c_str());
  sgctls::controls::CMenuBar* bar = MenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetItemCount(), 7);
  // Help is at index 6 because Accessibility sits before it at 5.
  EXPECT_EQ(bar->FindMnemonic(u'h'), 6) << "&Hilfe";

  shell->SetMessageHook(&Hook);
  platform::Image help;
  std::vector<std::u16string> helpEntries;
  // Captures locals by reference, which holds because OpenItem below runs it before the test body
  // ends.
  whilePopupShows = [&](platform::WindowHandle popup) {
    help = testsupport::ReadDisplayedWindowWhenPainted(popup);
    helpEntries = Entries(platform::GetSubMenu(NativeBar(), 6));
    // Posted, not sent: the pop-up's own loop takes the Escape key once this step has returned.
    // Without it OpenItem would go on waiting for input.
    platform::PostMessage(shell->GetHandle(), platform::kWmKeyDown, sgctls::controls::kVkEscape, 0);
  };
  bar->OpenItem(6);
  // The application's own hook goes back before the test uses the window further.
  shell->SetMessageHook(&CApplicationWorkbenchWindowAdvisor::WindowMessageHook);
  // Fails if the step did not run, as the picture is then still empty.
  ASSERT_GT(help.width, 0u) << "the Help pop-up showed";
  std::printf("saved %s\n", testsupport::SaveSurface("workbench-window-help-menu", help).c_str());
  EXPECT_EQ(helpEntries,
            (std::vector<std::u16string>{u"Sorrelgate Library &Hilfe\tF1", u"-",
                                         u"Sorrelgate Library &Info...", u"-", u"Mark", u"Web"}));

  // Made without a provider of research objects, so the library line is expected to show its label
  // with nothing after it.
  CLookedAtAboutAction about(sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>{});
  bool looked = false;
  about.look = [&](CAboutDialog& dialog) {
    looked = true;
    const platform::Image box = testsupport::ReadDisplayedWindowWhenPainted(dialog.GetHandle());
    std::printf("saved %s\n", testsupport::SaveSurface("about-box", box).c_str());
    EXPECT_EQ(platform::GetWindowText(dialog.GetDlgItem(kAboutLibraryLine)),
              u"Research-Bibliothek: ");
    EXPECT_NE(platform::GetWindowText(dialog.GetHandle()).find(u" Info"), std::u16string::npos);
  };
  about.Run();
  // The checks on the box sit in the callback and would be passed over silently if the box were
  // not shown.
  EXPECT_TRUE(looked);
}

// A configurer whose window is not there yet.
class CWindowlessConfigurer : public appframework::IActionBarConfigurer {
 public:
  // The managers are real ones, so what the advisor puts into them can be read back without a
  // window.
  sgutil::TMngPointer<appframework::ICoolBarManager> GetCoolBarManager() override {
    return m_coolBar;
  }
  sgutil::TMngPointer<appframework::IMenuManager> GetMenuManager() override { return m_menuBar; }
  sgutil::TMngPointer<appframework::IStatusLineManager> GetStatusLineManager() override {
    return m_statusLine;
  }
  void RegisterGlobalAction(const sgutil::TMngPointer<appframework::IAction>&) override {}
  // The null pointer is what tells the advisor that there is no window.
  sgutil::TMngPointer<appframework::IWorkbenchWindowConfigurer> GetWindowConfigurer() override {
    return {};
  }

 private:
  sgutil::TMngPointer<appframework::ICoolBarManager> m_coolBar{new appframework::CCoolBarManager()};
  sgutil::TMngPointer<appframework::IMenuManager> m_menuBar{new appframework::CMenuManager()};
  sgutil::TMngPointer<appframework::IStatusLineManager> m_statusLine{
      new appframework::CStatusLineManager()};
};

using ActionBarAdvisorWithoutWindow = apptest::FacadeTest;

TEST_F(ActionBarAdvisorWithoutWindow, MenusAreFilledAndTheAccessibilityMenuWaitsForTheWindow) {
  CApplicationPreferencesFacade::GetInstance()->SetAccessibilityEnabled(true);
  const sgutil::TMngPointer<appframework::IActionBarConfigurer> configurer(
      new CWindowlessConfigurer());
  {
    CTestActionBarAdvisor::files = {{u"PERSONAL", kPersonal}};
    // Lives in this inner block so that it is gone before the pending work below is dispatched.
    CTestActionBarAdvisor advisor(configurer, {});
    // The cool bar is not asked for, so only the proxies, the menu bar and the status line are
    // filled.
    advisor.FillActionBars(appframework::kFillProxy | appframework::kFillMenuBar |
                           appframework::kFillStatusLine);
    // The preference is on, yet there is no native bar to put the menu in, so the call reports
    // failure and the list below has no "accessibility".
    EXPECT_FALSE(advisor.ShowAccessibilityMenu(true));
    const auto* bar = dynamic_cast<appframework::CMenuManager*>(configurer->GetMenuManager().Get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Ids(*bar),
              (std::vector<std::u16string>{u"library", u"edit", u"view", u"search", u"help"}));
    advisor.Dispose();
  }
  // The show posted for later finds no advisor.
  appframework::CDisplay::GetDefault()->DispatchPending();
  // A listener that outlived the advisor would be called by this change.
  ApplicationStore()->SetValue(u"ReadAloudActivated", true);
}

}  // namespace
}  // namespace applicationactionbaradvisor_test
