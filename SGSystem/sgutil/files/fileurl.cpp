#include "sgutil/files/fileurl.h"

#include <optional>
#include <string_view>

#include "sgutil/internal/utf8decoder.h"

namespace sgutil {

namespace {

constexpr std::u16string_view kFileScheme = u"file://";
constexpr std::u16string_view kUnsafeCharacters = u" \"#<>`{|}^";

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Whether text[i] begins a complete escape "%XX".
bool IsEscapeAt(const std::u16string& text, std::size_t i) {
  return text[i] == u'%' && text.size() - i >= 3 && HexValue(text[i + 1]) >= 0 &&
         HexValue(text[i + 2]) >= 0;
}

// The characters of a run of escaped bytes: UTF-8 when the run is
// well-formed UTF-8, else one character per byte, as older writers of such
// URLs escaped single-byte text.
void AppendEscapedBytes(const std::string& bytes, std::u16string& out) {
  if (const std::optional<std::u16string> decoded = internal::DecodeUtf8(bytes)) {
    out += *decoded;
    return;
  }
  for (char byte : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(byte));
}

// The escaping step of URL canonicalisation: characters that a URL may not
// hold as they are become "%XX". A percent sign is left, as it may begin an
// escape already, and so is the backslash, which the caller turns into a
// slash.
std::u16string EscapeUnsafeCharacters(const std::u16string& text) {
  static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c < 0x20 || c == 0x7F || kUnsafeCharacters.find(c) != std::u16string_view::npos) {
      out += u'%';
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

void DropLeadingScheme(std::u16string& text) {
  if (text.starts_with(kFileScheme)) text.erase(0, kFileScheme.size());
}

}  // namespace

std::u16string ReplaceSubstrings(const std::u16string& text, const std::u16string& search,
                                 const std::u16string& replacement, std::size_t start,
                                 int maxCount) {
  std::u16string result = text;
  if (search.empty() || start > result.size()) return result;
  int count = 0;
  std::size_t position = result.find(search, start);
  while (position != std::u16string::npos && (maxCount < 0 || count < maxCount)) {
    result.replace(position, search.size(), replacement);
    ++count;
    position = result.find(search, position + replacement.size());
  }
  return result;
}

std::u16string UrlDecode(const std::u16string& url) {
  // One pass, so that an escaped plus sign ("%2B") stays a plus sign while a
  // bare one stands for a space.
  std::u16string out;
  out.reserve(url.size());
  std::size_t i = 0;
  while (i < url.size()) {
    if (IsEscapeAt(url, i)) {
      std::string bytes;
      while (i < url.size() && IsEscapeAt(url, i)) {
        bytes += static_cast<char>(HexValue(url[i + 1]) * 16 + HexValue(url[i + 2]));
        i += 3;
      }
      AppendEscapedBytes(bytes, out);
      continue;
    }
    out += url[i] == u'+' ? u' ' : url[i];
    ++i;
  }
  DropLeadingScheme(out);
  return out;
}

std::u16string PathToFileUrl(const std::u16string& path) {
  // Doubled, a percent sign of the path cannot pass for the start of an
  // escape; the pair becomes "%25" once the other escapes are made.
  const std::u16string doubled = ReplaceSubstrings(path, u"%", u"%%", 0, -1);
  const bool hasDrive = path.size() >= 2 && path[1] == u':' && IsAsciiLetter(path[0]);
  std::u16string url = EscapeUnsafeCharacters(doubled);
  DropLeadingScheme(url);
  static constexpr std::u16string_view kReplacements[][2] = {
      {u"%%", u"%25"}, {u"\\", u"/"},  {u"+", u"%2B"}, {u"%20", u"+"},
      {u"?", u"%3F"},  {u"=", u"%3D"}, {u"&", u"%26"},
  };
  for (const auto& [from, to] : kReplacements) {
    url = ReplaceSubstrings(url, std::u16string(from), std::u16string(to), 0, -1);
  }
  if (hasDrive) url.insert(0, 1, u'/');
  return url;
}

std::u16string FileUrlToPath(const std::u16string& url) {
  std::u16string text = url;
  if (text.size() >= 3 && text[2] == u':' && text[0] == u'/' && IsAsciiLetter(text[1])) {
    text.erase(0, 1);
  }
  std::u16string path = UrlDecode(text);
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  return path;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace sgutil
