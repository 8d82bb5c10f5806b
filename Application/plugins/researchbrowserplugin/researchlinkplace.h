#pragma once
// The places of a research link ("rslink:?..."): a byte position named by
// its paragraph (counted from 1), the word starts from the paragraph's start
// and the codes after the last word start, as other programs and later
// sessions find the place again.
//
// The paragraph comes from the document index. An index is library data
// that may not fit the text shown (a damaged file, a generated document over
// another's index): its paragraph is taken only when it starts at an even
// position inside the text, at or before the position, and its number is not
// negative; otherwise the paragraph is counted in the document's own text.
// Every walk is bounded by the text. The document's exceptions pass.

#include <cstdint>

#include "ure/references/researchlink.h"

namespace fenk {
class IDocument;
}

namespace ure {
class IDocumentIndex;
}

namespace researchbrowserplugin {

struct SResearchLinkPlace {
  int32_t paragraph = 1;
  uint32_t words = 0;
  uint32_t pad = 0;
  // Where the words were counted from.
  uint32_t paragraphStart = 0;
};

// The place of a byte position, clamped into the text and made even first.
// The index may be null.
SResearchLinkPlace MeasureResearchLinkPlace(fenk::IDocument& document, ure::IDocumentIndex* index,
                                            int64_t position);

// The link's begin and end places and character positions of the range
// [start, end] (ordered and clamped into the text first); the other fields
// are the caller's.
void SetResearchLinkRange(ure::CResearchLink& link, fenk::IDocument& document,
                          ure::IDocumentIndex* index, int64_t start, int64_t end);

}  // namespace researchbrowserplugin
