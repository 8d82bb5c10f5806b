#pragma once
// A helper program started by a test as a process of its own (a new
// program image, not a copy of the test made by fork), talked to in lines
// through its standard input and output.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace childprocess {

class ChildProgram {
 public:
  // Starts the program with the arguments (the program's path is passed as
  // its first argument) and the test's environment, in which each
  // "NAME=value" of changes replaces the variable of that name or is added;
  // standard error stays the test's. Started() tells whether it could be
  // started.
  ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
               const std::vector<std::string>& changes = {});
  // Ends its input and waits for it to end.
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool Started() const { return m_started; }
  // Its process id while it runs (until Wait).
  pid_t Pid() const { return m_pid; }

  // Sends one line (the line break is added); false when the program no
  // longer reads.
  bool Send(std::string_view line);
  // The next line it wrote, without the line break; empty at the end of
  // its output.
  std::string ReadLine();
  // Whether its output has ended: an empty ReadLine is then the end, not
  // an empty line it wrote.
  bool AtEnd() const { return m_atEnd; }
  // Shuts the test's end of its input and output: a ReadLine waiting on
  // another thread returns at the end, even where a program this one
  // started still holds the output open.
  void EndOutput();
  // Send, then ReadLine.
  std::string Ask(std::string_view line);
  // Ends its input, waits for it to end and returns its exit code (128 and
  // the signal number when a signal ended it); the same again on later
  // calls.
  int Wait();

 private:
  pid_t m_pid = -1;
  bool m_started = false;
  int m_socket = -1;
  std::string m_pending;  // read but not yet returned
  int m_status = -1;
  bool m_atEnd = false;
};

}  // namespace childprocess
