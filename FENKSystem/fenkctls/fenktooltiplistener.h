#pragma once
// CFENKToolTipListener: told of the item under the pointer of a browser
// window, it hides the tip at once, waits the tip's initial delay on a
// window timer and then shows the item's context text; a second expiry
// hides it again. An empty text hides the tip and shows nothing later.
//
// The tip and the window are borrowed and must outlive the listener. The
// shown latch is set whenever a tip shows and cleared only by the owner.
// The timer is public: the owner windows stop it themselves.
// User-interface thread only.

#include <cstdint>

#include "fenkapputil/icontextlistener.h"
#include "platform/graphics/geometry.h"
#include "platform/windows/message.h"
#include "sgutil/threads/timer.h"

namespace fenkctls {

class CFENKToolTip;

class CFENKToolTipListener : public fenkapputil::IContextListener, public sgutil::ITimerListener {
 public:
  CFENKToolTipListener(CFENKToolTip* tip, platform::WindowHandle window);
  ~CFENKToolTipListener() override;
  CFENKToolTipListener(const CFENKToolTipListener&) = delete;
  CFENKToolTipListener& operator=(const CFENKToolTipListener&) = delete;

  void ContextChanged(
      int32_t x, int32_t y, int32_t first, int32_t second,
      const sgutil::TMngPointer<fenkapputil::IContextTextProvider>& provider) override;
  void TextContextChanged(int32_t x, int32_t y, int32_t first, int32_t second,
                          const fenk::CFENKString& text, int32_t language,
                          bool singleBlock) override;
  void TimerExpired() override;

  bool IsTipShown() const { return m_shownLatch; }
  void SetTipShown(bool shown) { m_shownLatch = shown; }

  sgutil::CTimer m_timer;

 private:
  void Hide();
  void Wait(int32_t x, int32_t y, int32_t first, int32_t second,
            const sgutil::TMngPointer<fenkapputil::IContextTextProvider>& provider);
  void UpdateContinuationText(uint16_t language);

  CFENKToolTip* m_tip;
  platform::WindowHandle m_window;
  platform::Point m_point{-1, -1};
  int32_t m_first = -1;
  int32_t m_second = -1;
  sgutil::TMngPointer<fenkapputil::IContextTextProvider> m_provider;
  uint16_t m_continuationLanguage = 0xFFFF;
  bool m_shown = false;
  bool m_shownLatch = false;
};

}  // namespace fenkctls
