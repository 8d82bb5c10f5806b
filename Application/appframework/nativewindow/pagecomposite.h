#pragma once
// CMFCPageComposite: the child window of a workbench frame in which a page
// lays out its parts. It hands its painting, size changes and focus to the
// page's listeners, lets the page see its messages first (the message
// hook), and moves the keyboard focus between the parts' controls: arrow
// keys within a group of the focused part, Tab and Shift+Tab across its tab
// stops and on to the next or previous part, Enter on a button clicks it.
//
// The listeners and the part activation are the page's and are not owned:
// the page sets them when it opens and clears them when it closes; while
// none is set, Tab only wraps the focus inside the part. User-interface
// thread only.

#include <cstdint>

#include "appframework/workbench/embeddedaccessibilityplatformui.h"
#include "platform/windows/message.h"
#include "sgctls/controls/control.h"
#include "sggui/listeners.h"
#include "sggui/rect.h"

namespace appframework::internal::win32 {

// Sees every message of the composite first; true when it handled it, with
// its answer in result.
using PageCompositeMessageHook = bool (*)(uint32_t hookData, platform::WindowHandle window,
                                          uint32_t message, platform::WParam wParam,
                                          platform::LParam lParam, platform::LResult* result);

// Activates the part after or before the active one; false when there is
// no other part.
class IPartActivation {
 public:
  virtual ~IPartActivation() = default;
  virtual bool ActivateNextPart() = 0;
  virtual bool ActivatePreviousPart() = 0;
};

// It listens to the accessibility switch for as long as it lives, and
// ignores what it hears.
class CMFCPageComposite
    : public sgctls::controls::CControl,
      private util::CEmbeddedAccessibilityPlatformUI::IEmbeddedAccessibilityListener {
 public:
  CMFCPageComposite();
  ~CMFCPageComposite() override;

  // A child of the frame with the id (the border style is dropped).
  bool Create(platform::WindowHandle frame, const platform::Rect& rect, uint32_t style, int32_t id);

  virtual void SetMessageHook(PageCompositeMessageHook hook) { m_messageHook = hook; }
  virtual void SetHookData(uint32_t data) { m_hookData = data; }
  virtual sggui::CRect GetBounds() const { return m_bounds; }
  virtual void SetBounds(const sggui::CRect& bounds) { m_bounds = bounds; }
  void SetPaintListener(sggui::IPaintListener* listener) { m_paintListener = listener; }
  void SetWindowListener(sggui::IWindowListener* listener) { m_windowListener = listener; }
  void SetPartActivation(IPartActivation* activation) { m_activation = activation; }

  // A command of the frame that no action answered: the message hook may
  // take it (WM_COMMAND); true when it did.
  bool OfferCommand(platform::WParam wParam, platform::LParam lParam);
  // The keyboard navigation for a key message taken from the queue; true
  // when it consumed the message.
  bool PreTranslateMessage(const platform::Message& message);

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;

 private:
  // The child of the composite that holds the window; kNoWindow for the
  // composite itself or a window outside it.
  platform::WindowHandle PartWindowOf(platform::WindowHandle window) const;
  bool NavigateArrow(const platform::Message& message, platform::WindowHandle focus,
                     platform::WindowHandle part);
  bool NavigateTab(const platform::Message& message, platform::WindowHandle focus,
                   platform::WindowHandle part);
  void EnabledChanged(bool) override {}
  void PropertyChanged(int32_t) override {}

  sggui::IWindowListener* m_windowListener = nullptr;
  sggui::IPaintListener* m_paintListener = nullptr;
  PageCompositeMessageHook m_messageHook = nullptr;
  uint32_t m_hookData = 0;
  sggui::CRect m_bounds;
  IPartActivation* m_activation = nullptr;
};

}  // namespace appframework::internal::win32
