#pragma once
// TCompressedDoubleArrayHelper: the compressed form's check rule for a
// double-array trie (Base: CAbstractDoubleArray or a builder). A cell's
// check holds the code of the edge that leads to it; since no two nodes
// share a base, that names the parent too, but only going down: a key
// cannot be walked back, so GetKey throws CException. A stored compressed
// cell is 5 bytes: the base as a signed 24-bit and the check as a signed
// 16-bit integer, each little-endian.

#include <algorithm>
#include <cstdint>
#include <string>

#include "sgutil/doublearray/abstractdoublearray.h"

namespace sgutil {

template <class Base>
class TCompressedDoubleArrayHelper : public Base {
 public:
  using Base::Base;

  static constexpr uint32_t kStoredCellSize = 5;
  static constexpr int32_t kMaxStoredBase = 0x7FFFFF;
  static constexpr int32_t kMinStoredBase = -0x800000;

  static int32_t StoredBase(const uint8_t* cell) {
    const int32_t value = cell[0] | cell[1] << 8 | cell[2] << 16;
    return (value & 0x800000) != 0 ? value - 0x1000000 : value;
  }
  static int32_t StoredCheck(const uint8_t* cell) {
    return static_cast<int16_t>(static_cast<uint16_t>(cell[3] | cell[4] << 8));
  }
  static bool AcceptsCheck(int32_t check, uint32_t, int32_t code) { return check == code; }

  // Throws CException (no message): the checks do not name the parent.
  std::string GetKey(uint32_t) const override { internal::ThrowNoWayBack(); }

  // The header and the cells.
  uint32_t GetStoredSize() const override {
    const uint64_t size = 532 + 5 * uint64_t{this->GetCellCount()};
    return static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFFFu));
  }

 protected:
  uint32_t GetCellOfValue(uint32_t) const override { internal::ThrowNoWayBack(); }
  bool Accepts(int32_t check, uint32_t parent, int32_t code) const override {
    return AcceptsCheck(check, parent, code);
  }
};

}  // namespace sgutil
