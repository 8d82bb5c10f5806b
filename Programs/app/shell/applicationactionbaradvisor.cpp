/*
 * Makes the commands of a workbench window, arranges them in its menus and keeps the accessibility
 * menu in step with the preferences. MakeActions stores each command under a row number, and the
 * menu code fetches commands by that number, so it has to run before FillMenuBar for the entries
 * to appear. The accessibility menu exists twice, as a native pop-up and as a contribution item,
 * and is switched together with the frame's accelerator table. Preference listeners and a call
 * posted to the display lead back to the same switch. Dispose ends the listening, and a registry
 * of living advisors guards the posted call.
 */
#include "app/shell/applicationactionbaradvisor.h"

#include <cstdio>
#include <map>
#include <utility>

#include "app/navigation/navigationactions.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/preferences/optionsaction.h"
#include "app/readaloud/readaloudactions.h"
#include "app/search/searchoptionactions.h"
#include "app/search/wordlistdlg.h"
#include "app/shell/aboutaction.h"
#include "app/shell/activeworkbenchpage.h"
#include "app/shell/applicationactionfactory.h"
#include "app/shell/applicationids.h"
#include "app/shell/applicationplugin.h"
#include "app/shell/applicationworkbenchadvisor.h"
#include "app/shell/shelluseraction.h"
#include "app/startup/applicationfeatures.h"
#include "app/synchronization/synchronizeaction.h"
#include "app/synchronization/synchronizecontributionitem.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "platform/system/utf.h"
#include "platform/windows/menu.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controlutilities.h"
#include "sgctls/menuresource.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/exception.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/text/utfconvert.h"
#include "ure/collections/ilibrary.h"
#include "ureappframework/actions/researchactionfactory.h"
#include "ureappframework/extraction/extractfromclipboardaction.h"
#include "ureappframework/favorites/favoritesactions.h"
#include "ureappframework/favorites/favoritesmenu.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace {

using appframework::ContributionItemPtr;
using appframework::IAction;
using ActionPtr = sgutil::TMngPointer<IAction>;
using MenuPtr = sgutil::TMngPointer<appframework::CMenuManager>;

// Compared with the second field of the user action lines, and passed on to the actions made from
// them.
constexpr char16_t kApplicationName[] = u"sglib";
constexpr char16_t kUserActionsPath[] = u"USER_ACTIONS";
constexpr uint32_t kOpenRead = 33;
// 1u << 20 is 1,048,576 bytes; ReadUserActions treats a longer entry as absent.
constexpr uint32_t kMaxUserActionsBytes = 1u << 20;
constexpr char16_t kHelpMenuId[] = u"help";
constexpr char16_t kAccessibilityMenuId[] = u"accessibility";

// Rows of the action table in slot order: 1 … 44, then 49, 50, 45, 51,
// 52, 58, 46, 56, 57, 53, 54, 55, 47, 48. A row's slot is its index here.
constexpr int kSlotRows[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                             16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                             31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 49,
                             50, 45, 51, 52, 58, 46, 56, 57, 53, 54, 55, 47, 48};

// Rows up to 44 sit at their number less one; the later ones are out of order: row 49 is in slot
// 44, row 45 in slot 46 and row 48 in slot 57. A number outside the table gives -1, which callers
// must check before indexing.
int SlotOfRow(int row) {
  for (int slot = 0; slot < static_cast<int>(std::size(kSlotRows)); ++slot) {
    if (kSlotRows[slot] == row) return slot;
  }
  return -1;
}

// Holds only the frames whose table is not the main one; a frame that is missing here uses the
// main table.
std::map<platform::WindowHandle, uint16_t>& FrameTables() {
  static std::map<platform::WindowHandle, uint16_t> tables;
  return tables;
}

// Single bits, so that they combine: Control with Shift is 1 | 2 = 3.
constexpr uint8_t kControl = 1, kShift = 2, kAlt = 4;
struct SAccelerator {
  uint32_t key;
  uint8_t modifiers;
  uint32_t command;
};
// Table 31201's own keys, over those of table 31206. Strg+Umschalt+P
// stays Page Setup's, as its menu entry and tool tip say in either mode:
// Read Links In Paragraph is reached through its menu entry.
constexpr SAccelerator kAccessibilityAccelerators[] = {
    {'A', kControl | kShift, 32879}, {'L', kControl | kShift, 32880},
    {'H', kControl | kShift, 32883}, {'Q', kControl | kShift, 30000},
    {'N', kControl | kShift, 32884}, {'B', kControl | kShift, 32885},
    {'X', kControl | kShift, 32886},
};

ActionPtr FromResearchFactory(ureappframework::CResearchActionFactory* factory,
                              appframework::IWorkbenchWindow* window) {
  return factory->Create(window);
}

// The ids are written into MakeActions, so an unknown one is a programming error and throws
// instead of leaving a gap in the menus.
ActionPtr FromAccessibilityFactory(const char16_t* id, appframework::IWorkbenchWindow* window) {
  auto* factory = ureappframework::accessibility::FindResearchAccessibilityActionFactory(id);
  if (factory == nullptr)
    SG_THROW(sgutil::CLogicException, std::u16string(u"No action factory ") + id);
  return factory->Create(window);
}

ActionPtr FromWorkbenchFactory(const char16_t* id, appframework::IWorkbenchWindow* window) {
  appframework::CActionFactory* factory = appframework::CActionFactory::Find(id);
  if (factory == nullptr)
    SG_THROW(sgutil::CLogicException, std::u16string(u"No action factory ") + id);
  return factory->Create(window);
}

// The workbench's own reference to the window: the Home action holds it
// weakly. Empty when the workbench does not answer this window.
sgutil::TMngPointer<appframework::IWorkbenchWindow> ManagedWindow(
    appframework::IWorkbenchWindow* window) {
  if (window == nullptr || window->GetWorkbench() == nullptr) return {};
  auto active = window->GetWorkbench()->GetActiveWorkbenchWindow();
  // Comparing the pointers makes sure that the Home action is never tied to another window that
  // happens to be active.
  return active.Get() == window ? active : sgutil::TMngPointer<appframework::IWorkbenchWindow>();
}

// Advisors alive, by serial: a call posted for later finds its advisor
// only while it lives.
std::map<uint32_t, CApplicationActionBarAdvisor*>& LiveAdvisors() {
  // The map does not own the advisors. The constructor enters each one and the destructor takes it
  // out, so every pointer found here is to an advisor whose destructor has not finished.
  static std::map<uint32_t, CApplicationActionBarAdvisor*> advisors;
  return advisors;
}
// Serials count up and are not handed back, so a late call cannot mistake a new advisor at the
// same address for the one that posted it.
uint32_t g_nextSerial = 1;

// Carries the advisor's serial, not its pointer, because the window may be closed before the
// display gets round to running it.
class CShowAccessibilityMenuRunner : public sgutil::CThread {
 public:
  explicit CShowAccessibilityMenuRunner(uint32_t serial) : sgutil::CThread(1), m_serial(serial) {}
  uint32_t Run() override {
    // An advisor that is gone is simply not found, and the call does nothing.
    const auto found = LiveAdvisors().find(m_serial);
    if (found != LiveAdvisors().end()) found->second->FollowAccessibilityPreferences();
    return 0;
  }

 private:
  uint32_t m_serial;
};

ContributionItemPtr Separator() { return ContributionItemPtr(new appframework::CSeparator()); }

MenuPtr NewMenu(const char16_t* text, const char16_t* id, bool flag) {
  MenuPtr menu(new appframework::CMenuManager(text, id));
  menu->SetFlag(flag);
  // A flagged menu keeps the native pop-up's entries and refreshes them in
  // place; the others are built from their items.
  menu->SetMenuBound(flag);
  return menu;
}

// Removes spaces only. Tabs separate fields and a carriage return is handled by the parser, so
// neither may be swallowed here.
std::string_view TrimSpaces(std::string_view token) {
  while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
  while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
  return token;
}

// Every frame child is repainted: the menu bar reads the menu anew.
void RedrawMenuBar(platform::WindowHandle frame) {
  for (platform::WindowHandle child = platform::GetWindow(frame, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    platform::InvalidateRect(child, nullptr, true);
  }
}

}  // namespace

uint16_t GetFrameAcceleratorTable(platform::WindowHandle frame) {
  const auto found = FrameTables().find(frame);
  return found == FrameTables().end() ? kMainAcceleratorTable : found->second;
}

// Choosing the main table removes the frame's entry, which keeps FrameTables to the exceptions.
// Nothing here removes a frame that still has another table when its window goes.
void LoadFrameAcceleratorTable(platform::WindowHandle frame, uint16_t table) {
  if (table == kMainAcceleratorTable) {
    FrameTables().erase(frame);
  } else {
    FrameTables()[frame] = table;
  }
}

uint32_t FindAccessibilityAcceleratorCommand(uint32_t virtualKey, bool control, bool shift,
                                             bool alt) {
  // The modifiers must match exactly, not merely be included: Control+Shift+A makes 3 and finds
  // command 32879, while the same keys with Alt make 7 and find nothing. The answer 0 means "no
  // command".
  const uint8_t modifiers =
      static_cast<uint8_t>((control ? kControl : 0) | (shift ? kShift : 0) | (alt ? kAlt : 0));
  for (const SAccelerator& accelerator : kAccessibilityAccelerators) {
    if (accelerator.key == virtualKey && accelerator.modifiers == modifiers)
      return accelerator.command;
  }
  return 0;
}

// Empty tokens are kept, also at the end: "a,b," split at commas gives "a", "b" and "". An empty
// text gives no tokens at all. The parser's field counts rest on both.
std::vector<std::string> SplitText(std::string_view text, char separator, bool trim) {
  std::vector<std::string> tokens;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != separator) continue;
    const std::string_view token = text.substr(start, i - start);
    tokens.emplace_back(trim ? TrimSpaces(token) : token);
    start = i + 1;
  }
  // The last token has no separator behind it and is added here. When the text ends in a
  // separator, start equals the size and substr gives an empty token.
  if (!text.empty()) {
    const std::string_view token = text.substr(start);
    tokens.emplace_back(trim ? TrimSpaces(token) : token);
  }
  return tokens;
}

namespace {
SUserActionLine SeparatorLine() {
  SUserActionLine line;
  line.separator = true;
  return line;
}
}  // namespace

// Turns lines of tab-separated fields into menu entries. The fields are verb, application, id,
// text and target, and for "shell" also parameters. For example "url", "all", "7", "News" and a
// target make an entry with id "7" and text "News"; the application field only decides whether the
// line counts and is not kept.
std::vector<SUserActionLine> ParseUserActions(std::string_view bytes,
                                              const std::u16string& applicationName) {
  std::vector<SUserActionLine> entries;
  const std::vector<std::string> lines = SplitText(bytes, '\n', true);
  if (lines.empty()) return entries;
  // Sets the entries off from what the menu already holds. It is added for any non-empty input,
  // even when no line after it makes an entry.
  entries.push_back(SeparatorLine());
  const std::string name = platform::ToUtf8(applicationName);
  for (std::string line : lines) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // Files with Windows line ends leave a carriage return at the end of each line, which would
    // otherwise become part of the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string> fields = SplitText(line, '\t', true);
    if (fields.empty()) continue;
    // A separator needs no application field, so it shows for every application.
    if (fields[0] == "sep") {
      entries.push_back(SeparatorLine());
      continue;
    }
    // The size is tested first, since fields[1] does not exist on a line with a single field.
    const bool forUs = fields.size() >= 2 && (fields[1] == "all" || fields[1] == name);
    const bool url = fields.size() == 5 && fields[0] == "url" && forUs;
    // The counts are exact. A shell line without parameters still needs the tab after its target:
    // SplitText then yields an empty sixth field. Without that tab there are five fields and the
    // line is skipped.
    const bool shell = fields.size() == 6 && fields[0] == "shell" && forUs;
    if (!url && !shell) continue;
    // A line that is no valid UTF-8 is the user's typing error: it is
    // left out, and the others still make their entries.
    try {
      SUserActionLine entry;
      entry.verb = sgutil::Utf8ToUtf16(std::string_view(fields[0]));
      entry.id = sgutil::Utf8ToUtf16(std::string_view(fields[2]));
      entry.text = sgutil::Utf8ToUtf16(std::string_view(fields[3]));
      entry.target = sgutil::Utf8ToUtf16(std::string_view(fields[4]));
      if (shell) entry.parameters = sgutil::Utf8ToUtf16(std::string_view(fields[5]));
      // Added only after every field has been converted, so a failure half way leaves no partly
      // filled entry.
      entries.push_back(std::move(entry));
    } catch (const sgutil::CFormatException&) {
      // A line that cannot be read makes no entry.
    }
  }
  return entries;
}

// Each advisor gets the next serial in its initializer and is entered in the registry in the body.
// The library is fetched once and kept; the provider may be empty.
CApplicationActionBarAdvisor::CApplicationActionBarAdvisor(
    const sgutil::TMngPointer<appframework::IActionBarConfigurer>& configurer,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider)
    : appframework::CActionBarAdvisor(configurer), m_provider(provider), m_serial(g_nextSerial++) {
  LiveAdvisors()[m_serial] = this;
  if (m_provider.Get() != nullptr) {
    try {
      m_library = m_provider->GetLibrary();
    } catch (const sgutil::CException&) {
      // A window without a library still has its menus.
    }
  }
  if (auto* node = appframework::CInstanceScope().GetNode(kApplicationPluginId); node != nullptr) {
    node->AddPreferenceChangeListener(this);
    // Remembers that the listener was added, so StopListening removes it only in that case.
    m_nodeListener = true;
  }
}

// Dispose returns at once if it has already run, so an explicit call before destruction does no
// harm. The registry entry goes last.
CApplicationActionBarAdvisor::~CApplicationActionBarAdvisor() {
  // Gone without Dispose, the advisor still leaves no listener behind.
  Dispose();
  LiveAdvisors().erase(m_serial);
}

void CApplicationActionBarAdvisor::FollowAccessibilityPreferences() {
  // The preferences are read now and not when the call was posted, so a change in between is
  // respected.
  if (!m_disposed) ShowAccessibilityMenu(AccessibilityMenuWanted());
}

// Null when the configurer, the window's configurer or the window itself is missing; callers check
// for that.
appframework::IWorkbenchWindow* CApplicationActionBarAdvisor::OwnWindow() {
  const auto configurer = GetActionBarConfigurer();
  if (configurer.Get() == nullptr) return nullptr;
  const auto windowConfigurer = configurer->GetWindowConfigurer();
  return windowConfigurer.Get() != nullptr ? windowConfigurer->GetWindow() : nullptr;
}

void CApplicationActionBarAdvisor::FillActionBars(uint32_t flags) {
  // A proxy fill creates no commands, so it keeps the mediator it finds, if there is one.
  if ((flags & appframework::kFillProxy) == 0) {
    const auto& facade = CApplicationPreferencesFacade::GetInstance();
    const std::u16string editorId =
        facade != nullptr ? facade->GetResearchDocumentBrowserEditorId() : std::u16string();
    // A repeated full fill replaces the mediator, and the old one is disposed before its pointer
    // is overwritten.
    if (m_favoritesMediator.Get() != nullptr) m_favoritesMediator->Dispose();
    m_favoritesMediator =
        sgutil::TMngPointer<ureappframework::favorites::win32::CFavoritesMenuMediator>(
            new ureappframework::favorites::win32::CFavoritesMenuMediator(
                OwnWindow(), editorId,
                ureappframework::favorites::win32::SFavoritesCommandIds{30009, 30008, 32999},
                m_provider));
  }
  // Comes after the mediator is in place, because MakeActions and FillMenuBar both look at it and
  // leave out the favorites entries when it is empty.
  appframework::CActionBarAdvisor::FillActionBars(flags);
}

// Stores the action in its row's slot and registers it. A row missing from the slot table is
// dropped without either, so a new row must be entered in kSlotRows and have room in m_rows.
void CApplicationActionBarAdvisor::Make(int row, const ActionPtr& action) {
  const int slot = SlotOfRow(row);
  if (slot < 0) return;
  m_rows[slot] = action;
  Register(action);
}

// Empty both for an unknown row and for a row not made yet; the menu code treats the two alike.
sgutil::TMngPointer<IAction> CApplicationActionBarAdvisor::GetRowAction(int row) const {
  const int slot = SlotOfRow(row);
  return slot < 0 ? ActionPtr() : m_rows[slot];
}

// Creates the commands and files them by row. The numbers are a contract with FillMenuBar,
// ShowAccessibilityMenu and the check mark updates, which find a command by nothing else. A row
// can be moved in a menu freely, but renumbering it here means changing those places as well.
void CApplicationActionBarAdvisor::MakeActions(appframework::IWorkbenchWindow* window) {
  using namespace ureappframework;
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  const std::u16string editorId =
      facade != nullptr ? facade->GetResearchDocumentBrowserEditorId() : std::u16string();
  Make(1, FromResearchFactory(kPageSetupFactory, window));
  Make(2, FromResearchFactory(kPrintPreviewFactory, window));
  Make(3, FromWorkbenchFactory(u"print", window));
  Make(4, FromWorkbenchFactory(u"copy", window));
  Make(5, FromResearchFactory(kCopyWithCaptionFactory, window));
  Make(6, ActionPtr(new CExtractFromClipboardAction(editorId, u"", m_provider)));
  Make(7, FromWorkbenchFactory(u"selectAll", window));
  Make(8, FromWorkbenchFactory(u"find", window));
  Make(9, FromResearchFactory(kFindNextFactory, window));
  Make(10, FromResearchFactory(kFindPreviousFactory, window));
  Make(11, FromResearchFactory(kLargestTextSizeFactory, window));
  Make(12, FromResearchFactory(kLargerTextSizeFactory, window));
  Make(13, FromResearchFactory(kMediumTextSizeFactory, window));
  Make(14, FromResearchFactory(kSmallerTextSizeFactory, window));
  Make(15, FromResearchFactory(kSmallestTextSizeFactory, window));
  Make(16, FromResearchFactory(kSingleColumnFactory, window));
  Make(17, FromResearchFactory(kMultipleColumnsFactory, window));
  Make(18, ActionPtr(new CSearchScopeAction(1)));
  Make(19, ActionPtr(new CSearchScopeAction(3)));
  Make(20, ActionPtr(new CSearchScopeAction(4)));
  // The arguments of rows 21 and 22 are the search types that UpdateSearchTypeChecks compares
  // with: 1 for row 21 and 0 for row 22.
  Make(21, ActionPtr(new CSearchOccurrencesAction(1)));
  Make(22, ActionPtr(new CSearchOccurrencesAction(0)));
  // Rows 23 to 25 carry the modes 0, 1 and 2 in this order. UpdateSpaceCharacterChecks reaches
  // them as 23 plus the mode, so they must stay consecutive.
  Make(23, ActionPtr(new CSpaceCharacterAction(0)));
  Make(24, ActionPtr(new CSpaceCharacterAction(1)));
  Make(25, ActionPtr(new CSpaceCharacterAction(2)));
  // Row 26 has the argument 4 and rows 27 to 30 have 0 to 3. The library menu therefore lists 27
  // to 30 first and 26 last.
  Make(26, ActionPtr(new CPublicationGroupsAction(4)));
  Make(27, ActionPtr(new CPublicationGroupsAction(0)));
  Make(28, ActionPtr(new CPublicationGroupsAction(1)));
  Make(29, ActionPtr(new CPublicationGroupsAction(2)));
  Make(30, ActionPtr(new CPublicationGroupsAction(3)));
  Make(31, ActionPtr(new CClearSearchHistoryAction()));
  Make(32, ActionPtr(new CWordListAction()));
  Make(33, ActionPtr(new COptionsAction(m_provider)));
  Make(34, FromWorkbenchFactory(u"quit", window));
  Make(35, ActionPtr(new CSynchronizeAction()));
  Make(36, FromResearchFactory(kSynchronizeLinkFactory, window));
  Make(37, FromWorkbenchFactory(u"backwardHistory", window));
  Make(38, FromWorkbenchFactory(u"forwardHistory", window));
  Make(39, kHomeActionFactory->Create(ManagedWindow(window)));
  Make(40, ActionPtr(new CGoPreviousAction()));
  Make(41, ActionPtr(new CGoNextAction()));
  const ActionPtr explore(new favorites::CExploreFavoritesAction());
  // The ids are set before Make, which registers the action.
  explore->SetId(kCmdExploreFavorites);
  explore->SetActionDefinitionId(kCmdExploreFavorites);
  Make(42, explore);
  // Without a mediator, as when no full fill came before, there is no command for adding a
  // favorite.
  if (m_favoritesMediator.Get() != nullptr) {
    const auto add = m_favoritesMediator->GetAddFavoriteAction();
    // The mediator keeps the action; the configurer gets a share of it.
    if (const ActionPtr action = add.DynamicCast<IAction>(); action.Get() != nullptr)
      Register(action);
  }
  const ActionPtr help(new CHelpAction());
  Make(43, help);
  // The availability is looked up here once; this class does not enable or disable the command
  // again when the library's data changes.
  help->SetEnabled(IsHelpPublicationAvailable(m_provider));
  Make(44, ActionPtr(new CAboutAction(m_provider)));
  Make(45, FromAccessibilityFactory(u"OpenAndReadLink", window));
  Make(46, FromAccessibilityFactory(u"ReadSelectionToTextFile", window));
  Make(47, FromAccessibilityFactory(u"DescribeFocusItem", window));
  Make(48, FromAccessibilityFactory(u"DescribeSelection", window));
  // The read-aloud commands show through proxies that follow
  // "ReadAloudActivated".
  const auto proxy = [](const ActionPtr& inner) {
    return ActionPtr(new CReadAloudProxyAction(inner));
  };
  Make(49, proxy(FromAccessibilityFactory(u"ReadFromCursor", window)));
  Make(50, proxy(FromAccessibilityFactory(u"ReadLink", window)));
  Make(51, proxy(FromAccessibilityFactory(u"ReadLinksInParagraph", window)));
  Make(52, proxy(FromAccessibilityFactory(u"ReadSelection", window)));
  Make(53, proxy(FromAccessibilityFactory(u"SkipToNextItem", window)));
  Make(54, proxy(FromAccessibilityFactory(u"RewindToPreviousItem", window)));
  Make(55, proxy(FromAccessibilityFactory(u"StopReading", window)));
  Make(56, proxy(ActionPtr(new CReadFasterAction())));
  Make(57, proxy(ActionPtr(new CReadSlowerAction())));
  Make(58, proxy(FromAccessibilityFactory(u"ReadSelectionToAudioFile", window)));
  // Kept outside the row table. The factory may answer empty, and the view menu then leaves out
  // the entry and its separator.
  m_multimedia = FromResearchFactory(kMultimediaFactory, window);
  if (m_multimedia.Get() != nullptr) Register(m_multimedia);
}

// Builds the menus from the rows, in the order they appear on the bar, and ends by setting check
// marks and, if wanted, bringing the accessibility menu. It also starts listening to the
// preferences facade, since the changes reported there concern just these menus.
void CApplicationActionBarAdvisor::FillMenuBar(
    const sgutil::TMngPointer<appframework::IMenuManager>& menuBar) {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  // The flag keeps a second fill from adding the same listener again.
  if (facade != nullptr && !m_facadeListener) {
    facade->AddPropertyChangeListener(this);
    m_facadeListener = true;
  }
  // Attaching a native menu needs the concrete class; for another kind of menu manager nothing is
  // filled.
  auto* bar = dynamic_cast<appframework::CMenuManager*>(menuBar.Get());
  if (bar == nullptr) return;
  appframework::IWorkbenchWindow* window = OwnWindow();
  appframework::ext::win32::CWin32Shell* shell = window != nullptr ? window->GetShell() : nullptr;
  if (shell != nullptr) {
    // The native menu is attached before any pop-up is added, because the flagged menus refresh
    // entries that exist there already.
    const platform::MenuHandle native = platform::GetMenu(shell->GetHandle());
    if (native != platform::kNoMenu) bar->AttachMenu(native);
  }
  const auto row = [this](int number) { return GetRowAction(number); };
  // Rows not made (a proxy fill without MakeActions) leave no entry.
  const auto add = [this](const MenuPtr& menu, int number) {
    // An empty row is skipped without a gap, but the separators around it are still added.
    if (const ActionPtr action = GetRowAction(number); action.Get() != nullptr) menu->Add(action);
  };

  const MenuPtr library = NewMenu(u"&Library", u"library", true);
  // These rows stand for the publication groups 0, 1, 2, 3 and 4 in turn.
  for (int number : {27, 28, 29, 30, 26}) add(library, number);
  library->Add(Separator());
  for (int number : {1, 2, 3}) add(library, number);
  library->Add(Separator());
  add(library, 33);
  library->Add(Separator());
  add(library, 34);
  bar->Add(ContributionItemPtr(library));

  const MenuPtr edit = NewMenu(u"&Edit", u"edit", true);
  add(edit, 4);
  add(edit, 5);
  edit->Add(Separator());
  add(edit, 7);
  edit->Add(Separator());
  add(edit, 8);
  edit->Add(Separator());
  add(edit, 35);
  edit->Add(Separator());
  add(edit, 6);
  bar->Add(ContributionItemPtr(edit));

  const MenuPtr view = NewMenu(u"&View", u"view", true);
  const MenuPtr textSize = NewMenu(u"&Text size", u"textSize", true);
  for (int number : {11, 12, 13, 14, 15}) add(textSize, number);
  view->Add(ContributionItemPtr(textSize));
  view->Add(Separator());
  add(view, 16);
  add(view, 17);
  view->Add(Separator());
  for (int number : {37, 38, 39}) add(view, number);
  view->Add(Separator());
  add(view, 40);
  add(view, 41);
  if (m_multimedia.Get() != nullptr) {
    view->Add(Separator());
    view->Add(m_multimedia);
  }
  bar->Add(ContributionItemPtr(view));

  const MenuPtr search = NewMenu(u"&Search", u"search", true);
  const MenuPtr occurrences =
      NewMenu(u"&Type of Search Occurrences", u"TypeOfSearchOccurrences", true);
  add(occurrences, 21);
  add(occurrences, 22);
  search->Add(ContributionItemPtr(occurrences));
  const MenuPtr scope = NewMenu(u"Search &Scope", u"searchScope", true);
  for (int number : {18, 19, 20}) add(scope, number);
  search->Add(ContributionItemPtr(scope));
  const MenuPtr space = NewMenu(u"Space &Character", u"SpaceCharacter", true);
  for (int number : {23, 24, 25}) add(space, number);
  search->Add(ContributionItemPtr(space));
  search->Add(Separator());
  add(search, 31);
  search->Add(Separator());
  add(search, 32);
  bar->Add(ContributionItemPtr(search));

  if (m_favoritesMediator.Get() != nullptr) {
    // The mediator builds this menu itself and takes the explore command as its fixed entry. Row
    // 42 may be empty when MakeActions has not run.
    const MenuPtr favorites = m_favoritesMediator->GetFavoritesMenu(row(42));
    favorites->SetFlag(true);
    bar->Add(ContributionItemPtr(favorites));
  }

  // Not flagged, so it is built from its items. That lets the user actions, whose number is known
  // only after reading them, appear in it.
  const MenuPtr help = NewMenu(u"&Help", kHelpMenuId, false);
  add(help, 43);
  help->Add(Separator());
  add(help, 44);
  // Entries for all users come before the personal ones. Each non-empty source opens with its own
  // separator.
  FillUserActions(*help, u"ALL_USERS", kApplicationName);
  FillUserActions(*help, u"PERSONAL", kApplicationName);
  bar->Add(ContributionItemPtr(help));

  // The actions were just placed without regard to the stored settings, so the check marks are
  // brought in line once here; later changes arrive through PropertyChange.
  UpdateSearchTypeChecks();
  UpdateSpaceCharacterChecks();
  m_accessibility = facade != nullptr && facade->GetAccessibilityEnabled();
  if (m_accessibility || ReadAloudActivated()) {
    // While the window is still being made it may have no menu bar to put
    // the pop-up in: the display brings the menu once it has.
    if (!ShowAccessibilityMenu(true)) {
      if (appframework::CDisplay* display = appframework::CDisplay::GetDefault();
          display != nullptr) {
        // Only the serial is handed over, so the posted call holds nothing of this window.
        display->RunLater(
            sgutil::TMngPointer<sgutil::CThread>(new CShowAccessibilityMenuRunner(m_serial)));
      }
    }
  }
}

void CApplicationActionBarAdvisor::FillStatusLine(
    const sgutil::TMngPointer<appframework::IStatusLineManager>& statusLine) {
  if (statusLine.Get() == nullptr) return;
  statusLine->Add(
      ContributionItemPtr(new CSynchronizeContributionItem(&ShowSynchronizationOptionsMenu)));
}

// Answers false as long as the plug-in or its preference store does not exist, which can be so
// while the program starts or ends.
bool CApplicationActionBarAdvisor::ReadAloudActivated() {
  CSorrelgateLibraryPlugin* plugin = CSorrelgateLibraryPlugin::GetDefault();
  const auto store = plugin != nullptr ? plugin->GetPreferenceStore()
                                       : sgutil::TMngPointer<appframework::IPreferenceStore>();
  return store.Get() != nullptr && store->GetBoolean(kPrefReadAloudActivated);
}

// Either setting alone is enough. Switching off read-aloud therefore leaves the menu in place
// while accessibility is still enabled, and the other way round.
bool CApplicationActionBarAdvisor::AccessibilityMenuWanted() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  return (facade != nullptr && facade->GetAccessibilityEnabled()) || ReadAloudActivated();
}

// Brings or removes the accessibility menu in the native bar, in the menu manager and in the
// accelerator choice. False means only that the window or its menu bar is not there yet, so the
// caller may try again later; true also covers the case that nothing had to change.
bool CApplicationActionBarAdvisor::ShowAccessibilityMenu(bool show) {
  appframework::IWorkbenchWindow* window = OwnWindow();
  appframework::ext::win32::CWin32Shell* shell = window != nullptr ? window->GetShell() : nullptr;
  if (shell == nullptr) return false;
  const platform::WindowHandle frame = shell->GetHandle();
  const platform::MenuHandle bar = platform::GetMenu(frame);
  if (bar == platform::kNoMenu) return false;
  platform::MenuHandle holder = platform::kNoMenu;
  int32_t position = -1;
  // Whether the menu is shown is read from the native bar itself, by its marker entry, and not
  // from a member that could drift from it. The search also yields the pop-up holding the marker,
  // which the removal below needs.
  const bool present = sgctls::FindMenuItemById(bar, kAccessibilityMenuMarker, holder, position);
  // Makes repeated calls harmless. One preference change may be reported by both the node and the
  // facade, and the second report ends here.
  if (present == show) return true;
  const auto configurer = GetActionBarConfigurer();
  auto* menuBar = dynamic_cast<appframework::CMenuManager*>(configurer->GetMenuManager().Get());
  if (show) {
    // The pop-up comes from a resource of its own, where it is the first entry of a bar; its title
    // has to be read from that bar as well.
    const platform::MenuHandle loaded = sgctls::LoadMenuResource(kAccessibilityMenuResource);
    const platform::MenuHandle popup =
        loaded != platform::kNoMenu ? platform::GetSubMenu(loaded, 0) : platform::kNoMenu;
    if (popup != platform::kNoMenu) {
      const std::u16string text = platform::GetMenuString(loaded, 0);
      // One before the end puts it in front of the last pop-up. On a bar with six entries this is
      // position 5, and the former last one moves to 6.
      const int32_t at = platform::GetMenuItemCount(bar) - 1;
      if (platform::InsertMenu(bar, at, platform::kMfPopup | platform::kMfByPosition,
                               static_cast<uintptr_t>(popup), text)) {
        // The menu bar holds the pop-up now; the loaded menu lets it go.
        platform::RemoveMenu(loaded, 0);
      }
    }
    // The counterpart on the contribution side. It is flagged, so it works on the entries the
    // native pop-up already has, and its order of rows and separators follows that pop-up.
    const MenuPtr accessibility = NewMenu(u"&Accessibility", kAccessibilityMenuId, true);
    const auto add = [this, &accessibility](int number) {
      if (const ActionPtr action = GetRowAction(number); action.Get() != nullptr)
        accessibility->Add(action);
    };
    for (int number : {49, 50, 45, 51, 52}) add(number);
    // The audio file command depends on a feature. When the feature is off, the item is not added
    // and the entry must also leave the native pop-up, or it would stand there without an action.
    if (CApplicationFeatures::GetInstance().IsReadSelectionToAudioFile()) {
      accessibility->Add(Separator());
      add(58);
    } else {
      platform::MenuHandle audioMenu = platform::kNoMenu;
      int32_t audio = -1;
      // Searched from the menu bar, so this works only after the pop-up has been inserted above.
      if (sgctls::FindMenuItemById(bar, kReadSelectionToAudioFileCommand, audioMenu, audio)) {
        // The entry and the separator after it.
        platform::RemoveMenu(audioMenu, audio);
        // The same position is right for the second call: with the entry at 5 and the separator at
        // 6, removing the entry moves the separator up to 5.
        platform::RemoveMenu(audioMenu, audio);
      }
    }
    accessibility->Add(Separator());
    for (int number : {53, 54, 55}) add(number);
    accessibility->Add(Separator());
    add(56);
    add(57);
    accessibility->Add(Separator());
    add(47);
    add(48);
    // Placed before Help, as in the native bar. Without a help item there is no place to insert
    // at, and the item is not added.
    if (menuBar != nullptr && menuBar->Find(kHelpMenuId).Get() != nullptr) {
      menuBar->InsertBefore(kHelpMenuId, ContributionItemPtr(accessibility));
    }
    // Must come after the pop-up was detached above, since destroying a menu destroys the pop-ups
    // still in it. If the insertion failed, the pop-up is still attached and goes with it here.
    if (loaded != platform::kNoMenu) platform::DestroyMenu(loaded);
    // The additional keys apply to this frame only and just as long as its menu is shown.
    LoadFrameAcceleratorTable(frame, kAccessibilityAcceleratorTable);
  } else {
    const int32_t count = platform::GetMenuItemCount(bar);
    for (int32_t i = 0; i < count; ++i) {
      const platform::MenuHandle popup = platform::GetSubMenu(bar, i);
      // The bar is searched for the pop-up that holds the marker, so neither its position nor its
      // title matters.
      if (popup != holder) continue;
      platform::RemoveMenu(bar, i);
      // Removing the entry only detaches the pop-up, so it has to be destroyed separately.
      platform::DestroyMenu(popup);
      // The removal has shifted the later positions and made count too large, so the loop must not
      // go on.
      break;
    }
    if (menuBar != nullptr) menuBar->Remove(std::u16string(kAccessibilityMenuId));
    LoadFrameAcceleratorTable(frame, kMainAcceleratorTable);
  }
  if (menuBar != nullptr) {
    // Marked as changed before the update. The update is called through the menu manager's
    // interface, and the casts name the base class meant.
    menuBar->MarkDirty();
    static_cast<appframework::IContributionManager*>(
        static_cast<appframework::IMenuManager*>(menuBar))
        ->Update(true);
  }
  RedrawMenuBar(frame);
  return true;
}

// Reads the user actions of one location as raw bytes. An empty answer stands alike for no
// session, no such entry, an entry that is empty or too long, and a failed read; only the last is
// reported, on the error output.
std::optional<std::string> CApplicationActionBarAdvisor::ReadUserActions(
    const std::u16string& location) {
  try {
    // Without a session there is nothing to read from.
    sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
    if (!sessions.HasDefaultSession()) return std::nullopt;
    sgutil::CSession* session = sessions.GetDefaultSession();
    sgdas::CRedirector* redirector = session != nullptr ? sgdas::GetRedirector(session) : nullptr;
    if (redirector == nullptr || !redirector->Exists(location, kUserActionsPath))
      return std::nullopt;
    const auto buffer = redirector->CreateStreamBuffer(location, kUserActionsPath, kOpenRead);
    if (buffer.Get() == nullptr) return std::nullopt;
    const uint32_t length = buffer->GetLength();
    // Checked before the buffer is allocated, so that an oversized entry costs no memory.
    if (length == 0 || length > kMaxUserActionsBytes) return std::nullopt;
    std::string bytes(length, '\0');
    buffer->Seek(0, 0);
    // The string is cut to the number of bytes really read, so a short read leaves no zero bytes
    // at the end for the parser.
    bytes.resize(buffer->ReadBytes(bytes.data(), length));
    return bytes;
  } catch (const sgutil::CException& failure) {
    // An entry that cannot be read adds nothing; the window still opens.
    std::fprintf(stderr, "The user actions of %s cannot be read: %s\n",
                 platform::ToUtf8(location).c_str(),
                 platform::ToUtf8(failure.GetMessage()).c_str());
    return std::nullopt;
  }
}

// Appends the entries of one location to the menu in the order of their lines. A location without
// content adds nothing, not even a separator.
void CApplicationActionBarAdvisor::FillUserActions(appframework::CMenuManager& menu,
                                                   const std::u16string& location,
                                                   const std::u16string& applicationName) {
  const std::optional<std::string> bytes = ReadUserActions(location);
  if (!bytes || bytes->empty()) return;
  for (const SUserActionLine& line : ParseUserActions(*bytes, applicationName)) {
    if (line.separator) {
      menu.Add(Separator());
    } else {
      menu.Add(ActionPtr(new CShellUserAction(line.verb, applicationName, line.id, line.text,
                                              line.target, line.parameters)));
    }
  }
}

void CApplicationActionBarAdvisor::UpdateSearchTypeChecks() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  if (facade == nullptr) return;
  // Type 0 checks row 22 and type 1 checks row 21; any other value leaves both unchecked. Rows not
  // made are passed over.
  const int32_t type = facade->GetSearchType();
  if (const ActionPtr categorized = GetRowAction(22); categorized.Get() != nullptr)
    categorized->SetChecked(type == 0);
  if (const ActionPtr most = GetRowAction(21); most.Get() != nullptr) most->SetChecked(type == 1);
}

void CApplicationActionBarAdvisor::UpdateSpaceCharacterChecks() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  if (facade == nullptr) return;
  const int32_t mode = facade->GetSpaceCharacter();
  // All three are set each time, so the former choice loses its mark: mode 1 checks row 24 and
  // clears rows 23 and 25.
  for (int i = 0; i < 3; ++i) {
    if (const ActionPtr action = GetRowAction(23 + i); action.Get() != nullptr)
      action->SetChecked(mode == i);
  }
}

void CApplicationActionBarAdvisor::PreferenceChange(
    const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) {
  // The node reports other preferences of the plug-in too; only the read-aloud switch concerns the
  // menu.
  if (m_disposed || event.GetKey() != kPrefReadAloudActivated) return;
  // The combined state is asked for instead of the event's new value, because accessibility may
  // still want the menu after read-aloud was switched off.
  ShowAccessibilityMenu(AccessibilityMenuWanted());
}

// Sends each facade change to the part it touches: accessibility and read-aloud to the menu,
// search type and space character to their check marks. Other names are ignored, as is everything
// after Dispose.
void CApplicationActionBarAdvisor::PropertyChange(const appframework::CPropertyChangeEvent& event) {
  if (m_disposed) return;
  const std::u16string name = event.GetProperty();
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  if (facade == nullptr) return;
  if (name == kCategoryAccessibility) {
    // The open document and the history stay as they are: documents open
    // in the same editor in either mode, and the user is told that the
    // history is kept.
    m_accessibility = facade->GetAccessibilityEnabled();
    ShowAccessibilityMenu(m_accessibility || ReadAloudActivated());
  } else if (name == kPrefReadAloudActivated) {
    ShowAccessibilityMenu(AccessibilityMenuWanted());
  } else if (name == kPrefSearchType) {
    UpdateSearchTypeChecks();
  } else if (name == kPrefSpaceCharacter) {
    UpdateSpaceCharacterChecks();
  }
}

// Removes the two listeners, each only if it was added. The flags are cleared even when the node
// or the facade no longer exists, so a second call does nothing.
void CApplicationActionBarAdvisor::StopListening() {
  if (m_nodeListener) {
    // Looked up again: the tree the advisor was made in may have been
    // replaced, and the new node never knew the advisor.
    if (auto* node = appframework::CInstanceScope().GetNode(kApplicationPluginId);
        node != nullptr) {
      node->RemovePreferenceChangeListener(this);
    }
    m_nodeListener = false;
  }
  if (m_facadeListener) {
    if (const auto& facade = CApplicationPreferencesFacade::GetInstance(); facade != nullptr) {
      facade->RemovePropertyChangeListener(this);
    }
    m_facadeListener = false;
  }
}

void CApplicationActionBarAdvisor::Dispose() {
  if (m_disposed) return;
  // Set before anything is released, so that a notification arriving during the clean-up is
  // ignored and a nested call returns at once.
  m_disposed = true;
  StopListening();
  // The mediator is disposed explicitly before the reference is dropped, because others may still
  // hold a share of it and dropping ours alone would not end its work.
  if (m_favoritesMediator.Get() != nullptr) m_favoritesMediator->Dispose();
  m_favoritesMediator = {};
  // The read-aloud proxies and the workbench actions stop listening here,
  // before the advisor lets go of them.
  appframework::CActionBarAdvisor::Dispose();
}
