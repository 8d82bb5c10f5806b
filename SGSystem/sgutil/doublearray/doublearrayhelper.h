#pragma once
// TDoubleArrayHelper: the plain form's check rule for a double-array trie
// (Base: CAbstractDoubleArray or a builder). A cell's check holds its
// parent's cell, so a key can be walked back from its terminal. A stored
// plain cell is 8 bytes: base, then check, each signed 32-bit little-endian.

#include <algorithm>
#include <cstdint>

#include "sgutil/streams/littleendian.h"

namespace sgutil {

template <class Base>
class TDoubleArrayHelper : public Base {
 public:
  using Base::Base;

  static constexpr uint32_t kStoredCellSize = 8;
  static int32_t StoredBase(const uint8_t* cell) { return LoadI32(cell); }
  static int32_t StoredCheck(const uint8_t* cell) { return LoadI32(cell + 4); }
  static bool AcceptsCheck(int32_t check, uint32_t parent, int32_t) {
    return check >= 0 && static_cast<uint32_t>(check) == parent;
  }

  // The header, the cells and the value-to-cell table.
  uint32_t GetStoredSize() const override {
    const uint64_t size =
        532 + 4 * (2 * uint64_t{this->GetCellCount()} + uint64_t{this->GetValueCount()});
    return static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFFFu));
  }

 protected:
  bool Accepts(int32_t check, uint32_t parent, int32_t code) const override {
    return AcceptsCheck(check, parent, code);
  }
};

}  // namespace sgutil
