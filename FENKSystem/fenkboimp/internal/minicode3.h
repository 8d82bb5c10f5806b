#pragma once
// minicode3: the prefix code of a collation dictionary. One symbol stands
// for a run of one or more FENK codes; the table arrives packed in the
// dictionary file and is unpacked and turned into decoding tables once.
//
// The code is built in levels: level k adds w_k bits to the code, and of
// the level's bit patterns, taken in ascending order, the first n_k are
// symbols while the rest extend into the next level. Built once by its
// owner, read-only afterwards.

#include <cstdint>
#include <span>
#include <vector>

#include "fenkboimp/text/stringcompare.h"

namespace fenk {

class CStringCompare::minicode3 {
 public:
  static constexpr unsigned kMaxLevels = 32;

  // Unpacks and builds the table from the packed bytes (which need not
  // outlive the call); IsLoaded tells whether that succeeded.
  explicit minicode3(std::span<const uint8_t> packed);
  virtual ~minicode3();
  minicode3(const minicode3&) = delete;
  minicode3& operator=(const minicode3&) = delete;

  bool IsLoaded() const { return loaded_; }

  // Decodes whole symbols from bit `position` of `stream` and appends their
  // codes to `output` until it has grown by at least `count` codes (the
  // last symbol may add more). Moves `position` past the symbols. False, with
  // the output and position unspecified, when the table is not loaded or the
  // bits run past the stream or spell no symbol.
  bool Decode(std::span<const uint8_t> stream, uint64_t& position, std::vector<char16_t>& output,
              std::size_t count) const;

  // The codes a symbol stands for, at most 255.
  std::size_t GetLongestSymbol() const { return longest_; }

 private:
  class miniload3;
  struct SLevel {
    unsigned width = 0;
    uint32_t count = 0;
    uint64_t remaining = 0;
    uint64_t limit = 0;
    uint32_t level_mask = 0;
    uint64_t cumulative_mask = 0;
  };

  bool loaded_ = false;
  std::vector<uint16_t> data_;
  std::vector<SLevel> levels_;
  std::vector<uint32_t> symbols_;  // pool offset × 256 + code count
  std::size_t longest_ = 0;
};

}  // namespace fenk
