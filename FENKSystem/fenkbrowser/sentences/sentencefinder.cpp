/*
 * Walks a range of text one character at a time and answers where one numbered sentence, or the
 * one holding a position, begins and ends. The walk is a small state machine: an end mark arms it,
 * white space or a special end mark makes a break pending, and a following character decides
 * whether the sentence closes, goes on or waits as a candidate for later characters to settle. The
 * free functions build a fresh finder per call from the document and its language, bound it by the
 * paragraph, and turn the caller's question into an index or a limit.
 */
#include "fenkbrowser/sentences/sentencefinder.h"

#include <algorithm>
#include <limits>

#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/sentences/fenkcharacterinfoprovider.h"
#include "fenkbrowser/sentences/fenkdocumentcontroller.h"

namespace fenk {
namespace {

// In this language a mapped letter after an end mark takes back the end
// mark, and never starts a sentence on its own.
constexpr uint16_t kMappedLettersContinueLanguage = 129;
// The codes of the pattern that marks an abbreviation's dots.
constexpr char16_t kPatternSpace = 0xFB62;

// Document positions are unsigned; the finder's are int. Positions past the
// int range lie beyond any text the finder walks.
int32_t ToFinderPosition(uint32_t position) {
  // Compared as unsigned, so that 0xFFFFFFFF becomes 2147483647 instead of a negative position
  // after the cast.
  return static_cast<int32_t>(std::min<uint32_t>(position, std::numeric_limits<int32_t>::max()));
}

}  // namespace

void CSentenceFinder::SetDocumentController(
    const sgutil::TMngPointer<ISGReadableDocumentController>& controller) {
  m_controller = controller;
}

void CSentenceFinder::SetCharacterInfoProvider(
    const sgutil::TMngPointer<ISGCharacterInfoProvidable>& provider) {
  m_provider = provider;
}

void CSentenceFinder::SetLanguage(uint16_t language) { m_language = language; }

int32_t CSentenceFinder::FindSentence(const SSentenceRange& range, int32_t wanted, int32_t limit,
                                      int32_t& sentenceStart, int32_t& sentenceEnd) {
  ISGReadableDocumentController& text = *m_controller;
  ISGCharacterInfoProvidable& info = *m_provider;
  const int32_t rangeEnd = range.end;

  // index and start describe the sentence still open, c the character being judged; look-ahead
  // reads never move c.
  int32_t index = 0;
  int32_t start = range.start;
  int32_t c = range.start;
  int32_t depth = 0;
  // Steps through a run of end mark, 0xFB62, mark, 0xFB62, mark: 1 after the first mark, 5 after
  // the third, 0 when no run is under way.
  int32_t pattern = 0;
  // Where the next sentence would start; meaningful only while candidate is set.
  int32_t candidateAt = 0;
  bool breakPending = false;
  bool endMarkSeen = false;
  // Set by a special end mark, which makes the break pending without white space after it.
  bool strongEnd = false;
  bool candidate = false;

  // Closes the current sentence at x; true when it is the one asked for.
  auto close = [&](int32_t x) {
    // A limit of 10 is not met by a close at 10, since position 10 already belongs to the next
    // sentence; a close at 12 meets it. A wanted of -1 matches no index.
    if (index == wanted || (limit != -1 && x > limit)) {
      sentenceStart = start;
      sentenceEnd = x;
      return true;
    }
    ++index;
    start = x;
    return false;
  };
  auto breakingSpace = [&](const CFENKString& t) {
    return info.IsWhiteSpace(t) && !info.IsNonBreakingSpace(t);
  };
  // The character from at on, cut at the range end; its end in end, false
  // when none starts there.
  CFENKString next;
  auto readCharacter = [&](int32_t at, CFENKString& t, int32_t& end) {
    if (at >= rangeEnd) return false;
    const int32_t length = text.GetCharacterLength(at);
    if (length <= 0) return false;
    // Added in 64 bits, since at + length could pass the int range.
    end = static_cast<int32_t>(std::min<int64_t>(int64_t{at} + length, rangeEnd));
    return text.ReadRange(at, end, t) > 0;
  };

  CFENKString t;
  while (c < rangeEnd) {
    int32_t n = 0;
    // The end of the text ends the walk even where the range says more.
    if (!readCharacter(c, t, n)) break;

    bool decided = false;
    // White space and number characters leave the break pending; the first other character settles
    // it.
    if (breakPending && !breakingSpace(t) && !info.IsNumberCharacter(t)) {
      breakPending = false;
      endMarkSeen = false;
      decided = true;
      bool closeHere = false;
      if (info.IsHardBreak(t) || info.IsScriptClass27Or28(t)) {
        // A hard break does not close here, in front of itself, but further down, behind itself.
        strongEnd = false;
      } else if (info.IsCase1(t)) {
        int32_t afterNext = 0;
        if (n < rangeEnd && readCharacter(n, next, afterNext) && info.IsLanguageClass2(next)) {
          // Too early to tell: the place is remembered, and the sentence closes there only if a
          // class 2 character follows soon enough.
          candidate = true;
          candidateAt = c;
        }
      } else if (info.HasScriptMapping1(t) && !strongEnd &&
                 m_language != kMappedLettersContinueLanguage && !info.ContainsAttributeMarker(t)) {
        int32_t afterNext = 0;
        if (n < rangeEnd && readCharacter(n, next, afterNext)) {
          // The class 2 character may be the next one or the one after that; the second read
          // reuses next.
          bool classTwo = info.IsLanguageClass2(next);
          int32_t afterThat = 0;
          if (!classTwo && afterNext < rangeEnd && readCharacter(afterNext, next, afterThat)) {
            classTwo = info.IsLanguageClass2(next);
          }
          if (classTwo) {
            candidate = true;
            candidateAt = c;
          }
        }
      } else if (info.IsLanguageClass1(t)) {
        candidate = true;
        candidateAt = c;
      } else if (info.IsFlaggedPunctuation(t) && (!strongEnd || !info.IsReservedMark(t))) {
        // Further punctuation after the end mark: it stays in the sentence.
      } else if (strongEnd) {
        if (info.IsInLanguageList12(t) || info.IsDigitOrNumberSign(t) ||
            info.IsNonBreakingSpace(t)) {
          // Hands the decision on to the following character, with strongEnd still set.
          breakPending = true;
        } else if (!info.IsLanguageClass9(t)) {
          closeHere = true;
        }
      } else {
        // The plain case: with two-byte characters, an end mark at 4 and a space at 6, the
        // character at 8 closes [0, 8) and is then judged as the first of the next sentence.
        closeHere = true;
      }
      if (closeHere) {
        strongEnd = false;
        candidate = false;
        pattern = 0;
        if (close(c)) return index;
      }
    }

    if (!decided && endMarkSeen) {
      // White space turns the end mark into a pending break and the classes below cancel it; other
      // characters leave it standing.
      if (breakingSpace(t)) {
        breakPending = true;
        endMarkSeen = false;
      } else if ((m_language == kMappedLettersContinueLanguage && !strongEnd &&
                  info.HasScriptMapping1(t)) ||
                 info.IsInList14WithoutFlag(t) || info.IsScriptClass27Or28(t) ||
                 info.IsInLanguageList12(t) || info.IsNonBreakingSpace(t)) {
        endMarkSeen = false;
      }
    }

    if (!info.IsNumberCharacter(t)) {
      // back() has a code to answer, as readCharacter succeeds only with at least one.
      const char16_t last = t.back();
      // Advanced before the end mark test below, so that the later marks of a run count as steps
      // and do not restart it at 1.
      if (pattern == 1 || pattern == 3) {
        pattern = last == kPatternSpace ? pattern + 1 : 0;
      } else if (pattern == 2 || pattern == 4) {
        pattern = info.IsFlaggedPunctuation(t) || info.IsScriptClass28(t) ? pattern + 1 : 0;
      } else if (pattern == 5) {
        // After a full run the next character alone decides: a space makes the break pending,
        // anything else drops it.
        breakPending = last == fenk::kRegularSpaceCode || breakingSpace(t);
        endMarkSeen = false;
        pattern = 0;
      }

      if (candidate && info.IsLanguageClass2(t)) {
        // With two-byte characters, a candidate at 10 and a class 2 character at 16 have 3
        // characters between them, so the sentence closes back at 10. At 18 there are 4, the
        // candidate is dropped and the end mark's effect is renewed from here.
        if (text.CountCharacters(candidateAt, c) < 4) {
          candidate = false;
          strongEnd = false;
          pattern = 0;
          if (close(candidateAt)) return index;
        } else if (strongEnd) {
          breakPending = true;
          endMarkSeen = false;
        } else {
          endMarkSeen = true;
          breakPending = false;
        }
        candidate = false;
      }

      if (depth == 0 && !candidate && info.IsSentenceEndMark(t)) {
        if (info.IsSpecialSentenceEndMark(t)) {
          breakPending = true;
          strongEnd = true;
        } else {
          endMarkSeen = true;
          strongEnd = false;
        }
        if (pattern == 0) pattern = 1;
      }

      if (info.IsHardBreak(t)) {
        // Inside brackets a hard break closes nothing and leaves the state as it is.
        if (depth == 0) {
          breakPending = false;
          endMarkSeen = false;
          strongEnd = false;
          candidate = false;
          pattern = 0;
          if (close(n)) return index;
        }
        c = n;
        continue;
      }
    }

    if (info.IsOpeningBracket(t)) {
      ++depth;
    } else if (info.IsClosingBracket(t) && depth > 0) {
      // Reached only with a bracket open: a stray closing bracket must not make depth negative, or
      // the end marks after it would be ignored.
      --depth;
    }
    c = n;
  }

  // The last sentence needs no end mark. Its end is c, which lies before the range end when the
  // text ran out first.
  if ((index == wanted && start < rangeEnd) || (limit != -1 && c > limit)) {
    sentenceStart = start;
    sentenceEnd = c;
    return index;
  }
  return -1;
}

namespace {

// A finder over the document in its own language, as every entry function
// makes one.
void PrepareFinder(CSentenceFinder& finder, IDocument& document,
                   bool markupSpansAsCharacters = false) {
  const IDocumentProperties* properties = document.GetProperties();
  const uint16_t language = properties != nullptr ? properties->GetLanguage() : 0xFFFF;
  // The controller works on the caller's document, so the finder must not outlive it; both callers
  // keep the finder local.
  finder.SetDocumentController(sgutil::TMngPointer<ISGReadableDocumentController>(
      new CFENKDocumentController(&document, markupSpansAsCharacters)));
  finder.SetCharacterInfoProvider(
      sgutil::TMngPointer<ISGCharacterInfoProvidable>(new CFENKCharacterInfoProvider(language)));
  finder.SetLanguage(language);
}

}  // namespace

namespace {

int32_t SentenceIndexAt(IDocument& document, int32_t position, bool markupSpansAsCharacters) {
  if (position < 0) return -1;
  const uint32_t at = static_cast<uint32_t>(position);
  CSentenceFinder finder;
  PrepareFinder(finder, document, markupSpansAsCharacters);
  const SSentenceRange range{ToFinderPosition(document.GetParagraphStart(at)),
                             ToFinderPosition(document.GetParagraphEnd(at))};
  int32_t start = 0;
  int32_t end = 0;
  // With wanted at -1 only the limit counts: the first sentence that ends beyond the position is
  // the one that holds it.
  return finder.FindSentence(range, -1, position, start, end);
}

uint32_t SentenceExtent(IDocument& document, int32_t start, int32_t index, bool lastIfMissing,
                        uint32_t& length, bool markupSpansAsCharacters) {
  constexpr uint32_t kNone = 0xFFFFFFFF;
  if (start < 0) return kNone;
  CSentenceFinder finder;
  PrepareFinder(finder, document, markupSpansAsCharacters);
  const int32_t paragraphEnd =
      ToFinderPosition(document.GetParagraphEnd(static_cast<uint32_t>(start)));
  const SSentenceRange range{start, paragraphEnd};
  int32_t sentenceStart = 0;
  int32_t sentenceEnd = 0;
  int32_t found = finder.FindSentence(range, index, -1, sentenceStart, sentenceEnd);
  if (found == -1) {
    if (!lastIfMissing) return kNone;
    // The second walk looks for the sentence holding the paragraph's last code: with an end of 40
    // the limit is 38, and the first sentence ending beyond it answers.
    found = finder.FindSentence(range, -1, paragraphEnd - 2, sentenceStart, sentenceEnd);
    if (found == -1) return kNone;
  }
  length = static_cast<uint32_t>(sentenceEnd - sentenceStart);
  return static_cast<uint32_t>(sentenceStart);
}

}  // namespace

int32_t FindSentenceIndex(IDocument& document, int32_t position) {
  return SentenceIndexAt(document, position, false);
}

int32_t GetSentenceIndex(IDocument& document, int32_t position) {
  return SentenceIndexAt(document, position, true);
}

int32_t FindSentenceIndexOfWordBefore(IDocument& document, int32_t position) {
  if (position <= 0) return -1;
  uint32_t tokenStart = 0;
  uint32_t tokenEnd = 0;
  char16_t code = 0;
  // No word before the position: nothing to look for.
  if (!document.GetPreviousCharacter(static_cast<uint32_t>(position), tokenStart, tokenEnd, code)) {
    return -1;
  }
  // Asks for the word's start, not the position itself: if sentences meet at 8 and the word is [6,
  // 8), position 8 would already give the next sentence.
  return FindSentenceIndex(document, ToFinderPosition(tokenStart));
}

uint32_t GetSentenceExtent(IDocument& document, int32_t start, int32_t index, bool lastIfMissing,
                           uint32_t& length) {
  return SentenceExtent(document, start, index, lastIfMissing, length, false);
}

uint32_t GetSentenceExtentByIndex(IDocument& document, int32_t paragraphStart, int32_t index,
                                  bool lastIfMissing, uint32_t& length) {
  return SentenceExtent(document, paragraphStart, index, lastIfMissing, length, true);
}

}  // namespace fenk
