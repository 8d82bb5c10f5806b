#pragma once
// Sentences as the search index counts them: the sentence units of the
// document's text tokenizer (IDocument::GetSentenceEnd), numbered within
// their paragraph. The index's sentence numbers were made this way, so a
// search scope of one sentence must count with these, not with the
// reading sentences that the browser finds by their end marks. Positions
// and lengths are the document's byte positions; a paragraph's first
// sentence has number 0.
#include <cstdint>

namespace fenk {

class IDocument;

// The end of the index sentence that starts at start: the tokenizer's
// sentence end, taken on while the position reached still lies inside the
// sentence (as a paragraph end does, which goes with the sentence before
// it). The start itself at the end of the text.
uint32_t FindIndexSentenceEnd(IDocument& document, uint32_t start);

// The number, within its paragraph, of the index sentence that holds the
// position: the count of the paragraph's sentences that end at or before
// it.
uint32_t FindIndexSentenceNumber(IDocument& document, uint32_t position);

// The start of index sentence number sentence of the paragraph that starts
// at paragraphStart, with its length in length; -1 (length untouched) when
// the paragraph has fewer sentences.
int64_t GetIndexSentenceExtent(IDocument& document, uint32_t paragraphStart, uint32_t sentence,
                               uint32_t& length);

}  // namespace fenk
