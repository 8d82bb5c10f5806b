#pragma once
// Whole files read and written by the sample-data tools and writers. A file
// that cannot be opened or written ends in a runtime_error that names it and
// says why (no permission, a folder in its place, a full disk), as errno
// tells it after the failed stream operation.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace wholefile {

// "cannot <what> <path>: <cause>", the cause read from errno, which the
// caller cleared before the stream operation.
inline std::runtime_error Failure(const char* what, const std::filesystem::path& path) {
  const int cause = errno;
  return std::runtime_error(std::string("cannot ") + what + " " + path.string() + ": " +
                            (cause != 0 ? std::strerror(cause) : "the stream failed"));
}

inline std::ifstream OpenForReading(const std::filesystem::path& path) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("read", path);
  return in;
}

// Writes bytes as the whole file, replacing what it held.
inline void Write(const std::filesystem::path& path, const std::string& bytes) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw Failure("write", path);
}

}  // namespace wholefile
