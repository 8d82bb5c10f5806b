#pragma once
// Starting other programs (CreateProcess): a program file and its
// arguments, in the caller's environment, with the caller's standard
// streams. Paths in Windows form are resolved as platform/files/filesystem.h
// describes; arguments are handed over as they are, in UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Starts arguments[0] with the arguments (the program path among them, as
// its first) in workingFolder (the caller's when empty) and does not wait
// for it; it inherits only the standard streams, and is reaped when it ends. A Windows error
// number, 0 when the program runs: 2 for a program file that is missing, 5 for one that may not be
// run, 193 for one that is no program, 3 for a working folder that is missing; the cause is left in
// the last error.
uint32_t StartProcess(const std::vector<std::u16string>& arguments,
                      const std::u16string& workingFolder);

// Starts arguments[0] as StartProcess does, looking a name without a slash
// up in $PATH, and waits for it to end. exitCode is its exit code (128 and
// the signal number when a signal ended it). A Windows error number as
// above, 0 when it ran to its end.
uint32_t RunProcess(const std::vector<std::u16string>& arguments, uint32_t& exitCode);

// Has the memory allocator serve large buffers (window surfaces, paint
// buffers, up to 32 MiB) from the memory the process already holds, keep
// what it took, and grow it in steps of 64 MiB, the first of them served
// in huge pages where the system offers them, rather than map each buffer
// fresh and have its pages faulted in anew at every use. For a program
// that paints; call it first thing in main, before other threads start.
void KeepMemoryForLargeBuffers();

// Has a write to a closed pipe or socket fail with an error, where it
// would end the process: a program started by a desktop launcher or a
// shell pipeline that ended before it keeps running when its output is
// gone. The programs StartProcess and RunProcess start get the default
// again.
void KeepRunningWhenOutputCloses();

// Whether the process runs with the rights of the system's administrator
// (the effective user is root).
bool IsAdministrator();

}  // namespace platform
