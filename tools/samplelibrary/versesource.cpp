/*
 * Reads a stream of "$$$" key lines, each followed by its body, and hands out the entries that
 * hold verse text. A body ends where the next key line begins, so ReadBody has to read that line
 * and leaves it in m_pending for the following round of Next. Books are numbered by changes of
 * name as the keys go by, so the verses of a book must stand together and the books in order.
 */
#include "samplelibrary/versesource.h"

#include <stdexcept>

namespace samplelibrary {

namespace {

constexpr char kKeyMark[] = "$$$";
// The paragraph mark (U+00B6) in UTF-8.
constexpr char kPilcrow[] = "\xC2\xB6";
// The no-break space (U+00A0) in UTF-8.
constexpr char kNoBreakSpace[] = "\xC2\xA0";

bool IsKeyLine(const std::string& line) { return line.rfind(kKeyMark, 0) == 0; }

// Splits "Book name C:V" into its parts; false when it is not that.
bool SplitKey(const std::string& key, std::string& book, uint32_t& chapter, uint32_t& verse) {
  // The last blank divides, so "1 John 3:16" gives the book "1 John" and the place "3:16".
  const size_t blank = key.rfind(' ');
  if (blank == std::string::npos || blank == 0) return false;
  const std::string place = key.substr(blank + 1);
  const size_t colon = place.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == place.size()) return false;
  const auto number = [](const std::string& digits, uint32_t& out) {
    // Four digits at most keep the value at 9999 or below, far from overflow.
    if (digits.size() > 4) return false;
    out = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + static_cast<uint32_t>(c - '0');
    }
    return true;
  };
  book = key.substr(0, blank);
  return number(place.substr(0, colon), chapter) && number(place.substr(colon + 1), verse);
}

}  // namespace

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
      // A run of blanks is only noted here and written before the next other character, so none
      // lands at either end.
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

void CExportedModuleReader::ReadBody(std::string& text) {
  std::string line;
  while (std::getline(m_in, line)) {
    ++m_line;
    if (IsKeyLine(line)) {
      m_pending = line;
      m_hasPending = true;
      return;
    }
    text += line;
    text += '\n';
  }
}

bool CExportedModuleReader::Next(SVerse& verse) {
  for (;;) {
    std::string key;
    if (m_hasPending) {
      key = std::move(m_pending);
      m_hasPending = false;
    } else {
      // Lines before the first key belong to no entry.
      std::string line;
      bool found = false;
      while (std::getline(m_in, line)) {
        ++m_line;
        if (IsKeyLine(line)) {
          key = line;
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
    // Taken before ReadBody moves m_line on; a pending key was the last line read, so the number
    // fits it as well.
    const uint32_t keyLine = m_line;
    std::string body;
    ReadBody(body);
    key.erase(0, sizeof(kKeyMark) - 1);
    while (!key.empty() && (key.back() == '\r' || key.back() == ' ')) key.pop_back();
    if (!key.empty() && key.front() == '[') continue;
    std::string book;
    uint32_t chapter = 0;
    uint32_t number = 0;
    if (!SplitKey(key, book, chapter, number)) {
      throw std::runtime_error("line " + std::to_string(keyLine) + ": \"" + key +
                               "\" is not a verse key");
    }
    // Comes before the test for chapter or verse 0, so a book is counted from its first key even
    // when that entry is skipped.
    if (book != m_lastBook) {
      m_lastBook = book;
      ++m_book;
    }
    if (chapter == 0 || number == 0) continue;
    std::string text = NormalizeWhitespace(body);
    while (text.rfind(kPilcrow, 0) == 0) text = NormalizeWhitespace(text.substr(2));
    if (text.empty()) continue;
    verse.book = m_book;
    verse.bookName = book;
    verse.chapter = chapter;
    verse.verse = number;
    verse.text = std::move(text);
    return true;
  }
}

}  // namespace samplelibrary
