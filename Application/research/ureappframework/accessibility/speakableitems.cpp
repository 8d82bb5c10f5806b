/*
 * Helpers that cut document text into units to speak, using byte positions with two bytes to a
 * code. FindUnit looks onward from a position and PreviousSentenceStart looks back; both ask for a
 * sentence index, then for that sentence's extent counted from the paragraph start, and choose a
 * position themselves when no usable sentence comes back. EndOfLinkGroup compares neighbours only,
 * so it relies on links being in an order like the one SortLinks gives. No state is kept between
 * calls.
 */
#include "ureappframework/accessibility/speakableitems.h"

#include <algorithm>

#include "fenkbase/document/document.h"
#include "fenkbrowser/sentences/sentencefinder.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/text/textfunctions.h"

namespace ureappframework::accessibility::speakable {

namespace {

constexpr uint32_t kNoSentenceFound = 0xFFFFFFFF;

bool IsSpokenLetterOrDigit(char16_t code) {
  // The markup is Unicode: anything beyond ASCII that is not punctuation
  // or a space is taken for a letter of some script.
  if (code < 0x80)
    return (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'z') ||
           (code >= u'A' && code <= u'Z');
  if (code == 0x00A0 || (code >= 0x2000 && code <= 0x206F) || code == 0x3000) return false;
  return code >= 0x00C0;
}

int64_t UnitParagraphEnd(fenk::IDocument& document, int64_t position) {
  return document.GetParagraphEnd(static_cast<uint32_t>(position));
}

}  // namespace

// Bookmark tags alone are silent, so they are skipped; any other tag, or a bookmark tag that never
// closes, counts as speakable.
bool HasSpeakableContent(std::u16string_view markup) {
  constexpr std::u16string_view kOpen = u"<tts:bookmark ";
  constexpr std::u16string_view kClose = u"</tts:bookmark>";
  size_t i = 0;
  while (i < markup.size()) {
    const char16_t code = markup[i];
    if (code == u'<') {
      const std::u16string_view rest = markup.substr(i);
      if (rest.starts_with(kOpen)) {
        const size_t end = markup.find(u'>', i);
        if (end == std::u16string_view::npos) return true;
        i = end + 1;
        continue;
      }
      if (rest.starts_with(kClose)) {
        i += kClose.size();
        continue;
      }
      return true;
    }
    if (IsSpokenLetterOrDigit(code)) return true;
    ++i;
  }
  return false;
}

std::u16string BundleText(const char16_t* key) { return FrameworkBundleText(key); }

int64_t WordStartAt(fenk::IDocument& document, int64_t position) {
  // A negative position would become a huge one in the unsigned cast below, so it goes back
  // unchanged.
  if (position < 0) return position;
  uint32_t start = 0;
  uint32_t end = 0;
  if (ureapputil::GetWordExtent(document, static_cast<uint32_t>(position), start, end) &&
      start <= position) {
    return start;
  }
  return position;
}

// The limit must lie beyond the position for the unit to advance. With a sentence at 80 to 140,
// position 100 and limit 120, the unit ends at 120 while sentenceEnd stays 140.
SUnit FindUnit(fenk::IDocument& document, int64_t from, int64_t limit) {
  SUnit unit{from, kNone, limit};
  const uint32_t at = static_cast<uint32_t>(from);
  const int32_t index =
      fenk::GetSentenceIndex(document, static_cast<int32_t>(std::min<int64_t>(from, INT32_MAX)));
  if (index >= 0) {
    const int64_t paragraphStart = document.GetParagraphStart(at);
    uint32_t length = 0;
    const uint32_t start = fenk::GetSentenceExtentByIndex(
        document, static_cast<int32_t>(std::min<int64_t>(paragraphStart, INT32_MAX)), index, false,
        length);
    if (start != kNoSentenceFound && start <= from) {
      unit.sentenceStart = start;
      unit.sentenceEnd = int64_t{start} + length;
    }
  }
  // Also catches a sentence that ends at or before the position. If the paragraph ends there too,
  // at 100, the end becomes 102, so a reader still moves on.
  if (unit.sentenceEnd <= from) {
    // No sentence reaches past the position: the rest of its paragraph,
    // and at least the code at the position, is the unit.
    unit.sentenceStart = from;
    unit.sentenceEnd = std::max(UnitParagraphEnd(document, from), from + 2);
  }
  unit.end = std::min(unit.sentenceEnd, limit);
  return unit;
}

// Looks up the sentence holding the code before the position: from 140, with a sentence at 80 to
// 140, it asks at 138 and returns 80, or 100 if that is the floor. Above the floor, the result is
// always less than the position, so walking back ends.
int64_t PreviousSentenceStart(fenk::IDocument& document, int64_t position, int64_t floor) {
  const int64_t before = position - 2;
  if (before <= floor) return floor;
  int64_t start = before;
  const int32_t index =
      fenk::GetSentenceIndex(document, static_cast<int32_t>(std::min<int64_t>(before, INT32_MAX)));
  if (index >= 0) {
    const int64_t paragraphStart = document.GetParagraphStart(static_cast<uint32_t>(before));
    uint32_t length = 0;
    const uint32_t found = fenk::GetSentenceExtentByIndex(
        document, static_cast<int32_t>(std::min<int64_t>(paragraphStart, INT32_MAX)), index, true,
        length);
    if (found != kNoSentenceFound && found <= before) start = found;
  }
  // The early return guarantees that floor is below before, which clamp needs.
  return std::clamp(start, floor, before);
}

void SortLinks(std::vector<fenk::CTextLink>& links) {
  std::stable_sort(links.begin(), links.end(),
                   [](const fenk::CTextLink& a, const fenk::CTextLink& b) {
                     if (a.GetStart() != b.GetStart()) return a.GetStart() < b.GetStart();
                     if (a.GetEnd() != b.GetEnd()) return a.GetEnd() < b.GetEnd();
                     return a.GetKind() < b.GetKind();
                   });
}

// The index must be within the list; a last link that stands alone gives the list's size.
size_t EndOfLinkGroup(const std::vector<fenk::CTextLink>& links, size_t index) {
  size_t next = index + 1;
  while (next < links.size() && links[next] == links[index]) ++next;
  return next;
}

uint16_t DocumentLanguage(fenk::IDocument& document) {
  const fenk::IDocumentProperties* properties = document.GetProperties();
  return properties != nullptr ? properties->GetLanguage() : 0;
}

}  // namespace ureappframework::accessibility::speakable
