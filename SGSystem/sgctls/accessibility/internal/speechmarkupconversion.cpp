/*
 * Rewrites speech markup in place with plain string searches, without building a tree. Each
 * function walks the text with a scan index and moves it past what it has handled, so that its own
 * output is not taken for new input by mistake. ConvertSpeechMarkup strips the "tts:" prefix, and
 * the functions for pronunciations and bookmarks look for names without it, so prefixed text has
 * to be converted first. Bookmarks at the start of a pronunciation survive only if they are moved
 * out before the bookmarks inside are deleted.
 */
#include "sgctls/accessibility/internal/speechmarkupconversion.h"

#include <string_view>

namespace sgctls::accessibility::internal {

namespace {

constexpr size_t npos = std::u16string::npos;
constexpr std::u16string_view kSayAs = u"<tts:sayas";
constexpr std::u16string_view kSayAsEnd = u"</tts:sayas>";
constexpr std::u16string_view kPrefix = u"tts:";
// The space at the end makes the search match only a tag with that exact name and something after
// it, not a longer name that begins the same way.
constexpr std::u16string_view kPron = u"<pron ";
constexpr std::u16string_view kPronEnd = u"</pron>";
constexpr std::u16string_view kBookmark = u"<bookmark ";

// The position may equal the length of the text but not exceed it, or compare throws. A tail
// shorter than what simply does not match.
bool At(const std::u16string& text, size_t position, std::u16string_view what) {
  return text.compare(position, what.size(), what) == 0;
}

bool IsWhiteSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The next tag that begins with opening at or after from, and its ">";
// false when either is missing.
bool FindTag(const std::u16string& text, std::u16string_view opening, size_t from, size_t& tag,
             size_t& tagEnd) {
  tag = text.find(opening, from);
  if (tag == npos) return false;
  tagEnd = text.find(u'>', tag);
  return tagEnd != npos;
}

bool IsSelfClosing(const std::u16string& text, size_t tagEnd) {
  return tagEnd > 0 && text[tagEnd - 1] == u'/';
}

// The value of a say-as element's "sub=" attribute, between its quotes;
// false when it has none that is closed.
bool SubValue(const std::u16string& text, size_t sub, size_t& valueStart, size_t& valueEnd) {
  const size_t afterSub = sub + 4;
  size_t quote = text.find(u'"', afterSub);
  // A double quote that is the last character cannot open a value, so single quotes are tried then
  // too.
  if (quote == npos || quote == text.size() - 1) quote = text.find(u'\'', afterSub);
  if (quote == npos) return false;
  // The value ends at the same kind of quote that opened it, so sub="it's" gives it's.
  const size_t close = text.find(text[quote], quote + 1);
  if (close == npos) return false;
  valueStart = quote + 1;
  valueEnd = close;
  return true;
}

}  // namespace

void ConvertSpeechMarkup(std::u16string& text) {
  size_t scan = 0;
  for (;;) {
    const size_t tag = text.find(u'<', scan);
    if (tag == npos) return;
    // Tested before the general prefix, because a say-as tag begins with "<tts:" as well.
    if (At(text, tag, kSayAs)) {
      const size_t sub = text.find(u"sub=", tag);
      if (sub == npos) {
        const size_t tagEnd = text.find(u'>', tag);
        if (tagEnd == npos) return;
        scan = tagEnd;
        continue;
      }
      const size_t end = text.find(kSayAsEnd, tag);
      // An element without a closing tag is taken to run to the end of the text.
      const size_t elementEnd = end == npos ? text.size() : end + kSayAsEnd.size();
      size_t valueStart = 0;
      size_t valueEnd = 0;
      if (SubValue(text, sub, valueStart, valueEnd)) {
        const std::u16string value = text.substr(valueStart, valueEnd - valueStart);
        text.replace(tag, elementEnd - tag, value);
        // Continues behind the inserted value, which is therefore not searched for tags. With a
        // <tts:sayas sub="Dr">x</tts:sayas> b the tag is at 2, the text becomes a Dr b and the
        // scan goes on at 4.
        scan = tag + value.size();
      } else {
        // Nothing usable to say instead: the element's own words are said,
        // without its tags.
        const size_t tagEnd = text.find(u'>', tag);
        // If the opening tag is not closed within the element, the content starts at the element's
        // end and is empty.
        const size_t contentStart =
            tagEnd == npos || tagEnd >= elementEnd ? elementEnd : tagEnd + 1;
        // Never lies before contentStart, since the length computed from the two is unsigned and
        // would wrap around.
        const size_t contentEnd = end == npos || end < contentStart ? contentStart : end;
        const std::u16string content = text.substr(contentStart, contentEnd - contentStart);
        text.replace(tag, elementEnd - tag, content);
        // Unlike a substituted value, the kept words may hold tags of their own, so they are
        // scanned again.
        scan = tag;
      }
    } else if (At(text, tag + 1, kPrefix)) {
      text.erase(tag + 1, kPrefix.size());
      scan = tag + 1;
    } else if (At(text, tag + 1, u"/") && At(text, tag + 2, kPrefix)) {
      // Looking two characters on is valid only because the slash has just been matched.
      // </tts:pron> becomes </pron>.
      text.erase(tag + 2, kPrefix.size());
      scan = tag + 2;
    } else {
      return;
    }
  }
}

void MoveBookmarksBeforePronunciations(std::u16string& text) {
  size_t scan = 0;
  size_t pron = 0;
  size_t pronEnd = 0;
  while (FindTag(text, kPron, scan, pron, pronEnd)) {
    size_t word = pronEnd + 1;
    while (word < text.size() && IsWhiteSpace(text[word])) ++word;
    if (word >= text.size()) return;
    size_t bookmark = 0;
    size_t bookmarkEnd = 0;
    if (!FindTag(text, kBookmark, word, bookmark, bookmarkEnd)) return;
    if (bookmark == word) {
      const std::u16string moved = text.substr(bookmark, bookmarkEnd + 1 - bookmark) +
                                   text.substr(pron, pronEnd + 1 - pron) +
                                   text.substr(pronEnd + 1, word - pronEnd - 1);
      // The tag, the bookmark and the white space between them only change places, so the length
      // stays the same and bookmarkEnd still marks the end of the piece. <pron s="x"> <bookmark
      // m="1"/>word becomes <bookmark m="1"/><pron s="x"> word.
      text.replace(pron, bookmarkEnd + 1 - pron, moved);
    }
    scan = bookmarkEnd + 1;
  }
}

void DeleteBookmarksInPronunciations(std::u16string& text) {
  size_t scan = 0;
  size_t pron = 0;
  size_t pronEnd = 0;
  while (scan < text.size() && FindTag(text, kPron, scan, pron, pronEnd)) {
    // A self-closing tag encloses nothing, and the next closing tag would belong to another
    // element.
    if (IsSelfClosing(text, pronEnd)) {
      scan = pronEnd + 1;
      continue;
    }
    const size_t bookmark = text.find(kBookmark, pronEnd + 1);
    if (bookmark == npos) return;
    size_t end = text.find(kPronEnd, pron);
    if (end == npos) end = text.size();
    if (bookmark < end) {
      const size_t bookmarkEnd = text.find(u'>', bookmark);
      if (bookmarkEnd == npos) return;
      text.erase(bookmark, bookmarkEnd + 1 - bookmark);
      // Starts over at the same element, so that further bookmarks inside it are deleted as well.
      scan = pron;
    } else {
      scan = end;
    }
  }
}

void EscapeQuotesInText(std::u16string& text) {
  if (text.find(u'"') == npos) return;
  size_t scan = 0;
  for (;;) {
    size_t tag = text.find(u'<', scan);
    if (tag == npos) return;
    for (size_t i = scan; i < tag; ++i) {
      if (text[i] != u'"') continue;
      text.replace(i, 1, u"&quot;");
      // The entity is five characters longer than the quote, so both positions move along. In
      // a"b<c> the quote is at 1 and the tag at 3; afterwards i is 6, on the semicolon, and the
      // tag is at 8.
      i += 5;
      tag += 5;
    }
    const size_t tagEnd = text.find(u'>', tag);
    if (tagEnd == npos) return;
    // Skips the whole tag, because the quotes inside it delimit attribute values and must stay.
    scan = tagEnd + 1;
  }
}

// Takes off one level of escaping: &amp;quot; becomes &quot; and is not decoded further.
void UnescapeAmpersands(std::u16string& text) {
  size_t scan = 0;
  for (;;) {
    const size_t entity = text.find(u"&amp;", scan);
    if (entity == npos) return;
    text.replace(entity, 5, u"&");
    scan = entity + 3;
  }
}

void RemovePronunciationMarkup(std::u16string& text) {
  size_t scan = 0;
  size_t pron = 0;
  size_t pronEnd = 0;
  while (scan < text.size() && FindTag(text, kPron, scan, pron, pronEnd)) {
    // Has to be read before the erase, after which pronEnd no longer points at the end of the tag.
    const bool selfClosing = IsSelfClosing(text, pronEnd);
    text.erase(pron, pronEnd + 1 - pron);
    scan = pron;
    if (selfClosing) continue;
    if (pron == text.size()) return;
    const size_t end = text.find(kPronEnd, pron);
    if (end != npos) {
      text.erase(end, kPronEnd.size());
      // Only the tags go and the words stay: <pron s="x">ab</pron>c becomes abc, and the scan goes
      // on at 2, behind ab.
      scan = end;
    }
  }
}

}  // namespace sgctls::accessibility::internal
