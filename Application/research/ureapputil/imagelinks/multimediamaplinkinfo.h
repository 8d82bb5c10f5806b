#pragma once
// CMultimediaMapLinkInfo: the link of one hot spot of a picture's image
// map, copied out of the map so that it outlives the picture: the spot's
// index in its map (-1 for no link), what the link leads to and the texts
// and numbers that name the target. A plain value, copied freely.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"

namespace ure {
class CPublicationCitationInfo;
class ILibrary;
struct CContentLinkTarget;
}  // namespace ure

namespace ureapputil {

// What a map link leads to: the link without its index in the map. The
// values mean what CMultimediaMapLinkInfo's accessors say for each kind.
struct CMultimediaLinkTarget {
  int32_t kind = -1;
  // Kind 1: the link text.
  fenk::CFENKString text;
  // Kind 2: the document id.
  int32_t value1 = 0;
  // Kind 0: the document number; kind 2: the first place value.
  int32_t value2 = 0;
  // Kind 2: the second place value (0 for none) and the place type (0 to 7).
  int32_t value3 = 0;
  int32_t placeType = 0;
  // Kind 3.
  std::vector<fenk::CBibleCitation> citations;

  bool operator==(const CMultimediaLinkTarget&) const = default;
};

class CMultimediaMapLinkInfo {
 public:
  // Target kinds.
  static constexpr int32_t kMultimediaItem = 0;
  static constexpr int32_t kTargetText = 1;
  static constexpr int32_t kPublicationCitation = 2;
  static constexpr int32_t kBibleCitations = 3;

  // No link: map value -1, nothing else set.
  CMultimediaMapLinkInfo() = default;
  // The link of map entry `index`. The link kind is the target's kind byte
  // (so 4 and above for targets this program does not follow).
  CMultimediaMapLinkInfo(int32_t index, const ure::CContentLinkTarget& target);
  CMultimediaMapLinkInfo(const CMultimediaMapLinkInfo& other) = default;
  CMultimediaMapLinkInfo(CMultimediaMapLinkInfo&& other) noexcept = default;
  // Member-wise, the map value last; a link assigned to itself stays.
  CMultimediaMapLinkInfo& operator=(const CMultimediaMapLinkInfo& other);
  CMultimediaMapLinkInfo& operator=(CMultimediaMapLinkInfo&& other) noexcept = default;

  int32_t GetMapValue() const { return m_mapValue; }
  int32_t GetTargetKind() const { return m_targetKind; }
  int32_t GetLinkKind() const { return m_linkKind; }
  const fenk::CFENKString& GetTargetText() const { return m_targetText; }
  // Numbers 0 to 2: the kind-2 32-bit number, the item number or document
  // id, the kind-2 16-bit number.
  int32_t GetNumber(int32_t which) const { return which >= 0 && which < 3 ? m_numbers[which] : 0; }
  // The multimedia item a kind-0 link leads to; false for other kinds.
  bool GetItemNumber(int32_t& item) const;
  // Everything but the map value.
  void GetTarget(CMultimediaLinkTarget& target) const;
  // The document number of a kind-0 link (its item number); false for
  // other kinds.
  bool GetDocumentNumber(int32_t& number) const { return GetItemNumber(number); }
  // The text of a kind-1 link; false for other kinds.
  bool GetText(fenk::CFENKString& text) const;
  // The Bible citations of a kind-3 link, appended; false for other kinds.
  bool GetBibleCitations(std::vector<fenk::CBibleCitation>& citations) const;

  // A kind-2 link: the document id it leads to, the place type (0 to 7)
  // and the first and second place values (the second 0 for none).
  int32_t GetDocumentId() const { return m_numbers[0]; }
  int32_t GetPlaceType() const { return (m_numbers[2] >> 8) & 0xFF; }
  int32_t GetFirstPlaceValue() const { return m_numbers[1]; }
  int32_t GetSecondPlaceValue() const { return m_numbers[2] & 0xFF; }

  // A kind-2 link as a publication citation: the document ids become the
  // link's document id, and when the library's librarian knows that id the
  // document's text reference and the citation numbers of the place type
  // are filled and `found` is set. False for other kinds. A publication
  // that cannot be provided leaves `found` clear; other failures of the
  // library pass.
  bool FillPublicationCitation(ure::ILibrary& library, bool& found,
                               ure::CPublicationCitationInfo& citation) const;

  friend bool operator==(const CMultimediaMapLinkInfo& a, const CMultimediaMapLinkInfo& b) {
    return a.m_mapValue == b.m_mapValue && a.m_targetKind == b.m_targetKind &&
           a.m_targetText == b.m_targetText && a.m_numbers[0] == b.m_numbers[0] &&
           a.m_numbers[1] == b.m_numbers[1] && a.m_numbers[2] == b.m_numbers[2] &&
           a.m_linkKind == b.m_linkKind;
  }

 private:
  int32_t m_mapValue = -1;
  int32_t m_targetKind = -1;
  fenk::CFENKString m_targetText;
  int32_t m_numbers[3] = {0, 0, 0};
  int32_t m_linkKind = -1;
  std::vector<fenk::CBibleCitation> m_citations;
};

}  // namespace ureapputil
