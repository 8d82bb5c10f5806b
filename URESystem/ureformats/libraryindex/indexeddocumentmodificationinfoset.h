#pragma once
// CIndexedDocumentModificationInfoSet: the modification identifiers of the
// documents of the library's publications, section 21 of the library index
// file (layout in docs/formats/ures.md). An all-zero identifier means that
// the document has none. The section is read whole when the decoder is
// built; the decoder is immutable afterwards.

#include <cstdint>
#include <vector>

#include "fenkbase/document/modificationinfo.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedDocumentModificationInfoSetDataFormatException,
                     sgutil::CFormatException);

class IIndexedDocumentModificationInfoSet {
 public:
  virtual ~IIndexedDocumentModificationInfoSet() = default;
  // The identifier of document number `document` of the publication; false,
  // leaving out untouched, when it has none or the set does not reach that
  // far.
  virtual bool GetModificationInfo(uint32_t publication, uint32_t document,
                                   fenk::CModificationInfo& out) const = 0;
};

class CIndexedDocumentModificationInfoSet : public IIndexedDocumentModificationInfoSet {
 public:
  // Reads the section at the file position; a length of 0 gives a set that
  // answers false throughout. Throws
  // CIndexedDocumentModificationInfoSetDataFormatException for another
  // version or record size, and for a section that is cut short, does not
  // lie inside the file, or whose end table points past the records it
  // holds. Errors of the buffer propagate.
  CIndexedDocumentModificationInfoSet(sgutil::IStreamBuffer& file, uint32_t position,
                                      uint32_t length);

  bool GetModificationInfo(uint32_t publication, uint32_t document,
                           fenk::CModificationInfo& out) const override;

 private:
  // Entry p of the end table, and entry p - 1 (0 for p = 0): the records of
  // publication p are [EndBefore(p), End(p)).
  uint32_t End(uint32_t publication) const;
  uint32_t EndBefore(uint32_t publication) const;

  std::vector<uint8_t> m_section;
  uint32_t m_publicationCount = 0;
};

}  // namespace ure
