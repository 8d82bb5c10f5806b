// Quillan's entry point. The application shell is not built yet: the program
// reports which platform it stands on, opens the FENK session of the
// installed unit and checks its core files, starts the research engine and
// opens the session's research configuration, loads the built-in plug-in
// modules and starts the eager plug-ins, and prints what it opened and
// started. With a display it then shows the configuration's first Bible in
// a reading window and ends when the window is closed; without one it ends
// there.

#include <cstdio>
#include <exception>

#include "fenkbase/system/fenksystemsession.h"
#include "platform/display.h"
#include "platform/utf.h"
#include "pluginstartup.h"
#include "readingwindow.h"
#include "researchsummary.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/sessions/session.h"
#include "ure/config/uresystem.h"

int main() {
  // Windows go to the X server that $DISPLAY names; without one they stay
  // headless.
  platform::OpenDisplayFromEnvironment();
  int major = 0;
  int minor = 0;
  sgutil::GetPlatformVersion(major, minor);
  std::printf("Quillan, platform version %d.%d, ANSI code page %u, user %s.\n", major, minor,
              sgutil::GetThreadCodePage(), platform::ToUtf8(sgutil::GetCurrentUserName()).c_str());
  fenk::CFENKSystemSession session;
  try {
    session.OpenDefault();
    session.VerifyCoreFiles();
    std::printf("FENK session \"%s\" is open; its core files are in place.\n",
                platform::ToUtf8(session.GetSession()->GetID()).c_str());
  } catch (const sgutil::CException& error) {
    std::fprintf(stderr, "The FENK session cannot be opened: %s\n",
                 platform::ToUtf8(error.sgutil::CException::GetMessage()).c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "The FENK session cannot be opened: %s\n", error.what());
    return 1;
  }
  sgutil::TMngPointer<ure::IResearchConfiguration> configuration;
  try {
    if (!ure::InitializeResearchConfigurations(session.GetSession())) {
      std::printf("The session offers no research configuration.\n");
    } else {
      const std::u16string id = ure::GetDefaultResearchConfigurationId(session.GetSession());
      if (ure::HasResearchConfiguration(session.GetSession(), id)) {
        configuration = ure::GetResearchConfiguration(session.GetSession(), id, true);
        std::printf("Research configuration \"%s\" is open.\n", platform::ToUtf8(id).c_str());
        StartResearch(session.GetSession(), configuration, id, stdout);
      } else {
        std::printf("The session offers no default research configuration.\n");
      }
    }
  } catch (const sgutil::CException& error) {
    std::fprintf(stderr, "The research engine cannot be started: %s\n",
                 platform::ToUtf8(error.sgutil::CException::GetMessage()).c_str());
    return 1;
  }
  if (!StartPlugins(stdout, stderr)) return 1;
  if (!platform::IsDisplayOpen()) {
    std::printf("The reading window is not available yet.\n");
    return 0;
  }
  if (configuration.Get() == nullptr) {
    std::printf("No research configuration: the reading window has nothing to show.\n");
    return 0;
  }
  std::fflush(stdout);
  return RunReadingWindow(session.GetSession(), *configuration, stdout, stderr) ? 0 : 1;
}
