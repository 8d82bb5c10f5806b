#pragma once
// CIndexedDocumentInfo: the numbers kept for every document of every
// publication, section 14 of the library index file (layout in
// docs/formats/indexsections.md): a date, a number range and six further
// values, bit-packed with widths that each publication chooses. The section
// is read whole when the decoder is built.
//
// Each getter takes a publication index and a document number; the entry
// last decoded is cached, so asking several getters for one document
// decodes it once. Not thread-safe (the cache).

#include <cstdint>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedDocumentInfoFormatException, sgutil::CFormatException);

class IIndexedDocumentInfo {
 public:
  virtual ~IIndexedDocumentInfo() = default;
  // The value, 0 when absent; true when present.
  virtual bool GetValue0(uint32_t publication, uint32_t document, uint32_t& value) = 0;
  virtual bool GetValue1(uint32_t publication, uint32_t document, uint32_t& value) = 0;
  // Each part 0 when absent; false only when all three are.
  virtual bool GetDate(uint32_t publication, uint32_t document, uint32_t& year, uint32_t& month,
                       uint32_t& day) = 0;
  virtual bool GetValue5(uint32_t publication, uint32_t document, uint32_t& value) = 0;
  virtual bool GetValue6(uint32_t publication, uint32_t document, uint32_t& value) = 0;
  // Each end 0 when absent; false only when both are.
  virtual bool GetRange(uint32_t publication, uint32_t document, uint32_t& first,
                        uint32_t& last) = 0;
  // 0 when absent.
  virtual uint16_t GetValue9(uint32_t publication, uint32_t document) = 0;
};

class CIndexedDocumentInfo : public IIndexedDocumentInfo {
 public:
  // Reads the section at the file position; a position or length of 0
  // gives a decoder without data, for which every value is absent. Throws
  // CIndexedDocumentInfoFormatException for another version, a section
  // that is cut short or does not lie inside the file, and an end table
  // that points past the section. Errors of the buffer propagate.
  CIndexedDocumentInfo(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length);

  bool GetValue0(uint32_t publication, uint32_t document, uint32_t& value) override;
  bool GetValue1(uint32_t publication, uint32_t document, uint32_t& value) override;
  bool GetDate(uint32_t publication, uint32_t document, uint32_t& year, uint32_t& month,
               uint32_t& day) override;
  bool GetValue5(uint32_t publication, uint32_t document, uint32_t& value) override;
  bool GetValue6(uint32_t publication, uint32_t document, uint32_t& value) override;
  bool GetRange(uint32_t publication, uint32_t document, uint32_t& first, uint32_t& last) override;
  uint16_t GetValue9(uint32_t publication, uint32_t document) override;

 private:
  static constexpr uint32_t kAbsent = 0xFFFFFFFF;
  // Value slots: 0, 1, year, month, day, 5, 6, range first, range last.
  static constexpr uint32_t kValueCount = 9;

  void LoadEntry(uint32_t publication, uint32_t document);
  bool GetValue(uint32_t publication, uint32_t document, uint32_t slot, uint32_t& value);

  std::vector<uint8_t> m_section;
  uint32_t m_publicationCount = 0;
  // Bit positions just after each publication's record.
  std::vector<uint32_t> m_ends;
  // Byte offset of the record stream in the section.
  uint32_t m_recordStart = 0;
  bool m_cached = false;
  uint32_t m_cachedPublication = 0;
  uint32_t m_cachedDocument = 0;
  uint32_t m_values[kValueCount] = {};
  uint16_t m_value9 = 0;
};

}  // namespace ure
