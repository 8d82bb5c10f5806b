// The start dialog's remembered choices ("LastSyncApps" and
// "LastSyncAppNames") from any bytes read as UTF-16 units, as any program
// of the user may write them: the readers stay within their bounds, and
// what they read is written back and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/internal/syncchoices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);

  const auto positions = syncchoices::ParsePositions(text);
  if (positions.size() > syncchoices::kMaximumChoices) std::abort();
  if (syncchoices::ParsePositions(syncchoices::FormatPositions(positions)) != positions)
    std::abort();

  const auto names = syncchoices::ParseNames(text);
  if (names.size() > syncchoices::kMaximumChoices) std::abort();
  for (const auto& name : names) {
    if (name.empty() || name.size() > syncchoices::kMaximumTextUnits) std::abort();
  }
  // Escapes lengthen a text; one that outgrows the readers' bound is cut.
  const std::u16string written = syncchoices::FormatNames(names);
  if (written.size() <= syncchoices::kMaximumTextUnits && syncchoices::ParseNames(written) != names)
    std::abort();
  return 0;
}
