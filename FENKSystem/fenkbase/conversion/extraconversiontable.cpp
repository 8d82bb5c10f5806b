/*
 * Turns the words of an extra-table block into two lookup structures and answers key lookups from
 * them. CTableCursor reads the block with a bounds check on each word or byte, and Build walks it
 * once, in block order, storing strings in m_values and 1-based references to them in m_array or
 * m_map. SlotOf decides which of the two holds a key, for Build and Lookup alike, so a key is
 * searched where it was stored. GetBlockSize walks the same layout without storing, so a layout
 * change must be made in both walks.
 */
#include "fenkbase/conversion/extraconversiontable.h"

#include "fenkbase/internal/bytecursor.h"
#include "sgutil/text/stringutil.h"

namespace fenk {

namespace {

constexpr std::size_t kArraySize = 0x10000;

[[noreturn]] void ThrowTruncated(std::size_t offset) {
  SG_THROW(sgutil::CFormatException, u"The extra conversion table is truncated at byte " +
                                         sgutil::UIntToWString(static_cast<uint32_t>(offset), 10) +
                                         u".");
}

// The block's words, each read checked: a table that does not fit its
// bytes throws with the offset where it ends.
class CTableCursor {
 public:
  CTableCursor(const void* block, std::size_t available)
      : m_cursor(
            std::span<const unsigned char>(static_cast<const unsigned char*>(block), available)) {}

  uint16_t Word() {
    const auto word = m_cursor.ReadU16();
    if (!word) ThrowTruncated(m_cursor.GetPosition());
    return *word;
  }
  // A counted string of the unit type: count, units, one 0 unit.
  template <class Unit>
  std::basic_string<Unit> String() {
    // The count is in units and excludes the closing 0: two units take 2 + 2 + 1 = 5 bytes as char
    // and 2 + 4 + 2 = 8 as char16_t.
    const uint16_t count = Word();
    std::basic_string<Unit> text;
    text.reserve(count);
    for (uint32_t i = 0; i < count; ++i) text.push_back(Read<Unit>());
    Read<Unit>();  // the terminating 0
    return text;
  }
  std::size_t GetPosition() const { return m_cursor.GetPosition(); }

 private:
  template <class Unit>
  Unit Read() {
    if constexpr (sizeof(Unit) == 1) {
      const auto byte = m_cursor.ReadU8();
      if (!byte) ThrowTruncated(m_cursor.GetPosition());
      return static_cast<Unit>(*byte);
    } else {
      return static_cast<Unit>(Word());
    }
  }

  internal::CByteCursor m_cursor;
};

}  // namespace

template <class KeyUnit, class ValueUnit>
bool TExtraConversionTable<KeyUnit, ValueUnit>::IsTable(const void* block, std::size_t available) {
  if (block == nullptr || available < 4) return false;
  CTableCursor cursor(block, available);
  const uint16_t header = cursor.Word();
  const uint16_t direction = cursor.Word();
  return header == 0 && direction != 0;
}

template <class KeyUnit, class ValueUnit>
std::size_t TExtraConversionTable<KeyUnit, ValueUnit>::GetBlockSize(const void* block,
                                                                    std::size_t available) {
  CTableCursor cursor(block, available);
  for (int word = 0; word < 3; ++word) cursor.Word();
  cursor.template String<ValueUnit>();
  cursor.template String<ValueUnit>();
  const uint16_t ranges = cursor.Word();
  // Each range is two words; up to 2 * 65535 = 131070 of them need the 32-bit counter.
  for (uint32_t r = 0; r < 2u * ranges; ++r) cursor.Word();
  const uint16_t groups = cursor.Word();
  for (uint32_t g = 0; g < groups; ++g) {
    cursor.template String<KeyUnit>();
    const uint16_t count = cursor.Word();
    for (uint32_t c = 0; c < count; ++c) cursor.template String<ValueUnit>();
  }
  return cursor.GetPosition();
}

template <class KeyUnit, class ValueUnit>
TExtraConversionTable<KeyUnit, ValueUnit>::TExtraConversionTable(const void* block,
                                                                 std::size_t available) {
  Build(block, available, SOptions{});
}

template <class KeyUnit, class ValueUnit>
TExtraConversionTable<KeyUnit, ValueUnit>::TExtraConversionTable(
    const void* block, std::size_t available, int languageScript,
    const ScriptOfCode& scriptOfCode) requires(sizeof(ValueUnit) == 2) {
  Build(block, available, SOptions{true, languageScript, &scriptOfCode});
}

template <class KeyUnit, class ValueUnit>
TExtraConversionTable<KeyUnit, ValueUnit>::TExtraConversionTable(
    const void* block, std::size_t available,
    const LeadByteTest& isLeadByte) requires(sizeof(KeyUnit) == 1)
    : m_isLeadByte(isLeadByte) {
  // m_isLeadByte is already set at this point, as Build needs it through SlotOf to place two-byte
  // keys.
  Build(block, available, SOptions{});
}

template <class KeyUnit, class ValueUnit>
int32_t TExtraConversionTable<KeyUnit, ValueUnit>::SlotOf(const KeyUnit* units,
                                                          std::size_t count) const {
  if constexpr (sizeof(KeyUnit) == 1) {
    // The casts to uint8_t keep bytes from 0x80 up from turning negative where char is signed. A
    // two-byte key 0x81 0x40 with an accepted lead byte gives 0x81 * 256 + 0x40 = 0x8140; without
    // a lead-byte test such keys go to the map.
    if (count == 1) return static_cast<uint8_t>(units[0]);
    if (count == 2 && m_isLeadByte && m_isLeadByte(static_cast<uint8_t>(units[0]))) {
      return static_cast<uint8_t>(units[0]) * 256 + static_cast<uint8_t>(units[1]);
    }
    return -1;
  } else {
    // The array has room for every unit, 0xFFFF included.
    return count == 1 ? static_cast<int32_t>(units[0]) : -1;
  }
}

template <class KeyUnit, class ValueUnit>
void TExtraConversionTable<KeyUnit, ValueUnit>::Build(const void* block, std::size_t available,
                                                      const SOptions& options) {
  m_array.assign(kArraySize, 0);
  // Index 0 is taken at once, so that entry 1 means the empty string before any range or candidate
  // is read.
  m_values.assign(1, Value());
  CTableCursor cursor(block, available);
  if (cursor.Word() != 0) {
    SG_THROW(sgutil::CFormatException, u"The extra conversion table's header number is not 0.");
  }
  if (cursor.Word() == 0) {
    SG_THROW(sgutil::CFormatException, u"The extra conversion table names no direction.");
  }
  cursor.Word();  // reserved
  cursor.template String<ValueUnit>();
  cursor.template String<ValueUnit>();

  const uint16_t ranges = cursor.Word();
  for (uint32_t r = 0; r < ranges; ++r) {
    const uint16_t first = cursor.Word();
    const uint16_t last = cursor.Word();
    // The 32-bit counter lets a range end at 0xFFFF; a 16-bit one would wrap to 0 and never pass
    // last. A range whose first word is above its last marks nothing.
    for (uint32_t unit = first; unit <= last; ++unit) m_array[unit] = 1;
  }

  const uint16_t groups = cursor.Word();
  for (uint32_t g = 0; g < groups; ++g) {
    const Key key = cursor.template String<KeyUnit>();
    const uint16_t count = cursor.Word();
    const int32_t slot = SlotOf(key.data(), key.size());
    for (uint32_t c = 0; c < count; ++c) {
      // Read before any of the tests below, since a skipped candidate must still move the cursor
      // to the next one.
      Value candidate = cursor.template String<ValueUnit>();
      if (candidate.empty() || key.empty()) continue;
      // A longer key keeps its first taken candidate, so a later one is not
      // looked at: its last code need not even have a script.
      if (slot < 0 && m_map.find(key) != m_map.end()) continue;
      // The first candidate needs no script test. The tests stand in this order because
      // scriptOfCode is null in a plain build, and back() needs the non-empty candidate ensured
      // above.
      if (c > 0) {
        if (!options.languageAware) continue;
        if ((*options.scriptOfCode)(static_cast<char16_t>(candidate.back())) !=
            options.languageScript) {
          continue;
        }
      }
      if (slot >= 0) {
        m_values.push_back(std::move(candidate));
        // The size after the push is the new index plus 1: the first candidate stored sits at
        // index 1 and gets entry 2. Overwriting the slot also replaces the mark of an empty range.
        m_array[static_cast<std::size_t>(slot)] = static_cast<uint32_t>(m_values.size());
      } else {
        m_values.push_back(std::move(candidate));
        m_map.emplace(key, static_cast<uint32_t>(m_values.size()));
      }
    }
  }
}

template <class KeyUnit, class ValueUnit>
const typename TExtraConversionTable<KeyUnit, ValueUnit>::Value*
TExtraConversionTable<KeyUnit, ValueUnit>::Lookup(const KeyUnit* units, std::size_t count) const {
  if (count == 0) return nullptr;
  const int32_t slot = SlotOf(units, count);
  uint32_t entry = 0;
  if (slot >= 0) {
    entry = m_array[static_cast<std::size_t>(slot)];
  } else {
    const auto found = m_map.find(std::basic_string_view<KeyUnit>(units, count));
    if (found != m_map.end()) entry = found->second;
  }
  // The pointer goes into m_values, which does not change after the constructor, so it holds as
  // long as the table lives.
  return entry == 0 ? nullptr : &m_values[entry - 1];
}

// The members are defined in this source, so a new pair of unit types needs a line here and an
// extern line in the header. Constructors whose requires clause fails are left out of an
// instantiation.
template class TExtraConversionTable<char16_t, char16_t>;
template class TExtraConversionTable<char16_t, char>;
template class TExtraConversionTable<char, char16_t>;

}  // namespace fenk
