/*
 * Shows the progress of an operation that runs on the same thread as its dialog. The operation
 * reports with Begin, Step or SetPosition and End, and must call IsCancelled regularly, since that
 * is where waiting messages, and so the Cancel button, get handled. While the dialog is open, its
 * parent and the parent's top-level window are disabled; OnDestroy gives both their earlier state
 * back. Normal mode counts steps on the template's bar, and busy mode puts an animated bar in its
 * place.
 */
#include "sgctls/progressdialog.h"

#include "platform/system/clock.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls {

namespace {

// How long one IsCancelled may spend handling messages.
constexpr uint32_t kPumpSliceMs = 50;

// The top-level window that holds the window.
platform::WindowHandle FrameOf(platform::WindowHandle window) {
  // Climbs while the window is a child; a top-level window is its own answer, and no window stays
  // no window.
  while (window != platform::kNoWindow &&
         (platform::GetWindowLongPtr(window, platform::kGwlStyle) & platform::kWsChild) != 0) {
    window = platform::GetParent(window);
  }
  return window;
}

}  // namespace

CSGProgressDialog::CSGProgressDialog(controls::SDialogTemplate dialogTemplate, std::u16string title,
                                     std::u16string message, int32_t total, int32_t progressId,
                                     int32_t messageId, platform::WindowHandle parent, int32_t mode)
    : CDialog(std::move(dialogTemplate)),
      m_title(std::move(title)),
      m_message(std::move(message)),
      m_total(total),
      m_progressId(progressId),
      m_messageId(messageId),
      m_parent(parent),
      m_mode(mode) {}

CSGProgressDialog::~CSGProgressDialog() {
  if (GetHandle() != platform::kNoWindow) {
    // Tells PostNcDestroy that the object is already being deleted, so that it does not delete it
    // a second time.
    m_beingDestroyed = true;
    DestroyControl();
  }
}

bool CSGProgressDialog::Create() { return CDialog::Create(m_parent); }

controls::CProgressBar* CSGProgressDialog::GetProgressBar() const {
  // Null when the template has no such item or it is another kind of control, hence the checks at
  // the callers.
  return dynamic_cast<controls::CProgressBar*>(GetItem(m_progressId));
}

bool CSGProgressDialog::OnInitDialog() {
  controls::CProgressBar* bar = GetProgressBar();
  if (m_mode == kNormalMode && bar != nullptr) {
    bar->SetStep(1);
    bar->SetRange(0, m_total);
  } else if (m_mode == kBusyMode && bar != nullptr) {
    platform::Rect rect;
    platform::GetWindowRect(bar->GetHandle(), rect);
    platform::Point corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    // The window rectangle is in screen coordinates, but a child is placed in those of the
    // dialog's client area.
    platform::MapWindowPoints(platform::kNoWindow, GetHandle(), corners, 2);
    const platform::Point origin = corners[0];
    platform::ShowWindow(bar->GetHandle(), platform::kSwHide);
    if (m_busyBar.Create(GetHandle(), kBusyBarId)) {
      platform::MoveWindow(m_busyBar.GetHandle(), origin.x, origin.y, rect.right - rect.left,
                           rect.bottom - rect.top, true);
      platform::ShowWindow(m_busyBar.GetHandle(), platform::kSwShow);
    }
  }
  SetTitle(m_title);
  SetMessage(m_message);
  m_frame = FrameOf(m_parent);
  // Both states are read before either window is disabled. With a top-level parent the two are the
  // same window, and reading the second after disabling the first would record it as disabled and
  // leave it so at the end.
  m_frameWasEnabled = m_frame == platform::kNoWindow || platform::IsWindowEnabled(m_frame);
  m_parentWasEnabled = m_parent == platform::kNoWindow || platform::IsWindowEnabled(m_parent);
  if (m_frame != platform::kNoWindow) platform::EnableWindow(m_frame, false);
  if (m_parent != platform::kNoWindow) platform::EnableWindow(m_parent, false);
  platform::EnableWindow(GetHandle(), true);
  return true;
}

void CSGProgressDialog::SetTitle(const std::u16string& title) {
  // Kept even without a window; OnInitDialog shows it later.
  m_title = title;
  if (GetHandle() != platform::kNoWindow) platform::SetWindowText(GetHandle(), m_title);
}

void CSGProgressDialog::SetMessage(const std::u16string& message) {
  if (m_messageId == 0) return;
  const platform::WindowHandle item = GetDlgItem(m_messageId);
  // Without a message item the new text is not stored either, unlike the title.
  if (item == platform::kNoWindow) return;
  m_message = message;
  platform::SetWindowText(item, m_message);
}

void CSGProgressDialog::UpdateTexts() {
  if (m_provider == nullptr) return;
  // The provider gets copies filled with the current texts, so one that it leaves alone stays as
  // it is.
  std::u16string title = m_title;
  std::u16string message = m_message;
  m_provider->GetTitleAndMessage(m_step, m_total, title, message);
  SetTitle(title);
  SetMessage(message);
}

void CSGProgressDialog::Begin(int32_t total) {
  m_step = 0;
  if (m_mode == kNormalMode) {
    m_total = total;
    if (controls::CProgressBar* bar = GetProgressBar()) bar->SetRange(0, m_total);
  } else if (m_busyBar.GetHandle() != platform::kNoWindow &&
             platform::IsWindowVisible(m_busyBar.GetHandle())) {
    m_busyBar.Stop();
    m_busyBar.Reset();
  }
  SetPosition(0);
}

void CSGProgressDialog::SetPosition(int32_t step) {
  m_step = step;
  if (m_mode != kNormalMode) return;
  if (controls::CProgressBar* bar = GetProgressBar()) bar->SetPos(step);
  UpdateTexts();
}

void CSGProgressDialog::Step(int32_t steps) {
  m_step += steps;
  if (m_mode != kNormalMode) return;
  if (controls::CProgressBar* bar = GetProgressBar()) {
    // The bar's step is 1, so Step(3) from 4 sets m_step to 7 and moves the bar three times.
    for (int32_t i = 0; i < steps; ++i) bar->StepIt();
  }
  UpdateTexts();
}

void CSGProgressDialog::SetTotal(int32_t total) {
  m_total = total;
  if (m_mode == kNormalMode) {
    if (controls::CProgressBar* bar = GetProgressBar()) bar->SetRange(0, m_total);
  }
  // A new total starts the count again from 0.
  SetPosition(0);
}

void CSGProgressDialog::End() {
  if (m_mode == kBusyMode && m_busyBar.GetHandle() != platform::kNoWindow &&
      platform::IsWindowVisible(m_busyBar.GetHandle())) {
    // Only the animation stops; the dialog stays open.
    m_busyBar.StopAnimation();
  }
}

bool CSGProgressDialog::IsCancelled() {
  // Once set, the flag stays set. A quit message counts as a cancel, so the operation ends along
  // with the program.
  if (PumpWaitingMessages(GetHandle(), m_cancelled)) m_cancelled = true;
  return m_cancelled;
}

bool PumpWaitingMessages(platform::WindowHandle dialog, const bool& cancelled) {
  // Only a slice of time: a window that posts from every handler, or a
  // paint that never validates, must not keep the operation from going on.
  const uint32_t start = platform::TickCount();
  platform::Message message;
  // cancelled is a reference, so a Cancel handled by one message stops the loop before the next.
  // The unsigned difference holds when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  while (!cancelled && platform::TickCount() - start < kPumpSliceMs &&
         platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    if (message.message == platform::kWmQuit) {
      // The program is ending: its own loop must see the quit too.
      platform::PostQuitMessage(static_cast<int32_t>(message.wParam));
      return true;
    }
    // A message handled earlier in the loop may have destroyed the dialog. IsDialogMessage
    // dispatches what it accepts, so only the rest is dispatched here.
    if (dialog == platform::kNoWindow || !platform::IsWindow(dialog) ||
        !platform::IsDialogMessage(dialog, message)) {
      platform::DispatchMessage(message);
    }
  }
  return false;
}

void CSGProgressDialog::OnCancel() {
  m_cancelled = true;
  EndDialog(controls::kIdCancel);
}

void CSGProgressDialog::OnDestroy() {
  platform::EnableWindow(GetHandle(), false);
  // Parent and frame may be gone by now, so each is checked first. One that was disabled before
  // the dialog opened stays disabled.
  if (m_parent != platform::kNoWindow && platform::IsWindow(m_parent)) {
    platform::EnableWindow(m_parent, m_parentWasEnabled);
  }
  if (m_frame != platform::kNoWindow && platform::IsWindow(m_frame)) {
    platform::EnableWindow(m_frame, m_frameWasEnabled);
    platform::SetForegroundWindow(m_frame);
  }
}

void CSGProgressDialog::PostNcDestroy() {
  // A window closed in any way but the destructor takes the object with it, so the object must
  // come from new, and no member may be touched after this.
  if (!m_beingDestroyed) delete this;
}

}  // namespace sgctls
