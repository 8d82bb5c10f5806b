#pragma once
// IRunningApplication: what the program's windows and commands ask of the
// application object while it lives: its main window, the settings set it
// runs with, the speech support setup and the commands other programs hand
// over. The windows reach it through GetRunningApplication, so they need
// not know how the program starts. User-interface thread only.

#include <string>

#include "platform/windows/message.h"

class IRunningApplication {
 public:
  virtual ~IRunningApplication() = default;

  // The workbench's main window; none before it is placed.
  virtual platform::WindowHandle GetMainWindow() const = 0;
  // The key of the settings set below the language's key; empty before
  // start-up chose it.
  virtual const std::u16string& GetSettingsKey() const = 0;
  // Asks whether to install speech support and starts its setup program;
  // true when the user agreed and it started.
  virtual bool AskToStartSpeechSupportSetup() = 0;
  // A command handed over by another program; false when it was not
  // carried out.
  virtual bool OnDDECommand(const std::u16string& command) = 0;
};

// The application object that lives; null before it is made and after it
// ended (and in tests that make none).
IRunningApplication* GetRunningApplication();
