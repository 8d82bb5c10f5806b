// Runs one test command so that it can neither hang the test run nor leave
// processes behind.
//
//     testguard PROGRAM [ARGUMENT...]
//
// Every test the tree registers runs under it. The programs a test starts
// (a second instance, the launcher, the program the launcher starts, the
// sample library's builder) inherit its output, and CTest waits until no
// process holds that output open: one left running would hold the whole
// run, unnamed, until CI gave up on it. The guard adopts every process the
// command leaves behind (it is their subreaper); once the command has ended
// it names and ends them. A command still running after SG_TEST_LIMIT
// seconds (default 1500) is ended with everything it started, after the
// guard has named each process and what it waits in; the test then fails.
// The exit code is the command's (128 + the signal that ended it), or 1
// when the guard ended it for its time.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kDefaultLimitSeconds = 1500;

void Say(const std::string& text) { std::fprintf(stderr, "testguard: %s\n", text.c_str()); }

// A file's text; what could be read of it where reading fails (a process
// whose /proc files go while they are read).
std::string ReadFile(const std::string& path) {
  std::string text;
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(file, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  close(file);
  return text;
}

// Every process's parent.
std::map<pid_t, pid_t> Parents() {
  std::map<pid_t, pid_t> parents;
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.empty() ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const std::string stat = ReadFile("/proc/" + name + "/stat");
    // The command name sits in parentheses and may hold any character;
    // the state and the parent follow the last closing one.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    long parent = 0;
    if (fields >> state >> parent)
      parents[static_cast<pid_t>(std::atol(name.c_str()))] = static_cast<pid_t>(parent);
  }
  return parents;
}

// The processes below `root`, parents before their children.
std::vector<pid_t> Descendants(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  for (const auto& [pid, parent] : Parents()) children.emplace(parent, pid);
  std::vector<pid_t> found;
  std::vector<pid_t> pending{root};
  for (size_t next = 0; next < pending.size(); ++next) {
    const auto [first, last] = children.equal_range(pending[next]);
    for (auto it = first; it != last; ++it) {
      pending.push_back(it->second);
      found.push_back(it->second);
    }
  }
  return found;
}

// Whether the process has ended and waits only to be collected.
bool IsEnded(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close == std::string::npos || stat.compare(close + 1, 2, " Z") == 0;
}

std::string Describe(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid);
  std::string command = ReadFile(folder + "/cmdline");
  std::replace(command.begin(), command.end(), '\0', ' ');
  while (!command.empty() && command.back() == ' ') command.pop_back();
  std::string text = std::to_string(pid) + " " + (command.empty() ? "?" : command);
  const std::string waiting = ReadFile(folder + "/wchan");
  if (!waiting.empty() && waiting != "0") text += " (waiting in " + waiting + ")";
  return text;
}

// Ends every process below the guard and collects those that are its
// children; a killed process's children come to the guard and are ended in
// the next round.
void EndDescendants() {
  for (int round = 0; round < 50; ++round) {
    const std::vector<pid_t> left = Descendants(getpid());
    if (left.empty()) return;
    for (const pid_t pid : left) kill(pid, SIGKILL);
    for (const pid_t pid : left) {
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
}

double LimitSeconds() {
  const char* text = std::getenv("SG_TEST_LIMIT");
  if (text == nullptr || *text == '\0') return kDefaultLimitSeconds;
  char* end = nullptr;
  const double limit = std::strtod(text, &end);
  return end != text && *end == '\0' && limit > 0 ? limit : kDefaultLimitSeconds;
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: testguard PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const std::string name = std::filesystem::path(argv[1]).filename().string();
  const double limit = LimitSeconds();
  if (prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0) {
    Say(std::string("cannot adopt the processes the test leaves: ") + std::strerror(errno));
  }
  // The signals the guard waits for are blocked and taken by sigtimedwait;
  // the command gets the mask the guard was started with.
  sigset_t waited;
  sigemptyset(&waited);
  for (const int number : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&waited, number);
  sigset_t original;
  sigprocmask(SIG_BLOCK, &waited, &original);
  const pid_t command = fork();
  if (command < 0) {
    Say("cannot start " + name + ": " + std::strerror(errno));
    return 1;
  }
  if (command == 0) {
    sigprocmask(SIG_SETMASK, &original, nullptr);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "testguard: cannot start %s: %s\n", argv[1], std::strerror(errno));
    _exit(127);
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
  int status = 0;
  bool ended = false;
  bool timedOut = false;
  while (!ended) {
    // Collect whatever ended: the command, or a process it left to the guard.
    for (;;) {
      int each = 0;
      const pid_t pid = waitpid(-1, &each, WNOHANG);
      if (pid <= 0) break;
      if (pid == command) {
        status = each;
        ended = true;
      }
    }
    if (ended) break;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      timedOut = true;
      Say(name + " did not end within " + std::to_string(static_cast<long>(limit)) +
          " s; its processes and those it left:");
      for (const pid_t pid : Descendants(getpid())) Say("  " + Describe(pid));
      break;
    }
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    wait.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    const int number = sigtimedwait(&waited, nullptr, &wait);
    if (number == SIGTERM || number == SIGINT || number == SIGHUP) {
      EndDescendants();
      return 128 + number;
    }
  }
  if (timedOut) {
    EndDescendants();
    return 1;
  }
  std::vector<pid_t> left = Descendants(getpid());
  // Ended ones only wait to be collected.
  std::erase_if(left, IsEnded);
  if (!left.empty()) {
    Say("ending " + std::to_string(left.size()) + " process(es) that " + name + " left running:");
    for (const pid_t pid : left) Say("  " + Describe(pid));
  }
  EndDescendants();
  return ExitCodeOf(status);
}
