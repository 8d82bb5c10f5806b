/*
 * Cuts the exporter's text into entries in one forward pass over the stream. An entry ends where
 * the next key line or the stream's end is met, so Next holds that key line back and begins the
 * following call with it. SplitVerseKey works on a key without its mark, as Next returns it.
 */
#include "samplelibrary/internal/exportedentries.h"

#include <string>

namespace samplelibrary::internal {

namespace {

constexpr char kKeyMark[] = "$$$";

bool IsKeyLine(const std::string& line) { return line.rfind(kKeyMark, 0) == 0; }

}  // namespace

bool CExportedEntries::Next(std::string& key, uint32_t& keyLine, std::string& body) {
  body.clear();
  if (m_hasPending) {
    key = std::move(m_pending);
    m_hasPending = false;
  } else {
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
  // Right for a held-back key too: it was the last line read, so the count still stands at it.
  keyLine = m_line;
  std::string line;
  while (std::getline(m_in, line)) {
    ++m_line;
    if (IsKeyLine(line)) {
      m_pending = line;
      m_hasPending = true;
      break;
    }
    body += line;
    body += '\n';
  }
  key.erase(0, sizeof(kKeyMark) - 1);
  while (!key.empty() && (key.back() == '\r' || key.back() == ' ')) key.pop_back();
  return true;
}

bool SplitVerseKey(const std::string& key, std::string& book, uint32_t& chapter, uint32_t& verse) {
  // The last blank divides, since book names hold blanks: "I Samuel 3:4" gives "I Samuel" and
  // "3:4".
  const size_t blank = key.rfind(' ');
  if (blank == std::string::npos || blank == 0) return false;
  const std::string place = key.substr(blank + 1);
  const size_t colon = place.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == place.size()) return false;
  const auto number = [](const std::string& digits, uint32_t& out) {
    if (digits.size() > 4) return false;
    out = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + static_cast<uint32_t>(c - '0');
    }
    return true;
  };
  // Set before the numbers are checked, so a false result can leave the outputs partly filled.
  book = key.substr(0, blank);
  return number(place.substr(0, colon), chapter) && number(place.substr(colon + 1), verse);
}

}  // namespace samplelibrary::internal
