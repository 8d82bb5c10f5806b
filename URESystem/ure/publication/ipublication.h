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

namespace ure {

class IPublication {
 public:
  virtual ~IPublication() = default;
};

class IBiblePublication : public virtual IPublication {
 public:
  // Receives the pieces of scripture text that a Bible publication hands
  // out; its operations come with the Bible publication.
  class IScriptureTextProcessor {
   public:
    virtual ~IScriptureTextProcessor() = default;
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
