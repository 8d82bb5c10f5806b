/*
 * Builds the pieces of a link's query text. EncodeLinkValue joins surrogate pairs into code points
 * and escapes their UTF-8 bytes; AppendLinkParameter puts finished values together, and the other
 * two functions turn numbers and language indexes into text for it.
 */
#include "ure/references/linktext.h"

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"

namespace ure {

namespace {

bool IsUnreserved(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
         c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

void AppendEscaped(std::u16string& out, uint32_t byte) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out += u'%';
  out += kHex[(byte >> 4) & 0xF];
  out += kHex[byte & 0xF];
}

// One to four bytes by the size of the code point: U+00E9 becomes C3 A9 and is written "%C3%A9".
void AppendUtf8Escapes(std::u16string& out, uint32_t cp) {
  if (cp < 0x80) {
    AppendEscaped(out, cp);
  } else if (cp < 0x800) {
    AppendEscaped(out, 0xC0 | (cp >> 6));
    AppendEscaped(out, 0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    AppendEscaped(out, 0xE0 | (cp >> 12));
    AppendEscaped(out, 0x80 | ((cp >> 6) & 0x3F));
    AppendEscaped(out, 0x80 | (cp & 0x3F));
  } else {
    AppendEscaped(out, 0xF0 | (cp >> 18));
    AppendEscaped(out, 0x80 | ((cp >> 12) & 0x3F));
    AppendEscaped(out, 0x80 | ((cp >> 6) & 0x3F));
    AppendEscaped(out, 0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::u16string EncodeLinkValue(const std::u16string& value) {
  std::u16string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    if (IsUnreserved(c)) {
      out += c;
      continue;
    }
    uint32_t cp = c;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < value.size() && value[i + 1] >= 0xDC00 &&
        value[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The low half is used up here, so the
      // index skips it.
      cp = 0x10000 + ((c - 0xD800) << 10) + (value[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8Escapes(out, cp);
  }
  return out;
}

// The key brings its own "=", and the value must already be encoded, since nothing is escaped
// here.
void AppendLinkParameter(std::u16string& query, const char16_t* key, const std::u16string& value) {
  if (!query.empty()) query += u'&';
  query += key;
  query += value;
}

std::u16string LinkNumber(int32_t value) {
  // The cast makes -1 come out as 4294967295, so no minus sign reaches a link.
  const std::string digits = std::to_string(static_cast<uint32_t>(value));
  return std::u16string(digits.begin(), digits.end());
}

std::u16string LinkLanguageSymbol(uint16_t language) {
  const sgutil::TMngPointer<fenk::ILanguage> found =
      fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(language);
  if (found == nullptr) return {};
  return found->GetSymbol();
}

}  // namespace ure
