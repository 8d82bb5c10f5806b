#include "ureformats/publication/markedranges.h"

namespace fenk {

CFENKString RemoveMarkerCodes(const CFENKString& text) {
  CFENKString out;
  for (const char16_t code : text) {
    if (code != kMarkedRangeOpen && code != kMarkedRangeClose) out.push_back(code);
  }
  return out;
}

CFENKString RemoveMarkedRanges(const CFENKString& text) {
  CFENKString out = text;
  // From the end, so that an inner range goes before the range around it.
  size_t end = out.size();
  while (end > 0) {
    const size_t open = out.rfind(kMarkedRangeOpen, end - 1);
    if (open == CFENKString::npos) break;
    const size_t close = out.find(kMarkedRangeClose, open + 1);
    if (close != CFENKString::npos) out.erase(open, close - open + 1);
    end = open;
  }
  return out;
}

}  // namespace fenk
