/*
 * Wraps one of two native controls, chosen once from the style in the constructor: a progress
 * control for a known amount or a busy gradient bar. The pointer to the other kind stays null, so
 * each accessor tests m_indeterminate before it touches a control. The indicator drives its bar
 * through the same calls for both kinds, and changes from known amount to busy by replacing the
 * whole bar.
 */
#include "appframework/dialogs/progressbar.h"

#include <algorithm>
#include <cstdint>

#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace appframework {

namespace {
constexpr int32_t kBarControlId = 1001;
constexpr int32_t kBusyStepsPerSweep = 100;
}  // namespace

CProgressBar::CProgressBar(ext::win32::CWin32Composite* parent, uint32_t style)
    : CWin32Composite(parent, style),
      m_vertical((style & kProgressVertical) != 0),
      m_indeterminate((style & kProgressIndeterminate) != 0) {
  if (m_indeterminate) {
    m_busy = std::make_unique<sgctls::CSGBusyGradientBar>(kBusyStepsPerSweep, false);
    if (!m_busy->Create(GetHWND(), kBarControlId)) SG_THROW(sgutil::CException);
  } else {
    // The control draws horizontally whatever it is asked; the flag is kept
    // for those who read it.
    m_progress = std::make_unique<sgctls::controls::CProgressBar>();
    // Created with an empty rectangle; the fill layout set below gives the control its size.
    if (!m_progress->CreateControl(0, platform::kWsChild | platform::kWsVisible, platform::Rect{},
                                   GetHWND(), kBarControlId)) {
      SG_THROW(sgutil::CException);
    }
  }
  SetLayout(sgutil::TMngPointer<CLayout>(new CFillLayout(kLayoutHorizontal)));
}

CProgressBar::~CProgressBar() {
  // The controls go before the composite's window, which is their parent.
  m_busy.reset();
  m_progress.reset();
}

sggui::CSize CProgressBar::ComputeSize(int32_t widthHint, int32_t heightHint, bool /*changed*/) {
  int32_t width = 100;
  int32_t height = 22;
  // A hint of -1 means no limit, and a larger hint does not enlarge the bar: hints 60 and -1 give
  // 60 × 22, hints 300 and 10 give 100 × 10.
  if (widthHint != -1 && widthHint < width) width = widthHint;
  if (heightHint != -1 && heightHint < height) height = heightHint;
  return {width, height};
}

int32_t CProgressBar::GetMaximum() const { return m_indeterminate ? -1 : m_progress->GetHigh(); }

int32_t CProgressBar::GetMinimum() const { return m_indeterminate ? -1 : m_progress->GetLow(); }

int32_t CProgressBar::GetSelection() const { return m_indeterminate ? 0 : m_progress->GetPos(); }

void CProgressBar::SetMaximum(int32_t value) {
  // The control takes both ends at once, so the current minimum is read back and passed along.
  if (!m_indeterminate) m_progress->SetRange(GetMinimum(), value);
}

void CProgressBar::SetMinimum(int32_t value) {
  if (!m_indeterminate) m_progress->SetRange(value, GetMaximum());
}

void CProgressBar::SetSelection(int32_t value) {
  if (!m_indeterminate) {
    m_progress->SetPos(value);
    return;
  }
  // The value's size does not matter here: 1, 50 and -1 each advance the animation by one step.
  if (value != 0) {
    m_busy->Step();
  } else {
    m_busy->Stop();
    m_busy->Reset();
    m_busy->Invalidate();
  }
}

CProgressIndicator::CProgressIndicator(ext::win32::CWin32Composite* parent)
    : CWin32Composite(parent, 0), m_bar(new CProgressBar(this, kProgressHorizontal)) {
  SetLayout(sgutil::TMngPointer<CLayout>(new CFillLayout(kLayoutHorizontal)));
}

CProgressIndicator::~CProgressIndicator() { m_bar.Release(); }

void CProgressIndicator::BeginAnimatedTask() {
  // The old bar is let go before its successor is created. No method here changes back, so a later
  // BeginTask leaves the busy bar as it is.
  m_bar.Release();
  m_bar = sgutil::TMngPointer<CProgressBar>(
      new CProgressBar(this, kProgressHorizontal | kProgressIndeterminate));
  // The new bar was added after any earlier layout, so it needs this one to fill the indicator.
  Layout(true);
}

void CProgressIndicator::BeginTask(int32_t maximum) { m_bar->SetMaximum(maximum); }

void CProgressIndicator::Done() { m_bar->SetSelection(0); }

// A busy bar reports -1 as its maximum, which is nonzero and so only steps it once.
void CProgressIndicator::ShowComplete() { m_bar->SetSelection(m_bar->GetMaximum()); }

void CProgressIndicator::Worked(double work) {
  // Clamped first: converting a double outside the integer range is undefined.
  const double sum = std::clamp(m_bar->GetSelection() + work, double{INT32_MIN}, double{INT32_MAX});
  // The cast drops the fraction: 3 plus 0.9 stays 3, and fractions do not add up over calls. A
  // busy bar's selection reads 0, so work of 5 passes 5 and makes one step.
  m_bar->SetSelection(static_cast<int32_t>(sum));
}

}  // namespace appframework
