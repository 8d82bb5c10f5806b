/*
 * Computes caret stops by scanning a document's 16-bit codes and keeps the outcome in m_position,
 * the only state the steps change. Each public step builds a fresh reader for the document's
 * bounds, and the word steps also build a word search on the language tokenizer. The peeks first
 * bring the position onto a stop with FindStopAt and search from there; Next and Previous store
 * what the peeks return. Once a step has stored kNoPosition, later steps return none at once.
 */
#include "fenkbrowser/caret/caretpositioniterator.h"

#include <algorithm>

#include "fenkbase/document/wordfunctor.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/caret/browserdocumentstream.h"
#include "fenkbrowser/caret/internal/caretcodereader.h"
#include "fenkbrowser/model/browserdocument.h"

namespace fenk {

namespace {

constexpr uint32_t kNoCaretStop = CFENKCaretPositionIterator::kNoPosition;

// These codes bypass the no-break-before list in IsStopCode, so they keep their stop even when the
// list names them.
bool IsCaretBreakCode(char16_t code) {
  return code == 0xFB68 || code == 0xFB6A || code == 0xFB72 || code == 0xFB93;
}

// The codes that make a word of their own for the word steps.
bool IsWordStepBreakCode(char16_t code) {
  // 0xFB72 is absent here, so a range holding only that code goes through the white space and stop
  // tests instead of passing at once.
  return code == 0xFB68 || code == 0xFB6A || code == 0xFB93;
}

// The set shares no code with the caret break codes, so a range that contains a break is not
// dismissed as blank.
bool IsCaretWhiteSpace(char16_t code) {
  return (code >= 0xFB57 && code <= 0xFB62) || code == 0xFB6B || code == 0xFB6C;
}

// The word searches over a document's text, bounded by its window.
class CCaretWordSearch {
 public:
  using Iterator = sgutil::TIterator<char>;

  // A document without properties is searched as language 0. The end iterator comes from the
  // stream, whose length is the document's end position and not the size of its window.
  explicit CCaretWordSearch(IBrowserDocument& document)
      : m_stream(document),
        m_context(document.GetProperties() != nullptr ? document.GetProperties()->GetLanguage()
                                                      : 0),
        m_begin(m_stream.Begin() + int64_t{document.GetStartPosition()}),
        m_end(m_stream.End()) {}

  uint32_t Start(uint32_t position) {
    return Offset(m_context.FindWordStart(m_begin, m_end, At(position), m_functor));
  }
  uint32_t End(uint32_t position) {
    return Offset(m_context.FindWordEnd(m_begin, m_end, At(position), m_functor));
  }
  uint32_t SkipBack(uint32_t position) {
    return Offset(m_context.SkipToPreviousWord(m_begin, m_end, At(position), m_functor));
  }

 private:
  // Clamps into the window, so the searches start from a place inside their own bounds. With a
  // window of [100, 200], position 40 becomes 100 and position 300 becomes 200.
  Iterator At(uint32_t position) const {
    const int64_t begin = m_begin - m_stream.Begin();
    const int64_t end = m_end - m_stream.Begin();
    return m_stream.Begin() + std::clamp<int64_t>(position, begin, end);
  }
  uint32_t Offset(const Iterator& at) const { return static_cast<uint32_t>(at - m_stream.Begin()); }

  // Must stay declared before the iterators, which are taken from it: members are initialised in
  // declaration order. It is mutable because the const helpers ask it for iterators.
  mutable CBrowserDocumentStream m_stream;
  CTokenizerLanguageContext m_context;
  TWordFunctor<Iterator> m_functor;
  Iterator m_begin;
  Iterator m_end;
};

}  // namespace

CFENKCaretPositionIterator::CFENKCaretPositionIterator(const ISuggestedLineBreakInfo* lineBreaks,
                                                       IBrowserDocument* document,
                                                       uint32_t position)
    : m_lineBreaks(lineBreaks), m_document(document), m_position(position) {}

// Without line-break information each code passed in has a stop. The null test has to stand before
// the call on the list.
bool CFENKCaretPositionIterator::IsStopCode(char16_t code) const {
  return IsCaretBreakCode(code) || m_lineBreaks == nullptr || !m_lineBreaks->IsNoBreakBefore(code);
}

// Keeps in candidate the front of the character being scanned and returns it once that character's
// ending code may have a stop. With a marker at 10 and a letter at 12 the answer is 10. If the
// letter may not begin a line, candidate moves on to 14 and the next character is tried.
uint32_t CFENKCaretPositionIterator::FindStopForward(CReader& reader, uint32_t from) const {
  if (from < reader.Start()) from = reader.Start();
  if (from >= reader.End()) return kNoCaretStop;
  // A position inside a marker run stands for the character the run belongs
  // to, whose stop is in front of the run.
  while (from > reader.Start() && !reader.EndsCharacter(reader.CodeAt(from - 2))) from -= 2;
  // The candidate moves only past codes that end a character, so markers in front of a letter stay
  // on the letter's side of the stop.
  uint32_t candidate = from;
  for (uint32_t scan = from; scan < reader.End(); scan += 2) {
    const char16_t code = reader.CodeAt(scan);
    if (!reader.EndsCharacter(code)) continue;
    if (IsStopCode(code)) return candidate;
    candidate = scan + 2;
  }
  return kNoCaretStop;
}

// Looks for the nearest character before from that may have a stop, then goes back over its
// markers. The result is always lower than from, which lets the callers walk back without standing
// still.
uint32_t CFENKCaretPositionIterator::FindStopBackward(CReader& reader, uint32_t from) const {
  // Nothing lies before the start; "from - 2" must not wrap below it.
  if (from == kNoCaretStop || from <= reader.Start()) return kNoCaretStop;
  // Relies on a range that is not empty. For an empty one FindStopAt hands PeekPrevious the start
  // itself, and the test above returns first.
  uint32_t scan = std::min(from, reader.End()) - 2;
  while (true) {
    const char16_t code = reader.CodeAt(scan);
    if (reader.EndsCharacter(code) && IsStopCode(code)) break;
    // Compared with Start() + 2 before the subtraction, because scan is unsigned and would wrap
    // when the document starts at 0.
    if (scan < reader.Start() + 2) return kNoCaretStop;
    scan -= 2;
  }
  while (scan > reader.Start() && !reader.EndsCharacter(reader.CodeAt(scan - 2))) scan -= 2;
  return scan;
}

// Steps over the whole character at the position before it searches, so the stop at the position
// is not found again. With markers at 10 and 12 and a letter at 14, the forward length is 6 and
// the search begins at 16.
uint32_t CFENKCaretPositionIterator::FindNextStop(CReader& reader, uint32_t position) const {
  if (position == kNoCaretStop || position >= reader.End()) return kNoCaretStop;
  const uint32_t length =
      m_finder.GetForwardLength(reader.Document(), std::max(position, reader.Start()));
  return FindStopForward(reader, std::max(position, reader.Start()) + length);
}

// Prefers the stop at or after the position and turns back only when none follows. At or past the
// end the answer is the end itself, unless the text closes with 0xFB6A or 0xFB68; then it is the
// front of that break. With such a break at 18, a marker at 16 and a letter at 14, an end of 20
// gives 16.
uint32_t CFENKCaretPositionIterator::FindStopAt(CReader& reader, uint32_t position) const {
  if (position == kNoCaretStop) return kNoCaretStop;
  if (position >= reader.End()) {
    if (reader.End() == reader.Start()) return reader.Start();
    const char16_t last = reader.CodeAt(reader.End() - 2);
    if (last != 0xFB6A && last != 0xFB68) return reader.End();
    uint32_t at = reader.End() - 2;
    while (at > reader.Start() && !reader.EndsCharacter(reader.CodeAt(at - 2))) at -= 2;
    return at;
  }
  const uint32_t forward = FindStopForward(reader, position);
  // Nothing can be found before the start, so the start itself serves when no character in the
  // text has a stop.
  if (position <= reader.Start()) return forward != kNoCaretStop ? forward : reader.Start();
  return forward != kNoCaretStop ? forward : FindStopBackward(reader, position);
}

uint32_t CFENKCaretPositionIterator::Normalize() {
  if (m_document == nullptr) return kNoCaretStop;
  CReader reader(*m_document);
  const uint32_t stop = FindStopAt(reader, m_position);
  if (stop != kNoCaretStop) m_position = stop;
  return stop;
}

// The place after the last code is not reached this way: FindStopForward gives only stops in front
// of a character, so from the last stop the answer is none.
uint32_t CFENKCaretPositionIterator::PeekNext() {
  if (m_document == nullptr || m_position == kNoCaretStop) return kNoCaretStop;
  CReader reader(*m_document);
  return FindNextStop(reader, FindStopAt(reader, m_position));
}

// Normalizing first matters inside a character. With a marker at 10 and its letter at 12, position
// 12 becomes 10, and the search then finds the stop before 10 rather than 10 itself.
uint32_t CFENKCaretPositionIterator::PeekPrevious() {
  if (m_document == nullptr || m_position == kNoCaretStop) return kNoCaretStop;
  CReader reader(*m_document);
  return FindStopBackward(reader, FindStopAt(reader, m_position));
}

uint32_t CFENKCaretPositionIterator::Next() { return m_position = PeekNext(); }

uint32_t CFENKCaretPositionIterator::Previous() { return m_position = PeekPrevious(); }

// A stop that lies at or past the paragraph's end belongs to a later paragraph, so the paragraph
// start is given instead. A paragraph without stops thus still has a place for the caret.
uint32_t CFENKCaretPositionIterator::FirstStopOfParagraph(CReader& reader,
                                                          uint32_t paragraphStart) const {
  const uint32_t stop = FindStopForward(reader, paragraphStart);
  if (stop != kNoCaretStop && stop < reader.Document().GetParagraphEnd(paragraphStart)) return stop;
  return paragraphStart;
}

uint32_t CFENKCaretPositionIterator::NextParagraph() {
  if (m_document == nullptr || m_position == kNoCaretStop) return m_position = kNoCaretStop;
  CReader reader(*m_document);
  const uint32_t start = m_position;
  if (start >= reader.End() || reader.End() == reader.Start()) return m_position = kNoCaretStop;
  // The end of the paragraph that holds the position doubles as the start of the next one. The
  // position is raised to the document's start for the lookup, while start keeps the caller's
  // value for the comparisons below.
  uint32_t end = reader.Document().GetParagraphEnd(std::max(start, reader.Start()));
  // A document whose paragraph does not end after the position has nothing
  // further to give.
  if (end <= start || end > reader.End()) end = reader.End();
  uint32_t result = kNoCaretStop;
  // A paragraph that ends where the document ends has no successor, which leads to the search for
  // the last stop below.
  const uint32_t stop = end < reader.End() ? FindStopForward(reader, end) : kNoCaretStop;
  if (stop != kNoCaretStop) {
    // When the next paragraph has no stop of its own, the stop found lies beyond it, and the
    // paragraph's start is used.
    result = stop < reader.Document().GetParagraphEnd(end) ? stop : end;
  } else {
    // With no stop after the paragraph, the last stop before its end is taken, or the one that
    // follows that stop if there is one.
    const uint32_t previous = FindStopBackward(reader, end);
    if (previous != kNoCaretStop) {
      const uint32_t next = FindNextStop(reader, previous);
      result = next != kNoCaretStop ? next : previous;
    }
  }
  // A step that does not move forward (the caret already after the last
  // stop, in a marker run that ends the text) is none.
  if (result != kNoCaretStop && result <= start) result = kNoCaretStop;
  return m_position = result;
}

uint32_t CFENKCaretPositionIterator::PreviousParagraph() {
  if (m_document == nullptr || m_position == kNoCaretStop) return m_position = kNoCaretStop;
  CReader reader(*m_document);
  if (reader.End() == reader.Start()) return m_position = kNoCaretStop;
  uint32_t at = std::clamp(m_position, reader.Start(), reader.End());
  // The end position belongs to no character, so the paragraph is looked up from the last
  // character. With an end of 40 and a last character of one code, that is 38.
  if (at == reader.End()) at -= m_finder.GetBackwardLength(reader.Document(), at);
  const uint32_t paragraph = std::max(reader.Document().GetParagraphStart(at), reader.Start());
  const uint32_t first = FirstStopOfParagraph(reader, paragraph);
  // From behind the first stop the caret goes to this paragraph's first stop; only a caret already
  // at or before it goes on to the paragraph before.
  if (at > first) return m_position = first;
  if (paragraph <= reader.Start()) return m_position = kNoCaretStop;
  // paragraph - 2 is the last code of the paragraph before, enough to look up that paragraph's
  // start. The test above guarantees that paragraph lies past the document's start, so a code is
  // there.
  const uint32_t previous =
      std::max(reader.Document().GetParagraphStart(paragraph - 2), reader.Start());
  // A paragraph start that does not move back ends the walk.
  if (previous >= paragraph) return m_position = kNoCaretStop;
  return m_position = FirstStopOfParagraph(reader, previous);
}

bool CFENKCaretPositionIterator::IsSingleBreak(CReader& reader, uint32_t start,
                                               uint32_t end) const {
  return end - start == 2 && IsWordStepBreakCode(reader.CodeAt(start));
}

bool CFENKCaretPositionIterator::IsAllWhiteSpace(CReader& reader, uint32_t start,
                                                 uint32_t end) const {
  for (uint32_t at = start; at < end; at += 2) {
    if (!IsCaretWhiteSpace(reader.CodeAt(at))) return false;
  }
  return true;
}

// The order of the tests matters. A lone break counts at once, and blanks are refused before the
// walk because a blank may have a caret stop and would be accepted there.
bool CFENKCaretPositionIterator::QualifiesForward(CReader& reader, uint32_t start,
                                                  uint32_t end) const {
  if (IsSingleBreak(reader, start, end)) return true;
  if (IsAllWhiteSpace(reader, start, end)) return false;
  for (uint32_t at = start; at < end;) {
    uint32_t tokenStart = 0;
    uint32_t tokenEnd = 0;
    char16_t code = 0;
    // A search that fails or does not move ends the walk.
    if (!reader.Document().GetNextCharacter(at, tokenStart, tokenEnd, code) || tokenEnd <= at)
      break;
    if (IsStopCode(code)) return true;
    at = tokenEnd;
  }
  return false;
}

// Applies the tests of QualifiesForward but walks the characters from the end. A character that
// begins before start takes at below it, which ends the loop too.
bool CFENKCaretPositionIterator::QualifiesBackward(CReader& reader, uint32_t start,
                                                   uint32_t end) const {
  if (IsSingleBreak(reader, start, end)) return true;
  if (IsAllWhiteSpace(reader, start, end)) return false;
  for (uint32_t at = end; at > start;) {
    uint32_t tokenStart = 0;
    uint32_t tokenEnd = 0;
    char16_t code = 0;
    if (!reader.Document().GetPreviousCharacter(at, tokenStart, tokenEnd, code) || tokenStart >= at)
      break;
    if (IsStopCode(code)) return true;
    at = tokenStart;
  }
  return false;
}

// Goes from word end to word end: the end of the word at scan opens the next range, and that range
// is tested. A range that does not qualify becomes the new scan. Each pass moves on by at least
// one code, so the loop ends at the document's end at the latest.
uint32_t CFENKCaretPositionIterator::NextWord() {
  if (m_document == nullptr || m_position == kNoCaretStop) return m_position = kNoCaretStop;
  CReader reader(*m_document);
  if (m_position >= reader.End() || reader.End() == reader.Start())
    return m_position = kNoCaretStop;
  CCaretWordSearch words(*m_document);
  uint32_t scan = std::max(m_position, reader.Start());
  while (true) {
    // A character that is no word (a marker, a mark) is passed as one code,
    // so that the walk goes on past it.
    uint32_t start = words.End(scan);
    if (start <= scan) start = scan + 2;
    if (start >= reader.End()) return m_position = kNoCaretStop;
    uint32_t end = words.End(start);
    // Gives a range of one code when the search does not move, which lets a lone break code still
    // be recognised.
    if (end <= start) end = start + 2;
    if (QualifiesForward(reader, start, end)) return m_position = start;
    scan = start;
  }
}

uint32_t CFENKCaretPositionIterator::PreviousWord() {
  if (m_document == nullptr || m_position == kNoCaretStop) return m_position = kNoCaretStop;
  CReader reader(*m_document);
  if (reader.End() == reader.Start()) return m_position = kNoCaretStop;
  CCaretWordSearch words(*m_document);
  uint32_t scan = std::clamp(m_position, reader.Start(), reader.End());
  // Inside a word the search begins at its end, so that this word is the
  // first candidate.
  if (scan < reader.End()) {
    // With the caret at 10 inside the word [8, 14), scan becomes 14, and the word that starts at 8
    // can be the answer instead of the one before it.
    const uint32_t wordStart = words.Start(scan);
    const uint32_t wordEnd = words.End(scan);
    if (wordStart < scan && scan < wordEnd) scan = wordEnd;
  }
  while (true) {
    // No word starts at the document's end, so the end itself closes the first range. The clamp
    // after this line keeps word from passing scan, so the walk cannot turn forward.
    uint32_t word = scan < reader.End() ? words.Start(scan) : scan;
    if (word > scan) word = scan;
    if (word <= reader.Start()) return m_position = kNoCaretStop;
    // The result lies inside the previous word, whose start still has to be found. The tested
    // range [start, word) therefore also holds any blanks between the two words, and they do not
    // disqualify it. A skip that does not move back ends the walk.
    const uint32_t inPrevious = words.SkipBack(word);
    if (inPrevious >= word) return m_position = kNoCaretStop;
    uint32_t start = words.Start(inPrevious);
    if (start > inPrevious) start = inPrevious;
    if (QualifiesBackward(reader, start, word)) return m_position = start;
    scan = start;
  }
}

}  // namespace fenk
