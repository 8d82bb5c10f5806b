#pragma once
// TContextualDataTransform: a data transform that replaces the longest of
// its table's keys found at a position by the key's value, where the
// derived class says the table applies (IsApplicable). The contextual
// module's Greek and Chinese transforms are such tables. In FENK text the
// attribute codes (bold, italic ...) are passed over: a key matches the
// codes with their attributes removed, as the character conversion reads
// them, and the attribute codes inside the match count in its length.
//
// The table is fixed at construction and read-only afterwards; the result
// returned points into the table, so one instance may serve every thread.

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "fenkbase/conversion/datatransform.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenkcontextual {

// One row: the key (source units) and the value (result units).
using ContextualTable = std::vector<std::pair<std::u16string, std::u16string>>;

template <class Derived, class Interface>
class TContextualDataTransform : public Interface {
 public:
  using Unit = typename Interface::Result;
  using DataSource = typename Interface::DataSource;

  explicit TContextualDataTransform(const ContextualTable& table)
      : m_firstUnits(std::make_unique<std::bitset<0x10000>>()),
        m_wholeFirstUnits(std::make_unique<std::bitset<0x10000>>()),
        m_secondUnits(std::make_unique<std::bitset<0x10000>>()) {
    for (std::size_t number = 0; number < table.size(); ++number) {
      const std::u16string& key = table[number].first;
      if (!key.empty()) m_firstUnits->set(key.front());
      if (key.size() == 1) m_wholeFirstUnits->set(key.front());
      if (key.size() >= 2) m_secondUnits->set(key[1]);
      for (std::size_t length = 1; length <= key.size(); ++length) {
        SPrefix& prefix = m_prefixes[key.substr(0, length)];
        if (length == key.size()) {
          prefix.keyNumber = static_cast<int32_t>(number);
        } else {
          prefix.continues = true;
        }
      }
      m_values.push_back(table[number].second);
    }
  }

  // The value of the longest key at the position, with end after the key;
  // null, end at the position, where none is found or the table does not
  // apply.
  const Unit* Transform(DataSource& source, uint32_t position, uint32_t length, uint32_t& end,
                        uint32_t& count) override {
    end = position;
    count = 0;
    uint32_t index = position;
    // Most characters begin no key: that is found before the language is
    // asked or a key is built.
    if (!FindKeyStart(source, position, length, index) ||
        !static_cast<Derived*>(this)->IsApplicable(source, position)) {
      return nullptr;
    }
    std::u16string key;
    int32_t found = -1;
    uint32_t foundEnd = position;
    for (; index < length; ++index) {
      const auto unit = static_cast<char16_t>(source.GetAt(index));
      if (IsPassedOver(unit)) continue;
      key.push_back(unit);
      const auto prefix = m_prefixes.find(key);
      if (prefix == m_prefixes.end()) break;
      if (prefix->second.keyNumber >= 0) {
        found = prefix->second.keyNumber;
        foundEnd = index + 1;
      }
      if (!prefix->second.continues) break;
    }
    if (found < 0) return nullptr;
    end = foundEnd;
    const std::u16string& value = m_values[static_cast<std::size_t>(found)];
    count = static_cast<uint32_t>(value.size());
    return value.data();
  }

  // Whether a key may begin at the position: false for sure, true when
  // Transform must be asked (the language is not looked at here).
  bool MayBeginAt(DataSource& source, uint32_t position, uint32_t length) const {
    uint32_t index = position;
    return FindKeyStart(source, position, length, index);
  }

  // The first position from the given one that accept(position) takes
  // among those where a key that begins with one of firstUnits (this
  // table's, or those of several tables of this kind together) may begin,
  // passed-over codes before its first unit included; the source's length
  // when there is none. With MayBeginAt of the tables as accept, it is the
  // first position at which one of them may begin.
  template <class Accept>
  static uint32_t FindBegin(DataSource& source, uint32_t position,
                            const std::bitset<0x10000>& firstUnits, const Accept& accept) {
    const uint32_t length = source.GetLength();
    const auto* units = source.GetUnits();
    const auto unitAt = [&](uint32_t at) {
      return static_cast<char16_t>(units != nullptr ? units[at] : source.GetAt(at));
    };
    for (uint32_t index = position; index < length; ++index) {
      const char16_t unit = unitAt(index);
      if (!firstUnits.test(unit) || IsPassedOver(unit)) continue;
      // The key may begin at the passed-over codes before its first unit.
      uint32_t begin = index;
      while (begin > position && IsPassedOver(unitAt(begin - 1))) --begin;
      // Every position from begin up to the unit passes over to it alike.
      if (accept(begin)) return begin;
    }
    return length;
  }

  const std::bitset<0x10000>& GetFirstUnits() const { return *m_firstUnits; }

 private:
  // Passes over the attribute codes from the position; true when a key's
  // first unit stands there (index is then its position) and either a key
  // is that unit alone or the next unit (passed-over codes skipped) is one
  // that stands second in a key: a letter with an accent is not taken for
  // a key that needs a capital after the accent.
  bool FindKeyStart(DataSource& source, uint32_t position, uint32_t length, uint32_t& index) const {
    index = position;
    // Read in place where the source lends its units: this runs at every
    // character of a conversion.
    const auto* units = source.GetUnits();
    const auto unitAt = [&](uint32_t at) {
      return static_cast<char16_t>(units != nullptr ? units[at] : source.GetAt(at));
    };
    while (index < length && IsPassedOver(unitAt(index))) ++index;
    if (index >= length || !m_firstUnits->test(unitAt(index))) return false;
    if (m_wholeFirstUnits->test(unitAt(index))) return true;
    uint32_t second = index + 1;
    while (second < length && IsPassedOver(unitAt(second))) ++second;
    return second < length && m_secondUnits->test(unitAt(second));
  }

  static constexpr bool IsPassedOver([[maybe_unused]] char16_t unit) {
    if constexpr (std::is_same_v<DataSource, fenk::TICharacterDataSource<fenk::CFENKString>>) {
      return fenk::AllFenkAttributes(unit);
    } else {
      return false;
    }
  }

  // What is known of one prefix of the keys.
  struct SPrefix {
    int32_t keyNumber = -1;  // the key that ends here, -1 for none
    bool continues = false;  // a longer key goes on from here
  };

  // The units that begin a key, those that are a key alone and those that
  // stand second in a key, for the quick test.
  std::unique_ptr<std::bitset<0x10000>> m_firstUnits;
  std::unique_ptr<std::bitset<0x10000>> m_wholeFirstUnits;
  std::unique_ptr<std::bitset<0x10000>> m_secondUnits;
  std::map<std::u16string, SPrefix> m_prefixes;
  std::vector<std::u16string> m_values;
};

}  // namespace fenkcontextual
