#include "samplelibrary/exportedmodulereader.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace samplelibrary {

namespace {

// The paragraph mark (U+00B6) in UTF-8.
constexpr char kPilcrow[] = "\xC2\xB6";
// The no-break space (U+00A0) in UTF-8.
constexpr char kNoBreakSpace[] = "\xC2\xA0";

// The 66 books in their order, as the exporter names them.
constexpr const char* kBooks[] = {"Genesis",
                                  "Exodus",
                                  "Leviticus",
                                  "Numbers",
                                  "Deuteronomy",
                                  "Joshua",
                                  "Judges",
                                  "Ruth",
                                  "I Samuel",
                                  "II Samuel",
                                  "I Kings",
                                  "II Kings",
                                  "I Chronicles",
                                  "II Chronicles",
                                  "Ezra",
                                  "Nehemiah",
                                  "Esther",
                                  "Job",
                                  "Psalms",
                                  "Proverbs",
                                  "Ecclesiastes",
                                  "Song of Solomon",
                                  "Isaiah",
                                  "Jeremiah",
                                  "Lamentations",
                                  "Ezekiel",
                                  "Daniel",
                                  "Hosea",
                                  "Joel",
                                  "Amos",
                                  "Obadiah",
                                  "Jonah",
                                  "Micah",
                                  "Nahum",
                                  "Habakkuk",
                                  "Zephaniah",
                                  "Haggai",
                                  "Zechariah",
                                  "Malachi",
                                  "Matthew",
                                  "Mark",
                                  "Luke",
                                  "John",
                                  "Acts",
                                  "Romans",
                                  "I Corinthians",
                                  "II Corinthians",
                                  "Galatians",
                                  "Ephesians",
                                  "Philippians",
                                  "Colossians",
                                  "I Thessalonians",
                                  "II Thessalonians",
                                  "I Timothy",
                                  "II Timothy",
                                  "Titus",
                                  "Philemon",
                                  "Hebrews",
                                  "James",
                                  "I Peter",
                                  "II Peter",
                                  "I John",
                                  "II John",
                                  "III John",
                                  "Jude",
                                  "Revelation of John"};

// The text without the markers that stripping leaves ("\\nd LORD": a
// backslash, letters and a blank before the marked word).
std::string WithoutMarkers(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      size_t end = i + 1;
      while (end < text.size() &&
             ((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z'))) {
        ++end;
      }
      if (end > i + 1 && end < text.size() && text[end] == ' ') {
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

uint32_t BookNumber(const std::string& exportedName) {
  const auto found = std::find_if(std::begin(kBooks), std::end(kBooks),
                                  [&](const char* name) { return exportedName == name; });
  return found == std::end(kBooks) ? 0 : static_cast<uint32_t>(found - std::begin(kBooks) + 1);
}

std::string NormalizeWhitespace(const std::string& text) {
  std::string out;
  bool blank = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    bool isBlank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!isBlank && text.compare(i, 2, kNoBreakSpace) == 0) {
      isBlank = true;
      ++i;
    }
    if (isBlank) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

bool CExportedModuleReader::Next(SVerse& verse) {
  for (;;) {
    std::string key;
    uint32_t keyLine = 0;
    std::string body;
    if (!m_entries.Next(key, keyLine, body)) return false;
    if (!key.empty() && key.front() == '[') continue;
    std::string book;
    uint32_t chapter = 0;
    uint32_t number = 0;
    if (!internal::SplitVerseKey(key, book, chapter, number)) {
      throw std::runtime_error("line " + std::to_string(keyLine) + ": \"" + key +
                               "\" is not a verse key");
    }
    const uint32_t bookNumber = BookNumber(book);
    if (bookNumber == 0) {
      if (std::find(m_omitted.begin(), m_omitted.end(), book) == m_omitted.end()) {
        m_omitted.push_back(book);
      }
      continue;
    }
    if (chapter == 0 || number == 0) continue;
    std::string text = NormalizeWhitespace(WithoutMarkers(body));
    while (text.rfind(kPilcrow, 0) == 0) text = NormalizeWhitespace(text.substr(2));
    if (text.empty()) continue;
    verse.book = bookNumber;
    verse.bookName = book;
    verse.chapter = chapter;
    verse.verse = number;
    verse.text = std::move(text);
    return true;
  }
}

}  // namespace samplelibrary
