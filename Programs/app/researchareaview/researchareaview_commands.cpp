// The research area view's commands: the actions that carry them out while
// the view is the active part, the states those actions follow (focus,
// selection, group, document), the search of the active browser's
// selection, and the text commands themselves: copy with and without
// caption, select all, find and find next, and the selected text other
// programs ask for.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/applicationdisplaysettings.h"
#include "app/researchareaview/researchareaview.h"
#include "app/shell/applicationids.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/nativewindow/imenumanager.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/widgets/display.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/export/dataproviders.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/windows/screen.h"
#include "platform/windows/waitcursor.h"
#include "platform/windows/window.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditorfind.h"
#include "sggui/nativewindow/win32dataflavor.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/profile.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/threads/thread.h"
#include "ure/collections/ilibrary.h"
#include "ureappframework/actions/researchactionfactory.h"
#include "ureappframework/browser/captioneddataproviders.h"
#include "ureappframework/browser/findindocumentbrowser.h"
#include "ureappframework/content/documentstyleinfofornavigationtext.h"
#include "ureapputil/text/textfunctions.h"

namespace view_commands {

constexpr char16_t kCopySettingsKey[] = u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Copy";
constexpr char16_t kIncludeVisibleMarkup[] = u"Include Visible FENK Markup";
// Every flavour as the presentation shows it.
constexpr fenk::SDataProviderFlags kPresentedFlavors{false, true, false, true,
                                                     false, true, false, true};
// SelectAll compares a document's last code with this one and, when they match, stops the
// selection just before it.
constexpr char16_t kEndCode = 0xFB6A;
constexpr char16_t kFindDialogTemplate[] = u"sg.ui.researchBrowserPlugin.findDialog";
constexpr int32_t kFindComboBox = 1146;
constexpr uint16_t kIdsNothingFound = 32077;
// The group a search of a document's selection prefers, as the editor's.
constexpr int32_t kSearchFromDocumentGroup = 2;

// The machine's value, replaced by the user's when the user has one.
bool ReadIncludeVisibleMarkup() {
  // This is the answer when neither compartment has the key or a readable number under it.
  bool on = false;
  // The order decides who wins: compartment 1 is read last and overwrites what compartment 0 gave.
  // With 1 stored in compartment 0 and 0 in compartment 1 the result is false; with nothing in
  // compartment 1 it stays true.
  for (const int compartment : {0, 1}) {
    try {
      if (!sgutil::CProfile::KeyExists(compartment, kCopySettingsKey)) continue;
      sgutil::CProfile profile(compartment, kCopySettingsKey, 1);
      uint32_t value = 0;
      // A missing value is no error and keeps the answer so far; a number other than 0 counts as
      // on.
      if (profile.GetNumberValue(kIncludeVisibleMarkup, value)) on = value != 0;
    } catch (const sgutil::CException&) {
      // A value that cannot be read leaves the previous answer.
    }
  }
  return on;
}

// Holds the one copy of the setting that IncludeVisibleMarkupInCopies fills and ForgetCopySettings
// empties. An empty optional means "not read yet", which a plain bool could not tell from "off".
std::optional<bool>& KeptIncludeVisibleMarkup() {
  static std::optional<bool> kept;
  return kept;
}

// The high bit of the key state says that the key is down. The low bit is only the toggle state,
// so testing the whole value against zero would report Shift at the wrong times.
bool ShiftHeld() { return (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0; }

// Renders every flavour first, then replaces the clipboard's content with
// them: a provider that throws leaves the clipboard as it was.
void PutOnClipboard(sggui::IFlavoredDataProvider& provider) {
  std::vector<sggui::IDataFlavor*> flavors;
  provider.GetFlavors(flavors);
  std::vector<std::pair<sggui::IDataFlavor*, std::vector<uint8_t>>> blocks;
  for (sggui::IDataFlavor* flavor : flavors) {
    const int32_t size = provider.GetDataSize(*flavor);
    // A flavour that reports no data is left out, which also keeps a negative size from becoming a
    // huge buffer in the cast below.
    if (size <= 0) continue;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const int32_t written = provider.GetData(*flavor, bytes.data(), static_cast<uint32_t>(size));
    if (written <= 0) continue;
    // The provider may write less than it announced, and only the written part may reach the
    // clipboard. With a size of 100 and 60 bytes written the block is cut to 60; the minimum keeps
    // a larger return value from growing it with zeros.
    bytes.resize(static_cast<size_t>(std::min(written, size)));
    blocks.emplace_back(flavor, std::move(bytes));
  }
  // This also runs when no flavour gave a block, so a provider without data still replaces the old
  // content with nothing.
  sggui::win32::ClearClipboard();
  // The blocks go out in the order in which the provider listed its flavours.
  for (const auto& [flavor, bytes] : blocks) {
    sggui::win32::SetClipboardDataForFlavor(*flavor, bytes.data(),
                                            static_cast<uint32_t>(bytes.size()));
  }
}

// The id of a standard workbench command, as its factory names it.
std::u16string WorkbenchId(const char16_t* id) {
  const appframework::CActionFactory* factory = appframework::CActionFactory::Find(id);
  // When no factory is known under the name, the name itself serves as the id, so the caller gets
  // a usable key either way.
  return factory != nullptr ? factory->GetId() : std::u16string(id);
}

// The browser's selection in text order, inside its document; false when
// it is empty or there is no document.
bool OrderedSelection(CNavigationBrowser& browser, int32_t& start, int32_t& end) {
  // This return leaves start and end untouched, so callers set them beforehand and use them only
  // after a true result.
  if (!browser.IsDocumentOpen() || browser.GetDocument() == nullptr) return false;
  int32_t anchor = 0;
  int32_t caret = 0;
  browser.GetView()->GetSelection(anchor, caret);
  // The length is unsigned and is capped before the cast. A length above INT32_MAX would otherwise
  // turn negative, and std::clamp needs an upper bound that is not below its lower one.
  const int32_t length =
      static_cast<int32_t>(std::min<uint32_t>(browser.GetDocument()->GetTextLength(), INT32_MAX));
  // The anchor may lie behind the caret, and both may lie outside the text. With anchor 40, caret
  // 10 and length 30 the result is 10 to 30; with -1 for both ends it is 0 to 0.
  start = std::clamp(std::min(anchor, caret), 0, length);
  end = std::clamp(std::max(anchor, caret), 0, length);
  // A selection wholly behind the end of the text collapses to length and length, and so counts as
  // empty too.
  return end > start;
}

bool HasSelection(CNavigationBrowser& browser) {
  int32_t start = 0;
  int32_t end = 0;
  return OrderedSelection(browser, start, end);
}

// Style information without styles of its own: the navigation text style
// over it hands out its defaults (a library without theme).
class CNoStyles : public fenk::CDocumentStyleInfoImpl {
 protected:
  void LoadStyles(std::vector<fenk::CDocumentStyle>&, std::vector<int32_t>&) override {}
};

}  // namespace view_commands

using namespace view_commands;

// --- the actions ---

class CResearchAreaView::CCommandAction : public appframework::CAction {
 public:
  explicit CCommandAction(CResearchAreaView* view) : m_view(view) {}

 protected:
  // The view owns the action and outlives it.
  CResearchAreaView* m_view;
};

// Each use defines one nested action class whose Run calls a single method of the view. The class
// name must already be declared in CResearchAreaView, as only a declared nested class can be
// defined outside. Run does not look at the enabled state: Copy, CopyWithCaption, SelectAll and
// Find test their conditions again themselves.
#define SG_VIEW_COMMAND(Name, Call)                                                \
  class CResearchAreaView::Name final : public CResearchAreaView::CCommandAction { \
   public:                                                                         \
    using CCommandAction::CCommandAction;                                          \
    void Run() override { m_view->Call(); }                                        \
  };
SG_VIEW_COMMAND(CCopyAction, Copy)
SG_VIEW_COMMAND(CCopyWithCaptionAction, CopyWithCaption)
SG_VIEW_COMMAND(CSelectAllAction, SelectAll)
SG_VIEW_COMMAND(CFindAction, Find)
SG_VIEW_COMMAND(CPrintAction, Print)
SG_VIEW_COMMAND(CPrintDirectAction, PrintDirect)
SG_VIEW_COMMAND(CPrintPreviewAction, PrintPreview)
SG_VIEW_COMMAND(CPageSetupAction, PageSetup)
SG_VIEW_COMMAND(CReadFromCursorAction, ReadFromCursor)
SG_VIEW_COMMAND(CReadLinkAction, ReadLink)
SG_VIEW_COMMAND(COpenAndReadLinkAction, OpenAndReadLink)
SG_VIEW_COMMAND(CReadLinksInParagraphAction, ReadLinksInParagraph)
SG_VIEW_COMMAND(CReadSelectionAction, ReadSelection)
SG_VIEW_COMMAND(CReadSelectionToAudioFileAction, ReadSelectionToAudioFile)
SG_VIEW_COMMAND(CSkipToNextItemAction, SkipToNextItem)
SG_VIEW_COMMAND(CRewindToPreviousItemAction, RewindToPreviousItem)
SG_VIEW_COMMAND(CStopAction, StopReading)
SG_VIEW_COMMAND(CDescribeFocusItemAction, DescribeFocusItem)
SG_VIEW_COMMAND(CDescribeSelectionAction, DescribeSelection)
#undef SG_VIEW_COMMAND

class CResearchAreaView::CTextSizeAction final : public CResearchAreaView::CCommandAction {
 public:
  // The index counts from 0 for the largest size to 4 for the smallest, the same scale on which
  // UpdateActionStates compares m_navigationTextSize to set the check mark.
  CTextSizeAction(CResearchAreaView* view, int32_t index) : CCommandAction(view), m_index(index) {}
  void Run() override { m_view->SetTextSize(m_index); }

 private:
  int32_t m_index;
};

// Searches the research area for the active browser's selection, after
// the current message; nothing once the view is gone.
class CResearchAreaView::CSearchRunner final : public sgutil::CThread {
 public:
  explicit CSearchRunner(const std::shared_ptr<CResearchAreaView*>& view)
      : sgutil::CThread(1), m_view(view) {}
  uint32_t Run() override {
    // Two things can have happened while the runner waited: the last shared pointer is gone, so
    // the lock fails, or the pointer it holds was set to null. Either way the view must not be
    // touched.
    const std::shared_ptr<CResearchAreaView*> alive = m_view.lock();
    if (alive == nullptr || *alive == nullptr) return 0;
    CResearchAreaView& view = **alive;
    // The browser and its selection are looked up when the search runs, not when the command was
    // chosen, so a change in between is what gets searched.
    CNavigationBrowser* browser = view.GetActiveBrowser();
    if (browser == nullptr || !browser->IsDocumentOpen() || browser->GetModel() == nullptr)
      return 0;
    fenk::IBrowserDocument* document = browser->GetModel()->GetBrowserDocument();
    if (document == nullptr) return 0;
    // A view reports -1 for an end it has not: one end gives the empty
    // range there, none gives nothing.
    int32_t anchor = -1;
    int32_t caret = -1;
    browser->GetView()->GetSelection(anchor, caret);
    if (anchor < 0 && caret < 0) return 0;
    // With anchor -1 and caret 12 both ends become 12, and the search receives the empty range 12
    // to 12.
    if (anchor < 0) anchor = caret;
    if (caret < 0) caret = anchor;
    view.SearchDocumentSelection(*document, browser->GetIndex(), std::min(anchor, caret),
                                 std::max(anchor, caret), kSearchFromDocumentGroup);
    return 0;
  }

 private:
  // A weak pointer, so that a runner still waiting in the queue does not keep the view's marker
  // alive and can notice that it is gone.
  std::weak_ptr<CResearchAreaView*> m_view;
};

class CResearchAreaView::CSearchAction final : public CResearchAreaView::CCommandAction {
 public:
  using CCommandAction::CCommandAction;
  void Run() override {
    // Run only queues the work and returns; CSearchRunner makes the checks for browser, document
    // and selection later, when its turn comes.
    appframework::CDisplay::GetDefault()->RunLater(
        sgutil::TMngPointer<sgutil::CThread>(new CSearchRunner(m_view->m_alive)));
  }
};

void CResearchAreaView::CreateActions() {
  // The actions are made once. A second call keeps the existing objects, which action bars may
  // already have as handlers.
  if (!m_commandActions.empty()) return;
  using Action = sgutil::TMngPointer<appframework::CAction>;
  // The position in this vector is the ECommand value: GetCommandAction, RegisterActionHandlers
  // and UpdateActionStates index it with the enum. A new command needs the same place here, in the
  // enum and in the list of ids. These nine fill places 0 to 8.
  m_commandActions = {
      Action(new CCopyAction(this)),         Action(new CCopyWithCaptionAction(this)),
      Action(new CSelectAllAction(this)),    Action(new CFindAction(this)),
      Action(new CPrintAction(this)),        Action(new CPrintDirectAction(this)),
      Action(new CPrintPreviewAction(this)), Action(new CPageSetupAction(this)),
      Action(new CSearchAction(this))};
  // The five text sizes take places 9 to 13, largest first, and must stay together because
  // UpdateActionStates loops over them as one range.
  for (int32_t index = 0; index < 5; ++index)
    m_commandActions.push_back(Action(new CTextSizeAction(this, index)));
  for (const Action& action :
       {Action(new CReadFromCursorAction(this)), Action(new CReadLinkAction(this)),
        Action(new COpenAndReadLinkAction(this)), Action(new CReadLinksInParagraphAction(this)),
        Action(new CReadSelectionAction(this)), Action(new CReadSelectionToAudioFileAction(this)),
        Action(new CSkipToNextItemAction(this)), Action(new CRewindToPreviousItemAction(this)),
        Action(new CStopAction(this)), Action(new CDescribeFocusItemAction(this)),
        Action(new CDescribeSelectionAction(this))}) {
    // The eleven reading commands take places 14 to 24, which makes 9 + 5 + 11 = 25 actions. The
    // methods that need the whole set compare the size with kCommandCount before they index it.
    m_commandActions.push_back(action);
  }
}

sgutil::TMngPointer<appframework::CAction> CResearchAreaView::GetCommandAction(
    ECommand command) const {
  // The negative test comes first because the cast would turn -1 into a very large index. Before
  // CreateActions has run the vector is empty, and the caller gets an empty pointer.
  if (command < 0 || static_cast<size_t>(command) >= m_commandActions.size()) return {};
  return m_commandActions[static_cast<size_t>(command)];
}

void CResearchAreaView::RegisterActionHandlers() {
  // CreateActions has to run before this; with an incomplete set nothing is registered and the
  // action bars stay as they are.
  if (m_commandActions.size() != kCommandCount) return;
  const auto site = GetViewSite();
  const auto bars = site.Get() != nullptr ? site->GetActionBars()
                                          : sgutil::TMngPointer<appframework::IActionBars>();
  if (bars.Get() == nullptr) return;
  namespace reading = ureappframework::accessibility;
  // The ids stand in ECommand order, parallel to m_commandActions. Swapping two entries would
  // compile and bind a menu command to the wrong action.
  const std::u16string ids[kCommandCount] = {
      WorkbenchId(u"copy"), ureappframework::kCopyWithCaptionFactory->GetId(),
      WorkbenchId(u"selectAll"), WorkbenchId(u"find"), WorkbenchId(u"print"),
      // Print Direct is only on the browsers' tool bar.
      std::u16string(), ureappframework::kPrintPreviewFactory->GetId(),
      ureappframework::kPageSetupFactory->GetId(), kCmdSearch,
      ureappframework::kLargestTextSizeFactory->GetId(),
      ureappframework::kLargerTextSizeFactory->GetId(),
      ureappframework::kMediumTextSizeFactory->GetId(),
      ureappframework::kSmallerTextSizeFactory->GetId(),
      ureappframework::kSmallestTextSizeFactory->GetId(), reading::kReadFromCursorFactory->GetId(),
      reading::kReadLinkFactory->GetId(), reading::kOpenAndReadLinkFactory->GetId(),
      reading::kReadLinksInParagraphFactory->GetId(), reading::kReadSelectionFactory->GetId(),
      reading::kReadSelectionToAudioFileFactory->GetId(), reading::kSkipToNextItemFactory->GetId(),
      reading::kRewindToPreviousItemFactory->GetId(), reading::kStopReadingFactory->GetId(),
      reading::kDescribeFocusItemFactory->GetId(), reading::kDescribeSelectionFactory->GetId()};
  for (int32_t command = 0; command < kCommandCount; ++command) {
    // An empty id marks a command without a global handler; its action can still be fetched
    // through GetCommandAction.
    if (ids[command].empty()) continue;
    bars->SetGlobalActionHandler(ids[command], m_commandActions[static_cast<size_t>(command)]);
  }
  // The bars are updated once, after the whole set of handlers is in place.
  bars->UpdateActionBars();
}

// --- states ---

bool CResearchAreaView::FocusInside(platform::WindowHandle window) const {
  const platform::WindowHandle focus = platform::GetFocus();
  // Both handles are tested against kNoWindow first. Otherwise a window not yet created and a
  // missing focus would compare equal, and the answer would be true with neither of them there.
  return window != platform::kNoWindow && focus != platform::kNoWindow &&
         (focus == window || platform::IsChild(window, focus));
}

void CResearchAreaView::UpdateActiveEditorMenu() {
  const auto site = GetSite();
  // The way to the menu leads from the site over page, editor, editor site and action bars. Each
  // link can be missing, for instance with no editor open, and the later steps then stay empty
  // until the menu test ends it.
  appframework::IWorkbenchPage* page = site.Get() != nullptr ? site->GetPage() : nullptr;
  if (page == nullptr) return;
  const auto editor = page->GetActiveEditor();
  const auto editorSite = editor.Get() != nullptr
                              ? editor->GetEditorSite()
                              : sgutil::TMngPointer<appframework::IEditorSite>();
  const auto bars = editorSite.Get() != nullptr ? editorSite->GetActionBars()
                                                : sgutil::TMngPointer<appframework::IActionBars2>();
  const auto menu = bars.Get() != nullptr ? bars->GetMenuManager()
                                          : sgutil::TMngPointer<appframework::IMenuManager>();
  if (menu.Get() != nullptr)
    static_cast<appframework::IContributionManager*>(menu.Get())->Update(true);
}

void CResearchAreaView::UpdateActionStates() {
  // The enum values index the vector below, so nothing is done until CreateActions has filled it
  // completely.
  if (m_commandActions.size() != kCommandCount) return;
  const auto enable = [this](ECommand command, bool enabled) {
    m_commandActions[static_cast<size_t>(command)]->SetEnabled(enabled);
  };
  const int32_t group = m_currentGroup;
  const bool resultGroup = group >= 1 && group <= 3;
  // The current group can lie outside the browsers' range. The pointer is then null, and the
  // commands that depend on the group's browser are turned off.
  CNavigationBrowser* groupBrowser =
      group >= 0 && group <= kAllPublications ? &m_browsers[group] : nullptr;
  // Visibility matters for the first and the last group, where a list can take the browser's
  // place. Groups 1 to 3 are not asked for it below.
  const bool browserShown = groupBrowser != nullptr && IsVisible(*groupBrowser);
  const bool focused = platform::GetFocus() != platform::kNoWindow;
  const bool inSearchBar = FocusInside(m_searchBar.GetHandle());

  // Copy: the search bar's selection, a tool bar's number field, else the
  // group's browser (or the publication list's find edit).
  bool copy = false;
  // The focus in the search bar decides alone: without anything to copy there, Copy is off even if
  // the browser has a selection.
  if (focused && inSearchBar) {
    copy = m_searchBar.CanCopy();
  } else if (focused) {
    copy = m_listToolBar.HasEditSelection() || m_browserToolBar.HasEditSelection();
    if (!copy && groupBrowser != nullptr) {
      if (resultGroup) {
        copy = HasSelection(*groupBrowser);
      } else if (group == 0) {
        copy = browserShown && HasSelection(*groupBrowser);
      } else {
        // Reached for the publications group only, since groups 0 to 3 are handled above. Either
        // the visible browser's selection or the list's own text is enough.
        copy = (browserShown && HasSelection(*groupBrowser)) || m_publicationList.CanCopy();
      }
    }
  }
  enable(kCopyCommand, copy);
  // Shares Copy's state, but CopyWithCaption works from the browser's selection alone and returns
  // without effect when there is none.
  enable(kCopyWithCaptionCommand, copy);

  // Select All.
  bool selectAll = false;
  if (focused && inSearchBar) {
    selectAll = m_searchBar.CanSelectAll();
  } else if (focused && groupBrowser != nullptr) {
    if (resultGroup) {
      selectAll = groupBrowser->IsDocumentOpen();
    } else if (group == 0) {
      selectAll = browserShown && groupBrowser->IsDocumentOpen();
    } else {
      // What is on show decides: the browser needs an open document, the list needs text in its
      // find edit. SelectAll makes the same choice through CopyBrowser.
      selectAll =
          browserShown ? groupBrowser->IsDocumentOpen() : m_publicationList.FindEditHasText();
    }
  }
  enable(kSelectAllCommand, selectAll);

  // The group's browser shows a document.
  const bool document =
      groupBrowser != nullptr && groupBrowser->IsDocumentOpen() && (resultGroup || browserShown);
  enable(kFindCommand, CanFind());
  // The four print commands need both a document on show and a default printer; the printer is
  // asked for only once the document is there.
  const bool print =
      document && CApplicationDisplaySettings::GetInstance().IsDefaultPrinterAvailable();
  for (const ECommand command :
       {kPrintCommand, kPrintDirectCommand, kPrintPreviewCommand, kPageSetupCommand}) {
    enable(command, print);
  }
  CNavigationBrowser* active = GetActiveBrowser();
  // Search goes by the active browser, as CSearchRunner does, and not by the browser of the
  // current group used for printing and text size.
  enable(kSearchCommand, active != nullptr && active->IsDocumentOpen());
  // The loop relies on the five text size commands having consecutive enum values from largest to
  // smallest.
  for (int32_t size = kLargestTextSizeCommand; size <= kSmallestTextSizeCommand; ++size) {
    enable(static_cast<ECommand>(size), document);
  }
  enable(kReadFromCursorCommand, true);
  for (const ECommand command :
       {kReadLinkCommand, kOpenAndReadLinkCommand, kReadLinksInParagraphCommand,
        kSkipToNextItemCommand, kRewindToPreviousItemCommand}) {
    enable(command, active != nullptr);
  }
  enable(kStopReadingCommand, true);
  // The result documents' selections are read; the lists of groups 0 and
  // 4 are described instead.
  const bool reading = resultGroup && HasSelection(*groupBrowser);
  // In the line above, resultGroup is tested first and means group 1 to 3, so groupBrowser is set
  // when it is dereferenced.
  enable(kReadSelectionCommand, reading);
  enable(kReadSelectionToAudioFileCommand, reading);

  // The tool bar in use shows the states of its buttons.
  int32_t toolBar = kBrowserToolBarId;
  if (group == 0) {
    // While group 0 shows its list instead of the browser, search type 1 brings up the most
    // occurrence tool bar and other types the list tool bar.
    if (!browserShown) toolBar = m_searchTypeInUse == 1 ? kMostOccurrenceToolBarId : kListToolBarId;
  } else if (group == kAllPublications && !browserShown) {
    toolBar = kListToolBarId;
  }
  if (appframework::CToolBarManager* manager = GetNavigationToolBarManager(toolBar);
      manager != nullptr) {
    manager->Update(true);
  }
  // At most one size is checked. With m_navigationTextSize at 2 that is the medium one; a value
  // outside 0 to 4 clears all five marks.
  for (int32_t size = 0; size < 5; ++size) {
    m_commandActions[static_cast<size_t>(kLargestTextSizeCommand + size)]->SetChecked(
        size == m_navigationTextSize);
  }
  UpdateActiveEditorMenu();
}

void CResearchAreaView::CommandsFollowChange() {
  // The watch is renewed here because a browser's view drops the listener with its next document.
  // While the view is not listening only the states are refreshed.
  if (m_listening) m_browserSelectionWatch.Watch();
  UpdateActionStates();
}

// The browsers must still exist when the watch is destroyed, since Forget walks through them.
// Without the removal their views would keep a pointer to a dead listener.
CResearchAreaView::CBrowserSelectionWatch::~CBrowserSelectionWatch() { Forget(); }

void CResearchAreaView::CBrowserSelectionWatch::Watch() {
  for (CNavigationBrowser& browser : m_view->m_browsers) {
    // A browser without a window is passed over; the next Watch picks it up once it has one.
    if (browser.GetHandle() == platform::kNoWindow) continue;
    // Once per view: the browser's view keeps it until its next document.
    browser.GetView()->RemoveSelectionChangedListener(this);
    browser.GetView()->AddSelectionChangedListener(this);
  }
}

// Unlike Watch, this does not ask for a window, so a browser whose window has gone in the meantime
// is released as well.
void CResearchAreaView::CBrowserSelectionWatch::Forget() {
  for (CNavigationBrowser& browser : m_view->m_browsers)
    browser.GetView()->RemoveSelectionChangedListener(this);
}

void CResearchAreaView::CBrowserSelectionWatch::SelectionChanged() { m_view->UpdateActionStates(); }

bool CResearchAreaView::CanFind() {
  // Either a browser is on show, which needs an open document and the focus inside it, or the
  // publication list is, which needs the focus and an open publication. Find and FindNext split
  // along the same line, so the three must be changed together.
  if (m_currentGroup != kAllPublications || IsVisible(m_browsers[kAllPublications])) {
    CNavigationBrowser* active = GetActiveBrowser();
    return active != nullptr && active->IsDocumentOpen() && FocusInside(active->GetHandle());
  }
  return FocusInside(m_publicationList.GetHandle()) && m_publicationList.IsInPublication();
}

// --- small operations for the application ---

sgutil::TMngPointer<appframework::ITextSelection> CResearchAreaView::AsTextSelection(
    const sgutil::TMngPointer<appframework::ISelection>& selection) {
  if (selection.Get() == nullptr) return {};
  return selection.DynamicCast<appframework::ITextSelection>();
}

int32_t CResearchAreaView::GetSelectedGroupKey() { return m_groups.GetSelectedGroupKey(); }

void CResearchAreaView::ActivateAndFocusMostOccurrenceToolBar() {
  // Only a search of type 1 in group 0 that found something has this tool bar to offer, matching
  // the choice of tool bar in UpdateActionStates.
  if (!m_listening || m_currentGroup != 0 || m_searchTypeInUse != 1 || !m_searchFoundHits) return;
  const auto site = GetSite();
  // The part is activated before the categories get the focus, so that a focus set by the
  // activation does not end up replacing theirs.
  if (site.Get() != nullptr && site->GetPage() != nullptr) site->GetPage()->Activate(this);
  m_mostOccurrenceToolBar.FocusCategories();
}

uint16_t CResearchAreaView::LibraryLanguage() {
  if (m_researchObjects == nullptr) return 0;
  // A library that cannot be had is no reason to fail here: the callers use the language only to
  // convert or show text, and 0 stands for none known.
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    return library != nullptr ? library->GetLanguage() : 0;
  } catch (const sgutil::CException&) {
    return 0;
  }
}

fenk::CFENKString CResearchAreaView::GetSelectedText() {
  // With the focus in the search bar its whole text is handed out, whatever part of it is
  // selected.
  if (FocusInside(m_searchBar.GetHandle())) {
    return fenk::WStringToFENK(m_searchBar.GetSearchText(), LibraryLanguage(), 1);
  }
  CNavigationBrowser* active = GetActiveBrowser();
  if (active == nullptr || !active->IsDocumentOpen() || !FocusInside(active->GetHandle()))
    return {};
  fenk::IBrowserModel* model = active->GetModel();
  fenk::IBrowserDocument* document = model != nullptr ? model->GetBrowserDocument() : nullptr;
  if (document == nullptr) return {};
  int32_t anchor = 0;
  int32_t caret = 0;
  active->GetView()->GetSelection(anchor, caret);
  const uint32_t length = ureapputil::GetTextEnd(*document);
  // Ends are ordered, raised to 0 and cut at the text's end. With anchor 30, caret 10 and a text
  // end of 20 this gives 10 to 20, which is five codes.
  const uint32_t first =
      std::min<uint32_t>(static_cast<uint32_t>(std::max(0, std::min(anchor, caret))), length);
  const uint32_t last =
      std::min<uint32_t>(static_cast<uint32_t>(std::max(0, std::max(anchor, caret))), length);
  // A bare caret has no selected text, so the word at its place is given instead.
  if (first == last) return ureapputil::GetWordAt(*document, first);
  // Places count bytes, two a code.
  std::u16string codes((last - first) / 2, u'\0');
  // ReadText returns how many codes it delivered. Cutting the string to that number removes zeros
  // left over from a short read.
  codes.resize(document->ReadText(codes.data(), static_cast<uint32_t>(codes.size()), first));
  // This is the plain copy presentation regardless of the markup setting, so other programs get
  // the text without the codes it hides, even when copies include markup.
  fenk::CCopyTextPresentation copy;
  fenk::CFENKString text;
  for (const char16_t code : codes) {
    if (copy.IsVisible(code)) text += code;
  }
  return text;
}

// --- copy ---

bool CResearchAreaView::IncludeVisibleMarkupInCopies() {
  std::optional<bool>& kept = KeptIncludeVisibleMarkup();
  // The registry is read at the first copy only. Later copies use the kept answer until
  // ForgetCopySettings empties it, so a change in the registry shows no earlier.
  if (!kept.has_value()) kept = ReadIncludeVisibleMarkup();
  return *kept;
}

void CResearchAreaView::ForgetCopySettings() { KeptIncludeVisibleMarkup().reset(); }

namespace view_commands {

// Copy and CopyWithCaption both take their presentation from here, which makes the markup setting
// act alike on the two.
sgutil::TMngPointer<fenk::ITextPresentation> MakeCopyPresentation() {
  if (CResearchAreaView::IncludeVisibleMarkupInCopies()) {
    return sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation());
  }
  return sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CCopyTextPresentation());
}

}  // namespace view_commands

CNavigationBrowser* CResearchAreaView::CopyBrowser() {
  if (m_currentGroup < 0 || m_currentGroup > kAllPublications) return nullptr;
  CNavigationBrowser& browser = m_browsers[m_currentGroup];
  // Groups 0 and kAllPublications may show a list in place of their browser. Null then tells Copy
  // and SelectAll that the browser's content is not what the user sees.
  if ((m_currentGroup == 0 || m_currentGroup == kAllPublications) && !IsVisible(browser))
    return nullptr;
  return &browser;
}

sgutil::TMngPointer<fenk::IDocumentStyleInfo> CResearchAreaView::CopyStyles(bool allPublications) {
  // There are two slots because the styles are built differently for the publications and for the
  // other groups. Each is made at first use and then reused, so a changed library theme takes
  // effect only once its slot has been emptied.
  sgutil::TMngPointer<fenk::IDocumentStyleInfo>& kept = m_copyStyles[allPublications ? 1 : 0];
  if (kept == nullptr) {
    sgutil::TMngPointer<fenk::IDocumentStyleInfo> theme = GetLibraryDocumentStyles();
    if (theme == nullptr) theme.Reset(new CNoStyles());
    // The result documents are tighter than the library's reading styles.
    kept.Reset(new ureappframework::CDocumentStyleInfoForNavigationText(theme, !allPublications));
  }
  return kept;
}

void CResearchAreaView::CaptionHolders(
    int32_t group, sgutil::TMngPointer<ure::IDocumentIndex>& index,
    sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier>& captions) {
  // Both results are cleared first, so an unknown group leaves them empty and not with what the
  // caller passed in.
  index.Reset();
  captions.Reset();
  if (group < 0 || group > kAllPublications) return;
  CNavigationBrowser& browser = m_browsers[group];
  // Each document finds its captions with its own index.
  if (group == kReferencesGroup && browser.GetDocument() != nullptr &&
      browser.GetDocument().Get() == m_referencesHolders.document.Get()) {
    // These holders count only while the browser still shows the very document they were made for,
    // compared by pointer. Captions from another document would describe the wrong places.
    index = m_referencesHolders.index;
    captions = m_referencesHolders.captions;
  } else if (group == kTopicsGroup && browser.GetDocument() != nullptr &&
             browser.GetDocument().Get() == m_topicsHolders.document.Get()) {
    index = m_topicsHolders.index;
    captions = m_topicsHolders.captions;
  } else if (group < kAllPublications) {
    // The references and topics groups also arrive here when their browser shows another document
    // than their holders.
    index = m_documentHolders[group].index;
    captions = m_documentHolders[group].captions;
  }
  // The browser's own index is the last resort, and the usual one for the publications group. The
  // captions have no such substitute and may stay null.
  if (index == nullptr) index = browser.GetIndex();
}

void CResearchAreaView::Copy() {
  // The sources are tried from the smallest field outwards: search bar, tool bar edits, then
  // browser or list. The first one with something selected takes the command.
  if (m_searchBar.CanCopy()) {
    m_searchBar.Copy();
    return;
  }
  for (CPublicationNavigationToolBar* toolBar : {&m_listToolBar, &m_browserToolBar}) {
    if (toolBar->HasEditSelection()) {
      toolBar->CopyEditSelection();
      return;
    }
  }
  // Shift turns Copy into Copy with Caption. The test comes after the edit fields, so their text
  // is copied plainly with Shift held as well.
  if (ShiftHeld()) {
    CopyWithCaption();
    return;
  }
  CNavigationBrowser* browser = CopyBrowser();
  // In the publications group the list steps in when the browser is hidden or has nothing
  // selected. It returns even if the list has nothing to copy, leaving the clipboard alone.
  if (m_currentGroup == kAllPublications && (browser == nullptr || !HasSelection(*browser))) {
    if (m_publicationList.CanCopy()) m_publicationList.Copy();
    return;
  }
  int32_t start = 0;
  int32_t end = 0;
  // A true result also proves that a document is open, so the one fetched below can be
  // dereferenced.
  if (browser == nullptr || !OrderedSelection(*browser, start, end)) return;
  const platform::CWaitCursor wait;
  // The provider is given references, so these two local pointers keep document and styles alive
  // until PutOnClipboard has rendered them.
  const sgutil::TMngPointer<fenk::IDocument> document = browser->GetDocument();
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles =
      CopyStyles(m_currentGroup == kAllPublications);
  fenk::CDefaultFENKDataProvider provider(*document, *styles, static_cast<uint32_t>(start),
                                          static_cast<uint32_t>(end), MakeCopyPresentation(),
                                          kPresentedFlavors);
  PutOnClipboard(provider);
}

void CResearchAreaView::CopyWithCaption() {
  CNavigationBrowser* browser = CopyBrowser();
  int32_t start = 0;
  int32_t end = 0;
  // There is no way round to the edit fields or the list here: a caption needs a place in a
  // document.
  if (browser == nullptr || !OrderedSelection(*browser, start, end)) return;
  const platform::CWaitCursor wait;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> captions;
  CaptionHolders(m_currentGroup, index, captions);
  // Without a supplier the caption is empty and the text is still copied. Start and end are the
  // ordered, clamped places from OrderedSelection.
  const fenk::CFENKString caption =
      captions != nullptr ? captions->GetCaption(start, end) : fenk::CFENKString();
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  sgutil::TMngPointer<ure::ILibrary> library;
  // Without research objects both stay null and are passed on like that.
  if (m_researchObjects != nullptr) {
    bible = m_researchObjects->GetPreferredBible();
    library = m_researchObjects->GetLibrary();
  }
  ureappframework::CSGLCaptionedDataProvider provider(
      browser->GetDocument(), index, CopyStyles(m_currentGroup == kAllPublications), bible, library,
      start, end, caption, static_cast<uint32_t>(m_citationFormatFlags), MakeCopyPresentation(),
      kPresentedFlavors);
  PutOnClipboard(provider);
}

// --- select all and find ---

void CResearchAreaView::SelectAll() {
  if (m_searchBar.CanSelectAll()) {
    m_searchBar.SelectAll();
    UpdateActionStates();
    return;
  }
  CNavigationBrowser* browser = CopyBrowser();
  // In this group a null browser means that the list is on show, so the command goes to the text
  // of its find edit.
  if (m_currentGroup == kAllPublications && browser == nullptr) {
    if (m_publicationList.FindEditHasText()) {
      m_publicationList.SelectAllFindText();
      UpdateActionStates();
    }
    return;
  }
  if (browser == nullptr || !browser->IsDocumentOpen() || browser->GetModel() == nullptr) return;
  fenk::IBrowserDocument* document = browser->GetModel()->GetBrowserDocument();
  if (document == nullptr) return;
  const uint32_t start = document->GetStartPosition();
  // The end is never taken below the start, so an empty document gives an empty range rather than
  // a reversed one.
  uint32_t end = std::max(start, document->GetEndPosition());
  // The end code of a generated document is no part of the text. A
  // document shorter than one code has no place before its end to look at.
  if (end >= start + 2) {
    char16_t code = 0;
    // A code is two bytes, so in a document from 0 to 10 the last one is read at 8. If it is the
    // end code the selection becomes 0 to 8; if nothing could be read the end stays at 10.
    if (document->ReadText(&code, 1, end - 2) == 1 && code == kEndCode) end -= 2;
  }
  browser->GetView()->SetSelection(static_cast<int32_t>(start), static_cast<int32_t>(end), false,
                                   false);
  UpdateActionStates();
}

void CResearchAreaView::Find() {
  if (!CanFind()) return;
  if (m_currentGroup == kAllPublications && !IsVisible(m_browsers[kAllPublications])) {
    m_publicationList.ShowFindBar(true, true);
    UpdateActionStates();
    return;
  }
  CNavigationBrowser* browser = GetActiveBrowser();
  if (browser == nullptr) return;
  const fenk::CFENKString initial = ureappframework::GetFindTextFromSelection(*browser);
  // Only the result 1 goes on to search. On any other the focus and the selection are left as the
  // dialog leaves them.
  if (researchbrowserplugin::GetEditorFindDialog().DoModal(
          kFindDialogTemplate, kFindComboBox, initial, LibraryLanguage(), CompositeWindow()) != 1) {
    return;
  }
  // FindNext starts with CanFind, which wants the focus inside the browser. Without this line the
  // focus could still be elsewhere after the dialog, and the search would end silently.
  platform::SetFocus(browser->GetHandle());
  FindNext(true);
}

void CResearchAreaView::FindNext(bool forward) {
  if (!CanFind()) return;
  if (m_currentGroup == kAllPublications && !IsVisible(m_browsers[kAllPublications])) {
    m_publicationList.GoToNextOrPreviousMatch(forward);
    return;
  }
  CNavigationBrowser* browser = GetActiveBrowser();
  researchbrowserplugin::IEditorFindDialog& dialog = researchbrowserplugin::GetEditorFindDialog();
  // Pattern and text come from the shared dialog object, so Find Next can repeat the last search
  // without opening the dialog. If both are empty there is nothing to repeat.
  const fenk::CFENKString pattern = dialog.GetSearchPattern();
  const fenk::CFENKString text = dialog.GetSearchText();
  if (browser == nullptr || (pattern.empty() && text.empty())) return;
  // The pattern is what is searched for when there is one; the plain text is used only in its
  // absence.
  if (ureappframework::FindInDocumentBrowser(pattern.empty() ? text : pattern, *browser, forward))
    return;
  // The built-in text is used when the resource cannot be loaded. It carries the same placeholder,
  // so the replacement below works on both.
  std::u16string message = sgutil::LoadApplicationString(kIdsNothingFound)
                               .value_or(u"\"%s\" kann nicht gefunden werden");
  // The message prefers the text over the pattern, the reverse of the search, so the user sees
  // what was entered rather than its search form.
  const std::u16string shown =
      fenk::FENKToUnicode(text.empty() ? pattern : text, LibraryLanguage(), 1);
  // Only the first placeholder is replaced, and 2 is its length. In the built-in text it stands at
  // position 1, after the quotation mark; a message without one is shown unchanged.
  if (const size_t at = message.find(u"%s"); at != std::u16string::npos)
    message.replace(at, 2, shown);
  dialog.ShowNothingFound(CompositeWindow(), message);
}
