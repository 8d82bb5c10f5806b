#pragma once
// COccurrencePosition: where an occurrence of a search term stands, from its
// publication down to its word, with the number of words it covers and the
// further words that adjacency allows after it; and the three-way
// comparisons that define the search scopes and the order of occurrence
// lists. Every comparison goes field by field as unsigned numbers and
// answers -1 (left first), 0 or 1.

#include <cstdint>

namespace ure {

struct COccurrencePosition {
  COccurrencePosition(uint32_t publication, uint32_t document, uint32_t section, uint32_t paragraph,
                      uint32_t sentence, uint32_t word, uint32_t wordCount, uint32_t extra = 0)
      : publication(publication),
        document(document),
        section(section),
        paragraph(paragraph),
        sentence(sentence),
        word(word),
        wordCount(wordCount),
        extra(extra) {}

  uint32_t publication;
  uint32_t document;
  uint32_t section;
  uint32_t paragraph;
  uint32_t sentence;
  uint32_t word;
  uint32_t wordCount;
  uint32_t extra;
};

// Same section: publication, document, section.
int CompareSection(const COccurrencePosition& left, const COccurrencePosition& right);
// ... and paragraph.
int CompareParagraph(const COccurrencePosition& left, const COccurrencePosition& right);
// ... and sentence.
int CompareSentence(const COccurrencePosition& left, const COccurrencePosition& right);
// The sentence, then where the left occurrence ends (word + word count +
// extra, without wrapping) against where the right one starts: 0 when the
// right occurrence follows the left one exactly.
int CompareAdjacent(const COccurrencePosition& left, const COccurrencePosition& right);
// The sentence, then the word.
int CompareWord(const COccurrencePosition& left, const COccurrencePosition& right);
// All eight fields: the order of occurrence lists.
int CompareAll(const COccurrencePosition& left, const COccurrencePosition& right);

}  // namespace ure
