/*
 * Runs one drawing as a child process and collects its picture through a pipe. RenderInHelper
 * copies the document into a memory file, spawns the helper with that file as its input, and then
 * alternates between reading the pipe and, when no output is waiting, checking the stop token, the
 * deadline and the helper's use as /proc reports it. The child is waited for only after this loop,
 * whether it ended its output or is killed, so its process number stays its own while it is
 * watched. Calls share nothing but the helper's path, which is looked up once.
 */
#include "platform/internal/renderprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/internal/backendmodule.h"

extern char** environ;

namespace platform::internal {

namespace {

// How often the helper's use of processor time and memory is looked at
// while its picture comes.
constexpr int kRenderWatchMilliseconds = 20;

// The first folder with an executable file of that name wins; an empty result means there is none.
std::string FindRenderHelper() {
  for (const std::string& folder : BackendModuleFolders()) {
    const std::string path = folder + kRenderHelper;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  std::fprintf(
      stderr,
      "The helper %s was not found beside the program or its modules: documents are not drawn\n",
      kRenderHelper);
  return {};
}

const std::string& RenderHelperPath() {
  // Initialised once even when several threads arrive together, and never freed, so the reference
  // stays valid while the program exits. A failed search is kept too: the message appears once and
  // later calls give up at once.
  static const std::string* path = new std::string(FindRenderHelper());
  return *path;
}

// Owns one descriptor, with -1 for none. Close may come before the destructor, which then finds -1
// and does nothing; copying is barred because two owners would close the same number twice.
class CRenderDescriptor {
 public:
  explicit CRenderDescriptor(int fd = -1) : m_fd(fd) {}
  ~CRenderDescriptor() { Close(); }
  CRenderDescriptor(const CRenderDescriptor&) = delete;
  CRenderDescriptor& operator=(const CRenderDescriptor&) = delete;
  int Get() const { return m_fd; }
  void Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd;
};

// The document in an unnamed file in memory, read from its start.
int DocumentFile(std::span<const uint8_t> document) {
  const int fd = memfd_create("sgrender", MFD_CLOEXEC);
  if (fd < 0) return -1;
  size_t written = 0;
  while (written < document.size()) {
    // write may take only part of the data, so each round goes on from what was taken.
    const ssize_t step = write(fd, document.data() + written, document.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) {
      close(fd);
      return -1;
    }
    written += size_t(step);
  }
  // The helper's standard input will share this file offset, which now stands at the end; without
  // the rewind the helper would read an empty document.
  if (lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The helper's processor time and resident memory, as the kernel counts them.
struct SHelperUse {
  std::chrono::milliseconds time{0};
  uint64_t resident = 0;
};

std::optional<SHelperUse> HelperUse(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // The fields after the command's name, which may hold anything, the
  // state first.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 1));
  std::vector<std::string> values;
  // values[0] is the state, the third field of the stat line, so field n lies at index n - 3.
  // Reading stops at the 22nd value, the last one needed.
  for (std::string value; fields >> value && values.size() < 22;) values.push_back(value);
  if (values.size() < 22) return std::nullopt;
  static const long ticks = sysconf(_SC_CLK_TCK);
  static const long page = sysconf(_SC_PAGESIZE);
  SHelperUse use;
  try {
    // User and system time, in clock ticks: at 100 ticks a second, 150 ticks give 1500 ms. stoull
    // throws on text that is no number, which the catch turns into no result.
    const uint64_t cpu = std::stoull(values[11]) + std::stoull(values[12]);
    use.time = std::chrono::milliseconds(cpu * 1000 / uint64_t(std::max(ticks, 1L)));
    // The resident size is counted in pages.
    use.resident = std::stoull(values[21]) * uint64_t(std::max(page, 1L));
  } catch (...) {
    return std::nullopt;
  }
  return use;
}

// SIGKILL cannot be caught or ignored, so the wait is for a process that is ending; without it the
// child would stay behind as a zombie.
void EndHelper(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::optional<Image> RenderInHelper(const SRenderJob& job, const RenderBudget& budget,
                                    std::stop_token stop) {
  // Only HTML may be an empty document.
  if (job.width <= 0 || job.height <= 0 ||
      uint64_t(job.width) * uint64_t(job.height) > kMaxImagePixels ||
      (job.document.empty() && job.kind != ERenderKind::kHtml) || stop.stop_requested()) {
    return std::nullopt;
  }
  const std::string& helper = RenderHelperPath();
  if (helper.empty()) return std::nullopt;
  const CRenderDescriptor input(DocumentFile(job.document));
  if (input.Get() < 0) return std::nullopt;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  const CRenderDescriptor output(ends[0]);
  CRenderDescriptor helperOutput(ends[1]);

  std::vector<std::string> arguments = RenderHelperArguments(job, budget);
  arguments.insert(arguments.begin(), helper);
  std::vector<char*> argv;
  // argv points into the strings of arguments, which must neither change nor go before the spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 do not carry close-on-exec, so 0 and 1 stay open in the helper though
  // the originals are closed there.
  posix_spawn_file_actions_adddup2(&actions, input.Get(), 0);
  posix_spawn_file_actions_adddup2(&actions, helperOutput.Get(), 1);
  // Nothing else of this process reaches the helper.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a writing end, the pipe would never report its end and the loop below
  // could not see the helper finish.
  helperOutput.Close();
  if (spawned != 0) return std::nullopt;

  SRenderHelperCall call;
  call.width = job.width;
  call.height = job.height;
  call.budget = budget;
  const uint64_t memoryLimit = RenderMemoryLimit(call);
  // A helper that waits on something rather than working is ended too.
  const auto started = std::chrono::steady_clock::now();
  // A time budget of 2 s gives up after 20 * 2 + 10 = 50 s of real time.
  const auto giveUp = started + 20 * budget.time + std::chrono::seconds(10);

  fcntl(output.Get(), F_SETFL, fcntl(output.Get(), F_GETFL) | O_NONBLOCK);
  uint8_t header[8];
  size_t headerRead = 0;
  Image image;
  size_t pixelBytesRead = 0;
  bool ended = false;
  for (;;) {
    pollfd watch{output.Get(), POLLIN, 0};
    // A closed pipe also counts as ready, and the read then returns 0. A result of 0 means the
    // wait passed without output and leads to the checks at the foot of the loop.
    const int ready = poll(&watch, 1, kRenderWatchMilliseconds);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      uint8_t* into = nullptr;
      size_t wanted = 0;
      if (headerRead < sizeof header) {
        into = header + headerRead;
        wanted = sizeof header - headerRead;
      } else {
        into = reinterpret_cast<uint8_t*>(image.pixels.data()) + pixelBytesRead;
        wanted = image.pixels.size() * 4 - pixelBytesRead;
      }
      // Once the picture is complete, one more byte is asked for to tell the end of the output
      // from surplus data; header merely serves as scratch space then.
      const ssize_t step =
          wanted > 0 ? read(output.Get(), into, wanted) : read(output.Get(), header, 1);
      if (step < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (step <= 0) {
        // The end of the helper's output, or an error reading it.
        ended = step == 0;
        break;
      }
      if (wanted == 0) break;  // More than the picture: not a helper of ours.
      if (headerRead < sizeof header) {
        headerRead += size_t(step);
        if (headerRead == sizeof header) {
          std::memcpy(&image.width, header, 4);
          std::memcpy(&image.height, header + 4, 4);
          // Checked before the resize, so the memory taken here is bounded by the size asked for,
          // not by what the helper sends.
          if (image.width == 0 || image.height == 0 || image.width > uint32_t(job.width) ||
              image.height > uint32_t(job.height)) {
            break;
          }
          image.pixels.resize(size_t(image.width) * image.height);
        }
      } else {
        pixelBytesRead += size_t(step);
      }
      continue;
    }
    if (stop.stop_requested() || std::chrono::steady_clock::now() > giveUp) break;
    const std::optional<SHelperUse> use = HelperUse(pid);
    // When the use cannot be read, the drawing goes on and the deadline still bounds it.
    if (use && (use->time > budget.time || use->resident > memoryLimit)) break;
  }
  if (!ended) {
    EndHelper(pid);
    return std::nullopt;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The end of the output alone proves nothing: a helper that fails or sends nothing ends it as
  // well. The picture counts only with exit status 0, a full header and every pixel byte.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || headerRead != sizeof header ||
      pixelBytesRead != image.pixels.size() * 4) {
    return std::nullopt;
  }
  return image;
}

}  // namespace platform::internal
