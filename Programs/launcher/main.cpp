// Tessary: hands a favorites file to a running main program or starts one
// with it; with "/register", registers the favorites file type. Shows
// nothing; the exit code tells the outcome.

#include <string>

#include "launcher/handover.h"
#include "launcher/launcher.h"
#include "platform/system/utf.h"
#include "sgutil/files/filesystem.h"

namespace {

// The handover message has its number before the program runs.
const uint32_t g_handoverMessage = InitIpcDdeExecuteMessage();

}  // namespace

int main(int argc, char** argv) {
  (void)g_handoverMessage;
  // The command line as the system's shell hands it over: the arguments
  // after the program's name, joined by blanks.
  std::u16string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += u' ';
    commandLine += platform::FromUtf8(argv[i]);
  }
  return RunLauncher(commandLine, sgutil::GetModulePath());
}
