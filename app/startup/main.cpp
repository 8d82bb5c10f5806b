// Quillan's entry point: the application object runs the program's life
// (start-up, the message loop, shut-down). Windows go to the X server that
// $DISPLAY names; without one the program starts up to the workbench and
// ends there. The workbench window shows the first Bible's first book in
// its document editor.

#include <cstdio>

#include "app/startup/applicationcommandline.h"
#include "app/startup/sorrelgatelibraryapp.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/printer.h"
#include "platform/processes/process.h"
#include "platform/system/utf.h"
#include "platform/windows/display.h"
#include "sgutil/core/platforminfo.h"

int main(int argc, char** argv) {
  // Windows and controls paint through large buffers made again and again.
  platform::KeepMemoryForLargeBuffers();
  // The default printer is asked for before the first window shows; its
  // client's libraries load meanwhile.
  platform::PreloadPrintServer();
  platform::PreloadFontConfiguration();
  platform::OpenDisplayFromEnvironment();
  int major = 0;
  int minor = 0;
  sgutil::GetPlatformVersion(major, minor);
  std::printf("Quillan, platform version %d.%d, ANSI code page %u, user %s.\n", major, minor,
              sgutil::GetThreadCodePage(), platform::ToUtf8(sgutil::GetCurrentUserName()).c_str());
  std::fflush(stdout);
  sgutil::TFacadeClosing<CSorrelgateLibraryApp> application;
  const int code = application.Main(CApplicationCommandLine::ArgumentsOfMain(argc, argv));
  std::fflush(stdout);
  return code;
}
