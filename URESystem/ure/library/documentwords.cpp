/*
 * Converts between byte positions in a document's text and counts of words and characters. Codes
 * reads a range, Words splits it into runs of word characters, and the public functions turn code
 * indexes into positions at two bytes per code. Nothing is kept between calls, so each one reads
 * its range again.
 */
#include "ure/library/documentwords.h"

#include <algorithm>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbase/regex/findchartraits.h"

namespace ureappframework {

namespace {

// The codes of [start, end) of the text, clamped to the text.
std::vector<char16_t> Codes(fenk::IDocument& document, uint32_t start, uint32_t end) {
  const uint32_t length = document.GetTextLength();
  if (end > length) end = length;
  if (start >= end) return {};
  // An odd last byte is dropped: [10, 15) gives two codes, and a range of one byte gives none.
  std::vector<char16_t> codes((end - start) / 2);
  if (codes.empty()) return codes;
  codes.resize(document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), start));
  return codes;
}

uint16_t LanguageOf(fenk::IDocument& document) {
  const fenk::IDocumentProperties* properties = document.GetProperties();
  return properties != nullptr ? properties->GetLanguage() : 0;
}

// Code indexes of the word starts of the codes, each with the index after
// its word.
struct SWord {
  uint32_t start;
  uint32_t end;
};
std::vector<SWord> Words(fenk::IDocument& document, const std::vector<char16_t>& codes) {
  const fenk::CFindCharTraits traits(LanguageOf(document), false, false, false);
  std::vector<SWord> words;
  bool inWord = false;
  for (uint32_t i = 0; i < codes.size(); ++i) {
    const bool word = traits.IsWordCharacter(codes[i]);
    if (word && !inWord) words.push_back({i, i + 1});
    // The vector cannot be empty here, since the first code of a run has just pushed its word.
    if (word) words.back().end = i + 1;
    inWord = word;
  }
  return words;
}

}  // namespace

void CountWordsToPosition(fenk::IDocument& document, uint32_t paragraphStart, uint32_t position,
                          uint32_t& words, uint32_t& characters) {
  words = 0;
  characters = 0;
  if (position < paragraphStart) return;
  // The code at the position counts: a position on a word start is that
  // word with no characters after it.
  const std::vector<char16_t> codes = Codes(document, paragraphStart, position + 2);
  const std::vector<SWord> found = Words(document, codes);
  const uint32_t at = (position - paragraphStart) / 2;
  uint32_t lastStart = 0;
  for (const SWord& word : found) {
    // With a paragraph at 100 and words starting at codes 0 and 4, position 106 is code 3 and
    // gives word 1 with 3 characters; position 108 gives word 2 with 0.
    if (word.start > at) break;
    ++words;
    lastStart = word.start;
  }
  characters = at - lastStart;
}

bool GetPositionOfWord(fenk::IDocument& document, uint32_t paragraph, uint32_t words,
                       uint32_t characters, bool clampToParagraph, uint32_t& position) {
  const uint32_t length = document.GetTextLength();
  uint32_t start = 0;
  // Each step moves past one paragraph mark, so the walk ends with the text
  // whatever number it is given.
  for (uint32_t k = 1; k < paragraph; ++k) {
    const uint32_t next = document.GetParagraphEnd(start);
    // An end that does not advance, or that reaches the end of the text, means there is no further
    // paragraph to step into.
    if (next <= start || next >= length) return false;
    start = next;
  }
  return GetPositionOfWordInParagraph(document, start, document.GetParagraphEnd(start), words,
                                      characters, clampToParagraph, position);
}

bool GetPositionOfWordInParagraph(fenk::IDocument& document, uint32_t paragraphStart,
                                  uint32_t paragraphEnd, uint32_t words, uint32_t characters,
                                  bool clampToParagraph, uint32_t& position) {
  const uint32_t length = document.GetTextLength();
  uint32_t at = paragraphStart;
  if (words > 0) {
    const std::vector<SWord> found = Words(document, Codes(document, paragraphStart, paragraphEnd));
    if (words > found.size()) return false;
    // Word indexes count codes from the paragraph start, so a word at code 4 of a paragraph at 100
    // starts at 108.
    at = paragraphStart + 2 * found[words - 1].start;
  }
  // Computed in 64 bits, because a large character count would wrap in 32 bits and slip under the
  // limit.
  const uint64_t target = uint64_t{at} + 2 * uint64_t{characters};
  const uint32_t limit = clampToParagraph ? std::min(paragraphEnd, length) : length;
  // A target past the limit is cut back to it and still succeeds: 5 characters from 100 give 110,
  // or 108 if the paragraph ends there.
  position = target > limit ? limit : static_cast<uint32_t>(target);
  return true;
}

bool FindWordInRange(fenk::IDocument& document, uint32_t start, uint32_t end, uint32_t word,
                     uint32_t& wordStart, uint32_t& wordEnd) {
  // Word 0 counts as the first word, which also keeps the index below from wrapping.
  if (word == 0) word = 1;
  const std::vector<SWord> found = Words(document, Codes(document, start, end));
  if (word > found.size()) return false;
  wordStart = start + 2 * found[word - 1].start;
  wordEnd = start + 2 * found[word - 1].end;
  return true;
}

}  // namespace ureappframework
