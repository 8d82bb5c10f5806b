#pragma once
// IPublication: a publication of a collection, and the facets under which
// one publication object is also seen: Bible, periodical, volume set,
// reference work, outline, table of contents and keyword index.
//
// Ownership: a publication object is held by managed pointers (one count for
// the whole object). The facets share one IPublication through virtual
// inheritance; a facet pointer is obtained by casting a managed pointer
// with TMngPointer::DynamicCast, which shares the object's count, so that a
// facet keeps the whole publication alive and is never left pointing into a
// destroyed one. The object is destroyed through whichever pointer is
// released last; every facet's destructor is virtual and chains to the
// publication's.
//
// The operations of each facet are those of the class that implements it.

#include <cstdint>
#include <vector>

#include "fenkboimp/biblecitation.h"

namespace ure {

class IPublication {
 public:
  virtual ~IPublication() = default;
};

class IBiblePublication : public virtual IPublication {
 public:
  // Receives the scripture text of a list of citations from a Bible
  // publication, verse record by verse record: Begin, then per citation
  // BeginCitation, its verses and texts, EndCitation; then End. An answer
  // false stops the walk.
  class IScriptureTextProcessor {
   public:
    virtual ~IScriptureTextProcessor() = default;
    virtual void Begin(const std::vector<fenk::CBibleCitation>& citations) = 0;
    virtual bool BeginCitation(const fenk::CBibleCitation& citation) = 0;
    virtual bool EndCitation(const fenk::CBibleCitation& citation) = 0;
    // A piece of the book's document: its text range, where the verse
    // record at its start lies relative to it, and which of the citation's
    // pieces it is.
    virtual bool ProcessVerse(const fenk::CBibleCitation& citation, int32_t bookDocument,
                              int32_t pieceStart, int32_t pieceLength, int32_t verseStart,
                              int32_t verseLength, int32_t piecePosition, int32_t pieceCount,
                              uint32_t flags, uint32_t& outFlags) = 0;
    // The piece's text codes.
    virtual bool ProcessText(const fenk::CBibleCitation& citation, const char16_t* codes,
                             int32_t count, int32_t piecePosition, int32_t pieceCount) = 0;
    virtual void End() = 0;
  };
};

class IPeriodicalPublication : public virtual IPublication {};

class IVolumeSetPublication : public virtual IPublication {};

class IReferenceWorkPublication : public IVolumeSetPublication, public virtual IPublication {};

class IOutlinePublication : public virtual IPublication {};

// The table of contents of a publication.
class IPublicationTOC {
 public:
  // A place in the table of contents: three words read by the table.
  struct CPosition {
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
  };

  virtual ~IPublicationTOC() = default;
};

// The keyword and title index of a publication.
class IPublicationIndex {
 public:
  virtual ~IPublicationIndex() = default;
};

}  // namespace ure
