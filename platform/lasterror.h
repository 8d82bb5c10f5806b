#pragma once
// The calling thread's last error, as the window and message functions
// report it (they answer false, null or 0 and leave the reason here, as
// Windows' GetLastError does): the Windows error number that the system's
// texts carry and, beside it, the native cause when a system call failed, so
// that a trace or an error box says what really happened also where Windows
// has no counterpart (number 31).

#include <cstdint>
#include <string>

namespace platform {

// A failure without a native cause: a rule of the call was broken (an
// invalid window, a full queue). 0 clears the error.
void SetLastError(uint32_t number);
// A failed system call: the number from WindowsErrorFromErrno, and the
// errno value as the cause.
void SetLastErrorFromErrno(int errnoValue);

uint32_t GetLastError();
// The system's own text of the cause, with its errno number, for example
// "Too many open files (errno 24)"; empty when the failure had none.
std::u16string GetLastErrorCause();

}  // namespace platform
