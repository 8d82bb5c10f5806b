#pragma once
// CLibraryProperties: the library's own properties, kept as tagged records
// in chunk 0 of its library information file (layout in
// docs/formats/libraryinformation.md): seven texts and the FENK language
// whose rules its texts follow. A value type.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/streams/istream.h"

namespace ure {

class CLibraryProperties {
 public:
  // The language of a library that names none.
  static constexpr uint16_t kNoLanguage = 0xFFFF;

  // Empty texts and no language.
  CLibraryProperties() = default;
  virtual ~CLibraryProperties() = default;
  CLibraryProperties(const CLibraryProperties&) = default;
  CLibraryProperties& operator=(const CLibraryProperties&) = default;

  void Reset() { *this = CLibraryProperties(); }

  // Texts 0 to 7 by their tag; tag 4 (the language) has no text and, like a
  // tag above 7, reads as an empty text and is not stored.
  const fenk::CFENKString& GetText(uint32_t tag) const;
  void SetText(uint32_t tag, const fenk::CFENKString& text);
  uint16_t GetLanguage() const { return m_language; }
  void SetLanguage(uint16_t language) { m_language = language; }

 private:
  // By tag: 0, 1, 7, 2, 5, 6, 3.
  fenk::CFENKString m_texts[7];
  uint16_t m_language = kNoLanguage;
};

// Resets the properties, then applies the tagged records (16-bit payload
// lengths) read from the stream's position. Tags 0, 1 and 7 hold 16-bit
// texts, tags 2, 3, 5 and 6 8-bit texts in the system's code page, tag 4 the
// language. Throws CTaggedRecordFormatException (ureformats/occurrences/taggedrecordreader.h)
// when the records end early. Errors of the stream propagate.
void ReadLibraryProperties(sgutil::TIRStream<char>& stream, CLibraryProperties& properties);

}  // namespace ure
