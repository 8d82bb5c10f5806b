#pragma once
// CVisibleWordIndex: an increasing map from visible word numbers to
// positions, section 18 of the library index file (layout in
// docs/formats/wordsections.md): groups of a fixed number of words, each
// with a base and its words' small offsets above it. The section is read
// whole; the last group and answer are cached, so an index is used by one
// thread at a time.

#include <cstdint>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CVisibleWordIndexDataFormatException, sgutil::CFormatException);

class IVisibleWordIndex {
 public:
  virtual ~IVisibleWordIndex() = default;
  virtual uint32_t GetCount() const = 0;
  // The position of the visible word, which must be below the count (else
  // sgutil::CLogicException).
  virtual uint64_t GetPosition(uint32_t word) = 0;
  // The word whose position is the largest not above x (word 0 when every
  // position is above it); true when its position is x. An empty index
  // answers false.
  virtual bool GetVisibleWord(uint64_t x, uint32_t& word) = 0;
};

class CVisibleWordIndex : public IVisibleWordIndex {
 public:
  // Throws CVisibleWordIndexDataFormatException for another version (a
  // missing section among them), a section cut short or outside the file,
  // 0 words per group, and group records that do not fit the section;
  // items outside it, or wider than 32 bits, throw it from the look-ups.
  CVisibleWordIndex(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length);

  uint32_t GetCount() const override { return m_count; }
  uint64_t GetPosition(uint32_t word) override;
  bool GetVisibleWord(uint64_t x, uint32_t& word) override;

 private:
  struct SGroup {
    int64_t index = -1;
    uint32_t width = 0;
    // The group's base plus its first word's number.
    uint64_t base = 0;
    uint64_t items = 0;
  };

  const SGroup& Group(uint32_t group);
  uint64_t GroupBase(uint32_t group) const;
  uint32_t Item(const SGroup& group, uint32_t k) const;

  std::vector<uint8_t> m_section;
  uint32_t m_count = 0;
  uint32_t m_groupSize = 1;
  uint32_t m_groupCount = 0;
  uint32_t m_widthWidth = 0;
  uint32_t m_baseWidth = 0;
  uint32_t m_offsetWidth = 0;
  uint64_t m_itemArea = 0;
  SGroup m_group;
  bool m_hasLast = false;
  uint64_t m_lastPosition = 0;
  uint32_t m_lastWord = 0;
  bool m_lastExact = false;
};

}  // namespace ure
