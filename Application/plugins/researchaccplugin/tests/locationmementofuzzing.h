#pragma once
// A navigation location's saved state of random shape: the input gives a
// run of (key, value) entries (the two keys of a location, a key of
// another kind, values anywhere in 32 bits, keys missing or given twice)
// and a text length anywhere in 0..2^31. Whatever the memento holds, the
// restored location has a place with both ends at or after 0 or none at
// all, and the place it selects lies before the text's end code. Used by
// the fuzz target and by a unit test over seeded inputs.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "appframework/nativewindow/profilememento.h"
#include "researchaccplugin/browsernavigationlocation.h"
#include "researchaccplugin/researchaccessibilityplugin.h"

namespace researchaccplugin::mementofuzzing {

// A memento of integers: what the history keeps of a location.
class CIntegerMemento : public appframework::IMemento {
 public:
  sgutil::TMngPointer<IMemento> CreateChild(const std::u16string&) override { return {}; }
  sgutil::TMngPointer<IMemento> GetChild(const std::u16string&) override { return {}; }
  std::vector<sgutil::TMngPointer<IMemento>> GetChildren(const std::u16string&) override {
    return {};
  }
  bool GetFloat(const std::u16string&, float&) override { return false; }
  bool GetInteger(const std::u16string& key, int32_t& value) override {
    const auto at = values.find(key);
    if (at == values.end()) return false;
    value = at->second;
    return true;
  }
  bool GetString(const std::u16string&, std::u16string&) override { return false; }
  void PutFloat(const std::u16string&, float) override {}
  void PutInteger(const std::u16string& key, int32_t value) override { values[key] = value; }
  void PutString(const std::u16string&, const std::u16string&) override {}
  std::map<std::u16string, int32_t> values;
};

// Reads the input front to back; past its end every read gives 0.
class CReader {
 public:
  CReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool AtEnd() const { return m_at >= m_size; }
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  uint32_t Word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(Byte()) << (8 * i);
    return value;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

// False when a restored place breaks the rules above.
inline bool FuzzLocationMemento(const uint8_t* data, size_t size) {
  CReader input(data, size);
  const int64_t textLength = input.Word() & 0x7FFFFFFF;
  CIntegerMemento memento;
  static const char16_t* const kKeys[] = {u"", kAnchorKey, kSelectionKey, u"Other"};
  while (!input.AtEnd()) {
    const uint8_t key = input.Byte();
    int32_t value = 0;
    const uint32_t word = input.Word();
    std::memcpy(&value, &word, sizeof value);
    memento.values[kKeys[key % 4]] = value;
  }
  CBrowserNavigationLocation location(nullptr, false);
  location.RestoreState(&memento);
  bool sound = location.IsValid();
  const int32_t anchor = location.GetAnchor();
  const int32_t selection = location.GetSelection();
  if ((anchor == -1) != (selection == -1) || anchor < -1 || selection < -1) sound = false;
  int32_t first = -2;
  int32_t last = -2;
  if (location.GetPlaceIn(textLength, first, last)) {
    const int64_t end = textLength >= 2 ? textLength - 2 : 0;
    if (first < 0 || last < 0 || first > end || last > end) sound = false;
  } else if (anchor != -1) {
    sound = false;
  }
  // Saved again, the place reads back the same.
  CIntegerMemento saved;
  location.SaveState(&saved);
  CBrowserNavigationLocation again(nullptr, false);
  again.RestoreState(&saved);
  if (again.GetAnchor() != anchor || again.GetSelection() != selection) sound = false;
  location.Dispose();
  again.Dispose();
  return sound;
}

}  // namespace researchaccplugin::mementofuzzing
