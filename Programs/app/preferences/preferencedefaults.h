#pragma once
// The pieces the application's preference initializers share: the reading
// defaults, the per-script font defaults and the values computed at every
// start (the music folder, installed fonts, the default printer, numbers of
// the program's string table).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace appframework {
class IEclipsePreferences;
}

// Writes the accessibility reading defaults shared by the application's and
// the research browser's nodes.
void InitializeReadingDefaults(appframework::IEclipsePreferences* node);

// The user's music folder (not created), else the documents folder; empty
// when neither is known.
std::u16string GetDefaultAudioFilesOutputFolder();

// Whether a request for the face gets exactly that face back (compared with
// case); an empty face is not installed.
bool IsFontInstalled(const std::u16string& face);

// Integer 0 under the source key, then for each of the 44 scripts i the keys
// prefix/i/OSFont (the desktop's interface face), prefix/i/FENKFont
// (GetDefaultFENKFontForScript) and prefix/i/UseFENKFontOnly (true).
void InitializeFontScriptDefaults(appframework::IEclipsePreferences* node,
                                  const std::u16string& sourceKey,
                                  const std::u16string& textKeyPrefix);

// The family the FENK font database chooses for the script from its four
// default faces; empty when the session's font tables cannot be read.
std::u16string GetDefaultFENKFontForScript(uint32_t script);

namespace sgappshare {
class CDefaultPrinterSettings;
}

namespace preferencedefaults {

// Puts a node's defaults that follow the default printer (paper size,
// orientation) from its settings. At once, asking the print service; or,
// while the printer's defaults are held back, from no printer now and from
// the printer when they are put.
using PrinterDefaults = std::function<void(const sgappshare::CDefaultPrinterSettings& printer)>;
void PutPrinterDefaults(PrinterDefaults put);
// While the program starts, the print service (its client loaded, a
// connection or two) is not asked: that took the first window's time.
// Holds the printer's defaults back until PutHeldPrinterDefaults, which
// puts those held with one answer of the print service and asks at once
// from then on.
void HoldPrinterDefaults();
void PutHeldPrinterDefaults();

// The text of a string of the program's table; nothing when it is absent.
std::optional<std::u16string> LoadText(uint16_t id);
// The leading decimal integer of a text (an optional sign, then digits;
// saturated at ±2^31−1); 0 when it does not start with one.
int32_t LeadingNumber(const std::u16string& text);
// |LeadingNumber| of the string's text, 0 when it is absent.
int32_t AbsoluteNumberOfString(uint16_t id);

}  // namespace preferencedefaults
