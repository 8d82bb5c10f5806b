#pragma once
// The query walks of the double-array tries, written once over any cell
// source, so that the stored readers run them with their cell decoding
// inlined while the builders and other subclasses run them through the
// virtual cell accessors.
//
// A cell source provides:
//   uint32_t CellCount() const;
//   int32_t BaseOf(uint32_t cell) const;    // cell below CellCount()
//   int32_t CheckOf(uint32_t cell) const;
//   bool Accepts(int32_t check, uint32_t parent, int32_t code) const;
//
// Stored cells come from files: every cell index is bounded by the cell
// count before it is read, sums are computed in 64 bits, and the walks that
// follow the cells rather than a key (prefix enumeration, walking a key
// back) stop with CFormatException once they have seen more cells than the
// trie has, which only cells that form a cycle or share children make them
// do.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "sgutil/doublearray/idoublearray.h"

namespace sgutil::internal {

inline constexpr uint32_t kNoCell = 0xFFFFFFFFu;

// Throws CFormatException: the trie's cells do not form a tree.
[[noreturn]] void ThrowDoubleArrayNotATree(const char16_t* walk, uint32_t cell);

// The child of state for a code, or kNoCell.
template <class Cells>
inline uint32_t NextCell(const Cells& cells, uint32_t state, int32_t code) {
  const uint32_t count = cells.CellCount();
  if (code < 0 || state >= count) return kNoCell;
  const int64_t target = int64_t{cells.BaseOf(state)} + code;
  if (target < 0 || target >= count) return kNoCell;
  const auto cell = static_cast<uint32_t>(target);
  const int32_t base = cells.BaseOf(cell);
  if (base == -1 || !cells.Accepts(cells.CheckOf(cell), state, code)) return kNoCell;
  return cell;
}

// Whether a key ends at state; its value goes to value.
template <class Cells>
inline bool IsTerminal(const Cells& cells, uint32_t state, uint32_t& value) {
  const uint32_t end = NextCell(cells, state, 0);
  if (end == kNoCell) return false;
  const int32_t base = cells.BaseOf(end);
  if (base > -2) return false;
  value = static_cast<uint32_t>(-int64_t{base} - 2);
  return true;
}

// Whether a skip rule may skip anything: an empty skip function does not; a
// rule given as a plain callable is always asked.
template <class Skip>
bool MaySkip(const Skip& skip) {
  if constexpr (std::is_same_v<Skip, IDoubleArray::SkipFunction>) {
    return static_cast<bool>(skip);
  } else {
    return true;
  }
}

// Walks the key from the root, skipping what the skip rule says (a skip
// function, or any callable skip(key, position) -> bytes to skip), and
// calls onMatch(value, length) at every stored key on the way. Returns the
// last match's length, 0 for none.
template <class Cells, class Key, class Skip, class OnMatch>
uint32_t WalkMatches(const Cells& cells, const int16_t* codeMap, const Key& key, const Skip& skip,
                     OnMatch&& onMatch) {
  const uint32_t length = key.GetLength();
  const bool maySkip = MaySkip(skip);
  uint32_t position = 0;
  uint32_t state = 0;
  uint32_t result = 0;
  while (position < length) {
    if (maySkip) {
      const uint32_t skipped = skip(key, position);
      if (skipped > 0) {
        position = skipped >= length - position ? length : position + skipped;
        continue;
      }
    }
    state = NextCell(cells, state, codeMap[key[position]]);
    if (state == kNoCell) break;
    ++position;
    uint32_t value;
    if (IsTerminal(cells, state, value)) {
      result = position;
      onMatch(value, position);
    }
  }
  return result;
}

template <class Cells, class Key, class Skip>
uint32_t LongestMatch(const Cells& cells, const int16_t* codeMap, const Key& key, const Skip& skip,
                      uint32_t& value) {
  return WalkMatches(cells, codeMap, key, skip, [&](uint32_t found, uint32_t) { value = found; });
}

// Whether a stored key is longer than the bytes and begins with them, and
// its next two bytes (a unit, low byte first) are a unit that accept(unit)
// takes. The bytes are walked as they are, nothing skipped.
template <class Cells, class Accept>
bool HasLongerKey(const Cells& cells, const int16_t* codeMap, const char* bytes, uint32_t length,
                  const Accept& accept) {
  uint32_t state = 0;
  for (uint32_t position = 0; position < length; ++position) {
    state = NextCell(cells, state, codeMap[static_cast<uint8_t>(bytes[position])]);
    if (state == kNoCell) return false;
  }
  // Code 0 ends a key; a byte no key holds has no code.
  for (int low = 0; low < 256; ++low) {
    if (codeMap[low] <= 0) continue;
    const uint32_t middle = NextCell(cells, state, codeMap[low]);
    if (middle == kNoCell) continue;
    for (int high = 0; high < 256; ++high) {
      if (codeMap[high] <= 0 || NextCell(cells, middle, codeMap[high]) == kNoCell) continue;
      if (accept(static_cast<char16_t>(low | high << 8))) return true;
    }
  }
  return false;
}

template <class Cells, class Key>
uint32_t AllMatches(const Cells& cells, const int16_t* codeMap, const Key& key,
                    const IDoubleArray::SkipFunction& skip,
                    std::vector<IDoubleArray::Match>& matches) {
  return WalkMatches(cells, codeMap, key, skip,
                     [&](uint32_t found, uint32_t length) { matches.emplace_back(found, length); });
}

// Whether the whole key is stored (the last match spans it).
template <class Cells, class Key>
bool Find(const Cells& cells, const int16_t* codeMap, const Key& key,
          const IDoubleArray::SkipFunction& skip, uint32_t valueCount, uint32_t& value) {
  uint32_t found = 0;
  if (key.GetLength() > 0 && LongestMatch(cells, codeMap, key, skip, found) == key.GetLength()) {
    value = found;
    return true;
  }
  value = valueCount;
  return false;
}

// The values below the key's state, depth first in code order, the state's
// own value before those of its extensions.
template <class Cells, class Key>
bool PrefixValues(const Cells& cells, const int16_t* codeMap, int32_t codeCount, const Key& key,
                  std::vector<uint32_t>& values) {
  values.clear();
  uint32_t state = 0;
  for (uint32_t position = 0; position < key.GetLength(); ++position) {
    state = NextCell(cells, state, codeMap[key[position]]);
    if (state == kNoCell) return false;
  }
  if (state >= cells.CellCount()) return false;
  // A tree reaches each cell once, so more cells than the trie has mean the
  // cells form a cycle or share children; an explicit stack keeps deep
  // tries off the call stack.
  std::vector<uint32_t> pending{state};
  uint64_t reached = 1;
  while (!pending.empty()) {
    const uint32_t current = pending.back();
    pending.pop_back();
    uint32_t value;
    if (IsTerminal(cells, current, value)) values.push_back(value);
    for (int32_t code = codeCount; code >= 1; --code) {
      const uint32_t child = NextCell(cells, current, code);
      if (child == kNoCell) continue;
      if (++reached > cells.CellCount()) ThrowDoubleArrayNotATree(u"prefix enumeration", child);
      pending.push_back(child);
    }
  }
  return !values.empty();
}

// The key of the terminal cell, walked back through the parents that the
// checks name. codeMap gives each byte's code.
template <class Cells>
std::string KeyOfTerminal(const Cells& cells, const int16_t* codeMap, uint32_t terminal) {
  const uint32_t count = cells.CellCount();
  if (terminal >= count) ThrowDoubleArrayNotATree(u"key walk", terminal);
  std::string key;
  int64_t state = cells.CheckOf(terminal);
  for (uint32_t steps = 0; state != 0; ++steps) {
    if (state < 0 || state >= count || steps >= count) {
      ThrowDoubleArrayNotATree(u"key walk", static_cast<uint32_t>(state));
    }
    const int64_t parent = cells.CheckOf(static_cast<uint32_t>(state));
    if (parent < 0 || parent >= count) {
      ThrowDoubleArrayNotATree(u"key walk", static_cast<uint32_t>(state));
    }
    const int64_t code = state - cells.BaseOf(static_cast<uint32_t>(parent));
    char byte = 0;
    for (int b = 0; b < 256; ++b) {
      if (codeMap[b] == code) {
        byte = static_cast<char>(b);
        break;
      }
    }
    key.push_back(byte);
    state = parent;
  }
  return std::string(key.rbegin(), key.rend());
}

}  // namespace sgutil::internal
