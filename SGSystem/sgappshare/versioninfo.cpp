#include "sgappshare/versioninfo.h"

#include <optional>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/files/versionnote.h"
#include "sgutil/text/utfconvert.h"

namespace sgappshare {

namespace {

constexpr uint32_t kVersionStringsNoteType = 2;

// The part after the skip-th separator up to the next one or the end,
// without blanks; nothing when there are fewer separators.
std::optional<std::u16string> Part(const std::u16string& text, char16_t separator, size_t skip) {
  size_t at = 0;
  for (size_t i = 0; i < skip; ++i) {
    const size_t found = text.find(separator, at);
    if (found == std::u16string::npos) return std::nullopt;
    at = found + 1;
  }
  std::u16string part;
  for (; at < text.size() && text[at] != separator; ++at) {
    if (text[at] != u' ') part += text[at];
  }
  return part;
}

char16_t SeparatorOf(const std::u16string& version) {
  return version.find(u'.') != std::u16string::npos ? u'.' : u',';
}

}  // namespace

CVersionInfo::CVersionInfo(const std::u16string& filePath) {
  const std::optional<std::vector<uint8_t>> note =
      sgutil::ReadProgramNote(filePath, kVersionStringsNoteType);
  // The language and the code page come first: a shorter note has no
  // translation, and so no strings.
  if (!note || note->size() < 4) return;
  m_language = static_cast<uint16_t>((*note)[0] | (*note)[1] << 8);
  const std::string text(note->begin() + 4, note->end());
  std::vector<std::string> items;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\0', at);
    if (end == std::string::npos) break;  // an unterminated tail is cut off
    items.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    try {
      m_values.emplace(items[i], sgutil::Utf8ToUtf16(std::string_view(items[i + 1])));
    } catch (const sgutil::CFormatException&) {
      // A value that is not UTF-8 reads as missing.
    }
  }
}

std::u16string CVersionInfo::Query(const std::string& key) const {
  const auto found = m_values.find(key);
  return found == m_values.end() ? std::u16string() : found->second;
}

std::u16string CVersionInfo::GetProductVersionShort() const {
  const std::u16string version = Query("ProductVersion");
  if (version.empty()) return {};
  const char16_t separator = SeparatorOf(version);
  return Part(version, separator, 0).value_or(u"") + u"." +
         Part(version, separator, 1).value_or(u"");
}

std::u16string CVersionInfo::GetProductBuildNumber() const {
  const std::u16string version = Query("ProductVersion");
  return Part(version, SeparatorOf(version), 3).value_or(u"");
}

}  // namespace sgappshare
