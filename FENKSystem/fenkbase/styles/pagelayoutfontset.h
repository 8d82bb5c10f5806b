#pragma once
// CPageLayoutFontSet: the typefaces of one composition style of a page
// layout (fenkbase/styles/pagelayoutstyleinfo.h): a name with its flag, one
// typeface name and flag per font attribute 0 to 3, and per FENK script 0
// to 43 four typeface values (-1: none). A script's values live in a slot
// that it receives when it first gets a value and keeps for the life of the
// font set; slots therefore follow the order in which scripts got values.
//
// Every real change marks the font set modified until ClearModified. An
// attribute above 3 throws CPageLayoutFontSetOutOfRangeValueException and
// changes nothing. A plain value, copied whole; used by one thread at a
// time.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/internal/markedchange.h"
#include "sgutil/core/exception.h"

namespace fenk {

// "Font attribute value is not valid."
SG_DECLARE_EXCEPTION(CPageLayoutFontSetOutOfRangeValueException, sgutil::CLogicException);

class CPageLayoutFontSet {
 public:
  static constexpr uint32_t kScriptCount = 44;
  static constexpr uint32_t kAttributeCount = 4;
  static constexpr uint8_t kNoSlot = 0xFF;
  static constexpr int32_t kNoTypeface = -1;

  CPageLayoutFontSet() { m_scriptSlots.fill(kNoSlot); }

  bool IsModified() const { return m_modified; }
  void ClearModified() { m_modified = false; }

  // The number of the composition style the font set belongs to; -1 at
  // first.
  int32_t GetId() const { return m_id; }
  void SetId(int32_t id) { Change(m_id, id); }
  const std::u16string& GetName() const { return m_name; }
  void SetName(const std::u16string& name) { Change(m_name, name); }
  bool GetNameFlag() const { return m_nameFlag; }
  void SetNameFlag(bool flag) { Change(m_nameFlag, flag); }

  std::u16string GetTypefaceName(uint32_t attribute) const;
  void SetTypefaceName(uint32_t attribute, const std::u16string& name);
  bool GetTypefaceFlag(uint32_t attribute) const;
  // Setting a flag also sets the name flag.
  void SetTypefaceFlag(uint32_t attribute, bool flag);

  // The script's slot, kNoSlot for none and for any script above 43.
  uint8_t GetScriptSlot(uint32_t script) const;
  // The value for the script and attribute; -1 for an attribute above 3 or
  // a script without a value.
  int32_t GetTypeface(uint32_t script, uint32_t attribute) const;
  // Whether the script has a value other than -1.
  bool HasTypefaces(uint32_t script) const;
  // Stores the value, giving the script a slot first when it has none
  // (which alone marks the font set). With setFlag a changed value also
  // sets the attribute's typeface flag. A script above 43 gets no slot: its
  // value is lost, though a value other than -1 still marks the font set
  // and sets the flags.
  void SetTypeface(uint32_t script, uint32_t attribute, int32_t value, bool setFlag);

  // Equal name flags, names, typeface flags and names, and for every script
  // the same values; the id, the modified flag and the slot numbering do
  // not count.
  bool operator==(const CPageLayoutFontSet& other) const;

 private:
  template <class T>
  void Change(T& member, const T& value) {
    internal::ChangeMarking(member, value, m_modified);
  }

  bool m_modified = false;
  bool m_nameFlag = false;
  int32_t m_id = -1;
  std::array<uint8_t, kScriptCount> m_scriptSlots;
  uint8_t m_nextSlot = 0;
  std::u16string m_name;
  std::bitset<kAttributeCount> m_typefaceFlags;
  std::array<std::u16string, kAttributeCount> m_typefaceNames;
  // Entry slot × 4 + attribute.
  std::vector<int32_t> m_typefaces;
};

}  // namespace fenk
