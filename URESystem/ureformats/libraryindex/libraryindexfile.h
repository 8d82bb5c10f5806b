#pragma once
// CLibraryIndexFile: the header and section directory of a library index
// file (layout in docs/formats/ures.md). The directory says where each
// numbered section lies; the sections are read by their own decoders, which
// are given the file position GetHeaderSize() + offset and the length that
// FindSection reports.
//
// Immutable once read; a failed read leaves no object.

#include <array>
#include <cstdint>

#include "fenkbase/document/modificationinfo.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/istream.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CInvalidLibraryIndexFileFormatException, sgutil::CFormatException);
SG_DECLARE_EXCEPTION(CModificationDataFormatException, sgutil::CFormatException);

class CLibraryIndexFile {
 public:
  // The highest section id a directory can name; entries with a higher id
  // are skipped.
  static constexpr uint32_t kMaxSectionId = 23;

  // Reads the header and the directory from the buffer's start. Throws
  // CUREInvalidHeaderFormatException for a missing header and
  // CInvalidLibraryIndexFileFormatException for another file type, another
  // version, a directory cut short, or a section of a used id that does not
  // lie inside the file. Errors of the buffer propagate. The buffer's
  // position is moved; it is not kept.
  explicit CLibraryIndexFile(sgutil::IStreamBuffer& buffer);
  CLibraryIndexFile(const CLibraryIndexFile&) = delete;
  CLibraryIndexFile& operator=(const CLibraryIndexFile&) = delete;

  // The language whose collation orders the word list.
  uint16_t GetLanguage() const { return m_language; }
  // The directory's two further header values, which only the library
  // object model interprets.
  uint16_t GetSecondHeaderValue() const { return m_secondValue; }
  uint32_t GetThirdHeaderValue() const { return m_thirdValue; }

  // When the directory holds section id (0 to 5 or 9 to 23), stores its
  // offset (counted from the end of the file header) and its length and
  // returns true; otherwise returns false and leaves both untouched. Ids 6
  // to 8 are never read and always answer false.
  bool FindSection(uint32_t id, uint32_t& offset, uint32_t& length) const;

 private:
  struct SSection {
    uint8_t id = 0;
    bool present = false;
    uint32_t offset = 0;
    uint32_t length = 0;
  };

  uint16_t m_language = 0;
  uint16_t m_secondValue = 0;
  uint32_t m_thirdValue = 0;
  std::array<SSection, kMaxSectionId + 1> m_sections{};
};

// Reads section 19, the modification identifier of the whole index, from the
// stream's position: a version byte, then the identifier. Throws
// CModificationDataFormatException for a version other than 1 and for a
// section cut short.
fenk::CModificationInfo ReadIndexModificationInfo(sgutil::TIRStream<char>& stream);

}  // namespace ure
