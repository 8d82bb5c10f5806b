#pragma once
// The table of contents of a composite indexed document: the records that
// the builder keeps beside the composite text and stores in area 25 of the
// document stream (layout in docs/formats/composite-toc.md). The records
// are plain values; 0xFFFFFFFF (kNone) is "none" in every 32-bit field.
//
// ReadCompositeTableOfContents treats its bytes as untrusted: every read is
// bounded, a chunk whose payload runs past the end ends the chunk list, a
// payload that is not a whole number of records loses its remainder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sgutil/core/exception.h"

namespace ureappframework {

// A composite document or its table of contents is not what the builder
// makes; the message names what is wrong.
SG_DECLARE_EXCEPTION(CCompositeIndexedDocumentInvalidException, sgutil::CFormatException);

inline constexpr uint32_t kCompositeNone = 0xFFFFFFFF;
// The largest end of a composite text or of a source range: positions go
// to document indexes as signed 32-bit values.
inline constexpr uint32_t kCompositeLargestEnd = 0x7FFFFFFE;
// The document area that holds the table of contents.
inline constexpr uint32_t kCompositeTocArea = 25;

// One segment: literal text (document ID none) or a range of a library
// document, copied into the stream or left in its source (stream start
// none). compositeLength - sourceLength is the prefix the builder put
// before a copied range.
struct SCompositeSegment {
  uint16_t language = 0;
  uint32_t documentId = kCompositeNone;
  uint32_t sourceStart = kCompositeNone;
  uint32_t compositeStart = 0;
  uint32_t streamStart = kCompositeNone;
  uint32_t sourceLength = 0;
  uint32_t compositeLength = 0;

  uint32_t CompositeEnd() const { return compositeStart + compositeLength; }
  uint32_t PrefixLength() const { return compositeLength - sourceLength; }
  bool IsExternal() const { return streamStart == kCompositeNone; }
  bool HasDocument() const { return documentId != kCompositeNone; }
  bool operator==(const SCompositeSegment&) const = default;
};

struct SCompositeBibleCitation {
  uint16_t book = 0;
  uint16_t firstChapter = 0;
  uint16_t firstVerse = 0;
  uint16_t lastChapter = 0;
  uint16_t lastVerse = 0;
  uint32_t compositeStart = 0;
  uint32_t compositeLength = 0;
  uint32_t segment = 0;
  bool operator==(const SCompositeBibleCitation&) const = default;
};

struct SCompositeDocumentLink {
  uint32_t documentId = kCompositeNone;
  uint32_t targetStart = 0;
  uint32_t targetEnd = 0;
  uint32_t compositeStart = 0;
  uint32_t compositeLength = 0;
  uint32_t segment = 0;
  bool operator==(const SCompositeDocumentLink&) const = default;
};

struct SCompositeMarkLink {
  uint32_t compositeStart = 0;
  uint32_t compositeLength = 0;
  uint32_t targetPosition = kCompositeNone;
  uint32_t targetMark = 0;
  bool operator==(const SCompositeMarkLink&) const = default;
};

// A reference: publication, document number and the collection's id in
// the research configuration (0 for none).
struct SCompositeReference {
  uint32_t publication = kCompositeNone;
  uint32_t document = kCompositeNone;
  uint32_t collection = 0;
  bool IsComplete() const {
    return publication != kCompositeNone && document != kCompositeNone && collection != 0;
  }
  bool operator==(const SCompositeReference&) const = default;
};

struct SCompositeReferenceLink {
  SCompositeReference reference;
  uint32_t targetStart = 0;
  uint32_t targetEnd = 0;
  uint32_t compositeStart = 0;
  uint32_t compositeLength = 0;
  uint32_t segment = 0;
  bool operator==(const SCompositeReferenceLink&) const = default;
};

struct SCompositeTableOfContents {
  std::vector<SCompositeSegment> segments;
  std::vector<SCompositeBibleCitation> bibleCitations;
  std::vector<SCompositeDocumentLink> documentLinks;
  std::vector<SCompositeMarkLink> markLinks;
  std::vector<SCompositeReferenceLink> referenceLinks;
  std::vector<SCompositeReference> segmentReferences;
};

// The chunk tags and record sizes.
inline constexpr uint8_t kCompositeSegmentChunk = 4;
inline constexpr uint8_t kCompositeBibleCitationChunk = 1;
inline constexpr uint8_t kCompositeDocumentLinkChunk = 2;
inline constexpr uint8_t kCompositeMarkLinkChunk = 3;
inline constexpr uint8_t kCompositeReferenceLinkChunk = 5;
inline constexpr uint8_t kCompositeSegmentReferenceChunk = 6;

// The bytes of area 25: the six chunks in the order 4, 1, 2, 3, 5, 6, and a
// zero byte when the total is odd. Mark links are written as given.
std::string WriteCompositeTableOfContents(const SCompositeTableOfContents& toc);

// The table of contents in the bytes; nullopt when they hold no segment
// chunk (chunks other than 4 that are missing give empty tables).
std::optional<SCompositeTableOfContents> ReadCompositeTableOfContents(std::string_view bytes);

}  // namespace ureappframework
