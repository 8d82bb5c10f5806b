/*
 * Turns typed query strings into word-break records, and expressions back into short text that
 * tests can compare. Records cuts the string into consecutive records covering it without gaps.
 * Show rewrites the codes of an expression's text as brackets, bars and blanks. Splits hands that
 * text to ParseSplits and ParseElement, which call each other to expand nested groups and advance
 * one shared position as they read.
 */
#include "wordbreakfixture.h"

#include <stdexcept>

namespace wordbreaktest {

namespace {

constexpr char16_t kOpenGroup = 2123;
constexpr char16_t kCloseGroup = 2124;
constexpr char16_t kPhraseMark = 2162;
constexpr char16_t kOrCode = 535;
constexpr char16_t kBlank = 0xFB61;

bool IsLetter(char16_t c) { return c != u' ' && c != u'*' && c != u'?' && c != u'#'; }

// Splits of the short form from position at: a sequence of alternatives.
std::set<std::string> ParseSplits(const std::string& text, size_t& at);

// A group in round brackets gives the union of its alternatives, and a phrase gives the splits of
// its content, so "(a|[b c])" yields "a" and "b+c". The position ends just past the element,
// closing bracket included.
std::set<std::string> ParseElement(const std::string& text, size_t& at) {
  if (text[at] == '(') {
    ++at;
    std::set<std::string> all;
    while (true) {
      std::set<std::string> one = ParseSplits(text, at);
      all.insert(one.begin(), one.end());
      if (text[at++] == ')') return all;
    }
  }
  if (text[at] == '[') {
    ++at;
    std::set<std::string> result = ParseSplits(text, at);
    ++at;
    return result;
  }
  const size_t start = at;
  while (at < text.size() && std::string("()[]| ").find(text[at]) == std::string::npos) ++at;
  return {text.substr(start, at - start)};
}

// Elements parted by blanks multiply: "a (b|c)" starts as {a} and is joined with {b, c} to give
// {a+b, a+c}. Being a set, the result holds equal splits once.
std::set<std::string> ParseSplits(const std::string& text, size_t& at) {
  std::set<std::string> result = ParseElement(text, at);
  while (at < text.size() && text[at] == ' ') {
    ++at;
    std::set<std::string> next = ParseElement(text, at);
    std::set<std::string> joined;
    for (const std::string& a : result) {
      for (const std::string& b : next) joined.insert(a + "+" + b);
    }
    result = std::move(joined);
  }
  return result;
}

}  // namespace

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (const char16_t c : text) out += c == kBlank ? '_' : static_cast<char>(c);
  return out;
}

std::vector<ure::SWordbreakRecord> Records(const std::u16string& query) {
  std::vector<ure::SWordbreakRecord> records;
  for (size_t at = 0; at < query.size();) {
    ure::SWordbreakRecord record;
    record.position = static_cast<int32_t>(at);
    const char16_t c = query[at];
    size_t end = at + 1;
    if (c == u' ') {
      record.kind = ure::CBooleanWordbreak::kSeparatorKind;
    } else if (c == u'*') {
      record.kind = ure::CBooleanWordbreak::kAnyCharactersKind;
    } else if (c == u'?') {
      record.kind = ure::CBooleanWordbreak::kOneCharacterKind;
    } else if (c == u'#') {
      record.kind = ure::CBooleanWordbreak::kWordIdKind;
      while (end < query.size() && query[end] >= u'0' && query[end] <= u'9') ++end;
      // At least one digit must follow the '#', because std::stoi throws on an empty string. In "d
      // #12" this record has position 2, length 3 and value 12.
      record.value = std::stoi(Narrow(query.substr(at + 1, end - at - 1)));
    } else {
      record.kind = ure::CBooleanWordbreak::kWordKind;
      while (end < query.size() && IsLetter(query[end])) ++end;
      record.text = fenk::CFENKString(query.substr(at, end - at));
    }
    record.length = static_cast<int32_t>(end - at);
    records.push_back(record);
    at = end;
  }
  return records;
}

std::string Show(ure::IExpression& expression) {
  const fenk::CFENKString text = expression.GetText();
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    const char16_t c = text[at];
    if (c == kOpenGroup) {
      out += '(';
    } else if (c == kCloseGroup) {
      out += ')';
    } else if (c == kPhraseMark) {
      // A phrase mark opens when nothing or a separator comes before it.
      const bool opens = out.empty() || std::string("([| ").find(out.back()) != std::string::npos;
      out += opens ? '[' : ']';
    } else if (c == kBlank && at + 2 < text.size() && text[at + 1] == kOrCode &&
               text[at + 2] == kBlank) {
      out += '|';
      // The bar stands for three codes, so the other two are skipped here and the loop steps past
      // the first.
      at += 2;
    } else if (c == kBlank) {
      out += ' ';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::set<std::string> Splits(ure::IExpression& expression) {
  const std::string text = Show(expression);
  size_t at = 0;
  std::set<std::string> splits = ParseSplits(text, at);
  // Text left over means the parser stopped early, so the test fails loudly instead of comparing
  // partial splits.
  if (at != text.size()) throw std::logic_error("unparsed expression text: " + text);
  return splits;
}

}  // namespace wordbreaktest
