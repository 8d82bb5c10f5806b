/*
 * Builds the text of a collation alphabet as a string of codes and wraps texts or string entries
 * into documents. AlphabetText puts the sections together from headings and lines, and
 * TextDocument then makes the document. AlphasorDocument writes its entries with the same
 * AlphabetHeading, so the headings in both documents agree.
 */
#include "fenkunit/alphabetwriter.h"

#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"

namespace fenkunit {

namespace {

constexpr char16_t kLineEnd = 0xFB68;
constexpr char16_t kSpace = 0xFB61;
constexpr char16_t kEnd = 0xFB6A;
constexpr char16_t kPrivate = 0xF900;
constexpr uint32_t kStringDataArea = 26;

std::u16string Lines(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const auto& line : lines) text += line + kLineEnd;
  return text;
}

// An empty list leaves out the heading too. Otherwise the last line end, right after that of the
// last line, makes the empty line that closes the section.
std::u16string Section(int k, const std::vector<std::u16string>& lines) {
  if (lines.empty()) return {};
  return AlphabetHeading(k) + kLineEnd + Lines(lines) + kLineEnd;
}

}  // namespace

std::u16string AlphabetHeading(int section) {
  return {kPrivate, static_cast<char16_t>(kPrivate + section), kPrivate};
}

std::string AlphasorDocument() {
  std::vector<std::optional<std::u16string>> entries = {std::u16string()};
  for (int k = 1; k <= 10; ++k) entries.push_back(AlphabetHeading(k));
  return fenkdocument::CDocumentWriter()
      .SetArea(kStringDataArea, fenkdocument::StringData(entries))
      .Build();
}

std::u16string ItemLine(const std::vector<std::u16string>& items) {
  std::u16string line;
  for (const auto& item : items) {
    if (!line.empty()) line.push_back(kSpace);
    line += item;
  }
  return line;
}

std::u16string AlphabetText(const SAlphabet& a) {
  std::vector<std::u16string> letters = a.letters;
  // The index may equal the number of letter lines, which puts the heading last; a larger one is
  // out of range.
  if (a.splitBefore)
    letters.insert(letters.begin() + static_cast<std::ptrdiff_t>(*a.splitBefore),
                   AlphabetHeading(9));
  if (a.simple) return Lines(letters) + kLineEnd + kEnd;
  std::u16string text;
  if (!a.dictionary.empty())
    text += AlphabetHeading(10) + kLineEnd + a.dictionary + kLineEnd + kLineEnd;
  text += Section(1, a.equivalences1) + Section(2, a.equivalences2) + Section(3, a.components) +
          Section(4, a.patterns) + Section(6, a.expansions) + Section(7, a.orders) +
          Section(8, a.skipped);
  // Section 5 is written even without letter lines, unlike those built by Section.
  text += AlphabetHeading(5) + kLineEnd + Lines(letters) + kLineEnd;
  return text + kEnd;
}

std::string TextDocument(const std::u16string& text) {
  return fenkdocument::CDocumentWriter().SetText(text).Build();
}

}  // namespace fenkunit
