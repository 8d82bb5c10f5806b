#pragma once
// Word offsets of research links ("rslink:?"): the link's text form carries
// paragraphs, words and pad as signed numbers, with (-1, -1) for the end of
// a paragraph. The walks themselves are ureapputil's (Application/research/ureapputil/text/
// wordoffsets.h), over unsigned values; this maps a link's values onto them.

#include <cstdint>

namespace fenk {
class IDocument;
}

namespace ureappframework {

// The byte position of a link's place: words and pad of (-1, -1) name the
// end of the paragraph reached, other negative values count as 0. The
// position lies in [0, max(text length - 2, 0)]; the document's exceptions
// pass.
uint32_t PositionFromLinkWordOffsets(fenk::IDocument& document, int32_t paragraphs, int32_t words,
                                     int32_t pad, bool stopAtParagraphEnd);

}  // namespace ureappframework
