#pragma once
// CIndexedSectionInfoSet: the class of every position of every document of
// a publication, which tells the kind of document section the position
// belongs to; section 12 of the library index file (layout in
// docs/formats/indexsections.md). The classes are run-length coded in
// tagged bit records, grouped by 32 documents so that a look-up decodes at
// most one group. The section is read whole when the decoder is built; look-ups
// keep no state, so a decoder may be shared between threads.

#include <cstdint>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedSectionInfoDataFormatException, sgutil::CFormatException);

class IIndexedSectionInfoSet {
 public:
  virtual ~IIndexedSectionInfoSet() = default;
  // The class of the position in the publication's document; false, with
  // the class 7, when the section does not cover it.
  virtual bool GetSectionClass(uint32_t publication, uint32_t document, uint32_t position,
                               uint32_t& sectionClass) const = 0;
};

class CIndexedSectionInfoSet : public IIndexedSectionInfoSet {
 public:
  // Reads the section at the file position. Throws
  // CIndexedSectionInfoDataFormatException for another version (a missing
  // section, of length 0, among them), for a section cut short or outside
  // the file and for record widths above 32 bits; records that run past
  // their group throw it during the look-ups. Errors of the buffer
  // propagate.
  CIndexedSectionInfoSet(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length);

  bool GetSectionClass(uint32_t publication, uint32_t document, uint32_t position,
                       uint32_t& sectionClass) const override;

 private:
  std::vector<uint8_t> m_section;
  // The widths of the long record form's flag, class, value width and count.
  uint32_t m_flagWidth = 0;
  uint32_t m_classWidth = 0;
  uint32_t m_valueWidthWidth = 0;
  uint32_t m_countWidth = 0;
  uint32_t m_publicationWidth = 0;
  uint32_t m_publicationCount = 0;
  uint64_t m_publicationTable = 0;
  uint64_t m_records = 0;
};

}  // namespace ure
