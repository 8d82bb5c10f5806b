/*
 * Copies a content link target into members and answers by its kind: an item number or Bible
 * citations, else false with the output untouched.
 */
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"

#include "ure/multimedia/contentdata.h"

namespace ureapputil {

// The third number puts byte1 above byte2: 2 and 5 give 2 * 256 + 5 = 517.
CMultimediaMapLinkInfo::CMultimediaMapLinkInfo(int32_t index, const ure::CContentLinkTarget& target)
    : m_mapValue(index),
      m_targetKind(target.kind),
      m_targetText(target.text),
      m_numbers{static_cast<int32_t>(target.number32), static_cast<int32_t>(target.number),
                static_cast<int32_t>(target.byte1) << 8 | target.byte2},
      m_linkKind(target.kind),
      m_citations(target.citations) {}

bool CMultimediaMapLinkInfo::GetItemNumber(int32_t& item) const {
  if (m_targetKind != kMultimediaItem) return false;
  item = m_numbers[1];
  return true;
}

// Appends, so citations the caller already holds stay in front.
bool CMultimediaMapLinkInfo::GetBibleCitations(std::vector<fenk::CBibleCitation>& citations) const {
  if (m_targetKind != kBibleCitations) return false;
  citations.insert(citations.end(), m_citations.begin(), m_citations.end());
  return true;
}

}  // namespace ureapputil
