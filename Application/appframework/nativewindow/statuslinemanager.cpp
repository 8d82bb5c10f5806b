/*
 * Keeps a status bar in step with a list of contribution items: pane 0 shows the message, and the
 * item at index i has pane i + 1. The setters only store their text and mark the manager dirty;
 * Update then lays out the panes and fills them. In the other direction the bar maps mouse, menu
 * and drawing events from a pane number back to its item. Manager and bar point at each other, and
 * the bar can outlive the manager, so its methods test the manager pointer before using it.
 */
#include "appframework/nativewindow/statuslinemanager.h"

#include <algorithm>

#include "appframework/actions/iaction.h"
#include "appframework/actions/statuslinecontributionitem.h"
#include "appframework/dialogs/progressmonitor.h"
#include "appframework/nativewindow/framelayout.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "appframework/nativewindow/mfcstatusbarcontributionitem.h"
#include "appframework/nativewindow/shell.h"
#include "appframework/nativewindow/win32shell.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"

namespace appframework {

namespace {

using ext::win32::CMFCStatusBarContributionItem;

// Room left between the two parts of a two-tab message.
constexpr int32_t kStatusFitMargin = 8;

}  // namespace

// The frame must lose its listener pointer before the manager goes. The bar is told as well,
// because callers of CreateControl may still hold it.
CStatusLineManager::~CStatusLineManager() {
  LeaveFrame();
  if (m_control != nullptr) m_control->ForgetManager();
}

void CStatusLineManager::SetErrorMessage(const std::u16string& text) {
  m_errorMessage = text;
  // Text set without an image clears the earlier image, so an old one never appears beside a new
  // text.
  m_errorImage = 0;
  SetDirty(true);
}

void CStatusLineManager::SetErrorMessage(uint32_t image, const std::u16string& text) {
  m_errorMessage = text;
  m_errorImage = image;
  SetDirty(true);
}

void CStatusLineManager::SetMessage(const std::u16string& text) {
  m_message = text;
  m_messageImage = 0;
  SetDirty(true);
}

void CStatusLineManager::SetMessage(uint32_t image, const std::u16string& text) {
  m_message = text;
  m_messageImage = image;
  SetDirty(true);
}

sgutil::TMngPointer<CStatusLineManager::CStatusLineManagerImpl> CStatusLineManager::MakeControl(
    platform::WindowHandle parent) {
  sgutil::TMngPointer<CStatusLineManagerImpl> bar(new CStatusLineManagerImpl(this));
  if (!bar->Create(parent, platform::kWsVisible | platform::kWsClipSiblings, kStatusBarId))
    return {};
  return bar;
}

sgutil::TMngPointer<CStatusLineManager::CStatusLineManagerImpl> CStatusLineManager::CreateControl(
    platform::WindowHandle parent, int32_t /*extra*/) {
  // A later call returns the bar it already has and ignores the parent passed.
  if (m_control != nullptr) return m_control;
  sgutil::TMngPointer<CStatusLineManagerImpl> bar = MakeControl(parent);
  if (bar == nullptr || bar->GetHandle() == platform::kNoWindow) SG_THROW(sgutil::CException);
  // Has to be set before LayOutPanes, which does nothing while there is no control.
  m_control = bar;
  LayOutPanes();
  if (auto* shell = dynamic_cast<CShell*>(sgctls::controls::CControl::FromHandle(parent));
      shell != nullptr) {
    // A shell has room for one window listener, so this replaces the one it had. The frame is
    // remembered only when this registration was made, for LeaveFrame to undo.
    shell->SetWindowListener(this);
    m_frame = parent;
  }
  internal::win32::RecalcFrameLayout(parent);
  return m_control;
}

void CStatusLineManager::DestroyControl() {
  LeaveFrame();
  if (m_control != nullptr) m_control->DestroyControl();
}

void CStatusLineManager::LeaveFrame() {
  if (m_frame == platform::kNoWindow) return;
  // The frame may be gone already, or have given its listener to another.
  if (auto* shell = dynamic_cast<CShell*>(sgctls::controls::CControl::FromHandle(m_frame));
      shell != nullptr && shell->GetWindowListener() == this) {
    shell->RemoveWindowListener(this);
  }
  // Cleared so that a second call does nothing, as when DestroyControl is followed by the
  // destructor.
  m_frame = platform::kNoWindow;
}

// Needs m_control to be set. A text item with width -1 is as wide as its text; otherwise the count
// is multiplied by the width of "W", so 10 characters at 9 pixels take 90. An item of another kind
// gets 0 and thus an empty pane.
int32_t CStatusLineManager::WidthOf(IContributionItem* item) const {
  if (auto* text = dynamic_cast<CStatusLineContributionItem*>(item); text != nullptr) {
    if (text->GetWidthInChars() == -1) return m_control->MeasureText(text->GetShownText());
    return text->GetWidthInChars() * m_control->MeasureText(u"W");
  }
  if (auto* pane = dynamic_cast<CMFCStatusBarContributionItem*>(item); pane != nullptr) {
    return pane->GetPaneWidth(m_control.Get());
  }
  return 0;
}

// Works from the right end leftwards and leaves the rest to pane 0. With a client width of 500 and
// two items 100 and 80 wide, the edges become 320, 420 and 500: pane 0 ends at 320, the first item
// fills 320 to 420 and the second 420 to 500.
void CStatusLineManager::LayOutPanes() {
  if (m_control == nullptr || m_control->GetHandle() == platform::kNoWindow) return;
  platform::Rect client;
  platform::GetClientRect(m_control->GetHandle(), client);
  const std::vector<ContributionItemPtr> items = GetItems();
  std::vector<int32_t> edges(items.size() + 1);
  // Edges below 0 would read as "to the right end" to the bar and let pane 0
  // cover the others: a narrow bar squeezes panes to nothing instead.
  int32_t running = std::max(client.right, 0);
  for (size_t i = items.size(); i-- > 0;) {
    edges[i + 1] = running;
    running = std::max(running - WidthOf(items[i].Get()), 0);
  }
  edges[0] = running;
  m_control->SetParts(edges);
}

// Shows a text of the form left, two tabs, right, where the status bar aligns what follows two
// tabs to the right. If both halves do not fit, the left one is shortened, and it is dropped
// altogether before the right one is touched. A text of another form is passed on unchanged. The
// result depends on the edge of pane 0, so panes must be laid out first.
void CStatusLineManager::SetPaneZeroFitted(const std::u16string& text) {
  if (m_control == nullptr) return;
  const size_t tab = text.find(u'\t');
  if (tab == std::u16string::npos || tab == 0 || tab + 1 >= text.size() || text[tab + 1] != u'\t') {
    m_control->SetText(0, text, 0);
    return;
  }
  const std::u16string left = text.substr(0, tab);
  const std::u16string right = text.substr(tab + 2);
  const std::u16string fromTab = text.substr(tab);
  const std::vector<int32_t> parts = m_control->GetParts();
  int32_t width = parts.empty() ? -1 : parts[0];
  // A negative edge means the pane reaches the right end of the bar, so its width is taken from
  // the client area.
  if (width < 0) {
    platform::Rect client;
    platform::GetClientRect(m_control->GetHandle(), client);
    width = client.right;
  }
  const int32_t leftWidth = m_control->MeasureText(left);
  const int32_t rightWidth = m_control->MeasureText(right);
  if (width >= leftWidth + rightWidth + kStatusFitMargin) {
    m_control->SetText(0, text, 0);
    return;
  }
  if (width < rightWidth + kStatusFitMargin) {
    // The leading tabs stay in the text, so the right half keeps its alignment without a left
    // half.
    m_control->SetText(0, fromTab, 0);
    return;
  }
  // With a pane of 200, a right half of 60 and a left half of 180, 200 - 60 - 8 = 132 pixels
  // remain for the shortened left half.
  const int32_t available = width - rightWidth - kStatusFitMargin;
  // Measuring with the dots in front reserves their width from the start, so count includes 3
  // characters for them.
  const std::u16string dotted = u"..." + left;
  size_t count = 0;
  while (count < dotted.size() && m_control->MeasureText(dotted.substr(0, count + 1)) <= available)
    ++count;
  // Fewer than 4 means that not one character of the left half fits beside the dots. With a count
  // of 8, "Downloading" keeps 8 - 3 = 5 characters and shows as "Downl...".
  if (count < 4) {
    m_control->SetText(0, fromTab, 0);
    return;
  }
  std::u16string shown = left.substr(0, count - 3);
  if (count < dotted.size()) shown += u"...";
  m_control->SetText(0, shown + fromTab, 0);
}

void CStatusLineManager::Update(bool force) {
  if (!force && !IsDirty()) return;
  // Returns with the dirty flag still set, so an unforced Update after the bar is created still
  // fills it.
  if (m_control == nullptr || m_control->GetHandle() == platform::kNoWindow) return;
  LayOutPanes();
  const std::vector<ContributionItemPtr> items = GetItems();
  for (size_t i = 0; i < items.size(); ++i) {
    const int32_t pane = static_cast<int32_t>(i + 1);
    if (auto* text = dynamic_cast<CStatusLineContributionItem*>(items[i].Get()); text != nullptr) {
      m_control->SetText(pane, text->GetShownText(), 0);
    } else if (dynamic_cast<CMFCStatusBarContributionItem*>(items[i].Get()) != nullptr) {
      // The pane gets no text; the bar asks for its content through DrawPart, which hands the
      // drawing to the item.
      m_control->SetText(pane, u"", sgctls::controls::kSbtOwnerDraw);
    }
  }
  SetPaneZeroFitted(m_message);
  SetDirty(false);
}

// --- The bar --------------------------------------------------------------------

CStatusLineManager::CStatusLineManagerImpl::CStatusLineManagerImpl(CStatusLineManager* manager)
    : m_manager(manager),
      m_idleText(sgutil::LoadApplicationString(kIdleMessageCommand).value_or(u"")) {}

CStatusLineManager::CStatusLineManagerImpl::~CStatusLineManagerImpl() = default;

// Answers only for CMFCStatusBarContributionItem; pane 0, text items and panes beyond the list
// give null. The callers' static_casts to that class rely on this filter.
IContributionItem* CStatusLineManager::CStatusLineManagerImpl::ItemAt(int32_t pane) const {
  if (m_manager == nullptr || pane < 1) return nullptr;
  const std::vector<ContributionItemPtr> items = m_manager->GetItems();
  if (static_cast<size_t>(pane) > items.size()) return nullptr;
  IContributionItem* item = items[static_cast<size_t>(pane - 1)].Get();
  return dynamic_cast<CMFCStatusBarContributionItem*>(item) != nullptr ? item : nullptr;
}

int32_t CStatusLineManager::CStatusLineManagerImpl::HitTest(int32_t x) const {
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  const std::vector<int32_t> parts = GetParts();
  for (size_t i = 0; i < parts.size(); ++i) {
    const int32_t edge = parts[i] < 0 ? client.right : parts[i];
    // The strict comparison gives an edge to the pane on its right and passes over panes without
    // width: with edges 320, 320 and 500, x = 320 lands in pane 2. A point beyond the last edge
    // yields -1.
    if (edge > x) return static_cast<int32_t>(i);
  }
  return -1;
}

void CStatusLineManager::CStatusLineManagerImpl::TrackHover(int32_t pane) {
  if (pane == m_hoverPane) return;
  if (m_hoverPane > 0) {
    // Only the item the pointer was over hears that it left, and only while
    // it is still in the list at that pane.
    IContributionItem* item = ItemAt(m_hoverPane);
    // The pane number alone is not enough, since the list may have changed and put another item
    // there. The locked pointer also keeps the old item alive during its OnMouseLeave call.
    const ContributionItemPtr before = m_hoverItem.Lock();
    if (item != nullptr && before.Get() == item) {
      static_cast<CMFCStatusBarContributionItem*>(item)->OnMouseLeave(this);
    }
  }
  m_hoverPane = pane;
  m_hoverItem = {};
  if (pane > 0 && m_manager != nullptr) {
    const std::vector<ContributionItemPtr> items = m_manager->GetItems();
    if (static_cast<size_t>(pane) <= items.size())
      m_hoverItem = items[static_cast<size_t>(pane - 1)];
  }
  // Windows reports a leave once per request, so it is asked for again on each change of pane.
  // After a leave the hover pane is -1, and the next move over a pane renews the request.
  if (pane != -1) TrackMouseLeave();
}

void CStatusLineManager::CStatusLineManagerImpl::DrawPart(
    sgctls::controls::DrawItemStruct& record) {
  IContributionItem* item = ItemAt(static_cast<int32_t>(record.itemId));
  if (item == nullptr) return;
  static_cast<CMFCStatusBarContributionItem*>(item)->DrawPane(this, record);
}

void CStatusLineManager::CStatusLineManagerImpl::OnSize(int32_t width, int32_t height) {
  CStatusBar::OnSize(width, height);
  if (m_manager == nullptr || width <= 0 || height <= 0) return;
  // Creating the window can send a size change before CreateControl has stored the bar; the
  // manager must not lay out panes for it yet.
  if (m_manager->GetControl() != this) return;
  m_manager->LayOutPanes();
  // Fitted again after the layout, because the shortening depends on the new width of pane 0.
  m_manager->SetPaneZeroFitted(m_manager->GetMessage());
}

void CStatusLineManager::CStatusLineManagerImpl::OnMouse(uint32_t message, platform::Point point,
                                                         platform::WParam keys) {
  if (message != platform::kWmMouseMove && message != platform::kWmLButtonDown) return;
  const int32_t pane = HitTest(point.x);
  // Comes before the item is looked up and called, so the item being left hears of it before the
  // new one gets its event.
  TrackHover(pane);
  IContributionItem* item = ItemAt(pane);
  if (item == nullptr) return;
  auto* field = static_cast<CMFCStatusBarContributionItem*>(item);
  if (message == platform::kWmMouseMove) {
    field->OnMouseMove(this, static_cast<uint32_t>(keys), point.x, point.y);
  } else {
    field->OnLButtonDown(this, static_cast<uint32_t>(keys), point.x, point.y);
  }
}

platform::LResult CStatusLineManager::CStatusLineManagerImpl::WindowProc(uint32_t message,
                                                                         platform::WParam wParam,
                                                                         platform::LParam lParam) {
  if (message == platform::kWmMouseLeave) {
    TrackHover(-1);
    return 0;
  }
  if (message == platform::kWmContextMenu) {
    const platform::Point screen = sgctls::controls::PointFromLParam(lParam);
    platform::Point client = screen;
    // The panes are found by client coordinates, while the item is given the screen position.
    platform::ScreenToClient(GetHandle(), client);
    if (IContributionItem* item = ItemAt(HitTest(client.x)); item != nullptr) {
      static_cast<CMFCStatusBarContributionItem*>(item)->OnContextMenu(
          this, static_cast<platform::WindowHandle>(wParam), screen.x, screen.y);
    }
    return 0;
  }
  return CStatusBar::WindowProc(message, wParam, lParam);
}

std::u16string CStatusLineManager::CStatusLineManagerImpl::GetCommandPrompt(
    uint32_t command) const {
  // The cast below would cut a larger number down to another string's id: 0x10001 would load
  // string 1.
  if (command > 0xFFFF) return {};
  std::u16string prompt =
      sgutil::LoadApplicationString(static_cast<uint16_t>(command)).value_or(u"");
  // The resource holds the prompt, a line break and the tool tip.
  if (const size_t end = prompt.find(u'\n'); end != std::u16string::npos) prompt.resize(end);
  return prompt;
}

// Picks the help for a command. Without a CWin32Shell as parent, or without an item for the
// command, the resource prompt is used; an action's own description comes before that prompt. For
// other items the answer depends on their menus and may be empty.
std::u16string CStatusLineManager::CStatusLineManagerImpl::HelpFor(uint32_t command) const {
  auto* shell = dynamic_cast<ext::win32::CWin32Shell*>(FromHandle(GetParentWindow()));
  IContributionItem* item = shell != nullptr ? shell->FindContributionItem(command) : nullptr;
  if (item == nullptr) return GetCommandPrompt(command);
  if (auto* action = dynamic_cast<IAction*>(item); action != nullptr) {
    const std::u16string description = action->GetDescription();
    return description.empty() ? GetCommandPrompt(command) : description;
  }
  // Another item shows the prompt when it lies in a menu bound to a native
  // menu of the frame's own.
  IContributionManager* parent = nullptr;
  if (auto* menu = dynamic_cast<CMenuManager*>(item); menu != nullptr) {
    parent = menu->GetParent();
  } else if (auto* plain = dynamic_cast<CContributionItem*>(item); plain != nullptr) {
    parent = plain->GetParent();
  } else {
    return {};
  }
  // Climbs from the item's parent through the enclosing menus; the item itself is not tested. The
  // climb ends without a prompt at the first parent that is no CMenuManager.
  while (parent != nullptr) {
    if (dynamic_cast<ext::win32::CMFCMenuManager*>(parent) != nullptr)
      return GetCommandPrompt(command);
    auto* menu = dynamic_cast<CMenuManager*>(parent);
    parent = menu != nullptr ? menu->GetParent() : nullptr;
  }
  return {};
}

// A nonzero command takes precedence over text, and with neither the manager's current message
// comes back. Prompts are written to pane 0 only, not stored in the manager, so the message is
// still there when the prompt ends.
void CStatusLineManager::CStatusLineManagerImpl::SetMessageString(uint32_t command,
                                                                  const char16_t* text) {
  if (m_manager == nullptr) return;
  const std::u16string& error = m_manager->GetErrorMessage();
  // An error hides the ordinary message for as long as its text is not empty.
  const std::u16string current = error.empty() ? m_manager->GetMessage() : error;
  if (command != 0) {
    if (command == kIdleMessageCommand) {
      if (GetHandle() != platform::kNoWindow) m_manager->SetPaneZeroFitted(current);
      return;
    }
    SetText(0, HelpFor(command), 0);
    return;
  }
  if (text != nullptr) {
    // The idle prompt given as a text counts as nothing to say, so the manager's message is shown
    // in its place.
    if (m_idleText != text) {
      SetText(0, text, 0);
    } else {
      SetText(0, current, 0);
    }
    return;
  }
  m_manager->SetPaneZeroFitted(current);
}

}  // namespace appframework
