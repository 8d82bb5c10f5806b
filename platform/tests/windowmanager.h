#pragma once
// A window manager on the test display, for the tests that check what a
// real manager does with the windows' hints and input, and the X tools they
// ask it through.

#include <signal.h>

#include <cstdio>
#include <string>

#include "childprocess/childprogram.h"

namespace windowmanager {

// What a command prints; empty when it cannot run.
inline std::string OutputOf(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Whether the machine has the manager and the tools the tests ask it through.
inline bool IsInstalled() {
  return std::system("command -v openbox >/dev/null && command -v xdotool >/dev/null && "
                     "command -v xprop >/dev/null") == 0;
}

// A window manager on the test display for as long as it lives. It is
// this test's own child, and gone when the test gives the display up: a
// manager still ending meanwhile would take the next test's windows over
// (another program's tests among them) and move their input elsewhere.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display)
      : m_display(display),
        m_program("/bin/sh", {"-c", "exec openbox --sm-disable >/dev/null 2>&1"},
                  {"DISPLAY=" + display}) {}
  ~WindowManager() {
    if (!m_program.Started()) return;
    kill(m_program.Pid(), SIGTERM);
    m_program.Wait();
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool Runs() const {
    return m_program.Started() && OutputOf(Tool("xprop -root _NET_SUPPORTING_WM_CHECK"))
                                          .find("window id") != std::string::npos;
  }
  std::string Tool(const std::string& command) const {
    return "DISPLAY='" + m_display + "' timeout 10 " + command + " 2>/dev/null";
  }

 private:
  std::string m_display;
  childprocess::ChildProgram m_program;
};

}  // namespace windowmanager
