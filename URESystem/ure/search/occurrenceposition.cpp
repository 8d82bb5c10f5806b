/*
 * Orders occurrence positions by comparing a leading run of one shared field table, so each wider
 * search scope is simply a shorter run. CompareAdjacent is the exception: once the sentence fields
 * agree, it sets the left occurrence's end against the right one's start.
 */
#include "ure/search/occurrenceposition.h"

namespace ure {

namespace {

template <class T>
int Compare(T left, T right) {
  // Compared, not subtracted: unsigned 1 - 2 wraps to a huge number.
  return left < right ? -1 : (left > right ? 1 : 0);
}

// The first `count` fields, publication first.
int CompareFields(const COccurrencePosition& left, const COccurrencePosition& right, int count) {
  // This order is the sort order, and the field counts below rely on it.
  const uint32_t COccurrencePosition::*const fields[] = {
      &COccurrencePosition::publication, &COccurrencePosition::document,
      &COccurrencePosition::section,     &COccurrencePosition::paragraph,
      &COccurrencePosition::sentence,    &COccurrencePosition::word,
      &COccurrencePosition::wordCount,   &COccurrencePosition::extra};
  for (int i = 0; i < count; ++i) {
    if (const int result = Compare(left.*fields[i], right.*fields[i]); result != 0) return result;
  }
  return 0;
}

// Run lengths in the table: 3 stops after section, 6 after word, 8 adds wordCount and extra.
constexpr int kSectionFields = 3;
constexpr int kParagraphFields = 4;
constexpr int kSentenceFields = 5;
constexpr int kWordFields = 6;
constexpr int kAllFields = 8;

}  // namespace

int CompareSection(const COccurrencePosition& left, const COccurrencePosition& right) {
  return CompareFields(left, right, kSectionFields);
}

int CompareParagraph(const COccurrencePosition& left, const COccurrencePosition& right) {
  return CompareFields(left, right, kParagraphFields);
}

int CompareSentence(const COccurrencePosition& left, const COccurrencePosition& right) {
  return CompareFields(left, right, kSentenceFields);
}

int CompareAdjacent(const COccurrencePosition& left, const COccurrencePosition& right) {
  if (const int result = CompareSentence(left, right); result != 0) return result;
  // Summed in 64 bits: an occurrence near the end of the word range must
  // not wrap round to the sentence's start and look adjacent to its first
  // word.
  const uint64_t leftEnd = uint64_t{left.word} + left.wordCount + left.extra;
  // Word 4 with wordCount 2 and extra 1 ends at 7: right word 7 gives 0, 8 gives -1, 6 gives 1.
  return Compare<uint64_t>(leftEnd, right.word);
}

int CompareWord(const COccurrencePosition& left, const COccurrencePosition& right) {
  return CompareFields(left, right, kWordFields);
}

int CompareAll(const COccurrencePosition& left, const COccurrencePosition& right) {
  return CompareFields(left, right, kAllFields);
}

}  // namespace ure
