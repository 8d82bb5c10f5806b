// The process-wide display at the very end of a process: a handler that
// runs after the program's globals went still finds the display it had and
// posts to it. Exits 0 when it does, 3 when the display is another one.

#include <cstdlib>

#include "appframework/widgets/display.h"
#include "sgutil/threads/thread.h"

namespace {

appframework::CDisplay* g_first = nullptr;

class CNothing : public sgutil::CThread {
 public:
  CNothing() : CThread(1) {}
  uint32_t Run() override { return 0; }
};

void AtTheEnd() {
  appframework::CDisplay* now = appframework::CDisplay::GetDefault();
  now->RunLater(sgutil::TMngPointer<sgutil::CThread>(new CNothing));
  std::_Exit(now == g_first ? 0 : 3);
}

}  // namespace

int main() {
  // Registered before the display is made: it runs after whatever the
  // display's making leaves to the end of the process.
  std::atexit(&AtTheEnd);
  g_first = appframework::CDisplay::GetDefault();
  return 0;
}
