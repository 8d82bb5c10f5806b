// The research area's navigation tool bars and the text size of its
// browsers: the bars, their strip and managers, the commands of their
// buttons, the text-size menu, and the text style and tool tips that the
// browsers take from the preferences.

#include <algorithm>
#include <memory>

#include "app/controls/applicationdisplaysettings.h"
#include "app/navigation/navigationactions.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/researchareaview/researchareaview.h"
#include "app/shell/applicationids.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/propertychange.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/widgets/componentorientation.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/openeditorrunner.h"
#include "fenkapputil/documentstyleinfoadapter.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/menuresource.h"
#include "sgutil/core/exception.h"
#include "ureappframework/content/documentstyleinfofornavigationtext.h"

namespace {

// The bars' resources: buttons and classic pictures under the first id,
// high-colour pictures under the second.
constexpr uint16_t kMostOccurrenceBar = 31207;
constexpr uint16_t kMostOccurrencePictures = 31208;
constexpr uint16_t kListBar = 31212;
constexpr uint16_t kListPictures = 31213;
constexpr uint16_t kBrowserBar = 31214;
constexpr uint16_t kBrowserPictures = 31215;
constexpr char16_t kTextSizeMenu[] = u"sg_ui_researchBrowserPlugin_textSizeMenu";
// Tool tips and fly-by help of a bar, and its place along the top.
constexpr uint32_t kBarTipsAndFlyBy = 0x0030;
constexpr uint32_t kBarAlignTop = 0x2000;
constexpr uint32_t kWsExControlParent = 0x00010000;
constexpr uint32_t kWsClipSiblings = 0x04000000;
constexpr uint32_t kWsClipChildren = 0x02000000;
// The bands stand without grippers.
constexpr uint32_t kBandStyle = 0x0100;
constexpr int32_t kListBand = 1;

}  // namespace

// Hears the application's preference categories for as long as it lives;
// a change of "Text" reaches the view while the view is there.
class CResearchAreaView::CTextPreferenceListener : public appframework::IPropertyChangeListener {
 public:
  explicit CTextPreferenceListener(const std::shared_ptr<CResearchAreaView*>& view) : m_view(view) {
    if (const auto& facade = CApplicationPreferencesFacade::GetInstance(); facade != nullptr) {
      facade->AddPropertyChangeListener(this);
    }
  }
  ~CTextPreferenceListener() override {
    if (const auto& facade = CApplicationPreferencesFacade::GetInstance(); facade != nullptr) {
      facade->RemovePropertyChangeListener(this);
    }
  }
  CTextPreferenceListener(const CTextPreferenceListener&) = delete;
  CTextPreferenceListener& operator=(const CTextPreferenceListener&) = delete;

  void PropertyChange(const appframework::CPropertyChangeEvent& event) override {
    if (event.GetProperty() != kCategoryText) return;
    const std::shared_ptr<CResearchAreaView*> view = m_view.lock();
    if (view != nullptr && *view != nullptr) (*view)->ApplyTextPreferences();
  }

 private:
  std::weak_ptr<CResearchAreaView*> m_view;
};

// --- the bars ------------------------------------------------------------------

void CResearchAreaView::CreateNavigationToolBars() {
  const platform::WindowHandle parent =
      m_composite != nullptr ? m_composite->GetHWND() : platform::kNoWindow;
  const uint32_t exStyle =
      appframework::ext::CComponentOrientation::GetDefaultWindowExStyle() | kWsExControlParent;
  // The strip first: the bars are its bands, and so its children.
  Check(kReBarId,
        m_reBar.Create(parent, platform::kWsVisible | kWsClipSiblings | kWsClipChildren,
                       sgctls::controls::kCbrsBorderBottom, kReBarId),
        __LINE__);
  platform::SetWindowLongPtr(m_reBar.GetHandle(), platform::kGwlExStyle,
                             static_cast<intptr_t>(exStyle));
  const platform::WindowHandle strip = m_reBar.GetHandle();
  struct SBar {
    CPublicationNavigationToolBar* bar;
    int32_t id;
    bool shown;
    uint16_t buttons;
    uint16_t pictures;
  };
  const SBar bars[3] = {
      {&m_mostOccurrenceToolBar, kMostOccurrenceToolBarId, false, kMostOccurrenceBar,
       kMostOccurrencePictures},
      {&m_listToolBar, kListToolBarId, true, kListBar, kListPictures},
      {&m_browserToolBar, kBrowserToolBarId, false, kBrowserBar, kBrowserPictures}};
  for (const SBar& each : bars) {
    const uint32_t style = platform::kWsChild | (each.shown ? platform::kWsVisible : 0u);
    const bool made = each.bar->Create(strip, each.id, style, exStyle) &&
                      each.bar->LoadToolBar(each.buttons, each.pictures);
    Check(each.id, made, __LINE__);
    each.bar->SetBarStyle(each.bar->GetBarStyle() | kBarTipsAndFlyBy | kBarAlignTop);
    each.bar->SetSizes(sggui::CSize(23, 25), sggui::CSize(16, 16));
  }
  for (const SBar& each : bars) {
    Check(kReBarId, m_reBar.InsertBand(each.bar->GetHandle(), kBandStyle), __LINE__);
  }
  // Only the list's bar shows at first; the bands fill the strip's width.
  m_reBar.ShowBand(2, false);
  m_reBar.ShowBand(0, false);
  m_reBar.ShowBand(kListBand, true);

  // The text sizes drop down from the whole button.
  if (const int32_t index = m_browserToolBar.CommandToIndex(kTextSizeButton); index >= 0) {
    sgctls::TbButton button = m_browserToolBar.GetButton(index);
    button.style |= sgctls::kTbStyleWholeDropDown;
    m_browserToolBar.SetButton(index, button);
  }

  // The managers' items stand at their buttons' places; a separator holds
  // the place of a button that runs no action of the manager (the category
  // choice, the text sizes, the number field), and of Copy and Print Direct
  // while the view has no such command.
  const sgutil::TMngPointer<appframework::IAction> up(new CGoUpOneLevelAction(*this));
  const sgutil::TMngPointer<appframework::IAction> previous(new CGoPreviousAction(*this));
  const sgutil::TMngPointer<appframework::IAction> next(new CGoNextAction(*this));
  m_navigationActions = {up, previous, next};
  const sgutil::TMngPointer<appframework::IAction> none;
  const auto command = [this](ECommand which) {
    return sgutil::TMngPointer<appframework::IAction>(GetCommandAction(which));
  };
  const std::vector<sgutil::TMngPointer<appframework::IAction>> items[3] = {
      {none, none, previous, none, next},
      {up, none, previous, none, next},
      {up, none, command(kCopyCommand), command(kPrintDirectCommand), none, none, previous, none,
       next}};
  for (int32_t i = 0; i < 3; ++i) {
    sgutil::TMngPointer<appframework::CToolBarManager> manager(
        new appframework::CToolBarManager(bars[i].bar));
    for (const sgutil::TMngPointer<appframework::IAction>& action : items[i]) {
      if (action.Get() != nullptr) {
        manager->Add(action);
      } else {
        manager->Add(appframework::ContributionItemPtr(new appframework::CSeparator()));
      }
    }
    manager->Update(true);
    m_toolBarManagers[i] = manager;
  }
  m_textPreferenceListener = std::make_shared<CTextPreferenceListener>(m_alive);
}

appframework::CToolBarManager* CResearchAreaView::GetNavigationToolBarManager(int32_t toolBarId) {
  switch (toolBarId) {
    case kMostOccurrenceToolBarId:
      return m_toolBarManagers[0].Get();
    case kListToolBarId:
      return m_toolBarManagers[1].Get();
    case kBrowserToolBarId:
      return m_toolBarManagers[2].Get();
    default:
      return nullptr;
  }
}

bool CResearchAreaView::RunToolBarCommand(uint32_t command, platform::LResult& result) {
  // The list's bar first, then the document's, then the most-occurrence
  // bar: the level and item buttons stand on several of them.
  const std::pair<const sgctls::CSGToolBar*, int32_t> order[3] = {
      {&m_listToolBar, 1}, {&m_browserToolBar, 2}, {&m_mostOccurrenceToolBar, 0}};
  for (const auto& [bar, slot] : order) {
    int32_t index = -1;
    if (!appframework::ext::win32::ToolBarCommandToIndex(bar->GetHandle(), command, index))
      continue;
    const sgutil::TMngPointer<appframework::CToolBarManager> manager = m_toolBarManagers[slot];
    if (manager.Get() == nullptr) return false;
    const std::vector<appframework::ContributionItemPtr> items = manager->GetItems();
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return false;
    if (auto* item = dynamic_cast<appframework::CActionContributionItem*>(
            items[static_cast<size_t>(index)].Get());
        item != nullptr && item->GetAction().Get() != nullptr) {
      // Held here: the action may take the view's bars with it.
      const sgutil::TMngPointer<appframework::IAction> action = item->GetAction();
      action->Run();
    }
    result = 0;
    return true;
  }
  return false;
}

void CResearchAreaView::DisposeNavigationToolBars() {
  for (const int32_t slot : {1, 2, 0}) {
    if (m_toolBarManagers[slot].Get() != nullptr) m_toolBarManagers[slot]->Dispose();
    m_toolBarManagers[slot].Reset();
  }
  // Someone may still hold a command of the view: it no longer reaches it.
  for (const sgutil::TMngPointer<appframework::IAction>& action : m_navigationActions) {
    if (auto* bound = dynamic_cast<CResearchAreaViewAction*>(action.Get()); bound != nullptr)
      bound->DetachView();
  }
  m_navigationActions.clear();
  m_textPreferenceListener.reset();
}

// --- the text-size menu --------------------------------------------------------

uint32_t CResearchAreaView::TrackTextSizeMenu(platform::MenuHandle menu, platform::Point screen,
                                              platform::WindowHandle owner) {
  return sgctls::controls::TrackMenu(
      menu, sgctls::controls::kTpmReturnCmd | sgctls::controls::kTpmRightButton, screen, owner);
}

bool CResearchAreaView::ShowTextSizeMenu(const sgctls::NmToolBar& notification,
                                         platform::LResult& result) {
  result = 0;
  const platform::MenuHandle menu = sgctls::LoadMenuResource(std::u16string_view(kTextSizeMenu));
  const platform::MenuHandle popup =
      menu != platform::kNoMenu ? platform::GetSubMenu(menu, 0) : platform::kNoMenu;
  if (popup == platform::kNoMenu) {
    if (menu != platform::kNoMenu) platform::DestroyMenu(menu);
    return true;
  }
  // Below the button: its left edge, and the bar's top lowered by the
  // button's height.
  platform::Point at{notification.button.left, 0};
  platform::ClientToScreen(CompositeWindow(), at);
  platform::Rect bar{};
  platform::GetWindowRect(m_browserToolBar.GetHandle(), bar);
  const int32_t place = m_browserToolBar.CommandToIndex(kTextSizeButton);
  const platform::Rect button =
      place >= 0 ? m_browserToolBar.GetItemRect(place) : notification.button;
  at.y = bar.top + button.bottom - button.top;

  // The entries follow the text-size commands by position, largest first.
  std::vector<sgutil::TMngPointer<appframework::IAction>> sizes;
  for (int32_t size = 0; size < 5; ++size) {
    const sgutil::TMngPointer<appframework::IAction> action(
        GetCommandAction(static_cast<ECommand>(kLargestTextSizeCommand + size)));
    if (action.Get() != nullptr) sizes.push_back(action);
  }
  const auto site = GetSite();
  appframework::IWorkbenchWindow* window =
      site.Get() != nullptr ? site->GetWorkbenchWindow() : nullptr;
  appframework::ext::win32::CWin32Shell* shell = window != nullptr ? window->GetShell() : nullptr;
  const platform::WindowHandle owner = shell != nullptr && shell->GetHandle() != platform::kNoWindow
                                           ? shell->GetHandle()
                                           : CompositeWindow();
  sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager> manager;
  if (sizes.size() == 5 && platform::GetMenuItemCount(popup) == 5) {
    manager.Reset(new appframework::ext::win32::CMFCMenuManager(popup, true, false));
    for (const sgutil::TMngPointer<appframework::IAction>& action : sizes) manager->Add(action);
    manager->GetMenu(owner);
    manager->Update(true);
    // The frame draws the entries and finds their items.
    if (shell != nullptr) shell->PushPopup(manager.DynamicCast<appframework::CMenuManager>());
  }
  const std::shared_ptr<CResearchAreaView*> alive = m_alive;
  const uint32_t chosen = TrackTextSizeMenu(popup, at, owner);
  int32_t index = -1;
  for (int32_t i = 0; chosen != 0 && i < platform::GetMenuItemCount(popup); ++i) {
    if (platform::GetMenuItemID(popup, i) == chosen) index = i;
  }
  sgutil::TMngPointer<appframework::IAction> action;
  if (manager.Get() != nullptr) {
    if (auto* item = dynamic_cast<appframework::CActionContributionItem*>(
            manager->FindItemForCommand(chosen));
        item != nullptr) {
      action = item->GetAction();
    }
    if (shell != nullptr) shell->PopPopup();
    manager->Dispose();
  }
  platform::DestroyMenu(menu);
  if (*alive == nullptr || !m_listening) return true;

  const int32_t group = std::clamp(m_currentGroup, 0, kAllPublications);
  CNavigationBrowser& browser = m_browsers[group];
  const bool shown = (group != 0 && group != kAllPublications) || IsVisible(browser);
  if (shown && browser.GetHandle() != platform::kNoWindow) {
    platform::InvalidateRect(browser.GetHandle(), nullptr, true);
    platform::UpdateWindow(browser.GetHandle());
  }
  if (chosen == 0 || index < 0) {
    if (IsVisible(browser)) platform::SetFocus(browser.GetHandle());
  } else if (action.Get() != nullptr) {
    action->Run();
  } else {
    // The view's own text-size commands are not made yet: the entry's
    // place is its size.
    SetTextSize(index);
  }
  return true;
}

// --- text size and text style --------------------------------------------------

void CResearchAreaView::SetTextSize(int32_t index) {
  if (index < 0 || index > 4 || index == m_navigationTextSize) return;
  m_navigationTextSize = index;
  ApplyNavigationTextStyle(m_resultNavigationTextStyle);
  ApplyNavigationTextStyle(m_resultDocumentStyle);
  ApplyNavigationTextStyle(m_allPublicationsTextStyle);
  for (const int32_t group : {kAllPublications, 0, 1, 2, 3}) LayOutDocumentAgain(m_browsers[group]);
  UpdateActionStates();
}

void CResearchAreaView::LayOutDocumentAgain(CNavigationBrowser& browser) {
  if (browser.GetHandle() == platform::kNoWindow || browser.GetDocument().Get() == nullptr) return;
  if (fenk::IBrowserView* view = browser.GetView(); view != nullptr) view->RebuildLayout();
}

void CResearchAreaView::ApplyNavigationTextStyle(
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& style) {
  auto* adapter = dynamic_cast<fenkapputil::CDocumentStyleInfoAdapter*>(style.Get());
  if (adapter == nullptr) return;
  try {
    const sgutil::TMngPointer<fenk::CFontScriptMap> map = CApplicationDisplaySettings::GetInstance()
                                                              .GetBrowserFontScriptMap()
                                                              .DynamicCast<fenk::CFontScriptMap>();
    if (map.Get() != nullptr) adapter->SetFontScriptMap(map);
  } catch (const sgutil::CException&) {
    // Without the fonts of the preferences the style keeps the ones it has.
  }
  if (const auto& facade = CApplicationPreferencesFacade::GetInstance(); facade != nullptr) {
    adapter->SetTextSizeInPoints(
        static_cast<uint32_t>(std::max(facade->GetBrowserFontPointSize(m_navigationTextSize), 1)));
  }
}

void CResearchAreaView::ApplyNavigationTextStyles() {
  ApplyNavigationTextStyle(m_resultNavigationTextStyle);
  ApplyNavigationTextStyle(m_resultDocumentStyle);
  ApplyNavigationTextStyle(m_allPublicationsTextStyle);
}

sgutil::TMngPointer<fenk::IDocumentStyleInfo> CResearchAreaView::AllPublicationsTextStyle(
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styles) {
  // A document of another theme gets a style over its own.
  if (styles.Get() != nullptr && (m_allPublicationsTextStyle.Get() == nullptr ||
                                  styles.Get() != m_allPublicationsBase.Get())) {
    m_allPublicationsBase = styles;
    m_allPublicationsTextStyle.Reset(
        new ureappframework::CDocumentStyleInfoForNavigationText(styles, false));
  }
  ApplyNavigationTextStyles();
  return m_allPublicationsTextStyle.Get() != nullptr ? m_allPublicationsTextStyle : styles;
}

void CResearchAreaView::ApplyToolTipSettings(CNavigationBrowser& browser) {
  LayOutDocumentAgain(browser);
  try {
    browser.SetToolTipFontInfoDeciderFactory(
        CApplicationDisplaySettings::GetInstance().GetToolTipFontInfoDeciderFactory());
  } catch (const sgutil::CException&) {
    // The tips keep the fonts they have.
  }
  if (const auto& facade = CApplicationPreferencesFacade::GetInstance(); facade != nullptr) {
    browser.SetToolTipFontPointSize(facade->GetEffectiveToolTipFontPointSize());
    browser.SetUseBrowserToolTipSettings(facade->GetUseBrowserToolTipSettings());
  }
}

void CResearchAreaView::ApplyTextPreferences() {
  ApplyNavigationTextStyles();
  for (CNavigationBrowser& browser : m_browsers) ApplyToolTipSettings(browser);
  if (m_linkStyle.Get() != nullptr) m_linkStyle->UpdateColors();
  if (CNavigationBrowser* active = GetActiveBrowser();
      active != nullptr && active->GetHandle() != platform::kNoWindow) {
    platform::InvalidateRect(active->GetHandle(), nullptr, true);
  }
}
