#pragma once
// CPublicationCitationInfo: everything needed to cite or find again a place
// in a publication: the publication's symbol and display title, the ids of
// the cited documents (the first is also the key of the library's
// synchronization rules), 22 citation numbers, seven flag bytes and the
// cited text ranges. The citation builder decides which number holds what;
// among them 0 is the year, 4 the issue number, 8 and 9 the start and end
// paragraph.
//
// CSynchronizedCitation carries a citation over to another publication, with
// whether it was found there and whether its start paragraph was mapped
// through a synchronization rule.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ure/references/documenttextreference.h"

namespace ure {

class CPublicationCitationInfo {
 public:
  static constexpr uint32_t kNumberCount = 22;
  static constexpr uint32_t kFlagCount = 7;
  static constexpr int32_t kNotSet = -1;

  // Identifier and every number -1, flag 5 set and the others clear,
  // everything else empty.
  CPublicationCitationInfo();
  CPublicationCitationInfo(const CPublicationCitationInfo&) = default;
  CPublicationCitationInfo& operator=(const CPublicationCitationInfo&) = default;
  virtual ~CPublicationCitationInfo() = default;

  int32_t GetIdentifier() const { return m_identifier; }
  void SetIdentifier(int32_t identifier) { m_identifier = identifier; }
  const std::u16string& GetSymbol() const { return m_symbol; }
  void SetSymbol(const std::u16string& symbol) { m_symbol = symbol; }
  const std::u16string& GetTitle() const { return m_title; }
  void SetTitle(const std::u16string& title) { m_title = title; }

  // The ids of the cited documents.
  std::vector<uint32_t>& GetNumberList() { return m_numberList; }
  const std::vector<uint32_t>& GetNumberList() const { return m_numberList; }

  // Number 0 to 21, flag 0 to 6; other indexes throw std::out_of_range.
  int32_t GetNumber(uint32_t index) const { return m_numbers.at(index); }
  void SetNumber(uint32_t index, int32_t value) { m_numbers.at(index) = value; }
  uint8_t GetFlag(uint32_t index) const { return m_flags.at(index); }
  void SetFlag(uint32_t index, uint8_t value) { m_flags.at(index) = value; }

  std::vector<CDocumentTextReference>& GetTextReferences() { return m_textReferences; }
  const std::vector<CDocumentTextReference>& GetTextReferences() const { return m_textReferences; }
  std::vector<std::u16string>& GetStrings() { return m_strings; }
  const std::vector<std::u16string>& GetStrings() const { return m_strings; }

 private:
  int32_t m_identifier = kNotSet;
  std::u16string m_symbol;
  std::u16string m_title;
  std::vector<uint32_t> m_numberList;
  std::array<int32_t, kNumberCount> m_numbers;
  std::array<uint8_t, kFlagCount> m_flags;
  std::vector<CDocumentTextReference> m_textReferences;
  std::vector<std::u16string> m_strings;
};

class CSynchronizedCitation {
 public:
  CSynchronizedCitation() = default;

  // Replaces the citation; found and number mapped stay as they are.
  CSynchronizedCitation& operator=(const CPublicationCitationInfo& citation) {
    m_citation = citation;
    return *this;
  }

  CPublicationCitationInfo& GetCitation() { return m_citation; }
  const CPublicationCitationInfo& GetCitation() const { return m_citation; }

  bool IsFound() const { return m_found != 0; }
  void SetFound(bool found) { m_found = found ? 1 : 0; }
  bool IsNumberMapped() const { return m_numberMapped != 0; }
  void SetNumberMapped(bool mapped) { m_numberMapped = mapped ? 1 : 0; }

 private:
  CPublicationCitationInfo m_citation;
  uint8_t m_found = 0;
  uint8_t m_numberMapped = 0;
};

}  // namespace ure
