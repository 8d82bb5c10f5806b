#pragma once
// Random bytes from the operating system's cryptographic generator, for
// values that must not repeat across processes and machines (UUIDs).

#include <cstddef>

namespace platform {

// Fills size bytes at buffer. False when the generator cannot be reached (the
// reason in the thread's last error); the buffer content is then
// unspecified.
bool FillRandom(void* buffer, std::size_t size);

}  // namespace platform
