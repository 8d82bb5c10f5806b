#pragma once
// Text read out of a FENK document: a run of codes, and the text of a
// paragraph from a position on. Positions are byte offsets into the
// document's text (2 per code). The document's exceptions pass on (a
// position past the text throws sgutil::CStreamSeekOutOfBoundsException).

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class IDocument;
class ITextPresentation;

// Up to count codes from start: fewer near the end of the text; empty for
// a count of 0, without reading.
CFENKString GetDocumentText(IDocument& document, uint32_t count, uint32_t start);

// The rest of the paragraph at start, up to limit: line ends (0xFB68) at
// the start are skipped, and a last code that ends a line or the text
// (0xFB68, 0xFB6A) is dropped.
CFENKString GetParagraphTextFrom(IDocument& document, uint32_t start, uint32_t limit);

// The codes of GetParagraphTextFrom that the presentation shows, reading
// forward, in order.
CFENKString GetFilteredParagraphTextFrom(IDocument& document, ITextPresentation& presentation,
                                         uint32_t start, uint32_t limit);

}  // namespace fenk
