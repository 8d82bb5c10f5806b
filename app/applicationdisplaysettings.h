#pragma once
// CApplicationDisplaySettings: what the application's windows ask while they
// lay themselves out: accessibility mode, whether a default printer exists,
// the user-interface font's face, and how wide a label or a column of
// digits is. Process-wide; user-interface thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "sggui/rect.h"

namespace platform {
class DeviceContext;
}

class CApplicationDisplaySettings {
 public:
  // Whether the system has a default printer (CUPS's default queue).
  using PrinterProbe = std::function<bool()>;

  static CApplicationDisplaySettings& GetInstance();

  // Off, then on only when the application's string 32081 exists, is not
  // "0", and `on` is true.
  void SetAccessibilityMode(bool on);
  bool IsAccessibilityMode() const { return m_accessibilityMode; }

  // Every check takes the system's answer: a printer removed since the
  // last check makes the flag false again.
  void CheckDefaultPrinter();
  bool IsDefaultPrinterAvailable() const { return m_defaultPrinter; }
  // Tests replace the question.
  void SetPrinterProbe(PrinterProbe probe);

  // The face the user-interface font gets: the desktop's small interface
  // face, as fontconfig really chooses it.
  static std::u16string GetUIFontFace();

  // The label's size in the context's font, its first "&" (a mnemonic)
  // left out, with the overhang of a slanted last letter.
  static sggui::CSize GetTextExtent(const platform::DeviceContext& context, const std::u16string& label);
  // The widest of the strings of one digit repeated `count` times ("00…"
  // to "99…"); the first of equally wide ones. `count` is held to 64.
  static sggui::CSize GetMaxDigitStringExtent(const platform::DeviceContext& context, uint32_t count);

 private:
  CApplicationDisplaySettings();

  bool m_accessibilityMode = false;
  bool m_defaultPrinter = false;
  PrinterProbe m_printerProbe;
};
