#pragma once
// COccurrence: the position of one occurrence of a word or Bible citation in
// the library. Positions order field by field from publication to word, as
// unsigned numbers; span1 and span2 are the occurrence's extent, and the
// position right after it is word + span1 + span2.

#include <cstdint>

namespace ure {

struct COccurrence {
  // The publication and document fields of the position that ends a list.
  static constexpr uint32_t kEnd = 0xFFFFFFFF;

  uint32_t publication = 0;
  uint32_t document = 0;
  uint32_t section = 0;
  uint32_t paragraph = 0;
  uint32_t sentence = 0;
  uint32_t word = 0;
  uint32_t span1 = 0;
  uint32_t span2 = 0;

  // The position reported at the end of a list: publication and document
  // kEnd, every other field 0.
  static COccurrence End() { return COccurrence{kEnd, kEnd, 0, 0, 0, 0, 0, 0}; }

  bool IsEnd() const { return publication == kEnd; }

  bool operator==(const COccurrence&) const = default;
};

}  // namespace ure
