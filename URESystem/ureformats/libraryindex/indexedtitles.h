#pragma once
// CIndexedTitles: the compressed titles of section 13 of the library index
// file (layout in docs/formats/indexsections.md): for each entry, groups of
// a fixed number of titles, each title compressed with the codec whose
// context the section carries. The section is read whole and its codec
// context made when the decoder is built, through the codec services of the
// default session.
//
// Not thread-safe: look-ups share the decoder's text buffers.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgcodec/icodecdecompressor.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedTitlesDataFormatException, sgutil::CFormatException);

class IIndexedTitles {
 public:
  virtual ~IIndexedTitles() = default;
  // Title j of entry i; false when there is none. An empty title is found
  // and gives an empty text.
  virtual bool GetTitle(uint32_t entry, uint32_t title, fenk::CFENKString& text) = 0;
};

class CIndexedTitles : public IIndexedTitles {
 public:
  // Reads the section at the file position. Throws
  // CIndexedTitlesDataFormatException for another version (a missing
  // section among them), a section cut short or outside the file, an end
  // table that points past the section, and 0 titles per group; titles
  // that run past the section or decode to more than the longest title's
  // length throw it during the look-ups. Errors of the buffer and of the
  // codec services propagate.
  CIndexedTitles(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length);
  ~CIndexedTitles() override;

  bool GetTitle(uint32_t entry, uint32_t title, fenk::CFENKString& text) override;

 private:
  std::vector<uint8_t> m_section;
  sgutil::TMngPointer<sgcodec::ICODECDecompressor> m_decompressor;
  uint32_t m_maxTitle = 0;
  uint32_t m_titlesPerGroup = 0;
  uint32_t m_lengthWidthWidth = 0;
  std::vector<uint32_t> m_ends;
  // Byte offset of the bit part in the section.
  uint32_t m_bitPart = 0;
  uint64_t m_textArea = 0;
  std::vector<uint8_t> m_input;
  std::vector<uint8_t> m_output;
};

}  // namespace ure
