/*
 * Implements the style record and the value class that holds it through a shared pointer.
 * Constructing from a record pointer shares that record, while copying duplicates it and
 * assignment writes into the existing one. Changes therefore reach other holders only where the
 * pointer itself was shared.
 */
#include "fenkbase/styles/documentstyle.h"

namespace fenk {

// The array starts zeroed, so only the defaults other than 0 are set, directly and without marking
// the record modified.
CDocumentStyleData::CDocumentStyleData() {
  m_values[static_cast<std::size_t>(EStyleValue::Value38)] = 75;
  m_values[static_cast<std::size_t>(EStyleValue::Value02)] = 120;
  m_values[static_cast<std::size_t>(EStyleValue::Value64)] = 60;
  m_values[static_cast<std::size_t>(EStyleValue::Value72)] = 60;
  m_values[static_cast<std::size_t>(EStyleValue::Value50)] = 1;
  m_values[static_cast<std::size_t>(EStyleValue::Value84)] = 1;
  m_values[static_cast<std::size_t>(EStyleValue::Value32)] = 2;
  m_values[static_cast<std::size_t>(EStyleValue::Value30)] = 2;
}

void CDocumentStyleData::SetFontScriptMap(const sgutil::TMngPointer<CFontScriptMap>& map) {
  if (map == nullptr) {
    m_fontScriptMap.Release();
    m_hasFontScriptMap = false;
    return;
  }
  // Maps are compared by pointer here, so a different object with equal content still replaces the
  // current map and marks the record.
  if (map.Get() != m_fontScriptMap.Get()) {
    m_fontScriptMap = map;
    m_modified = true;
  }
  m_hasFontScriptMap = true;
}

bool CDocumentStyleData::operator==(const CDocumentStyleData& other) const {
  // The pointer test settles a shared map and two missing ones; contents are compared only when
  // both maps exist, so neither null is dereferenced.
  const bool sameMaps = m_fontScriptMap.Get() == other.m_fontScriptMap.Get() ||
                        (m_fontScriptMap != nullptr && other.m_fontScriptMap != nullptr &&
                         *m_fontScriptMap == *other.m_fontScriptMap);
  return m_flag46 == other.m_flag46 && m_flag82 == other.m_flag82 &&
         m_hasColourAndFonts == other.m_hasColourAndFonts &&
         m_hasFontScriptMap == other.m_hasFontScriptMap && m_values == other.m_values &&
         m_colour == other.m_colour && sameMaps && m_extraValues == other.m_extraValues;
}

// The values go through the setters, and turning HasColourAndFonts on is a real change, so a style
// made here starts out modified. Justification values are stored without normalising.
CDocumentStyle::CDocumentStyle(const SDocumentStyleValues& values, const sggui::CColor& colour,
                               const sgutil::TMngPointer<CFontScriptMap>& fontScriptMap)
    : m_data(new CDocumentStyleData()) {
  CDocumentStyleData& data = *m_data;
  data.SetStyleNumber(values.styleNumber);
  data.Set(EStyleValue::Value02, values.value02);
  data.Set(EStyleValue::Value38, values.value38);
  data.Set(EStyleValue::Value64, values.value64);
  data.Set(EStyleValue::Value34, values.value34);
  data.Set(EStyleValue::Value36, values.value36);
  data.Set(EStyleValue::Value28, values.value28);
  data.Set(EStyleValue::Value16, values.value16);
  data.Set(EStyleValue::Value24, values.value24);
  data.Set(EStyleValue::Value22, values.value22);
  data.Set(EStyleValue::Value20, values.value20);
  data.Set(EStyleValue::Value30, values.value30);
  data.Set(EStyleValue::Value32, values.value32);
  data.SetColour(colour);
  data.SetHasColourAndFonts(true);
  data.SetFontScriptMap(fontScriptMap);
}

CDocumentStyle::CDocumentStyle(const sgutil::TMngPointer<CDocumentStyleData>& data)
    : m_data(data) {}

// Reads the other's record, so a moved-from style must not be copied. The modified flag is copied
// too.
CDocumentStyle::CDocumentStyle(const CDocumentStyle& other)
    : m_data(new CDocumentStyleData(*other.m_data)) {}

CDocumentStyle& CDocumentStyle::operator=(const CDocumentStyle& other) {
  // Also covers two moved-from styles, whose pointers are both null.
  if (m_data.Get() == other.m_data.Get()) return *this;
  // A moved-from style has no record left to share its values through.
  if (m_data == nullptr) {
    m_data.Reset(new CDocumentStyleData(*other.m_data));
  } else {
    *m_data = *other.m_data;
  }
  return *this;
}

}  // namespace fenk
