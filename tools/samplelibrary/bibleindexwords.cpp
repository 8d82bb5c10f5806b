/*
 * Splits UTF-8 text in one pass and folds each word, keeping text order and repeats.
 */
#include "samplelibrary/bibleindexwords.h"

#include <cctype>

#include "fenkapputil/bibleindexword.h"
#include "sgutil/text/utfconvert.h"

namespace samplelibrary {

std::vector<std::string> BibleIndexWords(const std::string& text, uint16_t language) {
  std::vector<std::string> words;
  std::string word;
  const auto keep = [&] {
    if (word.empty()) return;
    std::string folded = fenkapputil::BibleIndexWord(sgutil::Utf8ToUtf16(word), language);
    if (!folded.empty()) words.push_back(std::move(folded));
    word.clear();
  };
  for (const char c : text) {
    // std::isalnum is undefined for negative values, which a plain char may hold.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || std::isalnum(byte) != 0 || c == '\'') {
      word += c;
    } else {
      keep();
    }
  }
  // A word at the end of the text has no separator after it to store it.
  keep();
  return words;
}

}  // namespace samplelibrary
