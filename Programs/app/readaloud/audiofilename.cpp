/*
 * Turns a title into a path that was free when checked. MakeDocumentFileName joins prefix and
 * title, has MakeBaseName clean and shorten them once, then tries numbered names until one is
 * free. Measure supplies the character widths for both the cut and Utf8Length. The result is only
 * a path: no file is created here.
 */
#include "app/readaloud/audiofilename.h"

#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/text/stringutil.h"

namespace audiofilename {

namespace {

bool IsHighSurrogate(char16_t code) { return code >= 0xD800 && code <= 0xDBFF; }
bool IsLowSurrogate(char16_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

// The UTF-16 units of the character at `at` and the bytes it takes in UTF-8.
void Measure(const std::u16string& text, size_t at, size_t& units, size_t& bytes) {
  const char16_t code = text[at];
  units = 1;
  // A pair such as D83D DE00 gives 2 units and 4 bytes; the bounds test keeps a high surrogate at
  // the very end from reading past the text.
  if (IsHighSurrogate(code) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
    units = 2;
    bytes = 4;
    return;
  }
  bytes = code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
}

bool IsControl(char16_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

size_t Utf8Length(const std::u16string& text) {
  size_t total = 0;
  for (size_t at = 0; at < text.size();) {
    size_t units = 0;
    size_t bytes = 0;
    Measure(text, at, units, bytes);
    total += bytes;
    at += units;
  }
  return total;
}

std::u16string MakeBaseName(const std::u16string& title) {
  // A control character (a zero above all) would end or garble the name the
  // file system sees.
  std::u16string clean = title;
  for (char16_t& code : clean) {
    if (IsControl(code)) code = u'.';
  }
  clean = sgutil::CPath::MakeValidFileName(clean, u".");
  // A name too long to be valid keeps its separators; they must go anyway.
  for (char16_t& code : clean) {
    if (sgutil::CPath::GetInvalidFileNameChars().find(code) != std::u16string::npos) code = u'.';
  }
  size_t kept = 0;
  size_t bytes = 0;
  while (kept < clean.size()) {
    size_t units = 0;
    size_t width = 0;
    Measure(clean, kept, units, width);
    // Stops before the character that would not fit: at 199 bytes a two-byte ä is left out whole,
    // and the name ends at 199.
    if (bytes + width > kMaxBaseBytes) break;
    bytes += width;
    kept += units;
  }
  clean.resize(kept);
  return clean;
}

std::u16string MakeNumberedName(const std::u16string& base, uint32_t counter,
                                const std::u16string& extension) {
  if (counter <= 1) return base + extension;
  // The counter is added after the cut, so the longest one, " (4294967295)" with 13 bytes, brings
  // a 200-byte base to 213 before the extension.
  return base + u" (" + sgutil::UIntToWString(counter, 10) + u")" + extension;
}

std::u16string MakeDocumentFileName(const std::u16string& folder, const std::u16string& extension,
                                    const std::u16string& prefix, const std::u16string& title) {
  const std::u16string base = MakeBaseName(prefix.empty() ? title : prefix + u" " + title);
  std::u16string path = sgutil::CPath::Combine(folder, MakeNumberedName(base, 1, extension));
  for (uint32_t counter = 2; sgutil::FileExists(path) || sgutil::DirectoryExists(path); ++counter) {
    path = sgutil::CPath::Combine(folder, MakeNumberedName(base, counter, extension));
  }
  return path;
}

}  // namespace audiofilename
