#pragma once
// Word counting in a document's text, the way a citation of a paragraph,
// a word and a character names a place: a word start is a code that begins
// a run of word characters of the document language's character classes;
// characters are counted in codes. Positions are byte offsets into the
// document's text. A paragraph is found by its marks in the document's text.

#include <cstdint>

namespace fenk {
class IDocument;
}

namespace ureappframework {

// The word starts in [paragraphStart, position] and the codes from the last
// of them (from the paragraph start when there is none) to the position.
void CountWordsToPosition(fenk::IDocument& document, uint32_t paragraphStart, uint32_t position,
                          uint32_t& words, uint32_t& characters);

// The inverse: the start of paragraph `paragraph` (counted from 1; 0 counts
// as 1), then the start of word `words` of it (0: the paragraph start), then
// `characters` codes further. With `clampToParagraph` the position stays
// within the paragraph. The position always stays within the document's
// text; false when the document has no paragraph of that number.
bool GetPositionOfWord(fenk::IDocument& document, uint32_t paragraph, uint32_t words,
                       uint32_t characters, bool clampToParagraph, uint32_t& position);

// The same within a paragraph already found: [paragraphStart, paragraphEnd).
bool GetPositionOfWordInParagraph(fenk::IDocument& document, uint32_t paragraphStart,
                                  uint32_t paragraphEnd, uint32_t words, uint32_t characters,
                                  bool clampToParagraph, uint32_t& position);

// The start and end (after its last code) of word `word` (counted from 1)
// of the text range [start, end); false when the range has fewer words.
bool FindWordInRange(fenk::IDocument& document, uint32_t start, uint32_t end, uint32_t word,
                     uint32_t& wordStart, uint32_t& wordEnd);

}  // namespace ureappframework
