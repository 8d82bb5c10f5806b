#pragma once
// The readers of a composite multimedia set: the items, words and index
// records of several members' sets as one, the items of the first member
// numbered first, then those of the second, and so on. Each member is a
// data set with its item count and, where it has them, its dictionary and
// index; the readers hold the members they are given.

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace ure {

class CCompositeMultimediaData : public IMultimediaData {
 public:
  void AddMember(const sgutil::TMngPointer<IMultimediaData>& member);

  // The first member's; 0 without members.
  uint16_t GetLanguage() override;
  // An index at or past the total count throws
  // CMultimediaInvalidIndexException.
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override;
  std::u16string GetItemLocation(uint32_t index) override;
  uint32_t GetItemDataSize(uint32_t index) override;
  uint32_t GetItemTaggedDataSize(uint32_t index) override;
  uint32_t ReadItemData(uint32_t index, uint32_t offset, uint32_t count, void* buffer) override;
  uint32_t ReadItemTaggedData(uint32_t index, uint32_t offset, uint32_t count,
                              void* buffer) override;
  uint32_t GetItemCount() override { return m_total; }
  // The walk goes on from one member's items into the next one's.
  bool GetFirstItem(uint32_t& index) override;
  bool GetNextItem(uint32_t index, uint32_t& next) override;
  int32_t FindItemById(uint32_t id) override;

 private:
  // The member of a composite index, and the index within it.
  IMultimediaData& Locate(uint32_t index, uint32_t& local);

  uint32_t m_total = 0;
  std::vector<uint32_t> m_counts;
  std::vector<sgutil::TMngPointer<IMultimediaData>> m_members;
};

// Lookups give the results of every member, their item indexes shifted to
// the composite numbering. There is no access in sorted order.
class CCompositeMultimediaDictionary : public IMultimediaDictionary {
 public:
  // offset: the composite index of the member's first item. An empty
  // dictionary only moves the offset on.
  void AddMember(const sgutil::TMngPointer<IMultimediaDictionary>& member, uint32_t offset);

  uint16_t GetLanguage() override;
  uint32_t Lookup(const std::u16string& word,
                  std::vector<std::pair<uint32_t, uint32_t>>& results) override;
  uint32_t GetWordCount() override { return 0; }
  bool GetWord(uint32_t, std::u16string&) override { return false; }
  uint32_t FindWord(const std::u16string&) override { return 0; }

 private:
  std::vector<std::pair<sgutil::TMngPointer<IMultimediaDictionary>, uint32_t>> m_members;
};

// The entries of an id from every member, their item indexes shifted; ids
// are walked member after member.
class CCompositeMultimediaIndex : public IMultimediaIndex {
 public:
  void AddMember(const sgutil::TMngPointer<IMultimediaIndex>& member, uint32_t offset);

  uint16_t GetLanguage() override;
  uint32_t GetEntries(uint32_t id, std::vector<CMultimediaIndexEntry>& entries) override;
  uint32_t GetRecordCount() override;
  bool GetFirstId(uint32_t& id) override;
  // The record after the id's in its member, else the first record of the
  // members after it. The walk remembers the member it is in, so that an
  // id that several members hold goes on where the walk stands; an id of
  // another member is looked up in the members in order.
  bool GetNextId(uint32_t id, uint32_t& next) override;

 private:
  // The first record of the members from the given one on.
  bool FirstIdFrom(std::size_t member, uint32_t& id);
  bool Holds(std::size_t member, uint32_t id);

  std::vector<std::pair<sgutil::TMngPointer<IMultimediaIndex>, uint32_t>> m_members;
  std::mutex m_lock;
  std::size_t m_walkMember = 0;
};

}  // namespace ure
