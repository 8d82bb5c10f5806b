// The tests' stand-in for the main program.
//
//   fakequillan receive PROGRAM_PATH T|F
//     Takes handovers for PROGRAM_PATH and answers each with the letter;
//     writes "ready PID" once it takes them and "command TEXT" for each
//     command its handler is given. Reads lines on standard input: "count"
//     answers "count N" with the number of commands so far. Ends at the end
//     of its input.
//   fakequillan [/p] FILE
//     Started by the launcher: writes "started FILE in FOLDER" (its
//     arguments and working folder), or "started /p FILE in FOLDER", to the
//     file that $SG_FAKE_QUILLAN_REPORT names (a pipe the test reads) and
//     ends.

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "launcher/handover.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"

namespace {

int Receive(const char* programPath, bool accept) {
  int commands = 0;
  CHandoverReceiver receiver(platform::FromUtf8(programPath), [&](const std::u16string& command) {
    ++commands;
    std::printf("command %s\n", platform::ToUtf8(command).c_str());
    std::fflush(stdout);
    return accept;
  });
  std::printf("ready %ld\n", static_cast<long>(getpid()));
  std::fflush(stdout);
  std::string pending;
  for (;;) {
    pollfd entries[2] = {{receiver.GetDescriptor(), POLLIN, 0}, {0, POLLIN, 0}};
    if (poll(entries, 2, -1) < 0) continue;
    if (entries[0].revents & POLLIN) {
      while (receiver.HandlePending()) {
      }
    }
    if (entries[1].revents & (POLLIN | POLLHUP)) {
      char buffer[256];
      const ssize_t got = read(0, buffer, sizeof buffer);
      if (got <= 0) return 0;
      pending.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        if (pending.compare(0, end, "count") == 0) {
          std::printf("count %d\n", commands);
          std::fflush(stdout);
        }
        pending.erase(0, end + 1);
      }
    }
  }
}

int ReportStart(const std::string& arguments) {
  const char* report = std::getenv("SG_FAKE_QUILLAN_REPORT");
  if (!report) return 2;
  char folder[4096];
  if (!getcwd(folder, sizeof folder)) return 2;
  FILE* out = std::fopen(report, "w");
  if (!out) return 2;
  std::fprintf(out, "started %s in %s\n", arguments.c_str(), folder);
  std::fclose(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::strcmp(argv[1], "receive") == 0) {
      return Receive(argv[2], std::strcmp(argv[3], "T") == 0);
    }
    if (argc == 2) return ReportStart(argv[1]);
    if (argc == 3) return ReportStart(std::string(argv[1]) + " " + argv[2]);
  } catch (const sgutil::CException& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  return 2;
}
