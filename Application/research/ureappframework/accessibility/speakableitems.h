#pragma once
// What the document, link and character iterators share: the item they
// hold, the speakable content test, the framework bundle's reading texts,
// the unit (sentence) of reading around a position and the order of links.
//
// Document text is outside data: every position handed out lies inside
// the text, and a unit always ends beyond the position it was asked for,
// so a walk over any text ends after at most one unit per code.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fenkbrowser/model/textlink.h"

namespace fenk {
class IDocument;
}

namespace ureappframework::accessibility {

// One spoken item: its markup and the document range it covers; start -1
// for an item with no place in the document (a spoken paragraph number).
struct SSpeakableItem {
  std::u16string text;
  int64_t start = -1;
  int64_t end = -1;
};

namespace speakable {

inline constexpr int64_t kNone = -1;

// Whether the markup holds something to say: outside bookmark tags a
// letter, a digit or any other "<"; an unterminated bookmark tag counts.
bool HasSpeakableContent(std::u16string_view markup);

// The framework bundle's text of the key (empty when the bundle has none).
std::u16string BundleText(const char16_t* key);

// The start of the word that holds the position; the position itself when
// no word does.
int64_t WordStartAt(fenk::IDocument& document, int64_t position);

// The unit of reading from a position: the sentence that holds it, found
// with the markup-aware sentence services. When no sentence holds the
// position, or the one found does not reach past it (a lone paragraph
// mark, a markup span), the unit runs to the paragraph's end after it, and
// at least one code on. The end is cut to the limit.
struct SUnit {
  int64_t sentenceStart = 0;
  int64_t sentenceEnd = 0;
  int64_t end = 0;  // sentenceEnd cut to the limit
};
SUnit FindUnit(fenk::IDocument& document, int64_t from, int64_t limit);

// The start of the sentence before the one that starts at (or holds)
// position: the last sentence of the previous paragraph at a paragraph's
// start. Never before floor, always before position (position > floor).
int64_t PreviousSentenceStart(fenk::IDocument& document, int64_t position, int64_t floor);

// Links sorted by start, end and kind, equal links keeping their order, so
// that a group of one kind is never split and the order never varies.
void SortLinks(std::vector<fenk::CTextLink>& links);
// The index after the group of equal links (start, end, kind) at index.
size_t EndOfLinkGroup(const std::vector<fenk::CTextLink>& links, size_t index);

// The document's language; 0 without properties.
uint16_t DocumentLanguage(fenk::IDocument& document);

}  // namespace speakable
}  // namespace ureappframework::accessibility
