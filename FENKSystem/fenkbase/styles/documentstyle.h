#pragma once
// A paragraph style of a FENK document: CDocumentStyleData, the record of
// its values, and CDocumentStyle, a small value that shares one record.
//
// The record's values are named after the byte offset of their 16-bit field
// in the 110-byte style record of the editor styles area (11) and the
// composition styles area (16); docs/formats/fenk-document.md gives that
// record. The browser, printing, export and the style adjusters give the
// values their meaning; the record only carries them. Beside them it holds
// the style number, a colour and a font-to-script map (from the editor
// style extension area 13), four extra values no area stores, and flags:
// IsModified, set by every real change made through a setter and cleared
// only by ClearModified.
//
// A record is used by one thread at a time.

#include <array>
#include <cstddef>
#include <cstdint>

#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/internal/markedchange.h"
#include "sggui/color.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

// The value members, in the record's member order. Value32 and Value30 are
// the two justification values, an enumeration of 1 to 4.
enum class EStyleValue : uint8_t {
  Value80,
  Value38,
  Value40,
  Value02,
  Value04,
  Value44,
  Value64,
  Value72,
  Value54,
  Value26,
  Value58,
  Value34,
  Value68,
  Value06,
  Value74,
  Value18,
  Value12,
  Value14,
  Value08,
  Value16,
  Value10,
  Value28,
  Value66,
  Value36,
  Value70,
  Value42,
  Value24,
  Value22,
  Value20,
  Value52,
  Value50,
  Value84,
  Value48,
  Value32,
  Value30,
};
inline constexpr std::size_t kStyleValueCount = 35;

// A stored justification value: 1, 3 and 4 stand as they are, anything else
// is 2.
constexpr int32_t NormalizeJustification(int32_t value) {
  return value == 1 || value == 3 || value == 4 ? value : 2;
}

class CDocumentStyleData {
 public:
  static constexpr int32_t kNoStyleNumber = -1;
  static constexpr std::size_t kExtraValueCount = 4;

  // Every value at its default: 120 for Value02, 75 for Value38, 60 for
  // Value64 and Value72, 1 for Value50 and Value84, 2 for both
  // justification values, 0 for the rest; no style number, black, no map,
  // extra values 0, 1, 0, 0; no flag set.
  CDocumentStyleData();
  // Copies every member, the map shared.
  CDocumentStyleData(const CDocumentStyleData&) = default;
  CDocumentStyleData& operator=(const CDocumentStyleData&) = default;
  virtual ~CDocumentStyleData() = default;

  bool IsModified() const { return m_modified; }
  void ClearModified() { m_modified = false; }

  int32_t GetStyleNumber() const { return m_styleNumber; }
  void SetStyleNumber(int32_t number) { Change(m_styleNumber, number); }

  int32_t Get(EStyleValue value) const { return m_values[static_cast<std::size_t>(value)]; }
  // Stores the value as given (justification values too).
  void Set(EStyleValue value, int32_t number) {
    Change(m_values[static_cast<std::size_t>(value)], number);
  }

  bool GetFlag46() const { return m_flag46; }
  void SetFlag46(bool flag) { Change(m_flag46, flag); }
  bool GetFlag82() const { return m_flag82; }
  void SetFlag82(bool flag) { Change(m_flag82, flag); }
  bool HasColourAndFonts() const { return m_hasColourAndFonts; }
  void SetHasColourAndFonts(bool flag) { Change(m_hasColourAndFonts, flag); }

  const sggui::CColor& GetColour() const { return m_colour; }
  void SetColour(const sggui::CColor& colour) { Change(m_colour, colour); }

  // index 1 to 4.
  int32_t GetExtraValue(std::size_t index) const { return m_extraValues.at(index - 1); }
  void SetExtraValue(std::size_t index, int32_t value) {
    Change(m_extraValues.at(index - 1), value);
  }

  bool HasFontScriptMap() const { return m_hasFontScriptMap; }
  const sgutil::TMngPointer<CFontScriptMap>& GetFontScriptMap() const { return m_fontScriptMap; }
  // A map other than the current one is stored (marking the record) and the
  // map flag set; an empty pointer drops the map and clears the flag
  // without marking the record.
  void SetFontScriptMap(const sgutil::TMngPointer<CFontScriptMap>& map);

  // Equal flags (but IsModified), values (but the style number), colours,
  // maps (by content) and extra values.
  bool operator==(const CDocumentStyleData& other) const;

 private:
  template <class T>
  void Change(T& member, const T& value) {
    internal::ChangeMarking(member, value, m_modified);
  }

  bool m_modified = false;
  bool m_flag46 = false;
  bool m_flag82 = false;
  bool m_hasColourAndFonts = false;
  bool m_hasFontScriptMap = false;
  int32_t m_styleNumber = kNoStyleNumber;
  std::array<int32_t, kStyleValueCount> m_values{};
  sggui::CColor m_colour;
  sgutil::TMngPointer<CFontScriptMap> m_fontScriptMap;
  std::array<int32_t, kExtraValueCount> m_extraValues{0, 1, 0, 0};
};

// The values a style is made from in the one constructor that takes
// values: the style number and the values the browser sets, in this order.
struct SDocumentStyleValues {
  int32_t styleNumber = CDocumentStyleData::kNoStyleNumber;
  int32_t value02 = 120;
  int32_t value38 = 75;
  int32_t value64 = 60;
  int32_t value34 = 0;
  int32_t value36 = 0;
  int32_t value28 = 0;
  int32_t value16 = 0;
  int32_t value24 = 0;
  int32_t value22 = 0;
  int32_t value20 = 0;
  int32_t value30 = 2;
  int32_t value32 = 2;
};

class CDocumentStyle {
 public:
  // A new record with the values, the colour and the map, and
  // HasColourAndFonts set.
  CDocumentStyle(const SDocumentStyleValues& values, const sggui::CColor& colour,
                 const sgutil::TMngPointer<CFontScriptMap>& fontScriptMap);
  // Shares the record.
  explicit CDocumentStyle(const sgutil::TMngPointer<CDocumentStyleData>& data);
  // A copy has a record of its own holding the other's values.
  CDocumentStyle(const CDocumentStyle& other);
  // A moved style keeps its record shared, with every other holder.
  CDocumentStyle(CDocumentStyle&& other) noexcept = default;
  // Copies the other's values into this style's record, which every holder
  // of that record sees; nothing when both share one record.
  CDocumentStyle& operator=(const CDocumentStyle& other);
  virtual ~CDocumentStyle() = default;

  const sgutil::TMngPointer<CDocumentStyleData>& GetData() const { return m_data; }
  CDocumentStyleData& GetStyleData() const { return *m_data; }

  bool operator==(const CDocumentStyle& other) const { return *m_data == *other.m_data; }

 private:
  sgutil::TMngPointer<CDocumentStyleData> m_data;
};

}  // namespace fenk
