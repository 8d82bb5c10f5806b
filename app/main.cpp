// Quillan's entry point. The application shell is not built yet: the program
// reports which platform it stands on and ends.

#include <cstdio>

#include "platform/utf.h"
#include "sgutil/platforminfo.h"

int main() {
  int major = 0;
  int minor = 0;
  sgutil::GetPlatformVersion(major, minor);
  std::printf("Quillan, platform version %d.%d, ANSI code page %u, user %s.\n", major, minor,
              sgutil::GetThreadCodePage(),
              platform::ToUtf8(sgutil::GetCurrentUserName()).c_str());
  std::printf("The reading window is not available yet.\n");
  return 0;
}
