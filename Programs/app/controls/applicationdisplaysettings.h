#pragma once
// CApplicationDisplaySettings: what the application's windows ask while they
// lay themselves out: accessibility mode, whether a default printer exists,
// the user-interface font's face, how wide a label or a column of digits
// is, and which fonts the research browser's text and tool tips take.
// Process-wide; user-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IPreferenceStore;
}
namespace fenk {
class IFontScriptMap;
class IFontInfoDeciderFactory;
}  // namespace fenk

namespace platform {
class DeviceContext;
class Font;
struct LogFont;
}  // namespace platform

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
  static sggui::CSize GetTextExtent(const platform::DeviceContext& context,
                                    const std::u16string& label);
  // The widest of the strings of one digit repeated `count` times ("00…"
  // to "99…"); the first of equally wide ones. `count` is held to 64.
  static sggui::CSize GetMaxDigitStringExtent(const platform::DeviceContext& context,
                                              uint32_t count);

  // The two font decisions of the research browser, one for document text,
  // one for tool tips. With the browser's "EnableScriptBasedFontsForBrowser"
  // on, each is the browser's per-script fonts ("BrowserText",
  // "BrowserToolTipText"); else the face of the facade ("BrowserTextFont",
  // the effective tool-tip face) for the interface language. Each is made
  // once and kept while its face and the switch stay as they were and the
  // browser's store reports no change of the switch, of a font source or of
  // a key below the decision's per-script fonts.
  enum class EFontDecision { kBrowserText, kToolTipText };
  using FontMapBuilder = std::function<sgutil::TMngPointer<fenk::IFontScriptMap>(
      EFontDecision decision, bool scriptBased, const std::u16string& face)>;
  sgutil::TMngPointer<fenk::IFontScriptMap> GetBrowserFontScriptMap();
  sgutil::TMngPointer<fenk::IFontInfoDeciderFactory> GetToolTipFontInfoDeciderFactory();
  // Drops both decisions and stops listening to the browser's store (the
  // program's end, a test's end).
  void ForgetFontDecisions();
  // Tests replace how the maps are made; null restores the program's way.
  void SetFontMapBuilder(FontMapBuilder builder);

 private:
  CApplicationDisplaySettings();
  ~CApplicationDisplaySettings();

  class CBrowserStoreListener;
  struct SFontDecisionKey {
    bool valid = false;
    bool scriptBased = false;
    std::u16string face;
    bool operator==(const SFontDecisionKey&) const = default;
  };
  // Listens to the research browser plug-in's store as it is now (another
  // one after the plug-ins were made again); false without that plug-in.
  bool WatchBrowserStore();
  void OnBrowserStoreChange(const std::u16string& property);
  sgutil::TMngPointer<fenk::IFontScriptMap> BuildFontMap(EFontDecision decision, bool scriptBased,
                                                         const std::u16string& face);

  bool m_accessibilityMode = false;
  bool m_defaultPrinter = false;
  PrinterProbe m_printerProbe;
  sgutil::TMngPointer<fenk::IFontScriptMap> m_browserDecision;
  SFontDecisionKey m_browserKey;
  sgutil::TMngPointer<fenk::IFontInfoDeciderFactory> m_toolTipDecision;
  SFontDecisionKey m_toolTipKey;
  FontMapBuilder m_fontMapBuilder;
  sgutil::TMngPointer<appframework::IPreferenceStore> m_browserStore;
  std::unique_ptr<CBrowserStoreListener> m_browserStoreListener;
};
