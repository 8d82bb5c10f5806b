/*
 * Looks up a publication's modification identifier in a table of fixed-size records. The
 * constructor has the section read and checked, takes the 16-bit record count that follows its
 * first byte and makes sure that the counted records fit. The look-up relies on that: it tests
 * only the publication number and then indexes the bytes directly.
 */
#include "ureformats/libraryindex/indexedpublicationmodificationinfoset.h"

#include <string>

#include "sgutil/streams/littleendian.h"
#include "ureformats/internal/modificationsection.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

[[noreturn]] void PublicationModificationsThrowMalformed(const std::u16string& what) {
  throw CIndexedPublicationModificationInfoSetDataFormatException(
      what, u"indexedpublicationmodificationinfoset", __LINE__);
}

}  // namespace

CIndexedPublicationModificationInfoSet::CIndexedPublicationModificationInfoSet(
    sgutil::IStreamBuffer& file, uint32_t position, uint32_t length)
    : m_section(internal::ReadModificationSection(
          file, position, length,
          u"Indexed publication modification info set decoder has encountered data of a "
          u"different version.",
          &PublicationModificationsThrowMalformed)) {
  // An empty section leaves the count at 0, so look-ups fail on their range test before they touch
  // the bytes.
  if (m_section.empty()) return;
  m_publicationCount = sgutil::LoadU16(&m_section[1]);
  // Only a shortage throws; bytes beyond the counted records are accepted.
  if (internal::kModificationHeaderSize + uint64_t{m_publicationCount} * internal::kIdentifierSize >
      m_section.size()) {
    PublicationModificationsThrowMalformed(u"The section holds fewer than its " +
                                           Decimal(m_publicationCount) +
                                           u" publication identifiers.");
  }
}

bool CIndexedPublicationModificationInfoSet::GetModificationInfo(
    uint32_t publication, fenk::CModificationInfo& out) const {
  if (publication >= m_publicationCount) return false;
  return internal::ReadIdentifier(&m_section[internal::kModificationHeaderSize +
                                             size_t{publication} * internal::kIdentifierSize],
                                  out);
}

}  // namespace ure
