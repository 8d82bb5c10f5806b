#pragma once
// IApplication: what the workbench asks of the application object: idle
// processing while a menu is open, the commands other programs hand over,
// and the show command the program was started with, which the first
// window is shown with. The application registers itself at start-up and
// clears the registration before it goes. User-interface thread only.

#include <cstdint>
#include <string>

namespace appframework {

class IApplication {
 public:
  virtual ~IApplication() = default;
  // Idle work; true when more is waiting.
  virtual bool OnIdle(int32_t count) = 0;
  // A command handed over by another program; whether it was carried out.
  virtual bool OnDDECommand(const std::u16string& command) = 0;
  // A show command of platform/windows/screen.h (kSwShowNormal and the others).
  virtual int32_t GetStartupShowCommand() = 0;
};

// The registered application; null when none (then windows start normal).
IApplication* GetApplication();
// Not owned; null clears the registration.
void SetApplication(IApplication* application);

}  // namespace appframework
