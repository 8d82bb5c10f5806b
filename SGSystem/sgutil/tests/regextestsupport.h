#pragma once
// Helpers shared by the regular-expression tests: widening ASCII or byte
// texts to the 16-bit instance, and a canonical text of a search result.

#include <string>

#include "sgutil/regex/regex.h"

namespace sgutil::testkit {

// Each byte becomes the 16-bit unit of the same value (0x80-0xFF included).
inline std::u16string Widen(const std::string& text) {
  std::u16string wide;
  for (char unit : text) wide.push_back(static_cast<unsigned char>(unit));
  return wide;
}

template <class C>
std::basic_string<C> Units(const std::string& text) {
  if constexpr (sizeof(C) == 1) {
    return text;
  } else {
    return Widen(text);
  }
}

// Text with control and non-ASCII bytes escaped, for test names.
inline std::string Printable(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string printable;
  for (char unit : text) {
    const auto value = static_cast<unsigned char>(unit);
    if (value == '\n') {
      printable += "\\n";
    } else if (value == '\t') {
      printable += "\\t";
    } else if (value == '\r') {
      printable += "\\r";
    } else if (value < 0x20 || value >= 0x7F) {
      printable += "\\x";
      printable += kHex[value >> 4];
      printable += kHex[value & 15];
    } else {
      printable += unit;
    }
  }
  return printable;
}

// "none", or the recorded spans in mark order: "0:1-3 1:1-2".
template <class C>
std::string SpansText(bool found, const TRegexMatch<C>& match) {
  if (!found) return "none";
  std::string text;
  for (const auto& [mark, span] : match.GetCaptures()) {
    if (!text.empty()) text += ' ';
    text +=
        std::to_string(mark) + ":" + std::to_string(span.first) + "-" + std::to_string(span.second);
  }
  return text;
}

}  // namespace sgutil::testkit
