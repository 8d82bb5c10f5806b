// Reads any bytes as a history combo's stored value. At most the capacity
// of entries comes back, and what is read survives writing and reading
// again unchanged (texts read from 8-bit forms come back as UTF-16).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sgctls/internal/historyvalue.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  bool dropped = false;
  const auto entries = sgctls::internal::ReadHistoryValue(std::span(data, size), 12, dropped);
  Check(entries.size() <= 12);
  const std::vector<uint8_t> written = sgctls::internal::WriteHistoryValue(entries);
  bool droppedAgain = false;
  Check(sgctls::internal::ReadHistoryValue(written, 12, droppedAgain) == entries);
  Check(!droppedAgain);
  return 0;
}
