#pragma once
// CTitleInfoRecord: the catalogue record of a publication or volume set, kept
// in publication files, volume-set files and the library information file as
// a run of tagged values (layout in docs/formats/titleinforecord.md). The
// tag's range says how long its value is, so readers skip the tags they do
// not know. ReadTitleInfoRecord fills a record from a stream.
//
// The record is a value type: it is copied and assigned whole. Strings are
// FENK codes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/streams/istream.h"

namespace ure {

class CTitleInfoRecord {
 public:
  // A value with its attribute (0 unless a tag 3 gave one).
  struct SPair {
    uint32_t value = 0;
    uint32_t attribute = 0;
    bool operator==(const SPair&) const = default;
  };

  // The string lists of a group, in this order of their tags.
  static constexpr std::array<uint8_t, 10> kGroupStringTags = {207, 208, 209, 215, 216,
                                                               217, 210, 211, 212, 213};

  struct SGroup {
    uint8_t byte = 0;
    std::vector<SPair> pairs;
    std::array<std::vector<fenk::CFENKString>, 10> strings;
  };

  struct SItem {
    fenk::CFENKString string;
    std::vector<fenk::CFENKString> strings;
  };

  // Empty strings and lists, language undefined (0xFFFF), flags 1, title
  // mode 0, no number 68, every numbered value absent.
  CTitleInfoRecord() { Reset(); }

  void Reset();

  // Info strings 0 to 5 (tags 197 to 200, 214 and 218); index above 5 is
  // empty.
  fenk::CFENKString GetInfoString(uint32_t index) const;
  // Info string 2, else 1, else 0: the first of them that is not empty.
  fenk::CFENKString GetDisplayTitle() const;

  // The lists by the tag that fills them: string lists 201 to 205, number
  // lists 66 and 67, pair lists 37, 38, 70 to 73 and 82, byte lists 39 and
  // 164. Another tag throws sgutil::CLogicException.
  const std::vector<fenk::CFENKString>& GetStringList(uint32_t tag) const;
  const std::vector<uint32_t>& GetNumberList(uint32_t tag) const;
  const std::vector<SPair>& GetPairList(uint32_t tag) const;
  const std::vector<uint32_t>& GetByteList(uint32_t tag) const;
  const std::vector<SGroup>& GetGroups() const { return m_groups; }
  const std::vector<SItem>& GetItems() const { return m_items; }

  // The last value of number list 66; 0 when it is empty.
  uint32_t GetLastNumber66() const;
  // The first string of list 202; empty when the list is.
  fenk::CFENKString GetFirstString202() const;
  // False when the language is undefined (0xFFFF).
  bool GetLanguage(uint16_t& language) const;
  uint32_t GetFlags() const { return m_flags; }
  bool TestFlags(uint32_t mask) const { return (m_flags & mask) != 0; }
  // 1 selects a document's first text as its title.
  uint32_t GetTitleMode() const { return m_titleMode; }
  // Number 68 and whether a tag gave it.
  bool GetNumber68(uint32_t& value) const;
  bool HasStrings204() const { return !m_stringLists[3].empty(); }
  // Numbered value 1 to 11: the low 15 bits in value and bit 15 in flag,
  // true. An absent value gives -1, the flag set and false; a number
  // outside 1 to 11 gives -1 and false and leaves the flag.
  bool GetNumberedValue(uint32_t number, int32_t& value, bool& flag) const;

 private:
  friend class CTitleInfoRecordReader;

  std::array<fenk::CFENKString, 6> m_infoStrings;
  // Lists 201 to 205.
  std::array<std::vector<fenk::CFENKString>, 5> m_stringLists;
  std::vector<uint32_t> m_numbers66;
  std::vector<uint32_t> m_numbers67;
  // Lists 37, 38, 70, 71, 72, 73 and 82.
  std::array<std::vector<SPair>, 7> m_pairLists;
  std::vector<uint32_t> m_bytes39;
  std::vector<uint32_t> m_bytes164;
  uint16_t m_language;
  uint32_t m_flags;
  uint32_t m_titleMode;
  std::vector<SGroup> m_groups;
  bool m_hasNumber68;
  uint32_t m_number68;
  std::vector<SItem> m_items;
  // The values of tags 74 to 81 and 83 to 85 in that order; 0xFFFF absent.
  std::array<uint16_t, 11> m_numberedValues;
};

// Resets the record and reads it from the stream's position; returns the
// record's leading 16-bit value, which no reader interprets. The end of the
// stream ends the record as tags 0 would. A record cut short inside a
// value, and a tag that refers to a last element of an empty list, throw
// sgutil::CFormatException (the record then holds what was read). Errors
// of the stream propagate.
uint16_t ReadTitleInfoRecord(sgutil::TIRStream<char>& stream, CTitleInfoRecord& record);

}  // namespace ure
