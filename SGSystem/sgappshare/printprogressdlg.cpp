/*
 * Shows print progress in a modeless window and turns its Cancel button into a flag that the print
 * loop polls. OnInitDialog disables the parent and places the window; OnDestroy undoes the
 * disabling. In between, SetPageCount must come before PageStarting, whose caption uses the stored
 * count, and IsCancelled handles the waiting messages. Captions are expanded by hand from a format
 * checked to hold two %d.
 */
#include "sgappshare/printprogressdlg.h"

#include <utility>

#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/progressdialog.h"
#include "sggui/nativewindow/windowutilities.h"

namespace sgappshare {
namespace {

constexpr char16_t kEnglishFormat[] = u"Printing... page %d of %d";

// Whether the format has exactly two conversions, both %d (%% is a percent
// sign).
bool HasTwoIntegers(const std::u16string& format) {
  // "%d of %d (100%%)" passes; "%5d of %d", a lone % at the end, or one or three %d do not.
  int integers = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    if (i + 1 >= format.size()) return false;
    if (format[i + 1] == u'%') {
      ++i;
      continue;
    }
    if (format[i + 1] != u'd') return false;
    ++integers;
    ++i;
  }
  return integers == 2;
}

}  // namespace

// Parent 800 to 1000 and width 260 give x = 800 + 100 - 130 = 770; in a work area from 0 to 1000
// the right edge, 1030, is outside, so x becomes 740.
platform::Point CPrintProgressDlg::CentredOver(const platform::Rect& parent, int32_t width,
                                               int32_t height, const sggui::CRect& workArea) {
  int32_t x = parent.left + (parent.right - parent.left) / 2 - width / 2;
  int32_t y = parent.top + (parent.bottom - parent.top) / 2 - height / 2;
  if (x < workArea.x) {
    x = workArea.x;
  } else if (x + width > workArea.x + workArea.width) {
    x = workArea.x + workArea.width - width;
  }
  if (y < workArea.y) {
    y = workArea.y;
  } else if (y + height > workArea.y + workArea.height) {
    y = workArea.y + workArea.height - height;
  }
  return {x, y};
}

CPrintProgressDlg::CPrintProgressDlg(sgctls::controls::SDialogTemplate dialogTemplate,
                                     int32_t progressBarId, std::u16string format,
                                     platform::WindowHandle parent)
    : CDialog(std::move(dialogTemplate)),
      m_progressBarId(progressBarId),
      m_format(HasTwoIntegers(format) ? std::move(format) : std::u16string(kEnglishFormat)),
      m_parent(parent) {}

// The window has to go while this class's part of the object still exists: from the base
// destructor the OnDestroy override could no longer be reached, and the parent would stay
// disabled.
CPrintProgressDlg::~CPrintProgressDlg() {
  if (m_created) DestroyControl();
}

bool CPrintProgressDlg::Create() { return CDialog::Create(m_parent); }

std::u16string CPrintProgressDlg::FormatCaption(const std::u16string& format, int32_t page,
                                                int32_t count) {
  return FormatPageOfPages(format, kEnglishFormat, page, count);
}

// The first %d takes the page and the second the count, so a format cannot swap them. With page 3
// of 12, "%d/%d %%" gives "3/12 %": the second percent sign of a pair is copied as plain text.
std::u16string CPrintProgressDlg::FormatPageOfPages(const std::u16string& format,
                                                    const std::u16string& fallback, int32_t page,
                                                    int32_t count) {
  const std::u16string& safe = HasTwoIntegers(format) ? format : fallback;
  std::u16string caption;
  int used = 0;
  for (size_t i = 0; i < safe.size(); ++i) {
    if (safe[i] == u'%' && i + 1 < safe.size()) {
      ++i;
      if (safe[i] == u'd') {
        const std::string digits = std::to_string(used++ == 0 ? page : count);
        caption.append(digits.begin(), digits.end());
        continue;
      }
    }
    caption += safe[i];
  }
  return caption;
}

bool CPrintProgressDlg::OnInitDialog() {
  // Read before the parent is disabled, as OnDestroy uses it to decide whether to enable the
  // parent again.
  m_parentWasEnabled = m_parent != platform::kNoWindow && platform::IsWindowEnabled(m_parent);
  if (m_parentWasEnabled) platform::EnableWindow(m_parent, false);
  platform::EnableWindow(GetHandle(), true);
  platform::Rect parent;
  if (m_parent != platform::kNoWindow && platform::GetWindowRect(m_parent, parent)) {
    platform::Rect own;
    platform::GetWindowRect(GetHandle(), own);
    // With several monitors, the work area is the one at the parent's lower right corner.
    const platform::Point place =
        CentredOver(parent, own.right - own.left, own.bottom - own.top,
                    sggui::win32::GetWorkAreaAt(sggui::CPoint(parent.right, parent.bottom)));
    platform::MoveWindow(GetHandle(), place.x, place.y, own.right - own.left, own.bottom - own.top,
                         false);
  }
  m_created = true;
  return true;
}

void CPrintProgressDlg::SetPageCount(int32_t count) {
  // The cast gives null when the template has no progress bar under this id; then only the caption
  // shows progress.
  if (auto* bar = dynamic_cast<sgctls::controls::CProgressBar*>(GetItem(m_progressBarId))) {
    bar->SetRange(0, count);
    bar->SetStep(0);
  }
  m_pageCount = count;
}

// The index is 0-based, bar and caption count from 1: index 0 of 12 pages sets the bar to 1 and
// shows page 1 of 12.
void CPrintProgressDlg::PageStarting(int32_t index) {
  if (auto* bar = dynamic_cast<sgctls::controls::CProgressBar*>(GetItem(m_progressBarId)))
    bar->SetPos(index + 1);
  if (GetHandle() != platform::kNoWindow) {
    platform::SetWindowText(GetHandle(), FormatCaption(m_format, index + 1, m_pageCount));
  }
}

// A click on Cancel is handled inside this call, where OnCancel sets the flag, so the flag is read
// after pumping. Once set, it is not cleared again.
bool CPrintProgressDlg::IsCancelled() {
  if (sgctls::PumpWaitingMessages(GetHandle(), m_cancelled)) m_cancelled = true;
  return m_cancelled;
}

// Clearing m_created keeps the destructor from destroying the window twice. The parent may itself
// be gone by now, hence the IsWindow check.
void CPrintProgressDlg::OnDestroy() {
  m_created = false;
  if (m_parent != platform::kNoWindow && platform::IsWindow(m_parent)) {
    if (m_parentWasEnabled) platform::EnableWindow(m_parent, true);
    platform::SetForegroundWindow(m_parent);
  }
}

CEnglishPrintProgressDlg::CEnglishPrintProgressDlg(platform::WindowHandle parent)
    : CPrintProgressDlg(Template(), kProgressBarId, kEnglishFormat, parent) {}

// Static, because the constructor calls it for the base class's argument, before the object's own
// part exists.
sgctls::controls::SDialogTemplate CEnglishPrintProgressDlg::Template() {
  sgctls::controls::SDialogTemplate result;
  result.title = u"Printing...";
  result.width = 260;
  result.height = 96;
  result.items = {
      {sgctls::controls::EDialogItemKind::kProgressBar, kProgressBarId, {12, 14, 248, 32}, u""},
      {sgctls::controls::EDialogItemKind::kButton,
       sgctls::controls::kIdCancel,
       {95, 52, 165, 78},
       u"Cancel"}};
  return result;
}

}  // namespace sgappshare
