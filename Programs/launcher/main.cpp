// Tessary: hands a favorites file to a running main program or starts one
// with it (to print it, after "/p"); with "/register", registers the
// favorites file type. Shows nothing; the exit code tells the outcome.

#include <string>
#include <vector>

#include "launcher/handover.h"
#include "launcher/launcher.h"
#include "platform/processes/process.h"
#include "platform/system/utf.h"
#include "sgutil/files/filesystem.h"

namespace {

// The handover message has its number before the program runs.
const uint32_t g_handoverMessage = InitIpcDdeExecuteMessage();

}  // namespace

int main(int argc, char** argv) {
  (void)g_handoverMessage;
  platform::KeepRunningWhenOutputCloses();
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(platform::FromUtf8(argv[i]));
  return RunLauncher(arguments, sgutil::GetModulePath());
}
