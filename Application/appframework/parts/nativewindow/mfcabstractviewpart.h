#pragma once
// CMFCAbstractViewPart: a view whose control is also reached as a native
// window, for views built from native controls.

#include "appframework/parts/abstractviewpart.h"
#include "platform/windows/message.h"

namespace appframework::ext::win32 {

class CMFCAbstractViewPart : public CAbstractViewPart {
 public:
  // The control's native window; kNoWindow without a control or while its
  // window does not exist.
  platform::WindowHandle GetControlWnd() const;
};

}  // namespace appframework::ext::win32
