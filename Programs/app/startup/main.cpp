// Quillan's entry point: the application object runs the program's life
// (start-up, the message loop, shut-down). Windows go to the X server that
// $DISPLAY names; without one the program starts up to the workbench and
// ends there. The workbench window shows the first Bible's first book in
// its document editor.

#include <cstdio>

#include "app/startup/applicationcommandline.h"
#include "app/startup/sorrelgatelibraryapp.h"
#include "platform/graphics/fonts.h"
#include "platform/processes/process.h"
#include "platform/system/utf.h"
#include "platform/windows/display.h"
#include "sgutil/core/platforminfo.h"

#if defined(__SANITIZE_ADDRESS__)
// In sanitizer builds: blocks that system libraries keep to the process's
// end without a pointer the leak checker can see are theirs, not the
// program's: GLib's under the media pipelines, the SRT library's from
// GStreamer's plug-in scan, fontconfig's configuration, the speech
// synthesizer's voice data. The checker calls this function by its name.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0.so\n"
         "leak:libsrt-gnutls.so\n"
         "leak:libfontconfig.so\n"
         "leak:libespeak-ng.so\n";
}
#endif

int main(int argc, char** argv) {
  // Windows and controls paint through large buffers made again and again.
  platform::KeepMemoryForLargeBuffers();
  platform::KeepRunningWhenOutputCloses();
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
