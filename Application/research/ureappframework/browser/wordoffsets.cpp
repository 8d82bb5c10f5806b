/*
 * Translates the signed paragraph, word and pad values of a link into the unsigned ones the
 * ureapputil walk takes, turning the pair (-1, -1) into its paragraph-end marker.
 */
#include "ureappframework/browser/wordoffsets.h"

#include <algorithm>

#include "ureapputil/text/wordoffsets.h"

namespace ureappframework {

uint32_t PositionFromLinkWordOffsets(fenk::IDocument& document, int32_t paragraphs, int32_t words,
                                     int32_t pad, bool stopAtParagraphEnd) {
  const auto count = [](int32_t value) { return static_cast<uint32_t>(std::max(value, 0)); };
  // Both values have to be -1: words -1 with pad 3 goes on as 0 words and pad 3.
  if (words == -1 && pad == -1) {
    return ureapputil::PositionFromWordOffsets(
        document, count(paragraphs), ureapputil::kWordOffsetParagraphEnd,
        ureapputil::kWordOffsetParagraphEnd, stopAtParagraphEnd);
  }
  return ureapputil::PositionFromWordOffsets(document, count(paragraphs), count(words), count(pad),
                                             stopAtParagraphEnd);
}

}  // namespace ureappframework
