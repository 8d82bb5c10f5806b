#pragma once
// CProgressBar: a composite holding a progress control that a known amount
// of work fills (style 0x100 horizontal, 0x200 vertical, 0x10000 smooth),
// or, with style 0x2 (indeterminate), a busy gradient bar that each
// nonzero selection steps once. CProgressIndicator: the composite the
// progress dialog shows, one bar filling it. User-interface thread only.

#include <cstdint>
#include <memory>

#include "appframework/nativewindow/win32composite.h"
#include "sgctls/busygradientbar.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

inline constexpr uint32_t kProgressHorizontal = 0x100;
inline constexpr uint32_t kProgressVertical = 0x200;
inline constexpr uint32_t kProgressIndeterminate = 0x2;
inline constexpr uint32_t kProgressSmooth = 0x10000;

class CProgressBar : public ext::win32::CWin32Composite {
 public:
  // sgutil::CException (source progressbar) when the control cannot be made.
  CProgressBar(ext::win32::CWin32Composite* parent, uint32_t style);
  ~CProgressBar() override;

  // 100 × 22, each side reduced to a smaller hint.
  sggui::CSize ComputeSize(int32_t widthHint, int32_t heightHint, bool changed) override;
  // -1 when indeterminate.
  virtual int32_t GetMaximum() const;
  virtual int32_t GetMinimum() const;
  // 0 when indeterminate.
  virtual int32_t GetSelection() const;
  // Without effect when indeterminate.
  virtual void SetMaximum(int32_t value);
  virtual void SetMinimum(int32_t value);
  // Indeterminate: a nonzero value steps the busy bar once, zero stops and
  // clears it.
  virtual void SetSelection(int32_t value);

  bool IsIndeterminate() const { return m_indeterminate; }
  // Null for the kind the bar does not hold.
  sgctls::controls::CProgressBar* GetProgressControl() const { return m_progress.get(); }
  sgctls::CSGBusyGradientBar* GetBusyBar() const { return m_busy.get(); }

 private:
  bool m_vertical;
  bool m_indeterminate;
  std::unique_ptr<sgctls::controls::CProgressBar> m_progress;
  std::unique_ptr<sgctls::CSGBusyGradientBar> m_busy;
};

class CProgressIndicator : public ext::win32::CWin32Composite {
 public:
  // A horizontal bar of known amount, filling the indicator.
  explicit CProgressIndicator(ext::win32::CWin32Composite* parent);
  ~CProgressIndicator() override;

  // Replaces the bar with a busy bar.
  virtual void BeginAnimatedTask();
  virtual void BeginTask(int32_t maximum);
  // Empties the bar.
  virtual void Done();
  virtual void ShowComplete();
  // Adds the work to the selection, the sum truncated.
  virtual void Worked(double work);

  CProgressBar* GetProgressBar() const { return m_bar.Get(); }

 private:
  sgutil::TMngPointer<CProgressBar> m_bar;
};

}  // namespace appframework
