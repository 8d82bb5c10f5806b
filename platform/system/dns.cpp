/*
 * Collects the names on the "domain" and "search" lines of the resolver configuration. DnsSuffixes
 * loads the file's text and hands it to DnsSuffixesOf, which parses line by line and makes no
 * system calls of its own.
 */
#include "platform/system/dns.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/lasterror.h"
#include "platform/system/utf.h"

namespace platform {

namespace {

constexpr std::size_t kMaxConfigurationSize = 65536;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool EndsName(char c) { return IsBlank(c) || c == '#' || c == ';'; }

}  // namespace

std::vector<std::u16string> DnsSuffixesOf(std::string_view configuration) {
  std::vector<std::u16string> suffixes;
  configuration = configuration.substr(0, kMaxConfigurationSize);
  while (!configuration.empty()) {
    const std::size_t end = configuration.find('\n');
    std::string_view line = configuration.substr(0, end);
    // A last line without a newline takes all that is left; npos + 1 would wrap to 0, remove
    // nothing and loop forever.
    configuration.remove_prefix(end == std::string_view::npos ? configuration.size() : end + 1);

    std::size_t position = 0;
    // At '#', ';' or the line's end the position stays put and the word is empty: "search a b #c"
    // gives "search", "a", "b", then "".
    auto nextWord = [&]() {
      while (position < line.size() && IsBlank(line[position])) ++position;
      const std::size_t start = position;
      while (position < line.size() && !EndsName(line[position])) ++position;
      return line.substr(start, position - start);
    };
    const std::string_view keyword = nextWord();
    if (keyword != "domain" && keyword != "search") continue;
    for (std::string_view name = nextWord(); !name.empty(); name = nextWord()) {
      suffixes.push_back(FromUtf8(name));
    }
  }
  return suffixes;
}

std::vector<std::u16string> DnsSuffixes() {
  const int fd = open("/etc/resolv.conf", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return {};
  }
  std::string text;
  char buffer[4096];
  // The last read may pass the limit by up to 4095 bytes, which DnsSuffixesOf cuts off.
  while (text.size() < kMaxConfigurationSize) {
    const ssize_t count = read(fd, buffer, sizeof(buffer));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  close(fd);
  return DnsSuffixesOf(text);
}

}  // namespace platform
