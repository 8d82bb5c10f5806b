#pragma once
// CAbstractViewPart: a view whose control is a window of the toolkit. The
// concrete view makes its window (or takes its parent's) in
// CreatePartControl and hands it to SetControl, which makes the part the
// window's window listener; the notifications do nothing here, for
// subclasses to override.
//
// The window is not owned, and it may go before or after the view is
// disposed: the part also watches the window itself and forgets it once the
// window is closed, and Dispose stops listening to a window still there, so
// that the window never calls a view that is gone. A view is disposed before
// it is released; the destructor does not touch the window, which may be a
// member of the concrete view and gone already.

#include "appframework/parts/viewpart.h"
#include "sggui/listeners.h"

namespace sggui {
class IWindow;
}

namespace appframework::ext {

class CAbstractViewPart : public CViewPart, public sggui::IWindowListener {
 public:
  CAbstractViewPart() : m_watch(this) {}
  void Dispose() override;

  void LostFocus() override {}
  void GainedFocus() override {}
  void Size(const sggui::CSize&) override {}
  void Move(const sggui::CPoint&) override {}
  void Closed() override {}

 protected:
  virtual void SetControl(sggui::IWindow* control);
  // Null before SetControl, after Dispose and once the window is closed.
  sggui::IWindow* GetControl() const { return m_control; }

 private:
  // Told that the control's window closes, whatever the view's own Closed
  // does.
  class CControlWatch : public sggui::IWindowListener {
   public:
    explicit CControlWatch(CAbstractViewPart* part) : m_part(part) {}
    void LostFocus() override {}
    void GainedFocus() override {}
    void Size(const sggui::CSize&) override {}
    void Move(const sggui::CPoint&) override {}
    void Closed() override { m_part->LetGoOfControl(); }

   private:
    CAbstractViewPart* m_part;
  };

  void LetGoOfControl();

  sggui::IWindow* m_control = nullptr;
  CControlWatch m_watch;
};

}  // namespace appframework::ext
