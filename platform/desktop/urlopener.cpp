/*
 * Checks an address by its characters and its scheme before handing it to the desktop's opener.
 * OpenWebUrl makes the check itself, so callers need not ask IsOpenableWebUrl first.
 */
#include "platform/desktop/urlopener.h"

#include <vector>

#include "platform/processes/process.h"

namespace platform {

namespace url_opener {

// Invisible formatting and direction marks make an address read otherwise
// than it opens; a lone surrogate has no UTF-8 form.
bool IsRefusedCode(const std::u16string& url, size_t i) {
  const char16_t c = url[i];
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return true;
  if (c == 0xAD || c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
      (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB)) {
    return true;
  }
  // Each half of a surrogate pair checks its neighbour: 0xD83D followed by 0xDE00 passes at both
  // positions, while either alone is refused, also at the start or end of the text.
  if (c >= 0xD800 && c <= 0xDBFF)
    return i + 1 >= url.size() || url[i + 1] < 0xDC00 || url[i + 1] > 0xDFFF;
  if (c >= 0xDC00 && c <= 0xDFFF) return i == 0 || url[i - 1] < 0xD800 || url[i - 1] > 0xDBFF;
  return false;
}

}  // namespace url_opener

bool IsOpenableWebUrl(const std::u16string& url) {
  for (size_t i = 0; i < url.size(); ++i) {
    if (url_opener::IsRefusedCode(url, i)) return false;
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
