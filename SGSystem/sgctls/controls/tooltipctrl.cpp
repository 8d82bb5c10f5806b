/*
 * Keeps a list of tools and shows the text of one of them in a small popup window at a tracked
 * screen point. TrackActivate and Update pass a tool through ToolText into m_shownText,
 * PlaceAndShow sizes the window to that text, and OnPaint draws the stored copy without asking the
 * owner again. m_active and m_activeId name the chosen tool even while an empty text keeps the
 * window hidden. Create must succeed first, since TrackActivate does nothing without a window.
 */
#include "sgctls/controls/tooltipctrl.h"

#include <algorithm>

#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls::controls {

namespace {

constexpr int32_t kToolTipMargin = 4;
// The classic info colours (0x00BBGGRR): black on pale yellow.
constexpr uint32_t kToolTipBackground = 0x00E1FFFF;
constexpr uint32_t kToolTipText = 0x00000000;

}  // namespace

CToolTipCtrl::~CToolTipCtrl() = default;

bool CToolTipCtrl::Create(platform::WindowHandle owner, uint32_t style) {
  // One pixel is enough here, because PlaceAndShow gives the window its size before each show.
  if (!CreateControl(platform::kWsExNoActivate, platform::kWsPopup | style, {0, 0, 1, 1}, owner, 0))
    return false;
  m_owner = owner;
  platform::SetWindowRole(GetHandle(), platform::WindowRole::kToolTip);
  return true;
}

// The pointer leads into m_tools, so it holds only until a tool is added or removed.
CToolTipCtrl::STool* CToolTipCtrl::FindTool(uint32_t id) {
  const auto found = std::find_if(m_tools.begin(), m_tools.end(),
                                  [id](const STool& tool) { return tool.id == id; });
  return found == m_tools.end() ? nullptr : &*found;
}

bool CToolTipCtrl::AddTool(uint32_t id, const char16_t* text) {
  STool* tool = FindTool(id);
  if (tool == nullptr) {
    m_tools.push_back({id, false, {}});
    tool = &m_tools.back();
  }
  // The null request is told apart before a string is built, since a std::u16string must not be
  // made from a null pointer. A tip already shown keeps its old text until Update.
  tool->callback = text == kTextCallback;
  tool->text = text == kTextCallback ? std::u16string() : std::u16string(text);
  return true;
}

void CToolTipCtrl::DelTool(uint32_t id) {
  // A tip must not outlive its tool, so it is hidden before the entry goes.
  if (m_active && m_activeId == id) Hide();
  m_tools.erase(std::remove_if(m_tools.begin(), m_tools.end(),
                               [id](const STool& tool) { return tool.id == id; }),
                m_tools.end());
}

std::u16string CToolTipCtrl::ToolText(const STool& tool) {
  if (!tool.callback) return tool.text;
  const platform::WindowHandle owner = m_owner;
  if (owner == platform::kNoWindow || GetHandle() == platform::kNoWindow) return {};
  // The structure lives on this stack frame: SendMessage returns only after the owner has
  // answered, and the text is copied out before the frame ends.
  SToolTipDispInfo info;
  info.header.from = GetHandle();
  info.header.idFrom = tool.id;
  info.header.code = kTtnNeedTextW;
  const uint32_t id = tool.id;
  platform::SendMessage(owner, platform::kWmNotify, static_cast<platform::WParam>(id),
                        reinterpret_cast<platform::LParam>(&info));
  // The owner may have removed tools meanwhile: nothing of tool is read now.
  const char16_t* source = info.text != nullptr ? info.text : info.buffer;
  // Stops at the terminator or after 79 units, one less than kToolTipTextMax, for a text of the
  // owner's own as well.
  size_t length = 0;
  while (length + 1 < kToolTipTextMax && source[length] != 0) ++length;
  return std::u16string(source, length);
}

void CToolTipCtrl::TrackPosition(platform::Point screenPoint) {
  m_position = screenPoint;
  if (IsTipVisible()) PlaceAndShow();
}

void CToolTipCtrl::TrackActivate(uint32_t id, bool activate) {
  if (GetHandle() == platform::kNoWindow) return;
  if (!activate) {
    // A late request to hide tool 1 leaves the tip of tool 2 standing.
    if (m_active && m_activeId == id) Hide();
    return;
  }
  STool* tool = FindTool(id);
  if (tool == nullptr) return;
  m_active = true;
  m_activeId = id;
  m_shownText = ToolText(*tool);
  PlaceAndShow();
}

void CToolTipCtrl::Update() {
  if (!m_active || GetHandle() == platform::kNoWindow) return;
  STool* tool = FindTool(m_activeId);
  if (tool == nullptr) {
    Hide();
    return;
  }
  m_shownText = ToolText(*tool);
  // The owner may have hidden the tip or deleted the tool while it was asked for the text, so
  // m_active is tested again.
  if (m_active) PlaceAndShow();
}

void CToolTipCtrl::Hide() {
  m_active = false;
  if (GetHandle() != platform::kNoWindow) platform::ShowWindow(GetHandle(), platform::kSwHide);
}

bool CToolTipCtrl::IsTipVisible() const {
  return GetHandle() != platform::kNoWindow && platform::IsWindowVisible(GetHandle());
}

void CToolTipCtrl::PlaceAndShow() {
  // An empty text shows no tip, as the window system's tooltip does.
  if (m_shownText.empty()) {
    if (GetHandle() != platform::kNoWindow) platform::ShowWindow(GetHandle(), platform::kSwHide);
    return;
  }
  // This context only measures, with the font OnPaint uses. A text of 60 by 13 pixels gives a
  // window of 68 by 21.
  platform::DeviceContext measure(1, 1);
  measure.SelectFont(GetFont());
  int32_t width = 0;
  int32_t height = 0;
  measure.GetTextExtentPoint(m_shownText, width, height);
  platform::MoveWindow(GetHandle(), m_position.x, m_position.y, width + 2 * kToolTipMargin,
                       height + 2 * kToolTipMargin, true);
  platform::ShowWindow(GetHandle(), platform::kSwShow);
  Invalidate();
}

void CToolTipCtrl::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  FillSolid(context, client, kToolTipBackground);
  FrameRect(context, client, kToolTipText);
  context.SelectFont(GetFont());
  const platform::Rect text{client.left + kToolTipMargin, client.top, client.right - kToolTipMargin,
                            client.bottom};
  DrawTextLine(context, text, m_shownText, kToolTipText, ETextAlign::kLeft, true);
}

}  // namespace sgctls::controls
