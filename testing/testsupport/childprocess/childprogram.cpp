/*
 * Spawns a program with one end of a socket pair as its standard input and output and talks to it
 * in lines through the other end. ReadLine cuts lines out of m_pending, which carries bytes
 * received beyond the last line over to the next call. Wait half-closes the socket, so that the
 * program sees the end of its input, and then reaps it. The destructor waits too, so a program
 * that ignores the end of its input blocks it.
 */
#include "childprocess/childprogram.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

extern char** environ;

namespace childprocess {

namespace {

// The test's environment with the changes made: each "NAME=value" replaces
// the variable of that name or is added.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  // Without a '=' the whole entry counts as the name.
  const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view name = nameOf(*entry);
    const bool changed = std::any_of(changes.begin(), changes.end(),
                                     [&](const std::string& c) { return nameOf(c) == name; });
    if (!changed) entries.emplace_back(*entry);
  }
  entries.insert(entries.end(), changes.begin(), changes.end());
  return entries;
}

}  // namespace

ChildProgram::ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& changes) {
  // One socket for both directions: unlike a pipe, a write to a program
  // that has ended fails instead of raising SIGPIPE in the test.
  int ends[2];
  // Close-on-exec shuts both ends in the new program; only the copies made by dup2 below survive
  // there.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = EnvironmentWith(changes);
  std::vector<char*> envp;
  // The pointers lead into the strings of environment, which must stay unchanged until the spawn
  // is done.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    m_pid = pid;
    m_started = true;
  }
  posix_spawn_file_actions_destroy(&actions);
  // While the test held this end too, recv would never report the end of the output.
  close(ends[1]);
  m_socket = ends[0];
}

ChildProgram::~ChildProgram() {
  Wait();
  if (m_socket >= 0) close(m_socket);
}

bool ChildProgram::Send(std::string_view line) {
  std::string text(line);
  text += '\n';
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t sent = send(m_socket, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string ChildProgram::ReadLine() {
  for (;;) {
    const std::size_t end = m_pending.find('\n');
    if (end != std::string::npos) {
      std::string line = m_pending.substr(0, end);
      m_pending.erase(0, end + 1);
      return line;
    }
    char buffer[256];
    const ssize_t got = recv(m_socket, buffer, sizeof(buffer), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      m_atEnd = true;
      // A last line without a line break is still returned, with m_atEnd already set.
      return std::exchange(m_pending, {});
    }
    m_pending.append(buffer, static_cast<std::size_t>(got));
  }
}

void ChildProgram::EndOutput() {
  if (m_socket >= 0) shutdown(m_socket, SHUT_RDWR);
}

std::string ChildProgram::Ask(std::string_view line) {
  Send(line);
  return ReadLine();
}

int ChildProgram::Wait() {
  // Covers a program that never started (-1) and one already reaped.
  if (m_pid <= 0) return m_status;
  // Only the sending side closes, so output still waiting can be read after Wait.
  shutdown(m_socket, SHUT_WR);
  int status = 0;
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_pid = -1;
  m_status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  return m_status;
}

}  // namespace childprocess
