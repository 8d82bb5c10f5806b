/*
 * Cuts markup into alternating tokens by moving one offset forward: a "<" starts a tag that runs
 * to the next ">", and anything else is text up to the next "<". Entities are decoded in text
 * only, so a decoded "<" never starts a tag, and attributes keep theirs as written. The scanner
 * refers to the caller's string, which must outlive it. Attribute searches the attribute string
 * that Next leaves in a tag token.
 */
#include "samplelibrary/internal/markupscanner.h"

#include <cstdint>
#include <stdexcept>

namespace samplelibrary::internal {

namespace {

// Longer entities are taken for a stray ampersand.
constexpr size_t kMaxEntity = 12;

// Writes one code point as one to four bytes, the lead byte telling the length: 0xE9 becomes C3
// A9. The range is not tested here; NumericEntity has already refused surrogates and codes above
// 0x10FFFF.
void AppendUtf8(uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character a numeric entity's digits name; false for none.
bool NumericEntity(const std::string& digits, uint32_t& code) {
  const bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
  const size_t first = hex ? 1 : 0;
  // At least one digit is needed, and seven at most keep the sum within 32 bits: even xFFFFFFF is
  // 268435455. Leading zeros count towards the seven.
  if (digits.size() == first || digits.size() - first > 7) return false;
  code = 0;
  for (size_t i = first; i < digits.size(); ++i) {
    const char c = digits[i];
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    code = code * (hex ? 16 : 10) + digit;
  }
  return code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

void DecodeEntity(const std::string& name, std::string& out) {
  if (name == "amp") {
    out += '&';
  } else if (name == "lt") {
    out += '<';
  } else if (name == "gt") {
    out += '>';
  } else if (name == "quot") {
    out += '"';
  } else if (name == "apos") {
    out += '\'';
  } else if (uint32_t code = 0;
             name.size() > 1 && name[0] == '#' && NumericEntity(name.substr(1), code)) {
    AppendUtf8(code, out);
  } else {
    throw std::runtime_error("the entity \"&" + name + ";\" names no character");
  }
}

}  // namespace

bool CMarkupScanner::Next(SMarkupToken& token) {
  if (m_at >= m_markup.size()) return false;
  // Callers may reuse one token, so what an earlier tag left in it is cleared first.
  token.attributes.clear();
  token.closing = false;
  token.empty = false;
  token.text.clear();
  if (m_markup[m_at] == '<') {
    const size_t end = m_markup.find('>', m_at);
    if (end == std::string::npos) {
      throw std::runtime_error("a tag at offset " + std::to_string(m_at) + " is not closed");
    }
    std::string inside = m_markup.substr(m_at + 1, end - m_at - 1);
    m_at = end + 1;
    token.kind = SMarkupToken::EKind::kTag;
    // The closing slash goes before the name is cut, or "<lb/>" would be named "lb/".
    if (!inside.empty() && inside.back() == '/') {
      inside.pop_back();
      token.empty = true;
    }
    if (!inside.empty() && inside.front() == '/') {
      token.closing = true;
      inside.erase(0, 1);
    }
    size_t name = 0;
    while (name < inside.size() && inside[name] != ' ' && inside[name] != '\t' &&
           inside[name] != '\n' && inside[name] != '\r') {
      ++name;
    }
    token.text = inside.substr(0, name);
    // The blank after the name stays in front; Attribute accepts it as the boundary before the
    // first attribute.
    token.attributes = inside.substr(name);
    return true;
  }
  token.kind = SMarkupToken::EKind::kText;
  while (m_at < m_markup.size() && m_markup[m_at] != '<') {
    const char c = m_markup[m_at];
    if (c != '&') {
      token.text += c;
      ++m_at;
      continue;
    }
    const size_t semicolon = m_markup.find(';', m_at);
    // The distance counts the ampersand, so a name may have up to 11 characters.
    if (semicolon == std::string::npos || semicolon - m_at > kMaxEntity) {
      throw std::runtime_error("an entity at offset " + std::to_string(m_at) + " is not ended");
    }
    DecodeEntity(m_markup.substr(m_at + 1, semicolon - m_at - 1), token.text);
    m_at = semicolon + 1;
  }
  return true;
}

std::string Attribute(const std::string& attributes, const std::string& name) {
  const std::string opening = name + "=\"";
  size_t at = 0;
  while ((at = attributes.find(opening, at)) != std::string::npos) {
    // The name must stand alone, not end a longer one.
    if (at == 0 || attributes[at - 1] == ' ') {
      const size_t start = at + opening.size();
      const size_t end = attributes.find('"', start);
      // A value without its closing quote reads the same as a missing attribute.
      if (end == std::string::npos) return "";
      return attributes.substr(start, end - start);
    }
    // The match was the tail of a longer name, as "id" is in "xid"; the search goes on behind it.
    at += opening.size();
  }
  return "";
}

}  // namespace samplelibrary::internal
