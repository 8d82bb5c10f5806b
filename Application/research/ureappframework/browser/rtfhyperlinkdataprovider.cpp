/*
 * Builds one finished RTF string from a link text and a URL in the constructor, then hands it out
 * on request. The URL is read code point by code point, so that a surrogate pair becomes one UTF-8
 * sequence, while the text is escaped unit by unit. The later calls leave the string unchanged:
 * they compare the flavour first, then report the size a buffer needs or copy the bytes.
 */
#include "ureappframework/browser/rtfhyperlinkdataprovider.h"

#include <algorithm>
#include <cstring>

#include "fenkbrowser/export/plaintextexport.h"
#include "sggui/nativewindow/win32dataflavor.h"

namespace ureappframework {

namespace rtf_hyperlink {

void AppendPercent(std::string& out, uint8_t byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The code point at i (a lone surrogate stands for U+FFFD); i moves past it.
char32_t NextCodePoint(const std::u16string& text, size_t& i) {
  const char16_t unit = text[i++];
  // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The size is tested before the second
  // unit is read, so a high surrogate at the end of the string counts as lone.
  if (unit >= 0xD800 && unit < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000) {
    return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i++] - 0xDC00);
  }
  if (unit >= 0xD800 && unit < 0xE000) return 0xFFFD;
  return unit;
}

// Expects c to be 0x80 or above, since the shortest form written here has two bytes. The range
// picks the lead byte, and the last byte is common to the three forms: U+20AC gives %E2%82%AC.
void AppendUtf8Percent(std::string& out, char32_t c) {
  if (c < 0x800) {
    AppendPercent(out, static_cast<uint8_t>(0xC0 | c >> 6));
  } else if (c < 0x10000) {
    AppendPercent(out, static_cast<uint8_t>(0xE0 | c >> 12));
    AppendPercent(out, static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F)));
  } else {
    AppendPercent(out, static_cast<uint8_t>(0xF0 | c >> 18));
    AppendPercent(out, static_cast<uint8_t>(0x80 | (c >> 12 & 0x3F)));
    AppendPercent(out, static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F)));
  }
  AppendPercent(out, static_cast<uint8_t>(0x80 | (c & 0x3F)));
}

}  // namespace rtf_hyperlink

std::string EscapeRTFHyperLinkText(const std::u16string& text, bool rightToLeft) {
  std::string out = rightToLeft ? "\\rtlch" : "\\ltrch";
  for (const char16_t unit : text) {
    out += "\\u";
    // RTF takes this number as signed 16 bits, so U+FFFD is written as -3. The question mark is
    // the substitute for readers that do not know the escape.
    out += std::to_string(static_cast<int16_t>(unit));
    out += '?';
  }
  return out;
}

std::string EscapeRTFHyperLinkURL(const std::u16string& url) {
  std::string out;
  for (size_t i = 0; i < url.size();) {
    const char32_t c = rtf_hyperlink::NextCodePoint(url, i);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '"' || c < 0x20 || c == 0x7F) {
      rtf_hyperlink::AppendPercent(out, static_cast<uint8_t>(c));
    } else if (c < 0x80) {
      // The percent sign passes through here, so a URL that is already encoded is not encoded a
      // second time.
      out += static_cast<char>(c);
    } else {
      rtf_hyperlink::AppendUtf8Percent(out, c);
    }
  }
  return out;
}

CRTFHyperLinkDataProvider::CRTFHyperLinkDataProvider(uint16_t language, const std::u16string& text,
                                                     const std::u16string& url) {
  // The parts go in as plain text: nothing in them is read as a pattern.
  m_text = "{\\rtf1\\ansi{\\colortbl ;\\red0\\green0\\blue255;}{\\field{\\*\\fldinst{HYPERLINK \"";
  m_text += EscapeRTFHyperLinkURL(url);
  m_text += "\"}}{\\fldrslt{\\cf1\\ul ";
  m_text += EscapeRTFHyperLinkText(text, fenk::IsRightToLeftExportLanguage(language));
  m_text += "}}}}";
}

int32_t CRTFHyperLinkDataProvider::GetFlavors(std::vector<sggui::IDataFlavor*>& flavors) {
  flavors.clear();
  flavors.push_back(const_cast<sggui::win32::CWin32DataFlavor*>(&sggui::win32::GetRTFFlavor()));
  return 1;
}

bool CRTFHyperLinkDataProvider::SupportsFlavor(const sggui::IDataFlavor& flavor) {
  return sggui::win32::GetRTFFlavor().Equals(flavor);
}

int32_t CRTFHyperLinkDataProvider::GetDataSize(const sggui::IDataFlavor& flavor) {
  return SupportsFlavor(flavor) ? static_cast<int32_t>(m_text.size() + 1) : 0;
}

int32_t CRTFHyperLinkDataProvider::GetData(const sggui::IDataFlavor& flavor, void* buffer,
                                           uint32_t size) {
  if (!SupportsFlavor(flavor) || buffer == nullptr) return 0;
  const uint32_t count = std::min<uint32_t>(size, static_cast<uint32_t>(m_text.size() + 1));
  std::memcpy(buffer, m_text.c_str(), count);
  return static_cast<int32_t>(count);
}

}  // namespace ureappframework
