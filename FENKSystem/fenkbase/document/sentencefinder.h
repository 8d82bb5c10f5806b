#pragma once
// Sentences counted within their paragraph, over the sentence units of a
// document (IDocument::GetSentenceEnd). Positions and lengths are the
// document's byte positions; a paragraph's first sentence has number 0.
#include <cstdint>

namespace fenk {

class IDocument;

// The end of the sentence that starts at start: the tokenizer's sentence
// end, taken on while the position reached still lies inside the sentence
// (as a paragraph end does, which goes with the sentence before it). The
// start itself at the end of the text.
uint32_t FindSentenceEnd(IDocument& document, uint32_t start);

// The number, within its paragraph, of the sentence that holds the
// position: the count of the paragraph's sentences that end at or before
// it.
uint32_t FindSentenceStart(IDocument& document, uint32_t position);

// The start of sentence number sentence of the paragraph that starts at
// paragraphStart, with its length in length; -1 (length untouched) when
// the paragraph has fewer sentences.
int64_t GetSentenceExtent(IDocument& document, uint32_t paragraphStart, uint32_t sentence,
                          uint32_t& length);

}  // namespace fenk
