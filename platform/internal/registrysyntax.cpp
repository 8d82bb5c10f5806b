#include "platform/internal/registrysyntax.h"

#include <utility>

#include "platform/internal/casefold.h"
#include "platform/internal/registrytree.h"
#include "platform/internal/utf8.h"

namespace platform::internal {

namespace {

constexpr uint32_t kTypeSz = 1;
constexpr uint32_t kTypeExpandSz = 2;
constexpr uint32_t kTypeBinary = 3;
constexpr uint32_t kTypeDword = 4;
constexpr uint32_t kTypeMultiSz = 7;

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendEscapedUnit(std::string& out, char16_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(unit >> shift) & 0xF];
}

void AppendHex(std::string& out, const std::vector<uint8_t>& data) {
  for (uint8_t byte : data) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
  }
}

int SyntaxHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

std::u16string UnitsOf(const std::vector<uint8_t>& data) {
  std::u16string units(data.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return units;
}

std::vector<uint8_t> BytesOf(std::u16string_view units) {
  std::vector<uint8_t> data;
  data.reserve(units.size() * 2);
  for (char16_t unit : units) {
    data.push_back(static_cast<uint8_t>(unit & 0xFF));
    data.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return data;
}

// The strings of a multi-string whose data has exactly the form that
// EncodeMultiString gives back; false for any other data.
bool SplitMultiString(const std::vector<uint8_t>& data, std::vector<std::u16string>& strings) {
  if (data.size() % 2 != 0 || data.size() < 2) return false;
  const std::u16string units = UnitsOf(data);
  if (units.back() != u'\0') return false;
  const std::u16string_view body = std::u16string_view(units).substr(0, units.size() - 1);
  if (!body.empty() && body.back() != u'\0') return false;
  std::size_t start = 0;
  while (start < body.size()) {
    const std::size_t end = body.find(u'\0', start);
    strings.emplace_back(body.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

std::vector<uint8_t> EncodeMultiString(const std::vector<std::u16string>& strings) {
  std::u16string units;
  for (const std::u16string& text : strings) {
    units += text;
    units += u'\0';
  }
  units += u'\0';
  return BytesOf(units);
}

// The text of a string value whose data is its characters and one
// terminating NUL; false for any other data.
bool StringOf(const std::vector<uint8_t>& data, std::u16string& text) {
  if (data.size() % 2 != 0 || data.size() < 2) return false;
  std::u16string units = UnitsOf(data);
  if (units.back() != u'\0') return false;
  units.pop_back();
  if (units.find(u'\0') != std::u16string::npos) return false;
  text = std::move(units);
  return true;
}

}  // namespace

void AppendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    if (c == U'"' || c == U'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || IsSurrogate(c)) {
      AppendEscapedUnit(out, static_cast<char16_t>(c));
    } else {
      AppendUtf8(out, c);
    }
  }
  out += '"';
}

void AppendValue(std::string& out, const RegistryValue& value) {
  std::u16string text;
  std::vector<std::u16string> strings;
  if (value.type == kTypeDword && value.data.size() == 4) {
    const uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                            (static_cast<uint32_t>(value.data[3]) << 24);
    out += "dword ";
    AppendQuoted(out, value.name);
    out += ' ';
    out += std::to_string(number);
  } else if ((value.type == kTypeSz || value.type == kTypeExpandSz) && StringOf(value.data, text)) {
    out += value.type == kTypeSz ? "sz " : "expand_sz ";
    AppendQuoted(out, value.name);
    out += ' ';
    AppendQuoted(out, text);
  } else if (value.type == kTypeMultiSz && SplitMultiString(value.data, strings)) {
    out += "multi_sz ";
    AppendQuoted(out, value.name);
    for (const std::u16string& item : strings) {
      out += ' ';
      AppendQuoted(out, item);
    }
  } else {
    if (value.type == kTypeBinary) {
      out += "binary ";
    } else {
      out += "raw ";
      out += std::to_string(value.type);
      out += ' ';
    }
    AppendQuoted(out, value.name);
    if (!value.data.empty()) {
      out += ' ';
      AppendHex(out, value.data);
    }
  }
}

bool LineCursor::AtEnd() {
  SkipBlanks();
  return m_pos == m_line.size();
}

bool LineCursor::Word(std::string_view& word) {
  SkipBlanks();
  const std::size_t start = m_pos;
  while (m_pos < m_line.size() && IsWordChar(m_line[m_pos])) ++m_pos;
  word = m_line.substr(start, m_pos - start);
  return !word.empty() && EndsToken();
}

bool LineCursor::Number(uint64_t& value) {
  std::string_view word;
  if (!Word(word) || word.size() > 20) return false;
  uint64_t number = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (number > (UINT64_MAX - digit) / 10) return false;
    number = number * 10 + digit;
  }
  value = number;
  return true;
}

bool LineCursor::Number(uint32_t& value) {
  uint64_t number = 0;
  if (!Number(number) || number > UINT32_MAX) return false;
  value = static_cast<uint32_t>(number);
  return true;
}

bool LineCursor::Hex(std::vector<uint8_t>& data) {
  std::string_view word;
  if (!Word(word) || word.size() % 2 != 0) return false;
  data.clear();
  data.reserve(word.size() / 2);
  for (std::size_t i = 0; i < word.size(); i += 2) {
    const int high = SyntaxHexDigit(word[i]);
    const int low = SyntaxHexDigit(word[i + 1]);
    if (high < 0 || low < 0) return false;
    data.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return true;
}

bool LineCursor::IsQuoteNext() {
  SkipBlanks();
  return m_pos < m_line.size() && m_line[m_pos] == '"';
}

bool LineCursor::Quoted(std::u16string& text) {
  text.clear();
  if (!IsQuoteNext()) return false;
  ++m_pos;
  while (m_pos < m_line.size()) {
    const auto byte = static_cast<uint8_t>(m_line[m_pos]);
    if (byte == '"') {
      ++m_pos;
      return EndsToken();
    }
    if (byte < 0x20 || byte == 0x7F) return false;
    if (byte == '\\') {
      if (!Escape(text)) return false;
      continue;
    }
    const Utf8Sequence sequence = DecodeUtf8(m_line, m_pos);
    if (!sequence.wellFormed) return false;
    AppendUtf16(text, sequence.c);
    m_pos += sequence.length;
  }
  return false;  // no closing quote
}

bool LineCursor::Value(std::string_view kind, RegistryValue& value) {
  if (kind == "raw") {
    if (!Number(value.type)) return false;
  } else if (kind == "sz") {
    value.type = kTypeSz;
  } else if (kind == "expand_sz") {
    value.type = kTypeExpandSz;
  } else if (kind == "binary") {
    value.type = kTypeBinary;
  } else if (kind == "dword") {
    value.type = kTypeDword;
  } else if (kind == "multi_sz") {
    value.type = kTypeMultiSz;
  } else {
    return false;
  }
  if (!Quoted(value.name) || value.name.size() > kMaxValueNameLength ||
      value.name.find(u'\0') != std::u16string::npos) {
    return false;
  }
  value.upper = UpperCaseUnits(value.name);

  if (kind == "raw" || kind == "binary") {
    if (!AtEnd() && !Hex(value.data)) return false;
  } else if (kind == "dword") {
    uint32_t number = 0;
    if (!Number(number)) return false;
    value.data = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                  static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)};
  } else if (kind == "multi_sz") {
    std::vector<std::u16string> strings;
    while (!AtEnd()) {
      if (!Quoted(strings.emplace_back())) return false;
    }
    value.data = EncodeMultiString(strings);
  } else {
    std::u16string text;
    if (!Quoted(text)) return false;
    text += u'\0';
    value.data = BytesOf(text);
  }
  return AtEnd();
}

void LineCursor::SkipBlanks() {
  while (m_pos < m_line.size() && (m_line[m_pos] == ' ' || m_line[m_pos] == '\t')) ++m_pos;
}

bool LineCursor::EndsToken() const {
  return m_pos == m_line.size() || m_line[m_pos] == ' ' || m_line[m_pos] == '\t';
}

bool LineCursor::Escape(std::u16string& text) {
  if (m_line.size() - m_pos < 2) return false;
  const char kind = m_line[m_pos + 1];
  if (kind == '\\' || kind == '"') {
    text += static_cast<char16_t>(kind);
    m_pos += 2;
    return true;
  }
  if (kind != 'u' || m_line.size() - m_pos < 6) return false;
  char16_t unit = 0;
  for (std::size_t i = 2; i < 6; ++i) {
    const int digit = SyntaxHexDigit(m_line[m_pos + i]);
    if (digit < 0) return false;
    unit = static_cast<char16_t>(unit << 4 | digit);
  }
  text += unit;
  m_pos += 6;
  return true;
}

bool IsValidKeyName(std::u16string_view name) {
  return !name.empty() && name.size() <= kMaxKeyNameLength &&
         name.find(u'\\') == std::u16string_view::npos &&
         name.find(u'\0') == std::u16string_view::npos;
}

}  // namespace platform::internal
