/*
 * Scans and rewrites strings code by code, and finds words in a document by reading bounded
 * stretches of it. String offsets count one per code and document positions two, so values are
 * doubled or halved wherever the two meet. GetWordExtent and GetWordAt both start from
 * FindWordBounds, which sets its outputs only on success, then read the word back through
 * ReadDocumentText and take off its blanks in their own way.
 */
#include "ureapputil/text/textfunctions.h"

#include <algorithm>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbase/document/tokenizerlanguagecontext.h"
#include "fenkbase/document/wordfunctor.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkbrowser/model/browserdocument.h"
#include "ure/search/textcleaning.h"

namespace ureapputil {

namespace textfunctions {

constexpr char16_t kLineEndMarker = 0xFB68;
constexpr char16_t kSecondMarker = 0xFB93;
constexpr char16_t kPrecedingMarker = 0xFB72;
constexpr char16_t kTextEndCode = 0xFB6A;
constexpr char16_t kMarkerVariantOpen = 0xFBF6;
constexpr char16_t kMarkerVariantClose = 0xFBF7;
// Counted in document positions, so the marker search reads at most 4096 codes.
constexpr int32_t kMarkerSearchLimit = 8192;
// How far around a position the word search reads: a word is never longer.
constexpr uint32_t kWordWindowCodes = 1024;

bool IsMarker(char16_t code) {
  return code == kLineEndMarker || code == kSecondMarker || code == kPrecedingMarker;
}

// Codes that cleaning removes: the control block without the blanks and
// the attribute codes.
bool IsCleanedAway(char16_t code) {
  // The range from 0xFB57 also covers 0xFB61, the regular space, so a caller has to test for
  // blanks before asking this.
  return (code >= 0xFA00 && code <= 0xFB52) || code == 0xFB54 ||
         (code >= 0xFB57 && code <= 0xFBD1) || (code >= 0xFBDB && code <= 0xFBFF);
}

// These codes also lie in the ranges of IsCleanedAway; this is the exception for those that are
// neither first nor last in the text.
bool KeptInside(char16_t code) { return code == 0xFB6E || (code >= 0xFBF6 && code <= 0xFBF8); }

}  // namespace textfunctions

using namespace textfunctions;

int32_t FindTextMarker(const fenk::CFENKString& text, uint32_t start) {
  // A start equal to the size is allowed and finds nothing.
  if (start > text.size()) throw std::out_of_range("FindTextMarker: start past the text");
  for (size_t i = start; i < text.size(); ++i) {
    if (!IsMarker(text[i])) continue;
    // The result can be one below start: with start 5 and 0xFB72 at index 5 it is 4.
    if (text[i] == kPrecedingMarker && i != 0) return static_cast<int32_t>(i - 1);
    return static_cast<int32_t>(i);
  }
  return -1;
}

void ReplaceTextMarkers(fenk::CFENKString& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t code = text[i];
    if (code == kLineEndMarker || code == kSecondMarker) {
      text[i] = fenk::kRegularSpaceCode;
    } else if (code == kPrecedingMarker) {
      // Only a code already passed is changed, so the scan never meets its own replacement, and
      // the text keeps its length.
      text[i == 0 ? 0 : i - 1] = fenk::kRegularSpaceCode;
    }
  }
}

uint32_t GetTextEnd(fenk::IDocument& document) {
  if (auto* shown = dynamic_cast<fenk::IBrowserDocument*>(&document))
    return shown->GetEndPosition();
  return document.GetTextLength();
}

fenk::CFENKString ReadDocumentText(fenk::IDocument& document, uint32_t count, uint32_t start) {
  const uint32_t end = GetTextEnd(document);
  // Halving drops an odd position left over: from 4 to 10 there are three codes, from 4 to 9 two.
  // Testing start first keeps the unsigned difference from wrapping.
  const uint32_t available = start < end ? (end - start) / 2 : 0;
  fenk::CFENKString text(std::min(count, available), u'\0');
  if (text.empty()) return text;
  // The document may deliver fewer codes than asked for; the text shrinks to what was read.
  text.resize(document.ReadText(text.data(), static_cast<uint32_t>(text.size()), start));
  return text;
}

int32_t GetTextLengthBeforeMarker(fenk::IDocument& document, int32_t start, int32_t end) {
  // A backwards range would ask the document for a negative count.
  if (start < 0 || end <= start) return 0;
  const int64_t span = int64_t{end} - start;
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(span, kMarkerSearchLimit));
  const fenk::CFENKString codes =
      ReadDocumentText(document, static_cast<uint32_t>(n / 2), static_cast<uint32_t>(start));
  const int32_t marker = FindTextMarker(codes, 0);
  // The marker index is in codes and is doubled to positions. A marker past the codes read is not
  // seen: with a span of 20000 and the first marker at code 5000, the result is 20000.
  return marker >= 0 ? 2 * marker : static_cast<int32_t>(span);
}

uint32_t CharactersToCodes(const fenk::CFENKString& text, uint32_t characters) {
  fenk::IScriptsInfo& scripts = *fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
  size_t offset = 0;
  for (uint32_t i = 0; i < characters && offset < text.size(); ++i) {
    const size_t rest = text.size() - offset;
    const uint32_t length =
        scripts.GetFirstCharacterLength(text.data() + offset, static_cast<uint32_t>(rest));
    // A length of 0 or one beyond the text takes the whole rest, so the loop always advances and
    // the offset never passes the end.
    offset += length == 0 || length > rest ? rest : length;
  }
  return static_cast<uint32_t>(offset);
}

void CleanLookupText(fenk::CFENKString& text, uint16_t language) {
  if (text.empty()) return;
  text.TrimWhiteSpace();
  // Running backwards means an erase shifts only codes already handled. The last-code test uses
  // the shrinking size: in 0x41, 0xFBF6, 0xFA00 the final code goes first, which makes 0xFBF6 the
  // last one, so it goes too.
  for (size_t i = text.size(); i-- > 0;) {
    const char16_t code = text[i];
    if (fenk::IsWhiteSpaceCode(code)) {
      text[i] = fenk::kRegularSpaceCode;
    } else if (IsCleanedAway(code) && !(KeptInside(code) && i != 0 && i + 1 != text.size())) {
      text.erase(i, 1);
    }
  }
  if (text.empty()) return;
  fenk::CFENKString expanded = fenk::ExpandDecompositions(language, text);
  // The expansion is taken over only when it changes the length; one of equal length leaves the
  // text as it is.
  if (expanded.size() != text.size()) text = std::move(expanded);
}

// Without a blank, each 0xFBF6 restarts the copy and the first 0xFBF7 ends it, so A, 0xFBF6, B,
// 0xFBF7, C gives 0xFBF6, B: the opening code stays. With blanks nothing is restarted, and only a
// 0xFBF7 after the last blank ends the copy, so the earlier words stay whole.
fenk::CFENKString ExtractLanguageVariant(uint16_t language, const fenk::CFENKString& text) {
  if (language != kVariantLanguage) return text;
  size_t afterBlank = 0;
  bool hasBlank = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (fenk::IsWhiteSpaceCode(text[i])) {
      afterBlank = i + 1;
      hasBlank = true;
    }
  }
  fenk::CFENKString copy;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t code = text[i];
    if (code == kMarkerVariantClose && i >= afterBlank) break;
    if (!hasBlank && code == kMarkerVariantOpen) copy.clear();
    copy += code;
  }
  return copy;
}

bool FindWordBounds(fenk::IDocument& document, uint32_t position, uint32_t& start, uint32_t& end) {
  const uint32_t textLength = GetTextEnd(document) & ~1u;
  if (position >= textLength) return false;
  position &= ~1u;
  // The word search runs over a window of the text around the position.
  const uint32_t windowStart =
      position > 2 * kWordWindowCodes ? position - 2 * kWordWindowCodes : 0;
  std::vector<char16_t> codes(2 * kWordWindowCodes + kWordWindowCodes);
  const uint32_t read =
      document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), windowStart);
  codes.resize(std::min<size_t>(read, codes.size()));
  // The tokenizer walks over bytes, so each code is laid out low byte first, whatever the byte
  // order of the machine.
  std::vector<char> bytes(codes.size() * 2);
  for (size_t i = 0; i < codes.size(); ++i) {
    bytes[2 * i] = static_cast<char>(codes[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(codes[i] >> 8);
  }
  const char* begin = bytes.data();
  const char* finish = bytes.data() + bytes.size();
  // Positions count two per code, so their difference is already the byte offset. A short read can
  // leave it past the bytes, hence the test that follows.
  const char* at = begin + (position - windowStart);
  if (at >= finish) return false;
  fenk::IDocumentProperties* properties = document.GetProperties();
  const fenk::CTokenizerLanguageContext context(properties != nullptr ? properties->GetLanguage()
                                                                      : 0);
  const fenk::TWordFunctor<const char*> functor;
  const char* wordStart = context.FindWordStart(begin, finish, at, functor);
  const char* wordEnd = context.FindWordEnd(begin, finish, at, functor);
  const uint32_t s = windowStart + static_cast<uint32_t>(wordStart - begin);
  const uint32_t e = windowStart + static_cast<uint32_t>(wordEnd - begin);
  // A word that reaches the text end is refused, as is an empty one; start and end are then left
  // untouched.
  if (e <= s || e >= textLength) return false;
  start = s;
  end = e;
  return true;
}

bool GetWordExtent(fenk::IDocument& document, uint32_t position, uint32_t& start, uint32_t& end) {
  position &= ~1u;
  char16_t code = 0;
  if (position >= GetTextEnd(document) || document.ReadText(&code, 1, position) != 1 ||
      fenk::IsBlankCode(code)) {
    return false;
  }
  uint32_t wordStart = 0;
  uint32_t wordEnd = 0;
  // The search may answer with a word that does not hold the position, so its bounds are checked
  // against it.
  if (!FindWordBounds(document, position, wordStart, wordEnd) || wordStart > position ||
      wordEnd <= position) {
    return false;
  }
  // The bounds take the blanks after the word with it.
  const fenk::CFENKString word = ReadDocumentText(document, (wordEnd - wordStart) / 2, wordStart);
  size_t kept = word.size();
  while (kept > 0 && fenk::IsBlankCode(word[kept - 1])) --kept;
  start = wordStart;
  // A word at 10 to 18 whose last code is a blank keeps three codes and ends at 16.
  end = wordStart + 2 * static_cast<uint32_t>(kept);
  // The outputs are already written when this test fails, so a caller may use them only on true.
  return end > position;
}

fenk::CFENKString GetWordAt(fenk::IDocument& document, uint32_t position) {
  uint32_t start = 0;
  uint32_t end = 0;
  if (!FindWordBounds(document, position, start, end)) return {};
  fenk::CFENKString word = ReadDocumentText(document, (end - start) / 2, start);
  if (word.size() == 1) {
    const char16_t code = word[0];
    // FindWordBounds refuses a word ending at the text end, so the last one it can give ends a
    // code earlier: with the end at 20, a lone code at 16 to 18 counts as final.
    const bool atTextEnd = end + 2 >= GetTextEnd(document);
    if (code == kLineEndMarker || code == kSecondMarker || (code == kTextEndCode && atTextEnd)) {
      // As a regular space the lone code falls to the trimming below, which leaves an empty text.
      word[0] = fenk::kRegularSpaceCode;
    }
  }
  word.TrimWhiteSpace();
  return word;
}

}  // namespace ureapputil
