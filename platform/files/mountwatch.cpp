#include "platform/files/mountwatch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <thread>

#include "platform/windows/messagequeue.h"

namespace platform {

namespace {

// The number of mounts (lines) in the table and a digest of its text, read
// from the start; false when it cannot be read.
bool ReadTable(int descriptor, uint64_t& lines, uint64_t& digest) {
  if (::lseek(descriptor, 0, SEEK_SET) != 0) return false;
  lines = 0;
  digest = 1469598103934665603ull;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] == '\n') ++lines;
      digest = (digest ^ static_cast<uint8_t>(buffer[i])) * 1099511628211ull;
    }
  }
}

}  // namespace

struct CMountWatch::SState {
  WindowHandle window = kNoWindow;
  int table = -1;
  int stop = -1;
  uint64_t lines = 0;
  uint64_t digest = 0;
  std::thread thread;

  ~SState() {
    if (table >= 0) ::close(table);
    if (stop >= 0) ::close(stop);
  }

  void Run() {
    for (;;) {
      // The kernel marks the table with an exceptional condition when the
      // mounts change; the stop descriptor ends the wait.
      pollfd waits[2] = {{table, POLLPRI, 0}, {stop, POLLIN, 0}};
      const int ready = ::poll(waits, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 || (waits[1].revents & POLLIN) != 0) return;
      if ((waits[0].revents & (POLLPRI | POLLERR)) == 0) continue;
      // A table that cannot be read this time is compared again at the
      // next change: the watch goes on.
      uint64_t nowLines = 0, nowDigest = 0;
      if (!ReadTable(table, nowLines, nowDigest)) continue;
      if (nowLines == lines && nowDigest == digest) continue;
      const WParam event = nowLines < lines ? kDbtDeviceRemoveComplete : kDbtDeviceArrival;
      lines = nowLines;
      digest = nowDigest;
      // A window that is gone takes no message; the watch waits on until
      // its owner ends it.
      PostMessage(window, kWmDeviceChange, event, kDbtDevTypVolume);
    }
  }
};

CMountWatch::CMountWatch(WindowHandle window, std::string mountTable)
    : m_state(std::make_unique<SState>()) {
  m_state->window = window;
  m_state->table = ::open(mountTable.c_str(), O_RDONLY | O_CLOEXEC);
  m_state->stop = ::eventfd(0, EFD_CLOEXEC);
  if (m_state->table < 0 || m_state->stop < 0) return;
  // The first reading is taken here, so that a table that opens but cannot
  // be read (a directory, a file the kernel refuses) watches nothing.
  if (!ReadTable(m_state->table, m_state->lines, m_state->digest)) return;
  SState* state = m_state.get();
  m_state->thread = std::thread([state] { state->Run(); });
}

CMountWatch::~CMountWatch() {
  if (m_state->thread.joinable()) {
    const uint64_t one = 1;
    while (::write(m_state->stop, &one, sizeof one) < 0 && errno == EINTR) {
    }
    m_state->thread.join();
  }
}

bool CMountWatch::IsWatching() const { return m_state->thread.joinable(); }

}  // namespace platform
