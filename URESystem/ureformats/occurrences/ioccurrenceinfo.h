#pragma once
// IOccurrenceInfo: a cursor over one occurrence list, publication by
// publication, document by document, occurrence by occurrence, with a seek to
// the first occurrence at or after a position. Handed out in a
// sgutil::TMngPointer; used by one thread at a time.
//
// A cursor starts unpositioned, which is also where it is after its list
// ended (IsAtEnd). First, NextPublication and Seek position it; the moves
// keep it positioned until the list ends. Every move that finds no further
// occurrence returns false and reports COccurrence::End() in its out
// position. Moves throw the implementation's format exception when the list
// turns out to be damaged.

#include <cstdint>

#include "ureformats/occurrences/occurrence.h"

namespace ure {

class IOccurrenceInfo {
 public:
  virtual ~IOccurrenceInfo() = default;

  // The list kind given at creation: 0 for words, 1 for Bible citations.
  virtual uint32_t GetListKind() const = 0;
  // True while unpositioned: before the first move and after the end.
  virtual bool IsAtEnd() const = 0;
  // Moves to the list's first occurrence.
  virtual bool First(COccurrence& out) = 0;
  // Moves to the first occurrence of the next publication, or of the first
  // one while unpositioned.
  virtual bool NextPublication(COccurrence& out) = 0;
  // Moves to the first occurrence of the next document, continuing with the
  // next publication. False while unpositioned.
  virtual bool NextDocument(COccurrence& out) = 0;
  // Moves to the next occurrence, continuing with the next document. False
  // while unpositioned.
  virtual bool Next(COccurrence& out) = 0;
  // Moves to the first occurrence at or after the target, comparing the
  // occurrence's word with the target's, or with useEnd its end (word +
  // span1 + span2). exact tells whether the occurrence found equals the
  // target in publication, document, section, paragraph, sentence and that
  // compared word.
  virtual bool Seek(const COccurrence& target, bool useEnd, bool& exact, COccurrence& out) = 0;
  // The current position (COccurrence::End() while unpositioned).
  virtual COccurrence& GetCurrent(COccurrence& out) const = 0;
  // The list total stored in the list's header, passed through.
  virtual uint32_t GetListTotal() = 0;
  virtual uint32_t GetPublicationCount() = 0;
  // The counts of the current publication and document (0 while
  // unpositioned).
  virtual uint32_t GetPublicationOccurrenceCount() = 0;
  virtual uint32_t GetPublicationDocumentCount() = 0;
  virtual uint32_t GetDocumentOccurrenceCount() = 0;
};

}  // namespace ure
