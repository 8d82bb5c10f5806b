/*
 * Hands a web or mail address to xdg-open, but only once its characters, its scheme and the start
 * of what follows have passed a check; a refused address starts no process.
 */
#include "platform/urlopener.h"

#include <vector>

#include "platform/process.h"

namespace platform {

bool IsOpenableWebUrl(const std::u16string& url) {
  for (const char16_t c : url) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
  }
  const size_t colon = url.find(u':');
  if (colon == std::u16string::npos) return false;
  std::u16string scheme = url.substr(0, colon);
  for (char16_t& c : scheme) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  const std::u16string rest = url.substr(colon + 1);
  if (scheme == u"mailto") return !rest.empty();
  if (scheme != u"http" && scheme != u"https") return false;
  // An absolute address names a host.
  return rest.size() > 2 && rest.compare(0, 2, u"//") == 0;
}

bool OpenWebUrl(const std::u16string& url) {
  if (!IsOpenableWebUrl(url)) return false;
  return StartProcess({u"/usr/bin/xdg-open", url}, std::u16string()) == 0;
}

}  // namespace platform
