/*
 * Stores typed values in six maps and answers typed reads, converting in a few cases when the key
 * sits under another type. A put first erases the key from the other five maps and then assigns in
 * its own, which is what lets Keys list a key once and makes the lookup order inside a read
 * irrelevant. PutValue and GetValue are the variant-based entries and choose the typed method from
 * the EPreferenceType.
 */
#include "appframework/preferences/memorypreferencesstore.h"

#include <algorithm>

namespace appframework::internal {

namespace {

template <class Map>
void StoreEraseKey(Map& map, const std::u16string& key) {
  map.erase(key);
}

// Gives null for a missing key and, unlike operator[], never inserts one. The pointer leads into
// the map and is good until that entry is erased.
template <class Map>
const typename Map::mapped_type* StoreFindIn(const Map& map, const std::u16string& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

// The second argument must already be lower case, since only the first is folded: "TRUE" matches
// "true", while " true" fails on its length.
bool StoreEqualsIgnoringAsciiCase(const std::u16string& text, std::u16string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// Decimal digits and the minus sign are plain ASCII, so widening char by char is enough: -12
// becomes u"-12".
std::u16string StoreIntToText(int32_t value) {
  const std::string narrow = std::to_string(value);
  return std::u16string(narrow.begin(), narrow.end());
}

}  // namespace

// For " -12x" the blank is skipped, the minus noted, 12 collected and the x ends the loop, giving
// -12. A text such as "abc" gives 0.
int32_t PreferenceTextToInt(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  // Steps over one sign of either kind; a second one ends the digits at once, so "--5" gives 0.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  // Unsigned arithmetic makes overflow a defined wrap: "4294967297" ends as 1.
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = value * 10u + (text[i] - u'0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// Each set bit selects one map, and erasing an absent key does nothing. Put passes 255 & ~1 = 254,
// which selects every map but the texts; the bits 64 and 128 belong to no map.
void CMemoryPreferencesStore::RemoveWithFlags(const std::u16string& key, unsigned flags) {
  if (flags & kText) StoreEraseKey(m_texts, key);
  if (flags & kInteger) StoreEraseKey(m_integers, key);
  if (flags & kFloat) StoreEraseKey(m_floats, key);
  if (flags & kDouble) StoreEraseKey(m_doubles, key);
  if (flags & kByteArray) StoreEraseKey(m_byteArrays, key);
  if (flags & kBoolean) StoreEraseKey(m_booleans, key);
}

// The put's own map is left out of the erase because the assignment replaces an old value there.
void CMemoryPreferencesStore::Put(const std::u16string& key, const std::u16string& value) {
  RemoveWithFlags(key, kAll & ~kText);
  m_texts[key] = value;
}

// After Put("n", "x"), PutInt("n", 5) drops the text, so a later GetString gives "5" and not "x".
void CMemoryPreferencesStore::PutInt(const std::u16string& key, int32_t value) {
  RemoveWithFlags(key, kAll & ~kInteger);
  m_integers[key] = value;
}

void CMemoryPreferencesStore::PutFloat(const std::u16string& key, float value) {
  RemoveWithFlags(key, kAll & ~kFloat);
  m_floats[key] = value;
}

void CMemoryPreferencesStore::PutDouble(const std::u16string& key, double value) {
  RemoveWithFlags(key, kAll & ~kDouble);
  m_doubles[key] = value;
}

void CMemoryPreferencesStore::PutByteArray(const std::u16string& key,
                                           const std::vector<uint8_t>& value) {
  RemoveWithFlags(key, kAll & ~kByteArray);
  m_byteArrays[key] = value;
}

void CMemoryPreferencesStore::PutBoolean(const std::u16string& key, bool value) {
  RemoveWithFlags(key, kAll & ~kBoolean);
  m_booleans[key] = value;
}

// std::get throws std::bad_variant_access when the value holds another alternative, and it does so
// before the store is touched.
void CMemoryPreferencesStore::PutValue(const std::u16string& key, EPreferenceType type,
                                       const TPreferenceValue& value) {
  switch (type) {
    case EPreferenceType::Text:
      return Put(key, std::get<std::u16string>(value));
    case EPreferenceType::Boolean:
      return PutBoolean(key, std::get<bool>(value));
    case EPreferenceType::Int:
    // A long is not marked as such, so GetInt reads it back just as GetLong does.
    case EPreferenceType::Long:
      return PutInt(key, std::get<int32_t>(value));
    case EPreferenceType::Float:
      return PutFloat(key, std::get<float>(value));
    case EPreferenceType::Double:
      return PutDouble(key, std::get<double>(value));
    case EPreferenceType::ByteArray:
      return PutByteArray(key, std::get<std::vector<uint8_t>>(value));
  }
}

void CMemoryPreferencesStore::Remove(const std::u16string& key) { RemoveWithFlags(key, kAll); }

void CMemoryPreferencesStore::Clear() {
  m_texts.clear();
  m_integers.clear();
  m_floats.clear();
  m_doubles.clear();
  m_byteArrays.clear();
  m_booleans.clear();
}

// No test for duplicates is needed while the puts keep a key in one map. The result is not sorted
// as a whole: a text "z" comes before an integer "a".
std::vector<std::u16string> CMemoryPreferencesStore::Keys() const {
  std::vector<std::u16string> keys;
  for (const auto& entry : m_texts) keys.push_back(entry.first);
  for (const auto& entry : m_integers) keys.push_back(entry.first);
  for (const auto& entry : m_floats) keys.push_back(entry.first);
  for (const auto& entry : m_doubles) keys.push_back(entry.first);
  for (const auto& entry : m_byteArrays) keys.push_back(entry.first);
  for (const auto& entry : m_booleans) keys.push_back(entry.first);
  return keys;
}

// Asks for the key under any type, so true does not mean that a given typed read will find a
// value.
bool CMemoryPreferencesStore::Contains(const std::u16string& key) const {
  return m_texts.count(key) || m_integers.count(key) || m_floats.count(key) ||
         m_doubles.count(key) || m_byteArrays.count(key) || m_booleans.count(key);
}

// A value held as float, double or byte array is not turned into text; the default is returned.
std::u16string CMemoryPreferencesStore::GetString(const std::u16string& key,
                                                  const std::u16string& defaultValue) const {
  if (const auto* text = StoreFindIn(m_texts, key)) return *text;
  if (const bool* flag = StoreFindIn(m_booleans, key)) return *flag ? u"true" : u"false";
  if (const int32_t* number = StoreFindIn(m_integers, key)) return StoreIntToText(*number);
  return defaultValue;
}

// Accepts the texts "true" and "false" in any ASCII case and the integers 0 and 1. Anything else,
// such as "yes" or 2, gives the default.
bool CMemoryPreferencesStore::GetBoolean(const std::u16string& key, bool defaultValue) const {
  if (const bool* flag = StoreFindIn(m_booleans, key)) return *flag;
  if (const auto* text = StoreFindIn(m_texts, key)) {
    if (StoreEqualsIgnoringAsciiCase(*text, u"true")) return true;
    if (StoreEqualsIgnoringAsciiCase(*text, u"false")) return false;
  }
  if (const int32_t* number = StoreFindIn(m_integers, key)) {
    if (*number == 0) return false;
    if (*number == 1) return true;
  }
  return defaultValue;
}

// A stored text is converted whatever it holds, so "abc" gives 0 and not the default. A boolean is
// not converted and gives the default.
int32_t CMemoryPreferencesStore::GetInt(const std::u16string& key, int32_t defaultValue) const {
  if (const int32_t* number = StoreFindIn(m_integers, key)) return *number;
  if (const auto* text = StoreFindIn(m_texts, key)) return PreferenceTextToInt(*text);
  return defaultValue;
}

// Unlike GetInt it does not look at texts: for a stored "12" it returns the default.
int32_t CMemoryPreferencesStore::GetLong(const std::u16string& key, int32_t defaultValue) const {
  const int32_t* number = StoreFindIn(m_integers, key);
  return number ? *number : defaultValue;
}

// Integers and doubles are not converted: after PutInt of 3 this still gives the default.
float CMemoryPreferencesStore::GetFloat(const std::u16string& key, float defaultValue) const {
  const float* number = StoreFindIn(m_floats, key);
  return number ? *number : defaultValue;
}

double CMemoryPreferencesStore::GetDouble(const std::u16string& key, double defaultValue) const {
  const double* number = StoreFindIn(m_doubles, key);
  return number ? *number : defaultValue;
}

std::vector<uint8_t> CMemoryPreferencesStore::GetByteArray(
    const std::u16string& key, const std::vector<uint8_t>& defaultValue) const {
  const auto* bytes = StoreFindIn(m_byteArrays, key);
  return bytes ? *bytes : defaultValue;
}

// The result holds the alternative that belongs to the type, so a caller may unpack it with the
// matching std::get.
TPreferenceValue CMemoryPreferencesStore::GetValue(const std::u16string& key, EPreferenceType type,
                                                   const TPreferenceValue& defaultValue) const {
  switch (type) {
    case EPreferenceType::Text:
      return GetString(key, std::get<std::u16string>(defaultValue));
    case EPreferenceType::Boolean:
      return GetBoolean(key, std::get<bool>(defaultValue));
    case EPreferenceType::Int:
      return GetInt(key, std::get<int32_t>(defaultValue));
    case EPreferenceType::Long:
      return GetLong(key, std::get<int32_t>(defaultValue));
    case EPreferenceType::Float:
      return GetFloat(key, std::get<float>(defaultValue));
    case EPreferenceType::Double:
      return GetDouble(key, std::get<double>(defaultValue));
    case EPreferenceType::ByteArray:
      return GetByteArray(key, std::get<std::vector<uint8_t>>(defaultValue));
  }
  return defaultValue;
}

}  // namespace appframework::internal
