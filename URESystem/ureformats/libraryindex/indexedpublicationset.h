#pragma once
// CIndexedPublicationSet: the short texts of section 9 of the library index
// file, read by number (layout in docs/formats/indexsections.md). The
// section is read whole when the decoder is built; it is immutable
// afterwards.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedPublicationSetDataFormatException, sgutil::CFormatException);

class IIndexedPublicationSet {
 public:
  virtual ~IIndexedPublicationSet() = default;
  // String k (from 0). Throws CIndexedPublicationSetDataFormatException when
  // the section holds no string k.
  virtual fenk::CFENKString GetString(uint32_t k) const = 0;
};

class CIndexedPublicationSet : public IIndexedPublicationSet {
 public:
  // Reads the section at the file position. Throws
  // CIndexedPublicationSetDataFormatException for another version (a
  // missing section among them), and for a section cut short inside a
  // string or outside the file. Errors of the buffer propagate.
  CIndexedPublicationSet(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length);

  fenk::CFENKString GetString(uint32_t k) const override;

 private:
  std::vector<fenk::CFENKString> m_strings;
};

}  // namespace ure
