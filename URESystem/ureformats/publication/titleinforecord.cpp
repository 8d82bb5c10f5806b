/*
 * Parses a run of tagged values into a record and answers queries on the result.
 * ReadTitleInfoRecord resets the record, takes the leading number and hands the stream to
 * CTitleInfoRecordReader, whose loop reads a tag and then the value whose length follows from the
 * tag's range. Plain values go straight into the record's lists and fields, while those of a group
 * gather in the reader until the group closes. The getters translate a tag or number to an array
 * slot with the same helpers that the reader uses to store, so both sides must change together.
 */
#include "ureformats/publication/titleinforecord.h"

#include <algorithm>

#include "sgutil/core/exception.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kTitleInfoSource = u"titleinforecord";

// The numbered values' tags, by number 1 to 11.
constexpr uint8_t kNumberedValueTags[11] = {83, 84, 85, 78, 79, 77, 76, 75, 74, 80, 81};

// Where tag 74 to 81 or 83 to 85 keeps its value.
size_t NumberedValueSlot(uint32_t tag) { return tag <= 81 ? tag - 74 : tag - 83 + 8; }

// The slot of pair list 37, 38, 70 to 73 or 82; -1 for another tag.
int PairListSlot(uint32_t tag) {
  // Slots follow the order of m_pairLists: 37 and 38 take 0 and 1, 70 to 73 take 2 to 5, and 82
  // takes 6.
  switch (tag) {
    case 37:
      return 0;
    case 38:
      return 1;
    case 70:
    case 71:
    case 72:
    case 73:
      return static_cast<int>(tag) - 68;
    case 82:
      return 6;
    default:
      return -1;
  }
}

// The width of a tag 3 that follows the tag: that of the value it
// qualifies; 0 when it qualifies none.
uint32_t AttributeWidth(uint32_t tag) {
  // These widths match the value widths that Value reads for the same tags. A wrong width would
  // leave the stream in the middle of a value and misread every later tag.
  if (tag == 37 || tag == 38) return 1;
  if ((tag >= 70 && tag <= 73) || tag == 82) return 2;
  if (tag == 131) return 4;
  return 0;
}

[[noreturn]] void ThrowCut(const char16_t* what) {
  throw sgutil::CFormatException(
      std::u16string(u"The title information record is cut short ") + what + u".", kTitleInfoSource,
      __LINE__);
}

[[noreturn]] void ThrowNoLast(uint32_t tag) {
  throw sgutil::CFormatException(u"Tag " + Decimal(tag) +
                                     u" of the title information record refers to the last "
                                     u"element of an empty list.",
                                 kTitleInfoSource, __LINE__);
}

[[noreturn]] void ThrowNoList(uint32_t tag) {
  throw sgutil::CLogicException(
      u"No list of the title information record is filled by tag " + Decimal(tag) + u".",
      kTitleInfoSource, __LINE__);
}

}  // namespace

void CTitleInfoRecord::Reset() {
  for (auto& s : m_infoStrings) s.clear();
  for (auto& list : m_stringLists) list.clear();
  m_numbers66.clear();
  m_numbers67.clear();
  for (auto& list : m_pairLists) list.clear();
  m_bytes39.clear();
  m_bytes164.clear();
  m_language = 0xFFFF;
  m_flags = 1;
  m_titleMode = 0;
  m_groups.clear();
  m_hasNumber68 = false;
  m_number68 = 0;
  m_items.clear();
  m_numberedValues.fill(0xFFFF);
}

fenk::CFENKString CTitleInfoRecord::GetInfoString(uint32_t index) const {
  return index < m_infoStrings.size() ? m_infoStrings[index] : fenk::CFENKString();
}

fenk::CFENKString CTitleInfoRecord::GetDisplayTitle() const {
  if (!m_infoStrings[2].empty()) return m_infoStrings[2];
  if (!m_infoStrings[1].empty()) return m_infoStrings[1];
  return m_infoStrings[0];
}

const std::vector<fenk::CFENKString>& CTitleInfoRecord::GetStringList(uint32_t tag) const {
  // The range check must come first, because the subtraction is unsigned and the array access is
  // unchecked.
  if (tag < 201 || tag > 205) ThrowNoList(tag);
  return m_stringLists[tag - 201];
}

const std::vector<uint32_t>& CTitleInfoRecord::GetNumberList(uint32_t tag) const {
  if (tag == 66) return m_numbers66;
  if (tag == 67) return m_numbers67;
  ThrowNoList(tag);
}

const std::vector<CTitleInfoRecord::SPair>& CTitleInfoRecord::GetPairList(uint32_t tag) const {
  const int slot = PairListSlot(tag);
  if (slot < 0) ThrowNoList(tag);
  return m_pairLists[slot];
}

const std::vector<uint32_t>& CTitleInfoRecord::GetByteList(uint32_t tag) const {
  if (tag == 39) return m_bytes39;
  if (tag == 164) return m_bytes164;
  ThrowNoList(tag);
}

uint32_t CTitleInfoRecord::GetLastNumber66() const {
  return m_numbers66.empty() ? 0 : m_numbers66.back();
}

fenk::CFENKString CTitleInfoRecord::GetFirstString202() const {
  return m_stringLists[1].empty() ? fenk::CFENKString() : m_stringLists[1].front();
}

bool CTitleInfoRecord::GetLanguage(uint16_t& language) const {
  if (m_language == 0xFFFF) return false;
  language = m_language;
  return true;
}

bool CTitleInfoRecord::GetNumber68(uint32_t& value) const {
  value = m_number68;
  return m_hasNumber68;
}

bool CTitleInfoRecord::GetNumberedValue(uint32_t number, int32_t& value, bool& flag) const {
  if (number < 1 || number > 11) {
    value = -1;
    return false;
  }
  // The number is first mapped to its tag and then to the tag's slot: number 4 is tag 78, which is
  // kept in slot 4, while number 1 is tag 83 in slot 8.
  const uint16_t stored = m_numberedValues[NumberedValueSlot(kNumberedValueTags[number - 1])];
  // The flag is taken before the test for an absent value, so absence, stored as 0xFFFF, also sets
  // it. A stored 0x8005 gives value 5 with the flag set.
  flag = (stored & 0x8000) != 0;
  if (stored == 0xFFFF) {
    value = -1;
    return false;
  }
  value = stored & 0x7FFF;
  return true;
}

// Reads one record into a reset record; keeps the working state of the open
// group and item.
class CTitleInfoRecordReader {
 public:
  CTitleInfoRecordReader(sgutil::TIRStream<char>& stream, CTitleInfoRecord& record)
      : m_stream(stream), m_record(record) {}

  // Runs until a tag 0 arrives with neither a group nor an item open. The tag starts at 0 in each
  // pass, so at the end of the stream the loop closes at most two levels and then returns.
  void Read() {
    uint32_t previous = 0;
    for (;;) {
      // The end of the stream reads as tag 0, which closes what is open and
      // then the record.
      uint8_t tag = 0;
      ReadU8(m_stream, tag);
      if (tag == 0) {
        // One tag 0 closes one level, the group before the item. With both open, the record needs
        // three of them to end: for the group, the item and the record itself.
        if (m_groupOpen) {
          CloseGroup();
        } else if (m_itemOpen) {
          m_itemOpen = false;
        } else {
          return;
        }
      } else if (tag == 3) {
        Attribute(previous);
      } else {
        Value(tag);
      }
      // Kept for a following tag 3, which has no meaning alone. A second tag 3 in a row finds 3
      // here, gets width 0 and is passed over without reading a value.
      previous = tag;
    }
  }

 private:
  // Takes at most 4 bytes, the size of the buffer. Bytes not read stay 0, so one formula serves
  // the widths 1, 2 and 4: the two bytes 34 12 (hexadecimal) give 0x1234.
  uint32_t ReadUnsigned(uint32_t bytes) {
    uint8_t b[4] = {};
    if (!ReadExactly(m_stream, b, bytes)) ThrowCut(u"inside a value");
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  }

  // The bytes of a counted value.
  std::string ReadCounted() {
    const uint32_t count = ReadUnsigned(2);
    std::string bytes(count, '\0');
    if (!ReadExactly(m_stream, bytes.data(), count)) ThrowCut(u"inside a counted value");
    return bytes;
  }

  // A counted value as FENK codes; an odd last byte is dropped.
  fenk::CFENKString ReadString() {
    const std::string bytes = ReadCounted();
    fenk::CFENKString codes(bytes.size() / 2, u'\0');
    // Both bytes go through uint8_t because char may be signed; without that, a low byte of 0x80
    // or more would be sign-extended and overwrite the high byte.
    for (size_t i = 0; i < codes.size(); ++i) {
      codes[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                       static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return codes;
  }

  // The attribute belongs to the pair that the previous tag has just appended, so it is written to
  // the last element of that tag's list. Pairs of tag 131 are still in the pending group, not in
  // the record.
  void Attribute(uint32_t previous) {
    const uint32_t width = AttributeWidth(previous);
    if (width == 0) return;
    const uint32_t attribute = ReadUnsigned(width);
    std::vector<CTitleInfoRecord::SPair>& pairs =
        previous == 131 ? m_group.pairs : m_record.m_pairLists[PairListSlot(previous)];
    if (pairs.empty()) ThrowNoLast(3);
    pairs.back().attribute = attribute;
  }

  // Tags below 33 have no value, those below 66 have one byte, below 131 two and below 164 four;
  // from 164 on a 16-bit count precedes the bytes. The value is read before the tag is examined,
  // so an unknown tag is still stepped over and the next read begins at a tag.
  void Value(uint32_t tag) {
    if (tag < 33) {
      // Each tag 1 appends a new item, even when one is still open; the later strings then go to
      // the new one. A tag 2 only marks the group as open and keeps what has already gathered.
      if (tag == 1) {
        m_record.m_items.emplace_back();
        m_itemOpen = true;
      } else if (tag == 2) {
        m_groupOpen = true;
      }
      return;
    }
    if (tag < 66) {
      const uint8_t value = static_cast<uint8_t>(ReadUnsigned(1));
      if (tag == 33) m_record.m_flags = value;
      if (tag == 34) m_record.m_titleMode = value;
      if (tag == 36) m_group.byte = value;
      if (tag == 37 || tag == 38) m_record.m_pairLists[PairListSlot(tag)].push_back({value, 0});
      if (tag == 39) m_record.m_bytes39.push_back(value);
      return;
    }
    if (tag < 131) {
      const uint16_t value = static_cast<uint16_t>(ReadUnsigned(2));
      if (tag == 66) m_record.m_numbers66.push_back(value);
      if (tag == 67) m_record.m_numbers67.push_back(value);
      if (tag == 68) {
        m_record.m_number68 = value;
        m_record.m_hasNumber68 = true;
      }
      if (tag == 69) m_record.m_language = value;
      if ((tag >= 70 && tag <= 73) || tag == 82) {
        m_record.m_pairLists[PairListSlot(tag)].push_back({value, 0});
      }
      if ((tag >= 74 && tag <= 81) || (tag >= 83 && tag <= 85)) {
        m_record.m_numberedValues[NumberedValueSlot(tag)] = value;
      }
      return;
    }
    if (tag < 164) {
      const uint32_t value = ReadUnsigned(4);
      if (tag == 131) m_group.pairs.push_back({value, 0});
      return;
    }
    if (tag == 164) {
      for (const char byte : ReadCounted())
        m_record.m_bytes164.push_back(static_cast<uint8_t>(byte));
      return;
    }
    // The bytes are read and dropped, which moves the stream to the next tag.
    if (tag < 197 || tag > 218) {
      ReadCounted();
      return;
    }
    StringValue(tag, ReadString());
  }

  // Expects a tag from 197 to 218. The order of the tests matters: 214 and 218 are info strings
  // and must be taken out before the final branch, whose search covers only the tags in
  // kGroupStringTags.
  void StringValue(uint32_t tag, fenk::CFENKString value) {
    if (tag <= 200) {
      m_record.m_infoStrings[tag - 197] = std::move(value);
    } else if (tag == 214) {
      m_record.m_infoStrings[4] = std::move(value);
    } else if (tag == 218) {
      m_record.m_infoStrings[5] = std::move(value);
    } else if (tag <= 204) {
      m_record.m_stringLists[tag - 201].push_back(std::move(value));
    } else if (tag == 205) {
      // Tag 205 serves two places: the open item if there is one, otherwise list 205 of the
      // record.
      if (m_itemOpen) {
        m_record.m_items.back().strings.push_back(std::move(value));
      } else {
        m_record.m_stringLists[4].push_back(std::move(value));
      }
    } else if (tag == 206) {
      // Asks whether an item exists, not whether one is open, so a tag 206 after the item's
      // closing tag 0 still sets the string of the last item.
      if (m_record.m_items.empty()) ThrowNoLast(tag);
      m_record.m_items.back().string = std::move(value);
    } else {
      // The slot is the tag's place in the array, not its distance from 207: tag 215 has slot 3
      // and tag 210 slot 6.
      const auto& tags = CTitleInfoRecord::kGroupStringTags;
      const size_t slot =
          static_cast<size_t>(std::find(tags.begin(), tags.end(), tag) - tags.begin());
      m_group.strings[slot].push_back(std::move(value));
    }
  }

  // A fresh group replaces the moved one, so that no byte, pair or string carries over into the
  // next.
  void CloseGroup() {
    m_record.m_groups.push_back(std::move(m_group));
    m_group = CTitleInfoRecord::SGroup();
    m_groupOpen = false;
  }

  sgutil::TIRStream<char>& m_stream;
  CTitleInfoRecord& m_record;
  // Values of the group tags gather here, also while no group is open, and
  // go to the next group that closes.
  CTitleInfoRecord::SGroup m_group;
  bool m_groupOpen = false;
  bool m_itemOpen = false;
};

uint16_t ReadTitleInfoRecord(sgutil::TIRStream<char>& stream, CTitleInfoRecord& record) {
  record.Reset();
  uint16_t leading = 0;
  if (!ReadU16(stream, leading)) ThrowCut(u"before its first tag");
  CTitleInfoRecordReader(stream, record).Read();
  return leading;
}

}  // namespace ure
