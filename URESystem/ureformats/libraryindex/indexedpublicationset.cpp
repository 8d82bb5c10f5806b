/*
 * Decodes a run of length-prefixed UTF-16 strings into memory and hands them out by number. The
 * constructor does all the parsing, so the section's bytes are dropped when it ends, and a
 * string's number is its order in the section. A look-up only checks the number and copies the
 * string.
 */
#include "ureformats/libraryindex/indexedpublicationset.h"

#include <string>

#include "sgutil/streams/littleendian.h"
#include "ureformats/internal/sectionbits.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint8_t kPublicationSetVersion = 1;

[[noreturn]] void PublicationSetThrowMalformed(const std::u16string& what) {
  throw CIndexedPublicationSetDataFormatException(what, u"indexedpublicationset", __LINE__);
}

}  // namespace

CIndexedPublicationSet::CIndexedPublicationSet(sgutil::IStreamBuffer& file, uint32_t position,
                                               uint32_t length) {
  const std::vector<uint8_t> section =
      internal::ReadSectionBytes(file, position, length, &PublicationSetThrowMalformed);
  if (section.empty() || section[0] != kPublicationSetVersion) {
    PublicationSetThrowMalformed(
        u"Indexed publcation set decoder has encountered data of a different version.");
  }
  // The section carries no string count: its strings run to its end.
  size_t at = 1;
  while (at < section.size()) {
    const size_t count = section[at++];
    // The count is in code units of two bytes: a count of 3 with 5 bytes left throws, as 6 is more
    // than 5.
    if (count * 2 > section.size() - at) {
      PublicationSetThrowMalformed(u"String " + Decimal(m_strings.size()) +
                                   u" runs past the section's end.");
    }
    // A count of 0 still adds an empty string, which keeps the numbers of the later strings in
    // step.
    fenk::CFENKString& text = m_strings.emplace_back(count, u'\0');
    for (size_t k = 0; k < count; ++k) {
      text[k] = static_cast<char16_t>(sgutil::LoadU16(&section[at + 2 * k]));
    }
    at += count * 2;
  }
}

fenk::CFENKString CIndexedPublicationSet::GetString(uint32_t k) const {
  if (k >= m_strings.size()) {
    PublicationSetThrowMalformed(u"The publication set holds " + Decimal(m_strings.size()) +
                                 u" strings, none numbered " + Decimal(k) + u".");
  }
  return m_strings[k];
}

}  // namespace ure
