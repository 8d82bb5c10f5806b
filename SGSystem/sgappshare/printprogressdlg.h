#pragma once
// CPrintProgressDlg: the modeless dialog that the print loop reports to:
// a bar of the pages and a caption "page n of m" from the caller's format;
// Cancel (or Esc) only sets the cancelled flag, which the loop finds at its
// next check. While the window exists its parent is disabled (a parent
// that was disabled before stays so afterwards). CEnglishPrintProgressDlg
// uses the program's built-in English template and format.

#include <cstdint>
#include <string>

#include "platform/graphics/geometry.h"
#include "platform/windows/message.h"
#include "sgappshare/print.h"
#include "sgctls/controls/dialog.h"
#include "sggui/rect.h"

namespace sgappshare {

class CPrintProgressDlg : public sgctls::controls::CDialog, public CPrint::IPrintProgressListener {
 public:
  // The format holds two integer conversions (%d), the page and the page
  // count; any other format gives the English one.
  CPrintProgressDlg(sgctls::controls::SDialogTemplate dialogTemplate, int32_t progressBarId,
                    std::u16string format, platform::WindowHandle parent);
  ~CPrintProgressDlg() override;

  // The modeless window over the parent.
  bool Create();
  bool IsCreated() const { return m_created; }

  void SetPageCount(int32_t count) override;
  void PageStarting(int32_t index) override;
  void PrintingEnded() override {}
  bool IsCancelled() override;

  // The caption of the page among the pages by the format.
  static std::u16string FormatCaption(const std::u16string& format, int32_t page, int32_t count);
  // The same with another format in place of one that is not two integers
  // (the fallback must be two integers).
  static std::u16string FormatPageOfPages(const std::u16string& format,
                                          const std::u16string& fallback, int32_t page,
                                          int32_t count);
  // Where a window of that size opens: centred over the parent's window,
  // moved into the work area where it would leave it.
  static platform::Point CentredOver(const platform::Rect& parent, int32_t width, int32_t height,
                                     const sggui::CRect& workArea);

 protected:
  bool OnInitDialog() override;
  void OnCancel() override { m_cancelled = true; }
  void OnOK() override {}
  void OnDestroy() override;

 private:
  int32_t m_progressBarId;
  std::u16string m_format;
  platform::WindowHandle m_parent;
  bool m_cancelled = false;
  int32_t m_pageCount = 0;
  bool m_created = false;
  bool m_parentWasEnabled = false;
};

class CEnglishPrintProgressDlg : public CPrintProgressDlg {
 public:
  static constexpr int32_t kProgressBarId = 1611;
  explicit CEnglishPrintProgressDlg(platform::WindowHandle parent);
  static sgctls::controls::SDialogTemplate Template();
};

}  // namespace sgappshare
