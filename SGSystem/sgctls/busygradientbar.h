#pragma once
// CSGBusyGradientBar: shows that work goes on when its amount cannot be
// told: a dark band with fading tails sweeps across a sunken field and back.
// Driven by Step, either from its own 100 ms timer or by its owner.
// User-interface thread only.

#include <cstdint>
#include <memory>

#include "platform/graphics/devicecontext.h"
#include "sgctls/controls/control.h"

namespace sgctls {

class CSGBusyGradientBar : public controls::CControl {
 public:
  // A step count below 1 counts as 1.
  CSGBusyGradientBar(int32_t stepsPerSweep, bool ownTimer);
  ~CSGBusyGradientBar() override;

  // A visible child of the parent with an empty rectangle.
  bool Create(platform::WindowHandle parent, int32_t id);

  // Moves the band one step, or starts a run; repaints at once.
  void Step();
  // Ends the run and repaints.
  void Stop();
  // Ends the run and puts the band back at the start, without painting.
  void Reset();
  // As Stop, and stops the bar's own timer.
  void StopAnimation();

  bool IsRunning() const { return m_running; }
  bool IsFirstSweep() const { return m_firstSweep; }
  int32_t GetOffset() const { return m_offset; }
  int32_t GetStepSize() const { return m_step; }
  // How many times the gradient was built (it is rebuilt after a resize or
  // a change of the system's settings).
  int32_t GetGradientBuilds() const { return m_gradientBuilds; }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnCreate() override;
  void OnDestroy() override;
  void OnTimer(uintptr_t id) override;

 private:
  void BuildGradient(const platform::Rect& client);
  // Copies width columns of the gradient from sourceX to x, clipped to the
  // gradient and to the client area.
  void CopyColumns(platform::DeviceContext& context, const platform::Rect& client, int32_t x,
                   int32_t sourceX, int32_t width) const;

  bool m_running = false;
  bool m_firstSweep = false;
  bool m_gradientReady = false;
  bool m_ownTimer;
  int32_t m_stepsPerSweep;
  int32_t m_offset = 0;
  int32_t m_step = 0;
  std::unique_ptr<platform::DeviceContext> m_gradient;
  int32_t m_gradientWidth = 0;
  uintptr_t m_timer = 0;
  int32_t m_gradientBuilds = 0;
};

}  // namespace sgctls
