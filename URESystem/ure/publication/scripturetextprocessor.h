#pragma once
// IScriptureTextProcessor: receives the text of a list of Bible citations
// from a Bible publication, verse by verse (CPublication::
// ProcessScriptureText). The calls come in this order: Begin; per citation
// BeginCitation, then, when that answered true and the book has a document,
// Verse for each piece of text of each verse walked and, when Verse asks
// for it, Text with the piece's codes; EndCitation; at the end End.
//
// A verse may lie in several pieces of text. Verse 0 of a chapter is its
// lead text (a heading), except in a citation of a single point at verse 0,
// which names the whole chapter.

#include <cstdint>
#include <vector>

#include "fenkboimp/biblecitation.h"

namespace ure {

class IScriptureTextProcessor {
 public:
  // Flags of Verse: kLastPiece in, on the last piece of the citation's
  // last verse; kWantText out, to be handed the piece's text; with it
  // kAfterVerseRecord, to have the text start after the verse record that
  // begins at the piece's start (its number, say).
  static constexpr uint32_t kLastPiece = 4;
  static constexpr uint32_t kWantText = 1;
  static constexpr uint32_t kAfterVerseRecord = 2;

  virtual ~IScriptureTextProcessor() = default;
  virtual void Begin(const std::vector<fenk::CBibleCitation>& citations) = 0;
  // False: the citation's verses are not walked.
  virtual bool BeginCitation(const fenk::CBibleCitation& citation) = 0;
  // False: no further citation is processed.
  virtual bool EndCitation(const fenk::CBibleCitation& citation) = 0;
  // A piece of the verse: its start and length in the book document's
  // text, the start (relative to the piece) and length of the verse record
  // at the piece's start (0 and 0 when there is none), and the piece's
  // place among the verse's pieces. False skips the piece's text.
  virtual bool Verse(const fenk::CBibleCitation& citation, uint32_t bookDocument,
                     int32_t pieceStart, int32_t pieceLength, int32_t verseStart,
                     int32_t verseLength, uint32_t piece, uint32_t pieceCount, uint32_t flags,
                     uint32_t& outFlags) = 0;
  // The piece's text; false ends the citation's walk.
  virtual bool Text(const fenk::CBibleCitation& citation, const char16_t* codes, uint32_t count,
                    uint32_t piece, uint32_t pieceCount) = 0;
  virtual void End() = 0;
};

}  // namespace ure
