/*
 * Answers the scope questions by comparing, clearing or stepping a leading run of the eight
 * occurrence fields. The scopes from publication to sentence differ only in the length of that
 * run, while the adjacent scope compares the end of one occurrence with the start word of another.
 * Both groups are written out by macros over the same few helpers, and the resulting objects hold
 * no state, so one instance of each serves all callers.
 */
#include "uresearch/occurrenceutil.h"

namespace ure {

namespace {

// The order of this table is the sort order, from the widest unit to the narrowest. The key counts
// and field indexes below depend on it: index 4 is the sentence, 5 the word, and 6 and 7 the two
// lengths.
constexpr uint32_t COccurrence::*kFields[] = {&COccurrence::publication, &COccurrence::document,
                                              &COccurrence::section,     &COccurrence::paragraph,
                                              &COccurrence::sentence,    &COccurrence::word,
                                              &COccurrence::span1,       &COccurrence::span2};

// The first `count` fields compared in order.
int CompareFields(const COccurrence& a, const COccurrence& b, int count) {
  for (int k = 0; k < count; ++k) {
    const uint32_t x = a.*kFields[k];
    const uint32_t y = b.*kFields[k];
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Clears the fields from `first` on.
COccurrence& ClearFrom(COccurrence& position, int first) {
  for (int k = first; k < 8; ++k) position.*kFields[k] = 0;
  return position;
}

// Steps the key field `last` by one, carrying into the fields above it at
// their highest value; the end marker stays the end marker.
COccurrence& StepKey(COccurrence& position, int last) {
  if (position.IsEnd()) return position = COccurrence::End();
  // Looks for the lowest key field that can still grow and clears everything below it. In document
  // scope, publication 7 with document 0xFFFFFFFF becomes publication 8, document 0; without the
  // carry the document would wrap to 0 inside publication 7 and the position would move backwards.
  for (int k = last; k >= 0; --k) {
    if (position.*kFields[k] != 0xFFFFFFFF) {
      ++(position.*kFields[k]);
      return ClearFrom(position, k + 1);
    }
  }
  // All key fields are at their highest value, so no later unit exists.
  return position = COccurrence::End();
}

// Adjacent-scope order of a's end against b's start, once the sentences
// are equal.
int CompareAdjacent(const COccurrence& a, const COccurrence& b) {
  if (const int c = CompareFields(a, b, 5); c != 0) return c;
  const uint32_t end = EndOf(a);
  return end == b.word ? 0 : (end < b.word ? -1 : 1);
}

COccurrence& AdvanceAdjacent(COccurrence& position) {
  // Summed in 64 bits to notice an end beyond the highest word number. Such a position moves on to
  // the next sentence, as a wrapped word would lie before the one it came from.
  const uint64_t end = uint64_t{position.word} + position.span1 + position.span2;
  if (end > 0xFFFFFFFF) return StepKey(position, 4);
  position.word = static_cast<uint32_t>(end);
  // The word is kept and the lengths become 0, so the result ends where it starts and names the
  // unit of occurrences starting at that word.
  return ClearFrom(position, 6);
}

const CPublicationScopeOccurrenceUtil gPublication;
const CDocumentScopeOccurrenceUtil gDocument;
const CSectionScopeOccurrenceUtil gSection;
const CParagraphScopeOccurrenceUtil gParagraph;
const CSentenceScopeOccurrenceUtil gSentence;
const CAdjacentScopeOccurrenceUtil gAdjacent;
const CExactMatchOccurrenceUtil gExactMatch;

}  // namespace

// The key scopes differ only in how many fields make their key.
#define URE_KEY_SCOPE(Class, keyCount)                                       \
  bool Class::IsSameUnit(const COccurrence& a, const COccurrence& b) const { \
    return CompareFields(a, b, keyCount) == 0;                               \
  }                                                                          \
  bool Class::IsAfter(const COccurrence& a, const COccurrence& b) const {    \
    return CompareFields(a, b, keyCount) > 0;                                \
  }                                                                          \
  bool Class::IsBefore(const COccurrence& a, const COccurrence& b) const {   \
    return CompareFields(a, b, keyCount) < 0;                                \
  }                                                                          \
  COccurrence& Class::Truncate(COccurrence& position) const {                \
    return ClearFrom(position, keyCount);                                    \
  }                                                                          \
  COccurrence& Class::Advance(COccurrence& position) const {                 \
    return StepKey(position, (keyCount)-1);                                  \
  }

// The number is the length of the key: Truncate clears from that index on, and Advance steps the
// field just before it. For documents, 2 compares publication and document and steps index 1.
URE_KEY_SCOPE(CPublicationScopeOccurrenceUtil, 1)
URE_KEY_SCOPE(CDocumentScopeOccurrenceUtil, 2)
URE_KEY_SCOPE(CSectionScopeOccurrenceUtil, 3)
URE_KEY_SCOPE(CParagraphScopeOccurrenceUtil, 4)
URE_KEY_SCOPE(CSentenceScopeOccurrenceUtil, 5)
#undef URE_KEY_SCOPE

#define URE_ADJACENT_SCOPE(Class)                                                              \
  bool Class::IsSameUnit(const COccurrence& a, const COccurrence& b) const {                   \
    return CompareAdjacent(a, b) == 0;                                                         \
  }                                                                                            \
  bool Class::IsAfter(const COccurrence& a, const COccurrence& b) const {                      \
    return CompareAdjacent(a, b) > 0;                                                          \
  }                                                                                            \
  bool Class::IsBefore(const COccurrence& a, const COccurrence& b) const {                     \
    return CompareAdjacent(a, b) < 0;                                                          \
  }                                                                                            \
  COccurrence& Class::Truncate(COccurrence& position) const { return ClearFrom(position, 6); } \
  COccurrence& Class::Advance(COccurrence& position) const { return AdvanceAdjacent(position); }

URE_ADJACENT_SCOPE(CAdjacentScopeOccurrenceUtil)
URE_ADJACENT_SCOPE(CExactMatchOccurrenceUtil)
#undef URE_ADJACENT_SCOPE

const CExactMatchOccurrenceUtil& CExactMatchOccurrenceUtil::Instance() { return gExactMatch; }

const IOccurrenceUtil& GetOccurrenceUtil(int32_t scope) {
  switch (scope) {
    case kDocumentScope:
      return gDocument;
    case kSectionScope:
      return gSection;
    case kParagraphScope:
      return gParagraph;
    case kSentenceScope:
      return gSentence;
    case kAdjacentScope:
      return gAdjacent;
    default:
      return gPublication;
  }
}

// The lengths are left out, so occurrences of different length that start at the same word compare
// equal.
int ComparePosition(const COccurrence& a, const COccurrence& b) { return CompareFields(a, b, 6); }

int CompareOccurrence(const COccurrence& a, const COccurrence& b) { return CompareFields(a, b, 8); }

}  // namespace ure
