/*
 * Keeps a status bar pane in step with stored settings and turns clicks on it into a request for a
 * menu. The constructor subscribes to two sources of change; a relevant notice from either asks
 * the parent manager to update, and the settings themselves are read only when the pane is drawn.
 * Pointer movement takes a separate path: it changes the highlight flag and repaints the bar
 * directly. Dispose ends both subscriptions and also runs from the destructor.
 */
#include "app/synchronization/synchronizecontributionitem.h"

#include "app/internal/preferencekeys.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/shell/applicationids.h"
#include "appframework/actions/icontributionmanager.h"
#include "appframework/preferences/scopecontexts.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/screen.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/statusbar.h"
#include "urectls/iconresources.h"

namespace {

constexpr char16_t kItemId[] = u"Synchronize";
// The icon's box in the pane.
constexpr int32_t kIconLeft = 5;
constexpr int32_t kIconSize = 16;

// The step through uint16_t keeps a negative coordinate's sign bits out of the other half: x = -5,
// y = 10 gives 0x000AFFFB. Whoever unpacks it must read each half as a signed 16-bit value to get
// -5 back.
uint32_t PackPoint(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(x))) |
         (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

}  // namespace

CSynchronizeContributionItem::CSynchronizeContributionItem(OptionsMenu optionsMenu)
    : CMFCStatusBarContributionItem(kItemId), m_optionsMenu(std::move(optionsMenu)) {
  // Both sources are handed this object's own address, so it must be unregistered before it goes.
  // Without a preference node only the facade's notices arrive.
  CApplicationPreferencesFacade::GetInstance()->AddPropertyChangeListener(this);
  if (auto* node = appframework::CInstanceScope().GetNode(kApplicationPluginId); node != nullptr) {
    node->AddPreferenceChangeListener(this);
  }
  m_listening = true;
}

CSynchronizeContributionItem::~CSynchronizeContributionItem() { Dispose(); }

uint16_t CSynchronizeContributionItem::IconFor(bool accept, bool automatic) {
  if (automatic) return accept ? kIconBoth : kIconSendOnly;
  return accept ? kIconReceiveOnly : kIconNone;
}

void CSynchronizeContributionItem::Dispose() {
  // The flag makes a second call harmless, such as the destructor's after an explicit Dispose.
  if (!m_listening) return;
  m_listening = false;
  CApplicationPreferencesFacade::GetInstance()->RemovePropertyChangeListener(this);
  if (auto* node = appframework::CInstanceScope().GetNode(kApplicationPluginId); node != nullptr) {
    node->RemovePreferenceChangeListener(this);
  }
}

void CSynchronizeContributionItem::DrawPane(sgctls::controls::CStatusBar* /*bar*/,
                                            sgctls::controls::DrawItemStruct& record) {
  if (record.context == nullptr) return;
  platform::DeviceContext& context = *record.context;
  const int32_t x0 = record.rect.left;
  const int32_t y0 = record.rect.top;
  // Saved so that the pens chosen for the frame do not stay selected for whatever is drawn next on
  // this context.
  const int saved = context.SaveDC();
  if (m_highlighted) {
    // Raised: light above and left, dark below and right; sunken the other
    // way round while pressed.
    const uint32_t light = sgctls::controls::GetControlColor(sgctls::controls::kColorBtnHighlight);
    const uint32_t dark = sgctls::controls::GetControlColor(sgctls::controls::kColorBtnShadow);
    platform::Pen first;
    first.color = m_pressed ? dark : light;
    platform::Pen second;
    second.color = m_pressed ? light : dark;
    context.SelectPen(first);
    // Each LineTo starts where the last one ended, so the order matters: the first pen runs from
    // the top right corner to the left and down, the second continues right and up to close the
    // frame. With the pane at (100, 2) the corners are (120, 2), (106, 2), (106, 15) and (120,
    // 15).
    context.MoveTo(x0 + 20, y0 + 0);
    context.LineTo(x0 + 6, y0 + 0);
    context.LineTo(x0 + 6, y0 + 13);
    context.SelectPen(second);
    context.LineTo(x0 + 20, y0 + 13);
    context.LineTo(x0 + 20, y0 + 0);
  }
  const auto facade = CApplicationPreferencesFacade::GetInstance();
  const uint16_t iconId = IconFor(facade->GetSynchAccept(), facade->GetSynchAutomatic());
  // Drawn after the frame and over the same area, so opaque icon pixels cover the frame's lines.
  // If the icon cannot be loaded, the rest of the pane is still drawn.
  if (const auto icon = urectls::LoadSharedIcon(iconId); icon != nullptr) {
    platform::DrawIconEx(context, x0 + kIconLeft, y0, *icon, kIconSize, kIconSize);
  }
  context.RestoreDC(saved);
}

int32_t CSynchronizeContributionItem::GetPaneWidth(sgctls::controls::CStatusBar* /*bar*/) {
  return kPaneWidth;
}

void CSynchronizeContributionItem::OnContextMenu(sgctls::controls::CStatusBar* bar,
                                                 platform::WindowHandle /*window*/, int32_t x,
                                                 int32_t y) {
  // Calling an empty std::function would throw, so an item built without a menu ignores the click.
  if (!m_optionsMenu) return;
  m_optionsMenu(bar != nullptr ? bar->GetId() : 0, PackPoint(x, y));
}

// The pointer arrives in the bar's client coordinates, but OnContextMenu packs its point unchanged
// as a screen point, hence the conversion first.
void CSynchronizeContributionItem::OnLButtonDown(sgctls::controls::CStatusBar* bar,
                                                 uint32_t /*keys*/, int32_t x, int32_t y) {
  platform::Point point{x, y};
  if (bar != nullptr) platform::ClientToScreen(bar->GetHandle(), point);
  OnContextMenu(bar, bar != nullptr ? bar->GetHandle() : platform::kNoWindow, point.x, point.y);
}

void CSynchronizeContributionItem::OnMouseMove(sgctls::controls::CStatusBar* bar, uint32_t /*keys*/,
                                               int32_t /*x*/, int32_t /*y*/) {
  SetHighlighted(bar, true);
}

void CSynchronizeContributionItem::OnMouseLeave(sgctls::controls::CStatusBar* bar) {
  SetHighlighted(bar, false);
}

void CSynchronizeContributionItem::SetHighlighted(sgctls::controls::CStatusBar* bar,
                                                  bool highlighted) {
  // OnMouseMove calls this again and again while the pointer stays over the pane; only a real
  // change may go on to the repaint, which covers the whole bar and happens at once.
  if (m_highlighted == highlighted) return;
  m_highlighted = highlighted;
  if (bar != nullptr && bar->GetHandle() != platform::kNoWindow) {
    platform::InvalidateRect(bar->GetHandle(), nullptr, true);
    platform::UpdateWindow(bar->GetHandle());
  }
}

void CSynchronizeContributionItem::PropertyChange(const appframework::CPropertyChangeEvent& event) {
  if (event.GetProperty() == kCategorySynchronize) UpdateParent();
}

void CSynchronizeContributionItem::PreferenceChange(
    const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) {
  const std::u16string& key = event.GetKey();
  // Highlight and proximity also trigger an update, although the icon depends only on accept and
  // automatic.
  if (key == kPrefSynchAccept || key == kPrefSynchHighlight || key == kPrefSynchProximity ||
      key == kPrefSynchAutomatic) {
    UpdateParent();
  }
}

void CSynchronizeContributionItem::UpdateParent() {
  // Notices can arrive from construction on, so there may be no parent yet to update.
  if (appframework::IContributionManager* parent = GetParent(); parent != nullptr)
    parent->Update(true);
}
