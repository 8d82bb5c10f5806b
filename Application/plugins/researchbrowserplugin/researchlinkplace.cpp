#include "researchbrowserplugin/researchlinkplace.h"

#include <algorithm>

#include "fenkbase/document/document.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/text/wordoffsets.h"

namespace researchbrowserplugin {

namespace {

// The position made even and clamped into [0, text length].
uint32_t InText(fenk::IDocument& document, int64_t position) {
  const int64_t length = document.GetTextLength() & ~uint32_t{1};
  return static_cast<uint32_t>(std::clamp<int64_t>(position, 0, length) & ~int64_t{1});
}

// The paragraph holding the position in the document's own text: ends of
// paragraphs are counted while they lie at or before it. Each step moves
// forward, so the walk ends.
void CountParagraphs(fenk::IDocument& document, uint32_t position, int32_t& number,
                     uint32_t& start) {
  number = 0;
  uint32_t at = 0;
  while (number < INT32_MAX) {
    const uint32_t end = document.GetParagraphEnd(at);
    if (end <= at || end > position) break;
    at = end;
    ++number;
  }
  start = at;
}

}  // namespace

SResearchLinkPlace MeasureResearchLinkPlace(fenk::IDocument& document, ure::IDocumentIndex* index,
                                            int64_t position) {
  const uint32_t at = InText(document, position);
  SResearchLinkPlace place;
  int32_t number = -1;
  uint32_t start = 0;
  ure::IDocumentIndex::CTextRange record;
  if (index != nullptr && index->FindParagraph(record, static_cast<int32_t>(at))) {
    const int32_t recordNumber = record.GetWord(0);
    const int32_t recordStart = record.GetWord(1);
    // The record is the index's word: taken only where it fits the text.
    if (recordNumber >= 0 && recordNumber < INT32_MAX && recordStart >= 0 &&
        (recordStart & 1) == 0 && static_cast<uint32_t>(recordStart) <= at) {
      number = recordNumber;
      start = static_cast<uint32_t>(recordStart);
    }
  }
  if (number < 0) CountParagraphs(document, at, number, start);
  place.paragraph = number + 1;
  place.paragraphStart = start;
  ureapputil::CountWordStarts(document, start, at, place.words, place.pad);
  return place;
}

void SetResearchLinkRange(ure::CResearchLink& link, fenk::IDocument& document,
                          ure::IDocumentIndex* index, int64_t start, int64_t end) {
  uint32_t first = InText(document, start);
  uint32_t last = InText(document, end);
  if (last < first) std::swap(first, last);
  const SResearchLinkPlace begin = MeasureResearchLinkPlace(document, index, first);
  const SResearchLinkPlace finish = MeasureResearchLinkPlace(document, index, last);
  link.SetBeginParagraph(begin.paragraph);
  link.SetBeginOffset(static_cast<int32_t>(begin.words));
  link.SetBeginPad(static_cast<int32_t>(begin.pad));
  link.SetEndParagraph(finish.paragraph);
  link.SetEndOffset(static_cast<int32_t>(finish.words));
  link.SetEndPad(static_cast<int32_t>(finish.pad));
  link.SetBeginPosition(static_cast<int32_t>(first / 2));
  link.SetEndPosition(static_cast<int32_t>(last / 2));
}

}  // namespace researchbrowserplugin
