/*
 * Keeps one printer choice for the whole process, filled by SetSettings or by the first
 * GetSettings that finds none.
 */
#include "sgappshare/applicationprinter.h"

#include <optional>

namespace sgappshare {
namespace {

struct SState {
  bool asked = false;  // the default printer was looked for
  std::optional<platform::PrinterSettings> settings;
};

SState& State() {
  static SState state;
  return state;
}

}  // namespace

bool CApplicationPrinter::GetSettings(platform::PrinterSettings& settings) {
  SState& state = State();
  // The mark is set before the lookup, so a failed search is not repeated on every call;
  // SetSettings can still supply a printer later.
  if (!state.settings.has_value() && !state.asked) {
    state.asked = true;
    platform::PrinterSettings found;
    if (platform::GetDefaultPrinterSettings(found)) state.settings = found;
  }
  if (!state.settings.has_value()) return false;
  settings = *state.settings;
  return true;
}

void CApplicationPrinter::SetSettings(const platform::PrinterSettings& settings) {
  State().settings = settings;
}

}  // namespace sgappshare
