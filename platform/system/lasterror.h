#pragma once
// The calling thread's last error, as Windows' GetLastError keeps it: the
// Windows error number that the system's texts carry and, beside it, the
// native cause when a system call or a library failed (the errno value or
// the library's own message), so that a trace or an error box says what
// really happened, also where Windows has no counterpart (number 31).
//
// Every function of this layer that fails leaves its failure here, whether
// it answers with the number itself (files, folders, the registry, shared
// memory ...) or with false, null or 0 (the window and message functions).
// Right after a failed call, GetLastError is the number the call reported
// and GetLastErrorCause what the system said. Success leaves the last error
// as it was. The setters return the number, so that a function that answers
// with it writes `return SetLastError(kErrorAccessDenied);`.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A failure without a native cause: a rule of the call was broken (an
// invalid handle, a full queue). 0 clears the error.
uint32_t SetLastError(uint32_t number);
// A failed system call: the number from WindowsErrorFromErrno, and the
// errno value as the cause.
uint32_t SetLastErrorFromErrno(int errnoValue);
// A failed system call reported with a number the layer chose, where it
// knows more than the table (a missing folder rather than a missing file, a
// mail slot that nobody reads); the errno value stays the cause.
uint32_t SetLastErrorFromErrno(int errnoValue, uint32_t number);
// A failure that a library explains in words of its own (the dynamic
// linker's message), in UTF-8; the words are the cause, cut after 511
// bytes.
uint32_t SetLastErrorWithCause(uint32_t number, std::string_view cause);

uint32_t GetLastError();
// The cause of the last error: the system's text of the errno value with
// its number, for example "Too many open files (errno 24)", or the
// library's message; empty when the failure had none.
std::u16string GetLastErrorCause();

}  // namespace platform
