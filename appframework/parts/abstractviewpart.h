#pragma once
// CAbstractViewPart: a view whose control is a window of the toolkit. The
// concrete view makes its window in CreatePartControl and hands it to
// SetControl, which makes the part the window's window listener; the
// notifications do nothing here, for subclasses to override. The window is
// not owned: the view's pane destroys it before the page disposes the view,
// so Dispose only forgets it.

#include "appframework/parts/viewpart.h"
#include "sggui/listeners.h"

namespace sggui {
class IWindow;
}

namespace appframework::ext {

class CAbstractViewPart : public CViewPart, public sggui::IWindowListener {
 public:
  void Dispose() override;

  void LostFocus() override {}
  void GainedFocus() override {}
  void Size(const sggui::CSize&) override {}
  void Move(const sggui::CPoint&) override {}
  void Closed() override {}

 protected:
  virtual void SetControl(sggui::IWindow* control);
  // Null before SetControl and after Dispose.
  sggui::IWindow* GetControl() const { return m_control; }

 private:
  sggui::IWindow* m_control = nullptr;
};

}  // namespace appframework::ext
