#pragma once
// Starting what a user names as the shell would: a program with its
// arguments, or a document or web address with the desktop's opener. The
// target and each argument are handed over as they are, one argument
// vector, never through a command shell, so quotes, blanks and "$"
// inside an argument stay inside it. Any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The program file the target names: a path with a slash that is an
// executable regular file holding a binary or a "#!" script, or a name
// without one found as such in $PATH; empty when it names no program.
std::u16string FindProgram(const std::u16string& target);

// Starts the program the target names with the arguments (not waited
// for); a target that is no program (a document, a folder, a web address)
// goes to the desktop's opener (xdg-open) as its one argument, and the
// arguments are not used. A Windows error number as StartProcess answers,
// 0 when it started; 87 (nothing started) when the target or an argument
// holds a zero character.
uint32_t ShellStart(const std::u16string& target, const std::vector<std::u16string>& arguments);

}  // namespace platform
