// The document editor's window: its composite, the tool-bar strip over the
// browser, the layout that follows the window, the strip's painting and the
// composite's message hook.

#include <algorithm>
#include <map>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/actions/separator.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/componentorientation.h"
#include "appframework/widgets/locale.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "researchbrowserplugin/editors/editortoolbar.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditorcommands.h"
#include "researchbrowserplugin/editors/viewereditorframe.h"
#include "researchbrowserplugin/navigationhistoryawaretoolbar.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "sgctls/controls/popupmenu.h"
#include "sggui/igraphics.h"
#include "sgutil/core/exception.h"

// Creates the editor's composite, keeps its children placed and answers the messages that reach
// it. CreateComposite makes the window and gives it a layout that calls back into LayOutChildren;
// CompletePartControl then adds the actions, the optional tool bar, the hook and the stored column
// mode. The message hook is a static function, so it finds its editor through a number in a shared
// map. The layout and the map hold plain pointers to the editor, so DisposeComposite has to remove
// both before the editor goes away.
void RegisterResearchBrowserPluginResources();

namespace researchbrowserplugin {

namespace {

constexpr char16_t kLayoutSourceFile[] = u"researchdocumentbrowsereditor";
constexpr char16_t kToolBarResource[] = u"sg_ui_researchBrowserPlugin_toolbar";
constexpr char16_t kToolBarImages[] = u"sg_ui_researchBrowserPlugin_toolbar24";
// Preference key for the column mode: CompletePartControl reads it and SetColumnMode writes it
// back.
constexpr char16_t kMultipleColumns[] = u"MultipleColumns";

// Buttons of the tool bar.
constexpr uint32_t kColumnsButton = 33033;
// The resource's last two buttons are not shown.
constexpr int32_t kShownButtons = 12;

// The editors behind the hook data of their composites.
std::map<uint32_t, CResearchDocumentBrowserEditor*>& HookedEditors() {
  // Keyed by number and not by address, so that a number whose editor has been disposed of finds
  // nothing instead of a dangling pointer.
  static std::map<uint32_t, CResearchDocumentBrowserEditor*> editors;
  return editors;
}
// Starts at 1 because 0 in m_hookContext means that the editor has no hook, which is what
// DisposeComposite tests.
uint32_t g_nextHookContext = 1;

// The result may be null, and both users check it before reading or writing.
sgutil::TMngPointer<appframework::IPreferenceStore> PluginStore() {
  return CResearchBrowserPluginPreferencesUtil::GetInstance().GetPreferenceStore();
}

bool IsToolbarVisible() {
  return CResearchBrowserPluginPreferencesUtil::GetInstance().IsToolbarVisible();
}

}  // namespace

// Gives the composite's size to the editor's placement of its children.
class CResearchDocumentBrowserEditor::CChildCompositeLayout : public appframework::CLayout {
 public:
  explicit CChildCompositeLayout(CResearchDocumentBrowserEditor* editor) : m_editor(editor) {}
  sggui::CSize ComputeSize(appframework::ext::win32::CWin32Composite&, int32_t widthHint,
                           int32_t heightHint, bool) override {
    // A hint of -1 leaves that side open and yields 0, as the composite has no size of its own to
    // ask for: hints of 300 and -1 give 300 by 0.
    return sggui::CSize(widthHint == -1 ? 0 : widthHint, heightHint == -1 ? 0 : heightHint);
  }
  void Layout(appframework::ext::win32::CWin32Composite&, bool flushCache) override {
    // The flag is passed on unchanged, since it decides whether LayOutChildren may skip a size it
    // has already handled.
    m_editor->LayOutChildren(flushCache);
  }

 private:
  CResearchDocumentBrowserEditor* m_editor;
};

appframework::ext::win32::CWin32Composite* CResearchDocumentBrowserEditor::CreateComposite(
    appframework::ext::win32::CWin32Composite* parent) {
  // The editor follows the parent's size.
  SetControl(parent);
  m_composite.Reset(new appframework::ext::win32::CWin32Composite(parent, kCompositeStyle));
  m_composite->SetLayout(
      sgutil::TMngPointer<appframework::CLayout>(new CChildCompositeLayout(this)));
  platform::Rect client{};
  platform::GetClientRect(parent->GetHWND(), client);
  // Kept for Paint, which fills by this size and does not ask the window. The composite gets the
  // same size at once, without a repaint, because its children do not exist yet or are not placed.
  m_clientSize = sggui::CSize(std::max(client.right - client.left, 0),
                              std::max(client.bottom - client.top, 0));
  platform::MoveWindow(m_composite->GetHWND(), 0, 0, m_clientSize.cx, m_clientSize.cy, false);
  return m_composite.Get();
}

// Needs the composite from CreateComposite. The actions come first because CreateToolBar copies
// their pointers into its items, and the layout pass comes last so that it can make room for the
// strip.
void CResearchDocumentBrowserEditor::CompletePartControl() {
  CreateActions();
  // The preference is read here; layout, painting and command handling below go by m_hasToolBar
  // instead of asking for it again.
  m_hasToolBar = IsToolbarVisible();
  if (m_hasToolBar) CreateToolBar();
  // The composite paints its background through the editor.
  m_composite->AddPaintListener(this);
  m_hookContext = g_nextHookContext++;
  // The map entry is in place before the hook is set, so the first hooked message already finds
  // this editor.
  HookedEditors()[m_hookContext] = this;
  m_composite->SetHookData(m_hookContext);
  m_composite->SetMessageHook(&CResearchDocumentBrowserEditor::HandleCompositeMessage);
  const auto store = PluginStore();
  UpdateContentActions();
  // Without a store the editor starts in single-column mode. The call also writes the value it has
  // just read back to the store, which leaves the preference as it was.
  SetColumnMode(store != nullptr && store->GetBoolean(kMultipleColumns));
  // Flushing forces the pass even when the size equals the last one recorded.
  m_composite->Layout(true);
}

// Undoes CompletePartControl and CreateComposite. Every step checks or clears its own member, so a
// second call, or one after a partial set-up, does no harm. The map entry goes first: a message
// that arrives during the rest is then reported as not handled and does not reach a
// half-dismantled editor.
void CResearchDocumentBrowserEditor::DisposeComposite() {
  if (m_hookContext != 0) {
    HookedEditors().erase(m_hookContext);
    m_hookContext = 0;
  }
  if (m_composite != nullptr) {
    m_composite->SetMessageHook(nullptr);
    m_composite->RemovePaintListener(this);
  }
  // The manager works on the tool bar it was made with, so it is disposed of while that tool bar
  // still exists.
  if (m_toolBarManager != nullptr) {
    m_toolBarManager->Dispose();
    m_toolBarManager.Reset();
  }
  m_reBar.reset();
  m_toolBar.reset();
  if (m_composite != nullptr) {
    // The layout keeps the editor: it goes with the composite.
    m_composite->SetLayout({});
    m_composite.Reset();
  }
}

// --- commands and the tool bar ---

void CResearchDocumentBrowserEditor::CreateActions() {
  // Without a site or window, or when a factory is not registered, the history actions stay empty;
  // their places in the tool bar's item list are then empty too. The other actions need only the
  // editor.
  appframework::IWorkbenchWindow* window =
      GetSite() != nullptr ? GetSite()->GetWorkbenchWindow() : nullptr;
  if (window != nullptr) {
    if (auto* back = appframework::CActionFactory::Find(u"backwardHistory"); back != nullptr) {
      m_backAction = back->Create(window);
    }
    if (auto* forward = appframework::CActionFactory::Find(u"forwardHistory"); forward != nullptr) {
      m_forwardAction = forward->Create(window);
    }
  }
  m_homeAction.Reset(new CHomeAction(this));
  m_copyAction.Reset(new CCopyAction(this));
  m_synchronizeAction.Reset(new CSynchronizeAction(this));
  m_singleColumnAction.Reset(new CSingleColumnAction(this));
  m_multipleColumnsAction.Reset(new CMultipleColumnsAction(this));
  m_toggleColumnsAction.Reset(new CToggleColumnsAction(this));
  m_printDirectAction.Reset(new CPrintDirectAction(this));
  CreateCommandTable();
}

void CResearchDocumentBrowserEditor::CreateToolBar() {
  // The history buttons' tips name the places of this editor's own page.
  SEditorToolBar bars = CreateEditorToolBar(
      m_composite->GetHWND(),
      SEditorToolBarSettings{kToolBarResource, kToolBarImages, kShownButtons},
      std::make_unique<CNavigationHistoryAwareToolBar>([this] { return NavigationHistory(); }),
      kLayoutSourceFile, __LINE__);
  m_reBar = std::move(bars.reBar);
  m_toolBar = std::move(bars.toolBar);
  // One item per button: the text-size button's is a separator, so that it
  // never runs an action through the manager.
  const sgutil::TMngPointer<appframework::IAction> items[] = {m_backAction,
                                                              m_forwardAction,
                                                              m_homeAction,
                                                              {},
                                                              m_copyAction,
                                                              {},
                                                              m_printDirectAction,
                                                              {},
                                                              m_toggleColumnsAction,
                                                              {},
                                                              {},
                                                              m_synchronizeAction};
  // The items are matched to buttons by position, so the list must keep kShownButtons entries in
  // the order of the resource's buttons.
  m_toolBarManager = MakeEditorToolBarManager(m_toolBar.get(), items);
}

// Brings the copy and synchronize actions in line with the selection and the document, then has
// the buttons follow.
void CResearchDocumentBrowserEditor::UpdateToolBarCommands() {
  // Both ends stay 0 without a view, which reads as an empty selection and disables copying. The
  // ends are only compared for being different, so a selection made backwards, say from 12 to 5,
  // counts as well.
  int32_t anchor = 0;
  int32_t caret = 0;
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr)
    view->GetSelection(anchor, caret);
  if (m_copyAction != nullptr) m_copyAction->SetEnabled(anchor != caret);
  // The document's number is asked for only when the provider has a document index; otherwise -1
  // stands for none. Synchronizing is refused for 0 as well as for -1.
  const int32_t document =
      m_contentProvider != nullptr && m_contentProvider->GetDocumentIndex() != nullptr
          ? m_contentProvider->GetDocumentId()
          : -1;
  if (m_synchronizeAction != nullptr)
    m_synchronizeAction->SetEnabled(document != -1 && document != 0);
  UpdateToolBarButtons();
}

void CResearchDocumentBrowserEditor::UpdateContentActions() {
  UpdateToolBarCommands();
  UpdateTextSizeActions();
}

void CResearchDocumentBrowserEditor::UpdateToolBarButtons() {
  if (m_hasToolBar && m_toolBarManager != nullptr) m_toolBarManager->Update(true);
}

appframework::IAction* CResearchDocumentBrowserEditor::GetToggleColumnsAction() const {
  return m_toggleColumnsAction.Get();
}

// Applies the mode to the browser, the actions, the button and the preference together, so that
// they cannot drift apart. Each part may be absent and is then passed over.
void CResearchDocumentBrowserEditor::SetColumnMode(bool multiple) {
  if (m_browser != nullptr) GetBrowser()->SetMultiColumn(multiple);
  // Each action is enabled only while the other mode is on, so the mode already in use cannot be
  // chosen again.
  if (m_singleColumnAction != nullptr) m_singleColumnAction->SetEnabled(multiple);
  if (m_multipleColumnsAction != nullptr) m_multipleColumnsAction->SetEnabled(!multiple);
  if (m_hasToolBar && m_toolBar != nullptr) {
    const int32_t index = m_toolBar->CommandToIndex(kColumnsButton);
    if (index >= 0) {
      // The button is read, changed and written back so that only its checked bit moves and the
      // other state bits, such as enabled, survive.
      sgctls::TbButton button = m_toolBar->GetButton(index);
      button.state = static_cast<uint8_t>(multiple ? button.state | sgctls::kTbStateChecked
                                                   : button.state & ~sgctls::kTbStateChecked);
      m_toolBar->SetButton(index, button);
    }
  }
  if (const auto store = PluginStore(); store != nullptr)
    store->SetValue(kMultipleColumns, multiple);
}

void CResearchDocumentBrowserEditor::ShowTextSizeMenu(const platform::Rect& button) {
  if (m_toolBar == nullptr) return;
  // Largest to smallest, the current size checked.
  std::array<appframework::IAction*, kTextSizeCount> sizes{};
  for (int32_t size = 0; size < kTextSizeCount; ++size) sizes[size] = &GetTextSizeAction(size);
  // The button's rectangle is in the tool bar's own coordinates while the menu wants screen ones.
  // A button with left 100 and bottom 26 opens the menu from its lower left corner, (100, 26),
  // converted.
  platform::Point corner{button.left, button.bottom};
  platform::ClientToScreen(m_toolBar->GetHandle(), corner);
  // When the menu call returns false, the keyboard focus is put back on the browser's window.
  if (!TrackTextSizeMenu(sizes, corner, 0, m_composite->GetHWND()) && m_browser != nullptr) {
    platform::SetFocus(GetBrowser()->GetHookedWindow());
  }
}

// --- layout ---

void CResearchDocumentBrowserEditor::Size(const sggui::CSize& size) {
  // The size is stored even before the composite exists and without clamping; only the window move
  // below clamps it.
  m_clientSize = size;
  if (m_composite == nullptr) return;
  // A squeezed pane never gives a window a negative size.
  platform::MoveWindow(m_composite->GetHWND(), 0, 0, std::max(size.cx, 0), std::max(size.cy, 0),
                       true);
}

// Places the strip at the top and the browser in what is left. It returns before recording a size
// when there is no browser yet, so a later pass at the same size is not mistaken for a repeat.
void CResearchDocumentBrowserEditor::LayOutChildren(bool flushCache) {
  if (m_composite == nullptr || m_browser == nullptr) return;
  platform::Rect client{};
  platform::GetClientRect(m_composite->GetHWND(), client);
  const int32_t width = std::max(client.right - client.left, 0);
  const int32_t height = std::max(client.bottom - client.top, 0);
  // Repeated passes at one size would move and repaint the windows for nothing; a flush overrides
  // this, as after a change of margins that leaves the size alone.
  if (!flushCache && width == m_lastLayoutWidth && height == m_lastLayoutHeight) return;

  int32_t top = 0;
  if (m_hasToolBar && m_reBar != nullptr) {
    // The bar starts at m_reBarLeft, which Paint sets to the width of its shadow line, so that the
    // line stays uncovered: with a width of 800 and a line of 1 the bar is 799 wide.
    platform::MoveWindow(m_reBar->GetHandle(), m_reBarLeft, 0, std::max(width - m_reBarLeft, 0),
                         kToolBarStripHeight, true);
    platform::InvalidateRect(m_toolBar->GetHandle(), nullptr, true);
    top = kToolBarStripHeight;
  }
  // Margin 0 lies above the browser, 2 below it and 3 to its right. Without a tool bar, a height
  // of 600 with margins of 10 above and 20 below gives a browser that starts at 10 and is 570
  // high.
  top += m_margins[0];
  // A parent smaller than the strip and the margins leaves the browser
  // empty, never of a negative size.
  const platform::WindowHandle browser = GetBrowser()->GetHookedWindow();
  const int32_t browserWidth = std::max(width - m_margins[3], 0);
  const int32_t browserHeight = std::max(height - m_margins[2] - top, 0);
  const int32_t start = m_contentProvider != nullptr ? m_contentProvider->GetStartPosition() : -1;
  fenk::IBrowserView* view = GetBrowserView();
  // The start position is applied only until m_layoutDone is set; later passes just move the
  // window, so that resizing does not throw the reader back to the start position.
  if (m_layoutDone || start == -1 || view == nullptr) {
    platform::MoveWindow(browser, 0, top, browserWidth, browserHeight, true);
  } else {
    // The window must have its size before the scroll, as what is visible depends on it. Drawing
    // is off in between so that the text does not flash at its old place; the window is then
    // invalidated and painted at once, because nothing was drawn meanwhile.
    view->SetRedraw(false);
    platform::MoveWindow(browser, 0, top, browserWidth, browserHeight, true);
    ScrollToStartPosition(start);
    view->SetRedraw(true);
    platform::InvalidateRect(browser, nullptr, true);
    platform::UpdateWindow(browser);
  }
  if (!m_layoutDone) {
    UpdateStatusTexts(true);
    m_layoutDone = true;
  }
  m_lastLayoutWidth = width;
  m_lastLayoutHeight = height;
}

// Expects a view and a position other than -1, both checked by LayOutChildren. In a text of length
// 500, position 700 shows the end, 500, and position -5 becomes 0.
void CResearchDocumentBrowserEditor::ScrollToStartPosition(int32_t position) {
  fenk::IBrowserView* view = GetBrowserView();
  const int32_t length = GetTextLength();
  if (position > length) {
    view->ShowPosition(length, 3, true);
    return;
  }
  // A position before the text (other than "none") stands for its start.
  position = std::max(position, 0);
  const int32_t firstVisible = view->GetFirstVisiblePosition();
  const int32_t lastVisible = view->GetLastVisiblePosition();
  // The last visible position is exclusive: with 100 to 200 visible, 199 counts as visible and 200
  // does not.
  const bool visible = position >= firstVisible && position < lastVisible;
  view->ShowPosition(position, 2, !visible);
}

// With a tool bar the whole client area is filled, margins included; without one only the bands
// above and below the browser are, and just when they have a height.
void CResearchDocumentBrowserEditor::Paint(sggui::IGraphics& graphics) {
  const sggui::CColor face = SystemColour(platform::kColorBtnFace);
  if (m_hasToolBar) {
    graphics.FillSolidRectangle(sggui::CRect(0, 0, m_clientSize.cx, m_clientSize.cy), face);
    const sggui::CPen pen(platform::kPsSolid, SystemColour(platform::kColorBtnShadow), 1);
    graphics.SetPen(pen);
    graphics.DrawLine(0, 0, 0, kToolBarStripHeight - 1);
    // Takes effect at the next layout pass, which moves the bar clear of the line just drawn.
    m_reBarLeft = pen.GetWidth();
    if (m_toolBar != nullptr) platform::InvalidateRect(m_toolBar->GetHandle(), nullptr, true);
    return;
  }
  if (m_margins[0] != 0)
    graphics.FillSolidRectangle(sggui::CRect(0, 0, m_clientSize.cx, m_margins[0]), face);
  if (m_margins[2] != 0) {
    graphics.FillSolidRectangle(
        sggui::CRect(0, m_clientSize.cy - m_margins[2], m_clientSize.cx, m_margins[2]), face);
  }
}

// --- the composite's messages ---

bool CResearchDocumentBrowserEditor::HandleCompositeMessage(
    uint32_t hookData, platform::WindowHandle window, uint32_t message, platform::WParam wParam,
    platform::LParam lParam, platform::LResult* result) {
  // An unknown number means the editor is already disposed of, so the message is left to the
  // default handling. A return of true means that the message is dealt with and *result holds the
  // answer.
  const auto found = HookedEditors().find(hookData);
  if (found == HookedEditors().end()) return false;
  CResearchDocumentBrowserEditor& editor = *found->second;
  const platform::WindowHandle frame =
      editor.m_composite != nullptr ? editor.m_composite->GetShell() : window;
  // Menu messages belong to the frame. When the composite's shell is this very window, sending the
  // message there would come straight back to this hook without end, so it is answered with 0.
  if (IsFrameMenuMessage(message)) {
    *result = frame != window ? platform::SendMessage(frame, message, wParam, lParam) : 0;
    return true;
  }
  if (const sgctls::NmToolBar* notice = ToolBarDropDown(message, lParam); notice != nullptr) {
    // The arrows of the history buttons are left to the frame, under the same guard; the text-size
    // menu is the editor's own and is shown here. Other drop-down notices go on to the default
    // handling.
    if (notice->command == kBackButton || notice->command == kForwardButton) {
      *result = frame != window ? platform::SendMessage(frame, message, wParam, lParam) : 0;
      return true;
    }
    if (notice->command == kTextSizeButton) {
      editor.ShowTextSizeMenu(notice->button);
      *result = 0;
      return true;
    }
    return false;
  }
  if (message == platform::kWmCommand && editor.m_hasToolBar) {
    return RunToolBarCommand(editor.m_toolBar.get(), editor.m_toolBarManager.Get(), wParam, result);
  }
  return false;
}

}  // namespace researchbrowserplugin
