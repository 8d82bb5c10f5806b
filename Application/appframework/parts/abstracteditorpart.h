#pragma once
// CAbstractEditorPart: an editor whose control is a window of the toolkit.
// The concrete editor makes its window in CreatePartControl and hands it to
// SetControl, which makes the part the window's window listener; the
// notifications do nothing here, for subclasses to override.
//
// The window is not owned, and it may go before or after the editor is
// disposed: the part hears the window's end (Disposed) and forgets it, and
// Dispose stops listening to a window still there, so that the window
// never calls an editor that is gone. The destructor does not touch the
// window, which may be a member of the concrete editor and gone already.

#include "appframework/parts/editorpart.h"
#include "appframework/widgets/idisposelistener.h"
#include "platform/windows/message.h"
#include "sggui/listeners.h"

namespace sggui {
class IWindow;
}

namespace appframework::ext {

class CAbstractEditorPart : public CEditorPart,
                            public sggui::IWindowListener,
                            public IDisposeListener {
 public:
  CAbstractEditorPart() : m_watch(this) {}
  void Dispose() override;

  // The window is going: the part forgets it.
  void Disposed(platform::WindowHandle window) override;

  void LostFocus() override {}
  void GainedFocus() override {}
  void Size(const sggui::CSize&) override {}
  void Move(const sggui::CPoint&) override {}
  void Closed() override {}

  // Null before SetControl, after Dispose and once the window is gone.
  sggui::IWindow* GetControl() const { return m_control; }
  // The control's native window; kNoWindow without a control or while its
  // window does not exist.
  platform::WindowHandle GetControlWnd() const;

 protected:
  // Lets an earlier window go first.
  virtual void SetControl(sggui::IWindow* control);

 private:
  // Hears that the control's window closes, whatever the editor's own
  // Closed does, and tells the part it is disposed.
  class CControlWatch : public sggui::IWindowListener {
   public:
    explicit CControlWatch(CAbstractEditorPart* part) : m_part(part) {}
    void LostFocus() override {}
    void GainedFocus() override {}
    void Size(const sggui::CSize&) override {}
    void Move(const sggui::CPoint&) override {}
    void Closed() override;

   private:
    CAbstractEditorPart* m_part;
  };

  void LetGoOfControl();

  sggui::IWindow* m_control = nullptr;
  CControlWatch m_watch;
};

}  // namespace appframework::ext
