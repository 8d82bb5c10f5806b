#pragma once
// Word offsets: a place in a document named by paragraphs and words
// instead of bytes, as research links ("rslink:?") and favorites store it,
// so that the place survives a change of the text's layout codes.
//
// A place is (paragraphs, words, pad): skip `paragraphs` paragraphs from
// the document's start, then `words` word starts (a word starts after the
// first blank of a run of blanks), then `pad` codes. CountWordStarts makes
// the words and the pad of a range; PositionFromWordOffsets turns a place
// back into a byte position. The values of a place come from outside the
// program (clipboard, favorites files): every walk is bounded by the text,
// and the position answered always lies in [0, max(text length - 2, 0)].
// The document's exceptions pass.

#include <cstdint>

namespace fenk {
class IDocument;
}

namespace ureappframework {

// The codes that separate words for word offsets: 0xFB57 to 0xFB62,
// 0xFB6B, 0xFB6C, 0xFB6E, 0xFB93 and 0xFBF0.
bool IsWordOffsetBlank(char16_t code);

// The word starts and the pad of the codes in [from, to) (byte positions,
// clamped to the text; an odd length counts one byte less): words is the
// number of blank runs, pad the codes after the first blank of the last
// run (all codes when there is none). A range of one code gives (0, 1), an
// empty range (0, 0).
void CountWordStarts(fenk::IDocument& document, int32_t from, int32_t to, int32_t& words,
                     int32_t& pad);

// The byte position of a place. Paragraphs are skipped while text is
// left and each step moves forward; words and pad of (-1, -1) name the end
// of the paragraph reached, other negative values count as 0. With
// stopAtParagraphEnd a place past the paragraph's last word stops at its
// end code.
int32_t PositionFromWordOffsets(fenk::IDocument& document, int32_t paragraphs, int32_t words,
                                int32_t pad, bool stopAtParagraphEnd);

}  // namespace ureappframework
