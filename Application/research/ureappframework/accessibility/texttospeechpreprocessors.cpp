/*
 * Turns FENK-coded text, or a range of a document, into Unicode markup for a speech voice. The
 * Preprocess methods differ only in where the codes come from and which steps they switch on;
 * PrepareSpeechMarkup runs the steps in one fixed order. Word bookmarks go in first, while an
 * index in the text still matches a source position, because later steps delete, expand or convert
 * codes. Positions count two units per code, so a word at code 4 of a range starting at 8 is
 * marked 16.
 */
#include "ureappframework/accessibility/texttospeechpreprocessors.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/plainfenktext.h"
#include "fenkbase/xml/fenkminixmlparser.h"
#include "fenkbase/xml/fenkxmlexception.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "sgutil/core/exception.h"
#include "sgutil/regex/regex.h"

namespace ureappframework::accessibility {

namespace speechmarkup {

namespace {

constexpr char16_t kHiddenStart = 0xFB50;
constexpr char16_t kHiddenEnd = 0xFB51;
constexpr char16_t kSpanOpen = 0xFBE4;
constexpr char16_t kSpanClose = 0xFBE5;
constexpr uint16_t kMarkupEnglish = 0;

// The closing code of a span ends a word but the opening code does not: in "ab", a tag span, "cd",
// the bookmarks stand before "ab" and before "cd".
bool IsWordBoundary(char16_t code) { return fenk::IsWhiteSpaceCode(code) || code == kSpanClose; }

// Gives the fragment parser the signature RepairMarkup expects. Its result is dropped; only an
// exception tells the caller that the markup was rejected.
void SpeechParseAsFragment(const fenk::CFENKString& text) {
  fenk::FENKMiniXMLParser::ParseFragment(text, true);
}

}  // namespace

namespace {

// The codes of the bookmark's fixed text and of the ten digits, converted
// once for a whole text rather than for every word.
struct SBookmarkCodes {
  fenk::CFENKString prefix = fenk::UnicodeToFENK(u"tts:bookmark mark=", kMarkupEnglish, 0);
  fenk::CFENKString digits = fenk::UnicodeToFENK(u"0123456789", kMarkupEnglish, 0);
};

fenk::CFENKString BookmarkFromCodes(const SBookmarkCodes& codes, int64_t mark, bool documentForm) {
  fenk::CFENKString element;
  element.push_back(documentForm ? fenk::kDocumentMarkupOpen : fenk::kMarkupOpen);
  element += codes.prefix;
  element.push_back(fenk::kDoubleQuote);
  const std::string digits = std::to_string(mark);
  for (const char digit : digits) {
    // The digit table is used only where it has a code at that index. A minus sign gets npos,
    // which fails the size test, so it is converted on its own below.
    const size_t at = digit == '-' ? std::string::npos : static_cast<size_t>(digit - '0');
    if (at < codes.digits.size()) {
      element.push_back(codes.digits[at]);
    } else {
      element +=
          fenk::UnicodeToFENK(std::u16string(1, static_cast<char16_t>(digit)), kMarkupEnglish, 0);
    }
  }
  element.push_back(fenk::kDoubleQuote);
  element.push_back(fenk::kSlash);
  element.push_back(documentForm ? fenk::kDocumentMarkupClose : fenk::kMarkupClose);
  return element;
}

}  // namespace

// Converts the fixed text again on each call; InsertWordBookmarks keeps one SBookmarkCodes for all
// its words instead.
fenk::CFENKString BookmarkElement(int64_t mark, bool documentForm) {
  return BookmarkFromCodes(SBookmarkCodes(), mark, documentForm);
}

void RemoveHiddenSpans(fenk::CFENKString& text) {
  // From the end, so that each start takes the nearest end after it; the
  // spans found (last first) are then left out in one forward copy, so a
  // text of many spans costs no more than one of few.
  std::vector<std::pair<size_t, size_t>> spans;
  size_t end = fenk::CFENKString::npos;
  for (size_t i = text.size(); i > 0; --i) {
    const char16_t code = text[i - 1];
    if (code == kHiddenEnd) {
      end = i - 1;
    } else if (code == kHiddenStart && end != fenk::CFENKString::npos) {
      spans.emplace_back(i - 1, end);
      // An end serves one start only. With two starts before a single end, the inner start takes
      // it and the outer start stays in the text.
      end = fenk::CFENKString::npos;
    }
  }
  if (spans.empty()) return;
  fenk::CFENKString kept;
  kept.reserve(text.size());
  size_t from = 0;
  for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
    // For a, start, x, y, end, b the span is (1, 4): this copies the code at 0, from becomes 5,
    // and the final append adds b.
    kept.append(text.data() + from, span->first - from);
    from = span->second + 1;
  }
  kept.append(text.data() + from, text.size() - from);
  text = std::move(kept);
}

void InsertWordBookmarks(fenk::CFENKString& text, int64_t base, bool documentForm) {
  // One pass from the end finds the word starts; the bookmarks then go in
  // with one forward copy.
  std::vector<size_t> starts;
  size_t at = text.size();
  while (at > 0) {
    const char16_t code = text[at - 1];
    // Only a span whose last code before the closing one is a markup close counts as a tag. Other
    // spans fall through, and their content is scanned like ordinary words.
    if (code == kSpanClose && at >= 2 &&
        (text[at - 2] == fenk::kMarkupClose || text[at - 2] == fenk::kDocumentMarkupClose)) {
      // A tag span is stepped over whole, back to its opening code.
      size_t open = at - 1;
      while (open > 0 && text[open - 1] != kSpanOpen) --open;
      // Continues before the opening code. If there is no opening code, at becomes 0 and the scan
      // ends, so nothing before the stray tag end gets a bookmark.
      at = open > 0 ? open - 1 : 0;
      continue;
    }
    if (IsWordBoundary(code)) {
      --at;
      continue;
    }
    size_t start = at - 1;
    while (start > 0 && !IsWordBoundary(text[start - 1])) --start;
    starts.push_back(start);
    at = start;
  }
  if (starts.empty()) return;
  const SBookmarkCodes codes;
  fenk::CFENKString marked;
  marked.reserve(text.size() + starts.size() * 32);
  size_t from = 0;
  for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
    marked.append(text.data() + from, *start - from);
    // The start is an index into the text before any bookmark was added, so earlier insertions do
    // not shift later marks. In "He sat. Now" the words start at codes 0, 3 and 8 and are marked
    // 0, 6 and 16.
    marked += BookmarkFromCodes(codes, base + 2 * static_cast<int64_t>(*start), documentForm);
    from = *start;
  }
  marked.append(text.data() + from, text.size() - from);
  text = std::move(marked);
}

void CleanMarkupSpans(fenk::CFENKString& text) {
  fenk::CFENKString clean;
  clean.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != kSpanOpen) {
      clean.push_back(text[i++]);
      continue;
    }
    const size_t close = text.find(kSpanClose, i + 1);
    if (close == fenk::CFENKString::npos) {
      // An unclosed span stays as it is, with all after it.
      clean.append(text.data() + i, text.size() - i);
      break;
    }
    // The first code inside decides: a tag loses only its two span codes, any other span goes
    // whole. An empty span has type 0 and goes too.
    const char16_t type = close > i + 1 ? text[i + 1] : 0;
    if (type == fenk::kMarkupOpen || type == fenk::kDocumentMarkupOpen) {
      clean.append(text.data() + i + 1, close - i - 1);
    }
    i = close + 1;
  }
  text = std::move(clean);
}

void RepairMarkup(fenk::CFENKString& text, void (*parse)(const fenk::CFENKString&)) {
  // Each round deletes at least one code, so there are never more rounds
  // than codes.
  const size_t rounds = text.size() + 1;
  for (size_t round = 0; round < rounds && !text.empty(); ++round) {
    try {
      parse(text);
      return;
    } catch (const fenk::CFENKXMLException& error) {
      // The reported offset is forced onto an existing code: 1000 in a text of six codes becomes
      // 5, and a negative one becomes 0. The loop condition keeps the text non-empty, so size() -
      // 1 cannot wrap.
      const size_t offset =
          std::min<size_t>(static_cast<size_t>(std::max(error.GetOffset(), 0)), text.size() - 1);
      // At least one code is deleted even for a reported length of 0, which is what makes the loop
      // end, and never more than remain after the offset.
      const size_t length = std::clamp<size_t>(static_cast<size_t>(std::max(error.GetLength(), 1)),
                                               1, text.size() - offset);
      text.erase(offset, length);
    } catch (const sgutil::CException&) {
      // Any other sgutil error ends the repair and keeps the text with the deletions made so far.
      return;
    }
  }
}

// Works on the converted Unicode text. The first pattern is not tied to a word start, so "Upsat."
// becomes "Upsat ." as well.
void ApplyEnglishRewrites(std::u16string& text) {
  sgutil::RegExReplaceAll(text, u"sat\\.", u"sat .", 0);
  sgutil::RegExReplaceAll(text, u"\u2014", u" -- ", 0);
}

}  // namespace speechmarkup

namespace {

using namespace speechmarkup;

// With markup off, bookmarks, repair and english have no effect, since PrepareSpeechMarkup returns
// before using them.
struct SSpeechSteps {
  uint16_t language = 0;
  bool markup = true;  // steps 2, 7, 8: FENK markup forms handled
  bool bookmarks = false;
  bool removeUnspoken = true;
  bool repair = false;
  bool english = false;
};

// Start and end are positions, two per code. A reversed range, one shorter than a code, or one
// starting at or past the end of the text gives an empty string.
fenk::CFENKString ReadSpeechRange(fenk::IDocument& document, uint32_t start, uint32_t end) {
  if (end < start || end - start < 2) return {};
  const uint32_t length = document.GetTextLength();
  if (start >= length) return {};
  // Clamping by subtraction avoids overflow for a large end. With a length of 30, the range 10 to
  // 100 gives min(90, 20) / 2 = 10 codes.
  const uint32_t count = std::min(end - start, length - start) / 2;
  fenk::CFENKString codes(count, u'\0');
  // ReadText may deliver fewer codes than asked for; the string is cut to what it returned.
  codes.resize(document.ReadText(codes.data(), count, start));
  return codes;
}

// Whether the text brings markup or entities of its own; without them the
// only markup is the bookmarks, which are well formed, and the repair has
// nothing to find.
bool HasOwnMarkup(const fenk::CFENKString& text) {
  return std::any_of(text.begin(), text.end(), [](char16_t code) {
    return code == fenk::kMarkupOpen || code == fenk::kMarkupClose ||
           code == fenk::kDocumentMarkupOpen || code == fenk::kDocumentMarkupClose ||
           code == fenk::kEntityStart || code == 0xFBE4;
  });
}

std::u16string PrepareSpeechMarkup(fenk::CFENKString text, int64_t bookmarkBase,
                                   const SSpeechSteps& steps) {
  bool documentForm = false;
  // Must be decided before bookmarks are inserted, because their own brackets would make
  // HasOwnMarkup true for every marked text.
  const bool repair = steps.repair && HasOwnMarkup(text);
  if (steps.markup) {
    documentForm = !fenk::FENKXMLUtil::IsMarkerBeforeMarkup(text);
    // Bookmarks take the same bracket form as the text, so the later ToXMLText call covers both.
    if (steps.bookmarks) InsertWordBookmarks(text, bookmarkBase, documentForm);
  }
  RemoveHiddenSpans(text);
  if (steps.removeUnspoken) text = fenk::RemoveCharactersOfClass(steps.language, text);
  // A ligature is spoken as the letters it joins.
  text = fenk::ExpandCharacters(steps.language, text);
  if (!steps.markup) return fenk::FENKToUnicode(text, steps.language, 0);
  CleanMarkupSpans(text);
  if (documentForm) text = fenk::FENKXMLUtil::ToXMLText(text, false);
  // Comes after cleaning and conversion, so the offsets the parser reports refer to this very
  // text, bookmarks included.
  if (repair) RepairMarkup(text, &SpeechParseAsFragment);
  fenk::CFENKXMLToUnicodeDataTransform transform;
  std::u16string markup = fenk::FENKToUnicode(text, steps.language, 0, &transform);
  if (steps.english) ApplyEnglishRewrites(markup);
  return markup;
}

}  // namespace

std::u16string CLanguageNeutralTextToSpeechPreprocessor::Preprocess(const fenk::CFENKString& text) {
  return PrepareSpeechMarkup(text, 0, {.language = m_language, .markup = false});
}

std::u16string CEnglishTextToSpeechPreprocessor::Preprocess(const fenk::CFENKString& text) {
  return PrepareSpeechMarkup(
      text, 0, {.language = kMarkupEnglish, .bookmarks = m_bookmarks, .english = true});
}

// The range start is the bookmark base, so marks are document positions. Without repair, a stray
// end tag is passed on to the voice.
std::u16string CLanguageNeutralDocumentTextToSpeechPreprocessor::Preprocess(
    fenk::IDocument& document, uint32_t start, uint32_t end) {
  return PrepareSpeechMarkup(ReadSpeechRange(document, start, end), start,
                             {.language = m_language, .bookmarks = m_bookmarks});
}

std::u16string CEnglishDocumentTextToSpeechPreprocessor::Preprocess(fenk::IDocument& document,
                                                                    uint32_t start, uint32_t end) {
  return PrepareSpeechMarkup(
      ReadSpeechRange(document, start, end), start,
      {.language = kMarkupEnglish, .bookmarks = m_bookmarks, .repair = true, .english = true});
}

std::u16string CLanguageNeutralIndexedTextToSpeechPreprocessor::Preprocess(
    ure::IDocumentIndex*, fenk::IDocument& document, uint32_t start, uint32_t end) {
  return PrepareSpeechMarkup(ReadSpeechRange(document, start, end), start,
                             {.language = m_language, .markup = false});
}

// The index argument is not used and may be null. The two members are numbers read as flags, any
// non-zero value meaning on.
std::u16string CEnglishIndexedTextToSpeechPreprocessor::Preprocess(ure::IDocumentIndex*,
                                                                   fenk::IDocument& document,
                                                                   uint32_t start, uint32_t end) {
  return PrepareSpeechMarkup(ReadSpeechRange(document, start, end), start,
                             {.language = kMarkupEnglish,
                              .bookmarks = m_bookmarks != 0,
                              .removeUnspoken = m_removeUnspoken != 0,
                              .repair = true,
                              .english = true});
}

}  // namespace ureappframework::accessibility
