#pragma once
// CSortedDataFilter: the data filter that the research area view and the
// search strategy build: publications selected whole or with chosen
// documents, reported in ascending publication order. Building operations
// mark the filter changed, so its next modification identity is new.
// Publication indexes from 0x100000 and document indexes from 0x1000000 on
// are refused with CDataFilterIndexOutOfBoundsException, which bounds the
// memory a filter takes. Used by one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "fenkbase/document/modificationinfo.h"
#include "sgutil/core/exception.h"
#include "ure/search/idatafilter.h"

namespace ure {

SG_DECLARE_EXCEPTION(CDataFilterIndexOutOfBoundsException, sgutil::CLogicException);

class CSortedDataFilter : public IDataFilter {
 public:
  static constexpr uint32_t kPublicationLimit = 0x100000;
  static constexpr uint32_t kDocumentLimit = 0x1000000;

  CSortedDataFilter();
  CSortedDataFilter(const CSortedDataFilter&) = delete;
  CSortedDataFilter& operator=(const CSortedDataFilter&) = delete;
  ~CSortedDataFilter() override;

  // Selects the publication whole, dropping documents chosen before.
  void AddPublication(uint32_t publication);
  // Selects one document of the publication; nothing when the publication
  // is already selected whole.
  void AddDocument(uint32_t publication, uint32_t document);

  bool IsSorted() override { return true; }
  uint32_t GetPublicationCount() override { return m_presentCount; }
  // Throws CDataFilterIndexOutOfBoundsException for a position not below
  // the publication count.
  int32_t GetPublication(uint32_t position) override;
  uint32_t GetDocumentCount(int32_t publication) override;
  // 0 for a position not below the publication's document count. Growing
  // positions for one publication cost one pass over its bit set.
  int32_t GetDocument(int32_t publication, uint32_t position) override;
  bool HasPublication(int32_t publication) override { return Find(publication) != nullptr; }
  bool HasDocument(int32_t publication, int32_t document) override;
  bool IsWholePublication(int32_t publication) override;
  void GetModificationInfo(fenk::CModificationInfo& modification) override;

 private:
  // A publication's bit set: document d is bit d % 8 of byte d / 8. No bit
  // set selects the whole publication.
  struct SEntry {
    uint32_t publication = 0;
    uint32_t count = 0;
    uint32_t lowest = 0xFFFFFFFF;
    uint32_t highest = 0;
    std::vector<uint8_t> bits;
  };

  SEntry* Find(int32_t publication) const;
  // The entry of the publication, made or grown to hold bit `bit`.
  SEntry& Reserve(uint32_t publication, uint32_t bit);
  void MarkChanged();

  std::vector<std::unique_ptr<SEntry>> m_entries;
  uint32_t m_highest = 0;
  uint32_t m_lowest = 0xFFFFFFFF;
  // The present entries in publication order, built on demand.
  std::vector<const SEntry*> m_compact;
  bool m_compactValid = false;
  uint32_t m_presentCount = 0;
  // Where the last document lookup of m_cachedPublication stopped: a byte
  // and the set bits before it.
  int64_t m_cachedPublication = -1;
  uint32_t m_cachedByte = 0;
  uint32_t m_cachedBitsBefore = 0;
  fenk::CModificationInfo m_identity;
  bool m_changed = true;
};

}  // namespace ure
