#pragma once
// CIndexedPublicationModificationInfoSet: the modification identifiers of
// the library's publications, section 20 of the library index file (layout
// in docs/formats/ures.md). An all-zero identifier means that the
// publication has none. The section is read whole when the decoder is built;
// the decoder is immutable afterwards.

#include <cstdint>
#include <vector>

#include "fenkbase/document/modificationinfo.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedPublicationModificationInfoSetDataFormatException,
                     sgutil::CFormatException);

class IIndexedPublicationModificationInfoSet {
 public:
  virtual ~IIndexedPublicationModificationInfoSet() = default;
  // The publication's identifier; false, leaving out untouched, when it has
  // none or the set does not reach that far.
  virtual bool GetModificationInfo(uint32_t publication, fenk::CModificationInfo& out) const = 0;
};

class CIndexedPublicationModificationInfoSet : public IIndexedPublicationModificationInfoSet {
 public:
  // Reads the section at the file position; a length of 0 gives a set that
  // answers false throughout. Throws
  // CIndexedPublicationModificationInfoSetDataFormatException for another
  // version or record size, and for a section that is cut short, does not
  // lie inside the file or holds fewer records than it counts. Errors of the
  // buffer propagate.
  CIndexedPublicationModificationInfoSet(sgutil::IStreamBuffer& file, uint32_t position,
                                         uint32_t length);

  bool GetModificationInfo(uint32_t publication, fenk::CModificationInfo& out) const override;

 private:
  std::vector<uint8_t> m_section;
  uint32_t m_publicationCount = 0;
};

}  // namespace ure
