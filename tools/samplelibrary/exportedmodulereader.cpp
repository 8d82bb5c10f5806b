#include "samplelibrary/exportedmodulereader.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "samplelibrary/internal/markupscanner.h"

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

// Elements whose content a printed Bible does not show in the verse's
// running text: notes (their text and their references), titles and
// speakers' labels, which stand before a verse.
bool IsOutsideText(const std::string& tag) {
  return tag == "note" || tag == "title" || tag == "speaker";
}

// Whether the character of UTF-8 text that starts (or, with `last`, ends)
// at the edge is part of a word: a letter or digit of Latin-1 or any script
// beyond it; the general punctuation (quotation marks, dashes) is not.
bool IsWordCharacterAtEdge(const std::string& text, bool last) {
  if (text.empty()) return false;
  size_t start = last ? text.size() - 1 : 0;
  while (last && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  const auto lead = static_cast<unsigned char>(text[start]);
  if (lead < 0x80) return std::isalnum(lead) != 0;
  uint32_t code = 0;
  size_t length = 0;
  if ((lead & 0xE0) == 0xC0) {
    code = lead & 0x1Fu;
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    code = lead & 0x0Fu;
    length = 3;
  } else {
    code = lead & 0x07u;
    length = 4;
  }
  for (size_t i = 1; i < length && start + i < text.size(); ++i) {
    code = (code << 6) | (static_cast<unsigned char>(text[start + i]) & 0x3Fu);
  }
  if (code < 0xC0) return code == 0xAA || code == 0xB5 || code == 0xBA;
  if (code == 0xD7 || code == 0xF7) return false;
  return code < 0x2000 || code > 0x206F;
}

}  // namespace

std::string VerseText(const std::string& markup) {
  internal::CMarkupScanner scanner(markup);
  internal::SMarkupToken token;
  std::string text;
  // How deep inside elements left out the scanner is.
  uint32_t outside = 0;
  // Something left out or a line's edge stands between the text before and
  // the text after: two words there are two words.
  bool boundary = false;
  // A note (or title) stood between the text before and the text after:
  // punctuation before it ends a phrase, after which the next word stands
  // apart ("conceived,<note/>and" is "conceived, and").
  bool leftOut = false;
  while (scanner.Next(token)) {
    if (token.kind == internal::SMarkupToken::EKind::kTag) {
      if (IsOutsideText(token.text) && !token.empty) {
        if (!token.closing) {
          ++outside;
        } else if (outside > 0) {
          --outside;
          leftOut = true;
        }
      }
      // Only the elements inside a word (a word's markup, added words, the
      // divine name, quotations, foreign words) join what stands around
      // them.
      if (token.text != "w" && token.text != "transChange" && token.text != "divineName" &&
          token.text != "q" && token.text != "foreign" && token.text != "name" &&
          token.text != "seg" && token.text != "hi") {
        boundary = true;
      }
      continue;
    }
    if (outside > 0 || token.text.empty()) continue;
    const bool afterPunctuation =
        leftOut && !text.empty() &&
        std::string_view(",;:.!?)]").find(text.back()) != std::string_view::npos;
    if (boundary && (IsWordCharacterAtEdge(text, true) || afterPunctuation) &&
        IsWordCharacterAtEdge(token.text, false)) {
      text += ' ';
    }
    boundary = false;
    leftOut = false;
    text += token.text;
  }
  return text;
}

uint32_t BookNumber(const std::string& exportedName) {
  const auto found = std::find_if(std::begin(kBooks), std::end(kBooks),
                                  [&](const char* name) { return exportedName == name; });
  return found == std::end(kBooks) ? 0 : static_cast<uint32_t>(found - std::begin(kBooks) + 1);
}

std::string ExportedBookName(uint32_t book) {
  return book >= 1 && book <= std::size(kBooks) ? kBooks[book - 1] : std::string();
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
    SChapterVerse& last = m_lastKeys[bookNumber];
    if (chapter > last.chapter || (chapter == last.chapter && number > last.verse)) {
      last = {chapter, number};
    }
    std::string text = NormalizeWhitespace(WithoutMarkers(VerseText(body)));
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
