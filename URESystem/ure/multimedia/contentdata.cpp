/*
 * Decodes the binary content blocks of multimedia items into lists of records. A CTaggedDataReader
 * copies the block, walks its entries to the one with tag 0 and passes that entry's bytes to a
 * list class, which copies them again and decodes all records in its constructor. The field
 * decoding is shared by CFieldReader, which works on the position of the stream it is given, so a
 * Seek on that stream also moves the reader. The item lists keep what they could read before the
 * bytes ran out, while the styled-text list throws instead.
 */
#include "ure/multimedia/contentdata.h"

#include <algorithm>
#include <stdexcept>

#include "sgutil/core/exception.h"
#include "sgutil/streams/littleendian.h"

namespace ure {

namespace {

constexpr char16_t kSource[] = u"contentdata.cpp";
constexpr char16_t kDamaged[] = u"The styled text fields are damaged.";

// Reads little-endian fields from a stream; every step says whether the
// bytes were there, so a count read from the data never runs past its end.
class CFieldReader {
 public:
  explicit CFieldReader(sgutil::TMemStream<char>& stream) : m_stream(stream) {}

  // Reads as many bytes as the type is wide, lowest first: 2C 01 as a 16-bit field gives 300. On
  // failure the value is left as it was, so callers set it to 0 beforehand where they go on
  // regardless.
  template <class Unsigned>
  bool Number(Unsigned& value) {
    unsigned char bytes[sizeof(Unsigned)];
    if (m_stream.Read(bytes, sizeof bytes) != sizeof bytes) return false;
    value = sgutil::LoadLittleEndian<Unsigned>(bytes);
    return true;
  }

  // The bits are read unsigned and then taken as two's complement, so eight FF bytes give -1.
  bool Signed64(int64_t& value) {
    uint64_t bits = 0;
    if (!Number(bits)) return false;
    value = static_cast<int64_t>(bits);
    return true;
  }

  uint32_t Remaining() const { return m_stream.GetLength() - m_stream.GetPosition(); }

  // A 16-bit count and that many 16-bit codes.
  bool String(fenk::CFENKString& text) {
    uint16_t count = 0;
    if (!Number(count)) return false;
    // Checked before the resize, so that a damaged count allocates nothing. It also guarantees the
    // bytes for the loop below, which is why the results of Number are ignored there. A count of 3
    // needs 6 more bytes.
    if (uint32_t{count} * 2 > Remaining()) return false;
    text.resize(count);
    for (char16_t& code : text) {
      uint16_t value = 0;
      Number(value);
      code = static_cast<char16_t>(value);
    }
    return true;
  }

  // The kind byte decides how many bytes follow, so the fields after a target can only be found by
  // decoding it fully.
  bool Target(CContentLinkTarget& target) {
    if (!Number(target.kind)) return false;
    switch (target.kind) {
      case 0:
        return Number(target.number);
      case 1:
        return String(target.text);
      case 2: {
        // The stored order is 32-bit number, byte, 16-bit number, byte, eight bytes in all. The
        // 16-bit number goes through a local because target.number is 32 bits wide and would take
        // in two bytes too many.
        uint16_t number16 = 0;
        if (!Number(target.number32) || !Number(target.byte1) || !Number(number16) ||
            !Number(target.byte2)) {
          return false;
        }
        target.number = number16;
        return true;
      }
      case 3: {
        uint32_t count = 0;
        if (!Number(count)) return false;
        // A citation takes five bytes. The product is formed in 64 bits because in 32 bits a count
        // of 858993460 would wrap round to 4 and pass the check, and the reserve would then ask
        // for that many citations.
        if (uint64_t{count} * 5 > Remaining()) return false;
        target.citations.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
          unsigned char c[5];
          m_stream.Read(c, sizeof c);
          target.citations.emplace_back(c[0], c[1], c[2], c[3], c[4]);
        }
        return true;
      }
      default:
        // An unknown kind counts as read with no bytes of its own, so decoding goes on right
        // behind the kind byte.
        return true;
    }
  }

  bool Item(CMultipleLinkItem& item) {
    uint16_t count = 0;
    if (!String(item.title) || !String(item.label) || !Number(item.flag) || !Number(count)) {
      return false;
    }
    if (uint32_t{count} * 2 > Remaining()) return false;
    item.numbers.resize(count);
    for (uint16_t& number : item.numbers) Number(number);
    return Target(item.target);
  }

  bool Item(CStyledTextFields& record) {
    // The operands of && run from left to right, which makes this chain the order of the fields in
    // the data; moving one changes what is read.
    return String(record.firstText) && String(record.secondText) && Number(record.number) &&
           String(record.thirdText) && Target(record.target);
  }

  bool Item(CTimedItem& item) {
    return String(item.title) && String(item.label) && Signed64(item.startTime) &&
           Signed64(item.secondTime) && Target(item.target);
  }

  bool Item(CExtendedTimedItem& item) {
    if (!String(item.title) || !String(item.label) || !Number(item.flag) ||
        !Signed64(item.startTime) || !Signed64(item.secondTime)) {
      return false;
    }
    for (uint32_t& value : item.values) {
      if (!Number(value)) return false;
    }
    return Target(item.target);
  }

 private:
  sgutil::TMemStream<char>& m_stream;
};

}  // namespace

template <class Item>
TContentItemList<Item>::TContentItemList(const void* bytes, uint32_t length) {
  // Writing leaves the position behind the copied bytes, so it has to go back to the start before
  // decoding.
  Write(bytes, length);
  SeekToBegin();
  CFieldReader reader(*this);
  uint32_t count = 0;
  if (!reader.Number(count)) return;
  // Each item takes bytes, so the count cannot outrun the data.
  for (uint32_t i = 0; i < count && reader.Remaining() > 0; ++i) {
    Item item;
    // An item cut short is not added, and nothing after it is tried, since the start of the next
    // item is unknown. With a count of 5 and bytes for two and a half items the list holds 2.
    if (!reader.Item(item)) break;
    m_items.push_back(std::move(item));
  }
}

template <class Item>
Item TContentItemList<Item>::GetItem(uint32_t index) const {
  if (index >= m_items.size()) throw std::out_of_range("invalid vector<T> subscript");
  return m_items[index];
}

// The member templates are defined only in this source file and the header declares these
// instances extern, so a list of a new item type needs its own line here.
template class TContentItemList<CMultipleLinkItem>;
template class TContentItemList<CTimedItem>;
template class TContentItemList<CExtendedTimedItem>;

CStyledTextFieldsReader::CStyledTextFieldsReader(const void* bytes, uint32_t length) {
  Write(bytes, length);
  SeekToBegin();
  CFieldReader reader(*this);
  uint32_t count = 0;
  // Unlike the item lists, which stay empty without a count, this reader refuses content shorter
  // than the four count bytes.
  if (!reader.Number(count)) throw sgutil::CFormatException(kDamaged, kSource, __LINE__);
  // Every record takes bytes, so a count past the data fails at the first
  // record the bytes do not hold.
  for (uint32_t i = 0; i < count; ++i) {
    CStyledTextFields record;
    if (!reader.Item(record)) throw sgutil::CFormatException(kDamaged, kSource, __LINE__);
    m_records.push_back(std::move(record));
  }
}

void CStyledTextFieldsReader::GetAt(CStyledTextFields& record, uint32_t index) const {
  if (index >= m_records.size()) throw std::out_of_range("invalid vector<T> subscript");
  record = m_records[index];
}

CTaggedDataReader::CTaggedDataReader(const void* bytes, uint32_t length) {
  Write(bytes, length);
  SeekToBegin();
  CFieldReader reader(*this);
  uint16_t header = 0;
  // The header is read only to get past it. A block of just these two bytes leaves the entry count
  // at 0, so no entry is looked for.
  reader.Number(header);
  reader.Number(m_entryCount);
  m_firstEntry = GetPosition();
}

// An entry is a tag byte, a 32-bit length and that many bytes. An entry at position 3 with tag 1
// and length 10 has its length at 4 and its content at 8, so the next tag stands at 18. The walk
// starts from the first entry on each call, whatever was read in between.
bool CTaggedDataReader::FindDataEntry() {
  Seek(static_cast<int32_t>(m_firstEntry), sgutil::kSeekFromBegin);
  CFieldReader reader(*this);
  for (uint32_t i = 0; i < m_entryCount; ++i) {
    uint8_t tag = 0;
    if (!reader.Number(tag)) return false;
    if (tag == 0) {
      // This is the position of the length field, not of the content. The length is not checked
      // here; ReadDataEntry does that.
      m_dataEntry = GetPosition();
      return true;
    }
    uint32_t length = 0;
    // A length past the end would put the next tag outside the block, so the search ends as if
    // there were no data entry.
    if (!reader.Number(length) || length > reader.Remaining()) return false;
    Seek(static_cast<int32_t>(length), sgutil::kSeekFromCurrent);
  }
  return false;
}

bool CTaggedDataReader::ReadDataEntry(std::vector<char>& content) {
  if (!FindDataEntry()) return false;
  Seek(static_cast<int32_t>(m_dataEntry), sgutil::kSeekFromBegin);
  CFieldReader reader(*this);
  uint32_t length = 0;
  reader.Number(length);
  // A length of 100 with 40 bytes left gives 40. If the length itself is cut off it stays 0 and
  // the content is empty, yet the entry still counts as found, so the caller gets an empty item
  // list and not null.
  content.resize(std::min(length, reader.Remaining()));
  Read(content.data(), static_cast<uint32_t>(content.size()));
  return true;
}

namespace {

template <class List>
sgutil::TMngPointer<List> MakeList(const std::vector<char>& content) {
  // The list's constructor writes the bytes into its own stream, so the caller's vector may go
  // once this returns.
  return sgutil::TMngPointer<List>(new List(content.data(), static_cast<uint32_t>(content.size())));
}

}  // namespace

sgutil::TMngPointer<CMultipleLinkItemList> CTaggedDataReader::GetMultipleLinkItems() {
  std::vector<char> content;
  if (!ReadDataEntry(content)) return {};
  return MakeList<CMultipleLinkItemList>(content);
}

sgutil::TMngPointer<CTimedItemList> CTaggedDataReader::GetTimedItems() {
  std::vector<char> content;
  if (!ReadDataEntry(content)) return {};
  return MakeList<CTimedItemList>(content);
}

sgutil::TMngPointer<CExtendedTimedItemList> CTaggedDataReader::GetExtendedTimedItems() {
  std::vector<char> content;
  if (!ReadDataEntry(content)) return {};
  return MakeList<CExtendedTimedItemList>(content);
}

void CTaggedDataReader::ReadNestedReader(sgutil::TMngPointer<CStyledTextFieldsReader>& reader) {
  // Cleared first, so the caller's old reader is gone both when there is no data entry and when
  // damaged content makes the new one throw.
  reader.Reset();
  std::vector<char> content;
  if (!ReadDataEntry(content)) return;
  reader = MakeList<CStyledTextFieldsReader>(content);
}

}  // namespace ure
