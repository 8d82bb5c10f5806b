#pragma once
// CIndexedDatedTextInfo: the calendar of dated texts (texts assigned to a
// day, such as a daily text), section 23 of the library index file (layout
// in docs/formats/wordsections.md). For every day of a range a cumulative
// day table counts the text entries up to that day; each text entry names a
// reference (publication and document) and a text position. Dates are
// (year, month 1 to 12, day) in 16-bit values; day numbers count from 1
// January of year 1 (ureformats/libraryindex/daynumber.h).
//
// The section is read whole and its publication list and references loaded
// when the decoder is built. Entries that name a missing reference or a day
// table that counts more entries than there are throw
// CIndexedDatedTextInfoDataFormatException from the look-up that meets
// them. Not thread-safe.

#include <cstdint>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"
#include "ureformats/publication/documentreference.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedDatedTextInfoDataFormatException, sgutil::CFormatException);

class IIndexedDatedTextInfo {
 public:
  virtual ~IIndexedDatedTextInfo() = default;
  // The first and last day of the range; false for an empty range.
  virtual bool GetFirstDate(uint16_t& year, uint16_t& month, uint16_t& day) = 0;
  virtual bool GetLastDate(uint16_t& year, uint16_t& month, uint16_t& day) = 0;
  // The nearest later (earlier) day of the range that has texts; the out
  // date starts as the given one. False when there is none, or the date
  // lies outside the range.
  virtual bool GetNextDate(uint16_t year, uint16_t month, uint16_t day, uint16_t& outYear,
                           uint16_t& outMonth, uint16_t& outDay) = 0;
  virtual bool GetPreviousDate(uint16_t year, uint16_t month, uint16_t day, uint16_t& outYear,
                               uint16_t& outMonth, uint16_t& outDay) = 0;
  // Appends the date's texts; true when the date lies in the range and has
  // texts.
  virtual bool GetTexts(uint16_t year, uint16_t month, uint16_t day,
                        std::vector<CDocumentDatedTextReference>& texts) = 0;
};

class CIndexedDatedTextInfo : public IIndexedDatedTextInfo {
 public:
  // Reads the section at the file position; a length of 0 makes an empty
  // calendar. Throws CIndexedDatedTextInfoDataFormatException for another
  // version, a section cut short or outside the file, tables that do not
  // fit it, a range that ends after year 65535, and references to
  // publication list entries that do not exist. Errors of the buffer
  // propagate.
  CIndexedDatedTextInfo(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length);

  bool GetFirstDate(uint16_t& year, uint16_t& month, uint16_t& day) override;
  bool GetLastDate(uint16_t& year, uint16_t& month, uint16_t& day) override;
  bool GetNextDate(uint16_t year, uint16_t month, uint16_t day, uint16_t& outYear,
                   uint16_t& outMonth, uint16_t& outDay) override;
  bool GetPreviousDate(uint16_t year, uint16_t month, uint16_t day, uint16_t& outYear,
                       uint16_t& outMonth, uint16_t& outDay) override;
  bool GetTexts(uint16_t year, uint16_t month, uint16_t day,
                std::vector<CDocumentDatedTextReference>& texts) override;

 private:
  struct SReference {
    uint16_t publicationEntry;
    uint32_t document;
  };

  // The day table's entry k: the text entries of the range's days 0 to k.
  uint32_t DayEntry(uint64_t k) const;
  // The index of the range's day of the date, or -1 outside 0 to N - 1.
  int64_t DayIndex(uint16_t year, uint16_t month, uint16_t day) const;

  std::vector<uint8_t> m_section;
  uint32_t m_dayCount = 0;
  uint32_t m_firstDay = 0;
  uint32_t m_dayWidth = 0;
  uint32_t m_referenceIndexWidth = 0;
  uint32_t m_positionWidth = 0;
  uint32_t m_textCount = 0;
  uint64_t m_dayTable = 0;
  uint64_t m_textEntries = 0;
  std::vector<uint16_t> m_publications;
  std::vector<SReference> m_references;
};

}  // namespace ure
