#pragma once
// A program started for the test's user and driven from outside: its main
// window found by title and shown painted, the program's other top-level
// windows (unless a test looks at them) moved out of the way while the
// main window's pixels settle. For the test programs (it reports through
// GoogleTest).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "programdriver/programdriver.h"

namespace programdriver {

class CRunningProgram {
 public:
  CRunningProgram(const std::string& display, const std::string& path,
                  const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment, std::string title)
      : m_server(display), m_program(path, arguments, environment), m_title(std::move(title)) {}

  // False, with what the program said, when its window does not come.
  testing::AssertionResult Show() {
    if (!m_server.IsConnected() || !m_program.Started())
      return testing::AssertionFailure() << "not started";
    if (!WaitFor([&] {
          m_window = m_server.WindowOf(m_program.Pid(), m_title);
          return (m_window.has_value() && m_program.Said("Showing \"")) || m_program.Ended();
        }) ||
        !m_window.has_value()) {
      return testing::AssertionFailure() << "the main window did not open:\n" << m_program.Output();
    }
    Settle();
    return testing::AssertionSuccess();
  }
  // The main window's pixels once they stay the same; the others out of
  // the way unless the test looks at them.
  platform::Image Settle() {
    platform::Image picture;
    WaitFor([&] {
      for (const STopLevel& each :
           m_othersOutOfTheWay ? m_server.WindowsOf(m_program.Pid()) : std::vector<STopLevel>()) {
        if (each.id != m_window->id) m_server.MoveOffScreen(each.id);
      }
      const platform::Image now = m_server.Pixels(m_window->id);
      const bool same = !now.pixels.empty() && now.pixels == picture.pixels;
      picture = now;
      return same;
    });
    return picture;
  }
  COutsideView& Server() { return m_server; }
  CProgram& Program() { return m_program; }
  const STopLevel& Window() const { return *m_window; }
  // Asks the main window to close; the program must end with exit code 0.
  void Close() {
    m_server.AskToClose(m_window->id);
    EXPECT_EQ(m_program.Wait(), 0) << m_program.Output();
  }

 protected:
  COutsideView m_server;
  CProgram m_program;
  std::string m_title;
  std::optional<STopLevel> m_window;
  bool m_othersOutOfTheWay = true;
};

}  // namespace programdriver
