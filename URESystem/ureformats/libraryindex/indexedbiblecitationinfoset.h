#pragma once
// CIndexedBibleCitationInfoSet: where the library's publications cite Bible
// verses, sections 4 and 5 of the library index file (layout in
// docs/formats/wordsections.md). Section 4 is a tree of tables (books,
// their chapters, their verses) whose leaves are the bit positions of
// occurrence lists in section 5; a list runs to the next list in tree
// order. The lists have the word lists' format and are walked by the
// occurrence decoder.
//
// Section 4 is held in memory once the first look-up has read it; lists
// are read from the file when asked for. Tables that do not lie inside section 4, and lists outside
// section 5, throw CBibleCitationInfoFormatException from the look-up that meets them. Not
// thread-safe: the last answer is cached and the file's shared position changes.

#include <cstdint>
#include <memory>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"
#include "ureformats/occurrences/ioccurrenceinfo.h"

namespace ure {

namespace internal {
class COccurrenceSection;
}

SG_DECLARE_EXCEPTION(CBibleCitationInfoFormatException, sgutil::CFormatException);

class IIndexedBibleCitationInfoSet {
 public:
  virtual ~IIndexedBibleCitationInfoSet() = default;
  // A new cursor over the verse's list; an empty pointer when the verse has
  // none.
  virtual sgutil::TMngPointer<IOccurrenceInfo> GetOccurrences(uint32_t book, uint32_t chapter,
                                                              uint32_t verse) = 0;
  virtual bool HasBook(uint32_t book) = 0;
  virtual bool HasChapter(uint32_t book, uint32_t chapter) = 0;
  // The bit range of the verse's list in section 5; false, with the outputs
  // untouched, when the verse has none.
  virtual bool GetListRange(uint32_t book, uint32_t chapter, uint32_t verse, uint64_t& start,
                            uint64_t& length) = 0;
};

class CIndexedBibleCitationInfoSet : public IIndexedBibleCitationInfoSet {
 public:
  // Reads the heads of section 4 (at its file position) and of section 5
  // (at its offset counted from the end of the file header). Throws
  // CBibleCitationInfoFormatException for another section 4 version (a
  // missing section among them), sections cut short or outside the file;
  // CRecordDescriptorFormatException for malformed descriptors. Errors of
  // the buffer propagate.
  CIndexedBibleCitationInfoSet(const sgutil::TMngPointer<sgutil::IStreamBuffer>& file,
                               uint32_t position4, uint32_t length4, uint32_t offset5,
                               uint32_t length5);
  ~CIndexedBibleCitationInfoSet() override;
  CIndexedBibleCitationInfoSet(const CIndexedBibleCitationInfoSet&) = delete;
  CIndexedBibleCitationInfoSet& operator=(const CIndexedBibleCitationInfoSet&) = delete;

  sgutil::TMngPointer<IOccurrenceInfo> GetOccurrences(uint32_t book, uint32_t chapter,
                                                      uint32_t verse) override;
  bool HasBook(uint32_t book) override;
  bool HasChapter(uint32_t book, uint32_t chapter) override;
  bool GetListRange(uint32_t book, uint32_t chapter, uint32_t verse, uint64_t& start,
                    uint64_t& length) override;

 private:
  // A table: its first number, its entry count and where its entries lie.
  struct STable {
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t entries = 0;
  };

  // Reads the whole of section 4 the first time.
  void LoadTree();
  // The table at the byte offset of section 4 (the book table at 1).
  STable Table(uint32_t offset) const;
  uint32_t Entry(const STable& table, uint32_t k) const;
  // The entry of number n of the table, or 0 when n lies outside it.
  uint32_t Find(const STable& table, uint32_t n, uint32_t& index) const;
  // The first list of the verse tables of the chapter table's chapters from
  // index k on; 0 when none.
  uint32_t FirstListFrom(const STable& chapters, uint32_t k) const;

  sgutil::TMngPointer<sgutil::IStreamBuffer> m_file;
  // Section 4: its head until the first look-up reads the whole of it.
  uint32_t m_treePosition;
  uint32_t m_treeSize;
  std::unique_ptr<uint8_t[]> m_tree;
  bool m_treeLoaded = false;
  std::unique_ptr<internal::COccurrenceSection> m_lists;
  bool m_cached = false;
  uint32_t m_cachedBook = 0;
  uint32_t m_cachedChapter = 0;
  uint32_t m_cachedVerse = 0;
  uint64_t m_cachedStart = 0;
  uint64_t m_cachedLength = 0;
};

}  // namespace ure
