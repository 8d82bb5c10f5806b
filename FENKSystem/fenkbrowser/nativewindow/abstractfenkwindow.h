#pragma once
// TAbstractFENKWindow: the window template over IFENKWindow, completed with
// the FENK key listeners and the conversions. The template instance over
// IFENKWindow keeps its own handle map and mutex, apart from the one over
// sggui::IWindow: a handle is found only through the instance that created
// or attached it. Listeners are not owned. User-interface thread only.

#include <cstdint>
#include <vector>

#include "fenkbrowser/ifenkkeylistener.h"
#include "fenkbrowser/ifenkwindow.h"
#include "sggui/nativewindow/abstractwindow.h"
#include "sgutil/core/collection.h"

namespace fenk::win32 {

template <class Interface>
class TAbstractFENKWindow : public sggui::win32::TAbstractWindow<Interface> {
 public:
  void AddFENKKeyListener(IFENKKeyListener* listener) override { m_fenkKeyListeners.Add(listener); }
  void RemoveFENKKeyListener(IFENKKeyListener* listener) override {
    m_fenkKeyListeners.Remove(listener);
  }
  // As the window's graphics convert, at the desktop's resolution now. Each
  // throws sgutil::CLogicException "Invalid HWND." without a window.
  double PixelsToPointsX(int32_t pixels) override { return Graphics()->PixelsToPointsX(pixels); }
  double PixelsToPointsY(int32_t pixels) override { return Graphics()->PixelsToPointsY(pixels); }
  int32_t PointsToPixelsX(double points) override { return Graphics()->PointsToPixelsX(points); }
  int32_t PointsToPixelsY(double points) override { return Graphics()->PointsToPixelsY(points); }

 protected:
  // Tells every FENK key listener. One added meanwhile hears the next key;
  // one removed meanwhile (its remover may have destroyed it) is not called,
  // and a listener that destroys the window ends the firing.
  void FireFENKKeyTyped(const sggui::CKeyEvent& event) {
    class KeyTypedFirer : public sgutil::TCollection<IFENKKeyListener>::Functor {
     public:
      explicit KeyTypedFirer(const sggui::CKeyEvent& event) : m_event(event) {}
      void operator()(IFENKKeyListener* listener) const override { listener->KeyTyped(m_event); }

     private:
      sggui::CKeyEvent m_event;
    };
    m_fenkKeyListeners.Fire(KeyTypedFirer(event));
  }
  bool HasFENKKeyListeners() const { return !m_fenkKeyListeners.IsEmpty(); }

 private:
  // Held for one conversion only: they hold the window's context.
  sgutil::TMngPointer<sggui::IGraphics> Graphics() {
    this->CheckHWND();
    return this->CreateGraphics();
  }

  sgutil::TCollection<IFENKKeyListener> m_fenkKeyListeners;
};

}  // namespace fenk::win32
