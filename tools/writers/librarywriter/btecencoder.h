#pragma once
// Encoders of the BTEC integer codes (docs/formats/publication.md) and of
// coded value sequences, the bit-level pieces of the publication files'
// tables.

#include <cstdint>
#include <vector>

#include "codecwriters/bitwriter.h"

namespace librarywriter {

// The shortest code of the value.
void WriteBTEC1(codecwriters::CBitWriter& bits, uint32_t value);
void WriteBTEC2(codecwriters::CBitWriter& bits, uint16_t value);

// The fewest bits that hold the value (0 for 0).
unsigned BitWidth(uint64_t value);

// A coded value sequence built operation by operation; the writer keeps the
// item count and the current value as the decoder will.
class CValueSequenceWriter {
 public:
  // One item: the current value plus delta (opcode 0, zigzag-coded).
  void Step(int64_t delta);
  // count items equal to the current value (opcode 1).
  void Repeat(uint32_t count);
  // count items counting up from the current value (opcode 2).
  void Run(uint32_t count);
  // A block of items base + x, where base is the current value (opcode 3,
  // f = 0).
  void Block(const std::vector<uint32_t>& xs, unsigned width);
  // A block of items base + zigzag(x) (opcode 3, f = 1, g = 0).
  void ZigZagBlock(const std::vector<uint32_t>& xs, unsigned width);
  // A block of items first + x / 2 (x even) or first + difference + x / 2
  // (x odd) (opcode 3, f = 1, g = 1).
  void PairBlock(uint32_t first, uint32_t difference, const std::vector<uint32_t>& xs,
                 unsigned width);
  // A checkpoint at the current item count and value, before the next
  // operation.
  void Checkpoint();

  // Writes an item count other than the items written.
  void SetCount(uint32_t count) { m_statedCount = count; }
  uint32_t GetCount() const { return m_count; }

  // The header, the checkpoints (with an index when any was set, or when
  // forced) and the operations.
  codecwriters::CBitWriter Build(bool forceIndex = false) const;

  // The values encoded with steps, repeats and runs, and a checkpoint every
  // `checkpointEvery` operations (0: none).
  static CValueSequenceWriter Encode(const std::vector<uint32_t>& values,
                                     uint32_t checkpointEvery = 0);

 private:
  struct SCheckpoint {
    uint32_t items;
    uint32_t value;
    uint64_t offset;
  };

  codecwriters::CBitWriter m_data;
  std::vector<SCheckpoint> m_checkpoints;
  uint32_t m_count = 0;
  uint32_t m_current = 0;
  int64_t m_statedCount = -1;
};

}  // namespace librarywriter
