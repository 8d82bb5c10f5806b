/*
 * Looks up the modification identifier of a document in a section of fixed-size records. A table
 * of running end numbers divides the records among the publications, and End and EndBefore give
 * the bounds of one share. The constructor checks every share that is not empty against the
 * records present, so GetModificationInfo can index the section without further checks on its
 * size.
 */
#include "ureformats/libraryindex/indexeddocumentmodificationinfoset.h"

#include <string>

#include "sgutil/streams/littleendian.h"
#include "ureformats/internal/modificationsection.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

[[noreturn]] void DocumentModificationsThrowMalformed(const std::u16string& what) {
  throw CIndexedDocumentModificationInfoSetDataFormatException(
      what, u"indexeddocumentmodificationinfoset", __LINE__);
}

}  // namespace

CIndexedDocumentModificationInfoSet::CIndexedDocumentModificationInfoSet(
    sgutil::IStreamBuffer& file, uint32_t position, uint32_t length)
    : m_section(internal::ReadModificationSection(
          file, position, length,
          u"Indexed document modification info set decoder has encountered data of a different "
          u"version.",
          &DocumentModificationsThrowMalformed)) {
  // The publication count stays 0, so each look-up answers false.
  if (m_section.empty()) return;
  m_publicationCount = sgutil::LoadU16(&m_section[1]);
  const uint64_t recordsAt = internal::kModificationHeaderSize + uint64_t{m_publicationCount} * 4;
  if (recordsAt > m_section.size()) {
    DocumentModificationsThrowMalformed(u"The section's end table of " +
                                        Decimal(m_publicationCount) +
                                        u" publications is cut short.");
  }
  // Every record a lookup can reach must be there.
  const uint64_t records = (m_section.size() - recordsAt) / internal::kIdentifierSize;
  for (uint32_t publication = 0; publication < m_publicationCount; ++publication) {
    const uint32_t end = End(publication);
    // An end at or below the one before means no records, and look-ups never get past it, so its
    // value does not matter. Ends 2, 5, 5 give publication 1 records 2 to 4 and publication 2
    // none.
    if (EndBefore(publication) < end && end > records) {
      DocumentModificationsThrowMalformed(u"Publication " + Decimal(publication) +
                                          u" ends at document record " + Decimal(end) + u" of " +
                                          Decimal(records) + u".");
    }
  }
}

uint32_t CIndexedDocumentModificationInfoSet::End(uint32_t publication) const {
  // Needs publication < m_publicationCount, for which the constructor has checked the table's
  // size.
  return sgutil::LoadU32(&m_section[internal::kModificationHeaderSize + size_t{publication} * 4]);
}

uint32_t CIndexedDocumentModificationInfoSet::EndBefore(uint32_t publication) const {
  return publication == 0 ? 0 : End(publication - 1);
}

bool CIndexedDocumentModificationInfoSet::GetModificationInfo(uint32_t publication,
                                                              uint32_t document,
                                                              fenk::CModificationInfo& out) const {
  if (publication >= m_publicationCount) return false;
  const uint32_t start = EndBefore(publication);
  const uint32_t end = End(publication);
  // Testing start >= end first keeps end - start from wrapping.
  if (start >= end || document >= end - start) return false;
  const size_t recordsAt = internal::kModificationHeaderSize + size_t{m_publicationCount} * 4;
  // Records are numbered across all publications: with ends 2 and 5, document 1 of publication 1
  // is record 3.
  return internal::ReadIdentifier(
      &m_section[recordsAt + (size_t{start} + document) * internal::kIdentifierSize], out);
}

}  // namespace ure
