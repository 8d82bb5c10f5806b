// Number-range texts and counted FENK strings from any bytes, with the
// standard test unit's scripts and conversion tables. The first byte picks
// the reader: even parses the rest (little-endian 16-bit codes) as a
// number range, which must succeed or end in CNumberRangeException; odd
// reads counted strings from the rest until the stream ends, and each must
// hold no more codes than bytes arrived. Seeds in testing/fuzz/corpus/numberrange/.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "fenkbase/strings/countedfenkstring.h"
#include "fenkbase/strings/numberrange.h"
#include "fenksystem/conversionsystem.h"
#include "sgutil/streams/memstream.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void ParseRange(const uint8_t* data, std::size_t size) {
  fenk::CFENKString text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  std::vector<std::pair<int32_t, int32_t>> ranges;
  try {
    fenk::ParseNumberRange(text, ranges);
  } catch (const fenk::CNumberRangeException&) {
    Check(ranges.empty());
    return;
  }
  // Each range takes at least one code of the text.
  Check(!ranges.empty() && ranges.size() <= text.size());
}

void ReadCounted(const uint8_t* data, std::size_t size) {
  sgutil::TMemStream<char> stream;
  stream.Write(data, static_cast<uint32_t>(size));
  stream.SeekToBegin();
  while (!stream.IsEnd()) {
    const uint32_t before = stream.GetPosition();
    fenk::CFENKString text;
    fenk::ReadCountedFENKString(text, stream);
    const uint32_t consumed = stream.GetPosition() - before;
    Check(consumed > 0);
    Check(text.empty() || 2 + 2 * text.size() <= consumed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* system = new fenksystem::CConversionFENKSystem();
  (void)system;
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    ParseRange(data + 1, size - 1);
  } else {
    ReadCounted(data + 1, size - 1);
  }
  return 0;
}
