// The parts of the X resource-manager text the platform reads.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/windows/display.h"

namespace platform {

namespace {

constexpr uint32_t kMaxXftDpi = 4800;

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// "96", "120.5": whole digits, at most one point with digits after it;
// rounded half up. Nothing for anything else or for a value out of range.
std::optional<uint32_t> ParseResolution(std::string_view value) {
  uint64_t whole = 0;
  std::size_t at = 0;
  while (at < value.size() && value[at] >= '0' && value[at] <= '9') {
    whole = whole * 10 + static_cast<uint64_t>(value[at] - '0');
    if (whole > kMaxXftDpi) return std::nullopt;
    ++at;
  }
  if (at == 0) return std::nullopt;
  if (at < value.size()) {
    if (value[at] != '.' || at + 1 == value.size()) return std::nullopt;
    const char tenths = value[at + 1];
    for (std::size_t i = at + 1; i < value.size(); ++i) {
      if (value[i] < '0' || value[i] > '9') return std::nullopt;
    }
    if (tenths >= '5') ++whole;
  }
  if (whole == 0 || whole > kMaxXftDpi) return std::nullopt;
  return static_cast<uint32_t>(whole);
}

}  // namespace

std::optional<uint32_t> FindXftDpi(std::string_view resources) {
  // The last definition wins, as the resource manager merges them.
  std::optional<uint32_t> found;
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || TrimBlanks(line.substr(0, colon)) != "Xft.dpi") continue;
    found = ParseResolution(TrimBlanks(line.substr(colon + 1)));
  }
  return found;
}

}  // namespace platform
