/*
 * Walks a paragraph sentence by sentence from its start, using the document's tokenizer. Numbering
 * and extent lookup share one end finder, so their counts agree.
 */
#include "fenkbase/document/indexsentences.h"

#include "fenkbase/document/document.h"

namespace fenk {

uint32_t FindIndexSentenceEnd(IDocument& document, uint32_t start) {
  const uint32_t textLength = document.GetTextLength();
  if (start >= textLength) return start;
  uint32_t end = document.GetSentenceEnd(start);
  // A sentence start before the position reached means that it still lies inside a sentence, so
  // the end moves on. The break stops the loop when the tokenizer makes no progress.
  while (end > start && end < textLength && document.GetSentenceStart(end) < end) {
    const uint32_t further = document.GetSentenceEnd(end);
    if (further <= end) break;
    end = further;
  }
  return end;
}

uint32_t FindIndexSentenceNumber(IDocument& document, uint32_t position) {
  const uint32_t paragraphEnd = document.GetParagraphEnd(position);
  uint32_t number = 0;
  // Each step moves on: a sentence ends beyond any position inside the text.
  for (uint32_t start = document.GetParagraphStart(position); start < paragraphEnd; ++number) {
    const uint32_t end = FindIndexSentenceEnd(document, start);
    // With sentences at 0 to 10 and 10 to 24, position 9 gives 0 and position 10 gives 1, as an
    // end equal to the position counts as passed.
    if (end <= start || end > position) break;
    start = end;
  }
  return number;
}

int64_t GetIndexSentenceExtent(IDocument& document, uint32_t paragraphStart, uint32_t sentence,
                               uint32_t& length) {
  if (paragraphStart >= document.GetTextLength()) return -1;
  const uint32_t paragraphEnd = document.GetParagraphEnd(paragraphStart);
  uint32_t start = paragraphStart;
  for (uint32_t number = 0; start < paragraphEnd; ++number) {
    const uint32_t end = FindIndexSentenceEnd(document, start);
    if (end <= start) break;
    if (number == sentence) {
      // Set only on a match, so the -1 returns leave the caller's value alone.
      length = end - start;
      return start;
    }
    start = end;
  }
  return -1;
}

}  // namespace fenk
