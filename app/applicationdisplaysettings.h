#pragma once
// CApplicationDisplaySettings: what the application's windows ask while they
// lay themselves out: accessibility mode, whether a default printer exists,
// the user-interface font's face, and how wide a label or a column of
// digits is. Process-wide; user-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sggui/rect.h"

namespace platform {
class DeviceContext;
class Font;
struct LogFont;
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

  // The user-interface font of controls: the desktop's interface face at
  // its 9-point size, in the character set of the interface language (the
  // default set when that language's code page is the system's), regular,
  // bold, italic or underlined. A face the system replaces is replaced by
  // the face it chose. Null only when no font at all can be loaded.
  static std::shared_ptr<const platform::Font> CreateUIFont();
  static std::shared_ptr<const platform::Font> CreateBoldUIFont();
  static std::shared_ptr<const platform::Font> CreateItalicUIFont();
  static std::shared_ptr<const platform::Font> CreateUnderlinedUIFont();
  // The dialog font of the string table (strings 32813, the face, and
  // 32814, the size in points) at the display's resolution; a missing
  // string leaves the face empty or the size 0, and the system chooses.
  static std::shared_ptr<const platform::Font> CreateDialogFont(bool bold);
  // The character set fonts of the interface take.
  static uint8_t GetInterfaceCharSet();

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
