#pragma once
// The citations that a document index holds: a publication citation with
// the position and data values the index attaches to it, a text citation
// with three values of the index, and a Bible citation with two values and
// a byte. Plain values.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"
#include "ure/references/documenttextcitationinfo.h"
#include "ure/references/publicationcitationinfo.h"

namespace ure {

class CDocumentIndexPublicationCitationInfo : public CPublicationCitationInfo {
 public:
  // A default citation, both values 0.
  CDocumentIndexPublicationCitationInfo() = default;
  CDocumentIndexPublicationCitationInfo(const CPublicationCitationInfo& citation,
                                        int32_t positionValue, int32_t dataValue)
      : CPublicationCitationInfo(citation),
        m_positionValue(positionValue),
        m_dataValue(dataValue) {}
  CDocumentIndexPublicationCitationInfo(const CDocumentIndexPublicationCitationInfo&) = default;
  CDocumentIndexPublicationCitationInfo& operator=(const CDocumentIndexPublicationCitationInfo&) =
      default;

  int32_t GetPositionValue() const { return m_positionValue; }
  void SetPositionValue(int32_t value) { m_positionValue = value; }
  int32_t GetDataValue() const { return m_dataValue; }

  using CPublicationCitationInfo::GetTextReferences;
  // Copies the places the citation names into references; false, leaving
  // references alone, when it names none.
  bool GetTextReferences(std::vector<CDocumentTextReference>& references) const {
    if (CPublicationCitationInfo::GetTextReferences().empty()) return false;
    references = CPublicationCitationInfo::GetTextReferences();
    return true;
  }

  // The texts that name the cited places one by one (the entries of a
  // list the citation stands for), in the order of the citation's
  // document ids: entry k names the document of id k. Our index files
  // carry none; a citation gets them only from whoever made it.
  std::vector<fenk::CFENKString>& GetSubEntries() { return m_subEntries; }
  const std::vector<fenk::CFENKString>& GetSubEntries() const { return m_subEntries; }

 private:
  int32_t m_positionValue = 0;
  int32_t m_dataValue = 0;
  std::vector<fenk::CFENKString> m_subEntries;
};

class CDocumentIndexTextCitationInfo : public CDocumentTextCitationInfo {
 public:
  // The arguments come in the order the index reads them; they are kept as
  // first, second, third.
  CDocumentIndexTextCitationInfo(int32_t firstValue, const CDocumentTextCitationInfo& citation,
                                 int32_t thirdValue, int32_t secondValue)
      : CDocumentTextCitationInfo(citation),
        m_firstValue(firstValue),
        m_secondValue(secondValue),
        m_thirdValue(thirdValue) {}
  CDocumentIndexTextCitationInfo(const CDocumentIndexTextCitationInfo&) = default;
  CDocumentIndexTextCitationInfo& operator=(const CDocumentIndexTextCitationInfo&) = default;

  int32_t GetFirstValue() const { return m_firstValue; }
  int32_t GetSecondValue() const { return m_secondValue; }
  int32_t GetThirdValue() const { return m_thirdValue; }

 private:
  int32_t m_firstValue;
  int32_t m_secondValue;
  int32_t m_thirdValue;
};

class CDocumentIndexBibleCitation : public fenk::CBibleCitation {
 public:
  CDocumentIndexBibleCitation(uint8_t book, uint8_t startChapter, uint8_t startVerse,
                              uint8_t endChapter, uint8_t endVerse, uint8_t byteValue,
                              int32_t secondValue, int32_t firstValue)
      : CBibleCitation(book, startChapter, startVerse, endChapter, endVerse),
        m_firstValue(firstValue),
        m_secondValue(secondValue),
        m_byteValue(byteValue) {}
  // A single verse.
  CDocumentIndexBibleCitation(uint8_t book, uint8_t chapter, uint8_t verse, uint8_t byteValue,
                              int32_t secondValue, int32_t firstValue)
      : CBibleCitation(book, chapter, verse),
        m_firstValue(firstValue),
        m_secondValue(secondValue),
        m_byteValue(byteValue) {}
  CDocumentIndexBibleCitation(const CDocumentIndexBibleCitation&) = default;
  CDocumentIndexBibleCitation& operator=(const CDocumentIndexBibleCitation&) = default;

  int32_t GetFirstValue() const { return m_firstValue; }
  int32_t GetSecondValue() const { return m_secondValue; }
  uint8_t GetByteValue() const { return m_byteValue; }

 private:
  int32_t m_firstValue;
  int32_t m_secondValue;
  uint8_t m_byteValue;
};

}  // namespace ure
