#pragma once
// The content blocks that multimedia items carry beside their media: a
// two-byte header, an entry count and tagged entries, of which the one with
// tag 0 holds a list of titled items, each ending in a link target. Which of
// the three item layouts a block holds is known from the item's content
// type. Blocks come from library files: every count and length in them is
// untrusted, so reading stops at the end of the bytes there and an item cut
// short is dropped.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/memstream.h"

namespace ure {

// Where an item points: kind 0 a number, 1 a text, 2 a place given by four
// numbers, 3 Bible citations; other kinds carry nothing. Fields the kind
// does not carry stay 0 or empty.
struct CContentLinkTarget {
  uint8_t kind = 0;
  fenk::CFENKString text;
  // The kind-0 number, or the kind-2 16-bit number.
  uint32_t number = 0;
  // The kind-2 32-bit number and its two bytes.
  uint32_t number32 = 0;
  uint8_t byte1 = 0;
  uint8_t byte2 = 0;
  std::vector<fenk::CBibleCitation> citations;
};

struct CMultipleLinkItem {
  fenk::CFENKString title;
  fenk::CFENKString label;
  uint8_t flag = 0;
  std::vector<uint16_t> numbers;
  CContentLinkTarget target;
};

// Times are in units of 100 nanoseconds.
struct CTimedItem {
  fenk::CFENKString title;
  fenk::CFENKString label;
  int64_t startTime = 0;
  int64_t secondTime = 0;
  CContentLinkTarget target;
};

struct CExtendedTimedItem {
  fenk::CFENKString title;
  fenk::CFENKString label;
  uint8_t flag = 0;
  int64_t startTime = 0;
  int64_t secondTime = 0;
  uint32_t values[4] = {0, 0, 0, 0};
  CContentLinkTarget target;
};

// A list of items over its own copy of a data entry's content: a 32-bit
// item count and the items, all read when the list is built.
template <class Item>
class TContentItemList : public sgutil::TMemStream<char> {
 public:
  TContentItemList(const void* bytes, uint32_t length);

  uint32_t GetCount() const { return static_cast<uint32_t>(m_items.size()); }
  // Throws std::out_of_range "invalid vector<T> subscript" at or past the
  // count.
  Item GetItem(uint32_t index) const;

 private:
  std::vector<Item> m_items;
};

class CMultipleLinkItemList : public TContentItemList<CMultipleLinkItem> {
 public:
  using TContentItemList::TContentItemList;
};

class CTimedItemList : public TContentItemList<CTimedItem> {
 public:
  using TContentItemList::TContentItemList;
};

class CExtendedTimedItemList : public TContentItemList<CExtendedTimedItem> {
 public:
  using TContentItemList::TContentItemList;
};

// A record of a styled-text-field list: three texts, a number and a link
// target.
struct CStyledTextFields {
  fenk::CFENKString firstText;
  fenk::CFENKString secondText;
  uint32_t number = 0;
  fenk::CFENKString thirdText;
  CContentLinkTarget target;
};

// A styled-text-field list over its own copy of the bytes: a 32-bit record
// count and the records, all read when the reader is built. A count or a
// record that the bytes do not hold throws sgutil::CFormatException
// "The styled text fields are damaged." rather than hand out a partial list.
class CStyledTextFieldsReader : public sgutil::TMemStream<char> {
 public:
  CStyledTextFieldsReader(const void* bytes, uint32_t length);

  uint32_t GetCount() const { return static_cast<uint32_t>(m_records.size()); }
  // Throws std::out_of_range "invalid vector<T> subscript" at or past the
  // count.
  void GetAt(CStyledTextFields& record, uint32_t index) const;

 private:
  std::vector<CStyledTextFields> m_records;
};

// A content block over its own copy of the bytes.
class CTaggedDataReader : public sgutil::TMemStream<char> {
 public:
  CTaggedDataReader(const void* bytes, uint32_t length);

  uint8_t GetEntryCount() const { return m_entryCount; }
  // Walks at most the entry count of entries for the one with tag 0 and
  // remembers where its length stands; false without one.
  bool FindDataEntry();

  // A new list over the data entry's content, or null without a data entry.
  sgutil::TMngPointer<CMultipleLinkItemList> GetMultipleLinkItems();
  sgutil::TMngPointer<CTimedItemList> GetTimedItems();
  sgutil::TMngPointer<CExtendedTimedItemList> GetExtendedTimedItems();
  // A styled-text-field list over the data entry's content, or null
  // without a data entry. The entry's length is bounded by the bytes there.
  void ReadNestedReader(sgutil::TMngPointer<CStyledTextFieldsReader>& reader);

 private:
  // The data entry's content, cut at the end of the block.
  bool ReadDataEntry(std::vector<char>& content);

  uint8_t m_entryCount = 0;
  uint32_t m_firstEntry = 0;
  uint32_t m_dataEntry = 0;
};

extern template class TContentItemList<CMultipleLinkItem>;
extern template class TContentItemList<CTimedItem>;
extern template class TContentItemList<CExtendedTimedItem>;

}  // namespace ure
