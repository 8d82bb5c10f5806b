#pragma once
// CDefaultPrinterSettings: the default printer's settings, fetched once at
// construction; the paper size and orientation answer 1 (letter, portrait)
// when there is no default printer or it names none.

#include <cstdint>

#include "platform/graphics/printer.h"

namespace sgappshare {

class CDefaultPrinterSettings {
 public:
  CDefaultPrinterSettings() : m_found(platform::GetDefaultPrinterSettings(m_settings)) {}
  // The answer without a default printer, the print service not asked.
  static CDefaultPrinterSettings None() { return CDefaultPrinterSettings(false); }

  bool HasDefaults() const { return m_found; }
  int16_t GetPaperSize() const {
    return m_found && m_settings.paperSize != 0 ? m_settings.paperSize : 1;
  }
  int16_t GetOrientation() const {
    return m_found && m_settings.orientation != 0 ? m_settings.orientation : 1;
  }
  const platform::PrinterSettings& GetSettings() const { return m_settings; }

 private:
  explicit CDefaultPrinterSettings(bool found) : m_found(found) {}

  platform::PrinterSettings m_settings;
  bool m_found;
};

}  // namespace sgappshare
