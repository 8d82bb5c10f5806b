#pragma once
// Word offsets: a place in a document named by paragraphs and words
// instead of bytes, as favorites files and research links ("rslink:?")
// store it, so that the place survives a change of the text's layout codes.
//
// A place is (paragraphs, words, pad): skip `paragraphs` paragraphs from
// the document's start, then `words` word starts (a word starts after the
// first blank of a run of blanks), then `pad` codes. CountWordStarts makes
// the words and the pad of a range; PositionFromWordOffsets turns a place
// back into a byte position. The values are unsigned 32-bit numbers, as the
// favorites file holds them, so places past 2^31 bytes are named as well;
// research links carry them signed and go through the browser's
// PositionFromLinkWordOffsets. A place comes from outside the program
// (favorites files, the clipboard): every walk is bounded by the text,
// positions are summed in 64 bits, and the position answered is always even
// and lies in [0, max(text length - 2, 0)]. The document's exceptions pass.

#include <cstdint>

namespace fenk {
class IDocument;
}

namespace ureapputil {

// Words and pad both of this value name the end of the paragraph reached.
inline constexpr uint32_t kWordOffsetParagraphEnd = 0xFFFFFFFF;

// The codes that separate words for word offsets: 0xFB57 to 0xFB62,
// 0xFB6B, 0xFB6C, 0xFB6E, 0xFB93 and 0xFBF0.
bool IsWordOffsetBlank(char16_t code);

// The word starts and the pad of the codes in [from, to) (byte positions,
// clamped to the text; an odd start counts from the code holding it, an
// odd length one byte less): words is the
// number of blank runs, pad the codes after the first blank of the last
// run (all codes when there is none). A range of one code gives (0, 1), an
// empty or reversed range (0, 0).
void CountWordStarts(fenk::IDocument& document, uint32_t from, uint32_t to, uint32_t& words,
                     uint32_t& pad);

// The byte position of a place. Paragraphs are skipped while text is left
// (a paragraph mark 0xFB68 at the walk's position counts as a paragraph of
// its own; a paragraph end that does not move the walk on ends it). Words
// and pad of kWordOffsetParagraphEnd name the end of the paragraph reached.
// With stopAtParagraphEnd a place past the paragraph's last word stops at
// its end code (0xFB68 or 0xFB6A).
uint32_t PositionFromWordOffsets(fenk::IDocument& document, uint32_t paragraphs, uint32_t words,
                                 uint32_t pad, bool stopAtParagraphEnd);

}  // namespace ureapputil
