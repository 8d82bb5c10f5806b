#pragma once
// CIndexedDocumentIDInfo: maps between a document's identifier, the same in
// every library that holds the document, and its place in this library
// (publication index, document number). Section 10 of the library index
// file maps identifiers to places in groups of runs; section 16 maps each
// place back to the group that holds it (layout in
// docs/formats/indexsections.md). Both sections are read whole when the
// decoder is built; it is read-only afterwards.

#include <cstdint>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedDocumentIDDataFormatException, sgutil::CFormatException);

class IIndexedDocumentIDInfo {
 public:
  virtual ~IIndexedDocumentIDInfo() = default;
  // The place of the identifier; false when the library does not hold it.
  virtual bool FindDocument(uint32_t identifier, uint32_t& publication,
                            uint32_t& document) const = 0;
  // The identifier of the place (0 when there is none); false when there is
  // none.
  virtual bool FindDocumentID(uint32_t publication, uint32_t document,
                              uint32_t& identifier) const = 0;
};

class CIndexedDocumentIDInfo : public IIndexedDocumentIDInfo {
 public:
  // Reads sections 10 and 16 at their file positions; a section whose
  // position or length is 0 is missing, and the look-ups that need it answer
  // false. Throws CIndexedDocumentIDDataFormatException for another version
  // and for a section that is cut short or does not lie inside the file;
  // records that run past their group, and group numbers that no group
  // bears, throw it during the look-ups. Errors of the buffer propagate.
  CIndexedDocumentIDInfo(sgutil::IStreamBuffer& file10, uint32_t position10, uint32_t length10,
                         sgutil::IStreamBuffer& file16, uint32_t position16, uint32_t length16);

  bool FindDocument(uint32_t identifier, uint32_t& publication, uint32_t& document) const override;
  bool FindDocumentID(uint32_t publication, uint32_t document, uint32_t& identifier) const override;
  // Whether section 16 gives identifiers to documents of the publication:
  // it has a record for it with at least one document, and, when the record
  // marks documents without identifier, one that has one. The record's
  // document count goes to documentCount, also when none of its documents
  // has an identifier (0 without a record). Throws
  // CIndexedDocumentIDDataFormatException for a record that does not lie
  // inside the section.
  bool HoldsPublication(uint32_t publication, uint32_t& documentCount) const;

 private:
  class CGroupCursor;

  // Bytes [start, end) of the record area of group g.
  void GetGroupBounds(uint32_t group, uint32_t& start, uint32_t& end) const;

  // Section 10 after its version byte.
  std::vector<uint8_t> m_identifiers;
  uint32_t m_groupWidth = 0;
  uint32_t m_groupCount = 0;
  uint64_t m_groupTable = 0;
  // Byte offset of the record area in m_identifiers.
  uint32_t m_recordArea = 0;

  // Section 16 after its version byte; empty when missing.
  std::vector<uint8_t> m_places;
  uint32_t m_publicationCount = 0;
  uint32_t m_publicationWidth = 0;
  uint32_t m_countWidth = 0;
  uint32_t m_groupNumberWidth = 0;
  uint32_t m_groupListWidth = 0;
  uint64_t m_publicationTable = 0;
};

}  // namespace ure
