#pragma once
// CFENKCaretPositionIterator: where the caret may stop in a browser
// document, and the steps of the caret from a position: to the next or
// previous stop, paragraph or word. The controllers and views make one on
// the stack for each caret operation.
//
// A stop lies in front of a character: in front of its code that ends it
// (a character code, as the scripts information says) and in front of the
// marker codes that precede that code, which belong to it. A character
// whose code may not begin a line (the line-break information's
// no-break-before list) stays with the character before it and has no stop
// of its own, so the stops are the same whichever way the caret goes; the
// break codes 0xFB68, 0xFB6A, 0xFB72 and 0xFB93 always have one.
//
// Positions are byte offsets (two bytes a code) inside the document's
// [GetStartPosition, GetEndPosition]; 0xFFFFFFFF (kNoPosition) is none.
// Every step returns at once on an empty document and never reads outside
// that range, however the position or the text is made. The line-break
// information (null: no list) and the document are not owned; the caller
// keeps them alive while the iterator exists. Exceptions of the document
// pass to the caller.

#include <cstdint>

#include "fenkbrowser/caret/visiblecharacterfinder.h"

namespace fenk {

class IBrowserDocument;
class ISuggestedLineBreakInfo;
namespace internal {
class CCaretCodeReader;
}

class CFENKCaretPositionIterator {
 public:
  static constexpr uint32_t kNoPosition = 0xFFFFFFFF;

  CFENKCaretPositionIterator(const ISuggestedLineBreakInfo* lineBreaks, IBrowserDocument* document,
                             uint32_t position);
  virtual ~CFENKCaretPositionIterator() = default;
  CFENKCaretPositionIterator(const CFENKCaretPositionIterator&) = delete;
  CFENKCaretPositionIterator& operator=(const CFENKCaretPositionIterator&) = delete;

  uint32_t GetPosition() const { return m_position; }
  // Moves onto the stop at or around the position and returns it; none
  // (the position unchanged) when the position is none or there is no stop.
  uint32_t Normalize();
  // The stop after, or before, the normalized position, without moving.
  uint32_t PeekNext();
  uint32_t PeekPrevious();
  // As the peeks; the result, none included, becomes the position.
  uint32_t Next();
  uint32_t Previous();
  // The first stop of the next paragraph (the last stop of the text in the
  // last paragraph), or of this paragraph when the position lies after it,
  // else of the previous one; the result becomes the position.
  uint32_t NextParagraph();
  uint32_t PreviousParagraph();
  // The start of the next or previous word that has a stop in it (a run of
  // blanks does not count; a paragraph end, line end or style marker alone
  // does); the result becomes the position.
  uint32_t NextWord();
  uint32_t PreviousWord();

 private:
  using CReader = internal::CCaretCodeReader;

  // Whether a stop lies in front of the character whose last code this is.
  bool IsStopCode(char16_t code) const;
  uint32_t FindStopForward(CReader& reader, uint32_t from) const;
  uint32_t FindStopBackward(CReader& reader, uint32_t from) const;
  uint32_t FindNextStop(CReader& reader, uint32_t position) const;
  uint32_t FindStopAt(CReader& reader, uint32_t position) const;
  // The first stop of the paragraph that starts at the position.
  uint32_t FirstStopOfParagraph(CReader& reader, uint32_t paragraphStart) const;
  // Whether [start, end) counts as a word the word steps stop at.
  bool QualifiesForward(CReader& reader, uint32_t start, uint32_t end) const;
  bool QualifiesBackward(CReader& reader, uint32_t start, uint32_t end) const;
  bool IsSingleBreak(CReader& reader, uint32_t start, uint32_t end) const;
  bool IsAllWhiteSpace(CReader& reader, uint32_t start, uint32_t end) const;

  const ISuggestedLineBreakInfo* m_lineBreaks;
  IBrowserDocument* m_document;
  uint32_t m_position;
  CFENKVisibleCharacterFinder m_finder;
};

}  // namespace fenk
