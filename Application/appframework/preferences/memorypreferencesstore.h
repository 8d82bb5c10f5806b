#pragma once
// The in-memory value table of one preference node: one ordered map per value
// type, a key in at most one of them, so that a value is read back and
// written to the registry with the type it was put with.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace appframework::internal {

// Int and long share the integer map; the two reads differ in their text
// fallback only.
enum class EPreferenceType { Text, Boolean, Int, Long, Float, Double, ByteArray };

// One value of any type; int and long are both int32_t.
using TPreferenceValue =
    std::variant<std::u16string, bool, int32_t, float, double, std::vector<uint8_t>>;

class CMemoryPreferencesStore {
 public:
  CMemoryPreferencesStore() = default;
  virtual ~CMemoryPreferencesStore() = default;

  void Put(const std::u16string& key, const std::u16string& value);
  void PutInt(const std::u16string& key, int32_t value);
  void PutFloat(const std::u16string& key, float value);
  void PutDouble(const std::u16string& key, double value);
  void PutByteArray(const std::u16string& key, const std::vector<uint8_t>& value);
  void PutBoolean(const std::u16string& key, bool value);
  // The put of the type (int and long to the integer map); the value must
  // hold the type's alternative.
  void PutValue(const std::u16string& key, EPreferenceType type, const TPreferenceValue& value);

  void Remove(const std::u16string& key);
  void Clear();
  // Texts, integers, floats, doubles, byte arrays, booleans; each group in
  // ascending key order.
  std::vector<std::u16string> Keys() const;
  bool Contains(const std::u16string& key) const;

  // Typed reads with a default; texts, booleans and integers fall back to
  // each other, the other types read their own map only.
  std::u16string GetString(const std::u16string& key, const std::u16string& defaultValue) const;
  bool GetBoolean(const std::u16string& key, bool defaultValue) const;
  int32_t GetInt(const std::u16string& key, int32_t defaultValue) const;
  int32_t GetLong(const std::u16string& key, int32_t defaultValue) const;
  float GetFloat(const std::u16string& key, float defaultValue) const;
  double GetDouble(const std::u16string& key, double defaultValue) const;
  std::vector<uint8_t> GetByteArray(const std::u16string& key,
                                    const std::vector<uint8_t>& defaultValue) const;
  // The read of the type; the default must hold the type's alternative.
  TPreferenceValue GetValue(const std::u16string& key, EPreferenceType type,
                            const TPreferenceValue& defaultValue) const;

  // Read-only views of the maps, for writing every value with its type.
  const std::map<std::u16string, std::u16string>& Texts() const { return m_texts; }
  const std::map<std::u16string, int32_t>& Integers() const { return m_integers; }
  const std::map<std::u16string, float>& Floats() const { return m_floats; }
  const std::map<std::u16string, double>& Doubles() const { return m_doubles; }
  const std::map<std::u16string, std::vector<uint8_t>>& ByteArrays() const { return m_byteArrays; }
  const std::map<std::u16string, bool>& Booleans() const { return m_booleans; }

 private:
  // Type flags of RemoveWithFlags.
  static constexpr unsigned kText = 1, kInteger = 2, kFloat = 4, kDouble = 8, kByteArray = 16,
                            kBoolean = 32, kAll = 255;
  void RemoveWithFlags(const std::u16string& key, unsigned flags);

  std::map<std::u16string, std::u16string> m_texts;
  std::map<std::u16string, int32_t> m_integers;
  std::map<std::u16string, float> m_floats;
  std::map<std::u16string, double> m_doubles;
  std::map<std::u16string, std::vector<uint8_t>> m_byteArrays;
  std::map<std::u16string, bool> m_booleans;
};

// The plain decimal conversion of preference texts: leading white space and a
// sign, then digits up to the first other character; 0 without digits; no
// range check (the value wraps).
int32_t PreferenceTextToInt(const std::u16string& text);

}  // namespace appframework::internal
