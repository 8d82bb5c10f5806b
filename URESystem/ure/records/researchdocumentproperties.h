#pragma once
// CResearchDocumentProperties: what the library index knows of one document
// of a publication: its id, the document information's values, date and
// page range, and its classification. -1 in a 32-bit field is unknown; an
// unknown classification is 0xFF, an unknown last value 0.

#include <cstdint>

namespace ure {

class CResearchDocumentProperties {
 public:
  static constexpr int32_t kUnknown = -1;
  static constexpr uint8_t kUnknownClassification = 0xFF;

  // Every field unknown.
  CResearchDocumentProperties() { Reset(); }
  CResearchDocumentProperties(int32_t documentId, int32_t firstValue, int32_t secondValue,
                              int32_t year, int32_t month, int32_t day, int32_t thirdValue,
                              int32_t fourthValue, int32_t firstPage, int32_t lastPage,
                              uint8_t classification, uint16_t lastValue)
      : m_documentId(documentId),
        m_firstValue(firstValue),
        m_secondValue(secondValue),
        m_year(year),
        m_month(month),
        m_day(day),
        m_thirdValue(thirdValue),
        m_fourthValue(fourthValue),
        m_firstPage(firstPage),
        m_lastPage(lastPage),
        m_classification(classification),
        m_lastValue(lastValue) {}
  CResearchDocumentProperties(const CResearchDocumentProperties&) = default;
  CResearchDocumentProperties& operator=(const CResearchDocumentProperties&) = default;
  virtual ~CResearchDocumentProperties() = default;

  // Fields 1 to 10 unknown (-1), the classification 0xFF, the last value 0.
  void Reset() {
    m_documentId = m_firstValue = m_secondValue = m_year = m_month = m_day = kUnknown;
    m_thirdValue = m_fourthValue = m_firstPage = m_lastPage = kUnknown;
    m_classification = kUnknownClassification;
    m_lastValue = 0;
  }

  int32_t GetDocumentId() const { return m_documentId; }
  int32_t GetFirstValue() const { return m_firstValue; }
  int32_t GetSecondValue() const { return m_secondValue; }
  int32_t GetYear() const { return m_year; }
  int32_t GetMonth() const { return m_month; }
  int32_t GetDay() const { return m_day; }
  int32_t GetThirdValue() const { return m_thirdValue; }
  int32_t GetFourthValue() const { return m_fourthValue; }
  int32_t GetFirstPage() const { return m_firstPage; }
  int32_t GetLastPage() const { return m_lastPage; }
  uint8_t GetClassification() const { return m_classification; }
  uint16_t GetLastValue() const { return m_lastValue; }

 private:
  int32_t m_documentId;
  int32_t m_firstValue;
  int32_t m_secondValue;
  int32_t m_year;
  int32_t m_month;
  int32_t m_day;
  int32_t m_thirdValue;
  int32_t m_fourthValue;
  int32_t m_firstPage;
  int32_t m_lastPage;
  uint8_t m_classification;
  uint16_t m_lastValue;
};

}  // namespace ure
