/*
 * Turns the target of an image map's hot spot into a plain value, hands its parts out by target
 * kind, and resolves a publication link through the library. The constructor packs the target's
 * numbers into three slots, which the accessors in the header unpack. The getters that answer a
 * bool test the target kind first and leave their output alone when it is another kind.
 */
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"

#include <algorithm>
#include <iterator>

#include "fenkbase/document/document.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibrarian.h"
#include "ure/multimedia/contentdata.h"
#include "ure/publication/ipublication.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/ureexceptions.h"

namespace ureapputil {

// The third number holds two bytes, byte1 above byte2: with byte1 3 and byte2 5 it is 0x0305, from
// which GetPlaceType reads 3 and GetSecondPlaceValue 5.
CMultimediaMapLinkInfo::CMultimediaMapLinkInfo(int32_t index, const ure::CContentLinkTarget& target)
    : m_mapValue(index),
      m_targetKind(target.kind),
      m_targetText(target.text),
      m_numbers{static_cast<int32_t>(target.number32), static_cast<int32_t>(target.number),
                static_cast<int32_t>(target.byte1) << 8 | target.byte2},
      m_linkKind(target.kind),
      m_citations(target.citations) {}

CMultimediaMapLinkInfo& CMultimediaMapLinkInfo::operator=(const CMultimediaMapLinkInfo& other) {
  if (this == &other) return *this;
  m_targetKind = other.m_targetKind;
  m_targetText = other.m_targetText;
  std::copy(std::begin(other.m_numbers), std::end(other.m_numbers), std::begin(m_numbers));
  m_linkKind = other.m_linkKind;
  m_citations = other.m_citations;
  m_mapValue = other.m_mapValue;
  return *this;
}

void CMultimediaMapLinkInfo::GetTarget(CMultimediaLinkTarget& target) const {
  target.kind = m_targetKind;
  target.text = m_targetText;
  // The kind is not tested here, so a kind-0 link's item number arrives in value2 through
  // GetFirstPlaceValue.
  target.value1 = GetDocumentId();
  target.value2 = GetFirstPlaceValue();
  target.value3 = GetSecondPlaceValue();
  target.placeType = GetPlaceType();
  target.citations = m_citations;
}

bool CMultimediaMapLinkInfo::GetText(fenk::CFENKString& text) const {
  if (m_targetKind != kTargetText) return false;
  text = m_targetText;
  return true;
}

bool CMultimediaMapLinkInfo::GetItemNumber(int32_t& item) const {
  if (m_targetKind != kMultimediaItem) return false;
  item = m_numbers[1];
  return true;
}

bool CMultimediaMapLinkInfo::GetBibleCitations(std::vector<fenk::CBibleCitation>& citations) const {
  if (m_targetKind != kBibleCitations) return false;
  citations.insert(citations.end(), m_citations.begin(), m_citations.end());
  return true;
}

bool CMultimediaMapLinkInfo::FillPublicationCitation(
    ure::ILibrary& library, bool& found, ure::CPublicationCitationInfo& citation) const {
  // Cleared before the kind test; a true answer with found still clear means a kind-2 link that
  // could not be resolved.
  found = false;
  if (m_targetKind != kPublicationCitation) return false;
  const auto documentId = static_cast<uint32_t>(GetDocumentId());
  // Set before the library is asked, so the citation carries the document id even when found stays
  // clear.
  citation.GetNumberList().assign(1, documentId);
  ure::ILibrarian* librarian = library.GetLibrarian();
  ure::CDocumentReference reference;
  if (librarian == nullptr || !librarian->GetDocumentReference(documentId, reference)) return true;
  try {
    citation.GetTextReferences().assign(1, ure::CDocumentTextReference(reference, -1, -1));
    sgutil::TMngPointer<ure::IPublication> publication;
    library.GetPublication(publication, static_cast<uint32_t>(reference.GetPublication()));
    // The document itself is not used; a not-available exception raised here ends the call before
    // a place number or found is set.
    if (publication != nullptr)
      publication->GetDocument(static_cast<uint32_t>(reference.GetDocument()));
  } catch (const ure::CPublicationNotAvailableException&) {
    return true;
  }
  const int32_t first = GetFirstPlaceValue();
  const int32_t second = GetSecondPlaceValue();
  // Place type 3 with values 4 and 0 sets number 10 to 4 and leaves 11 alone; with 4 and 7 it also
  // sets 11 to 7. Types 1, 5 and 6 store the second value even when it is 0.
  switch (GetPlaceType()) {
    case 0:
      citation.SetNumber(16, first);
      break;
    case 1:
      citation.SetNumber(16, first);
      citation.SetNumber(14, second);
      break;
    case 2:
      citation.SetNumber(20, first);
      break;
    case 3:
      citation.SetNumber(10, first);
      if (second != 0) citation.SetNumber(11, second);
      break;
    case 4:
      citation.SetNumber(8, first);
      if (second != 0) citation.SetNumber(9, second);
      break;
    case 5:
      citation.SetNumber(20, first);
      citation.SetNumber(10, second);
      break;
    case 6:
      citation.SetNumber(20, first);
      citation.SetNumber(8, second);
      break;
    case 7:
      citation.SetIdentifier(1);
      break;
    default:
      break;
  }
  found = true;
  return true;
}

}  // namespace ureapputil
