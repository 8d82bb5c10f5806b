#pragma once
// The pieces the application's preference initializers share: the reading
// defaults, the per-script font defaults and the values computed at every
// start (the music folder, installed fonts, the default printer, numbers of
// the program's string table).

#include <cstdint>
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
void InitializeFontScriptDefaults(appframework::IEclipsePreferences* node, const std::u16string& sourceKey,
                                  const std::u16string& textKeyPrefix);

// The family the FENK font database chooses for the script from its four
// default faces; empty when the session's font tables cannot be read.
std::u16string GetDefaultFENKFontForScript(uint32_t script);

namespace preferencedefaults {

// The text of a string of the program's table; nothing when it is absent.
std::optional<std::u16string> LoadText(uint16_t id);
// The leading decimal integer of a text (an optional sign, then digits;
// saturated at ±2^31−1); 0 when it does not start with one.
int32_t LeadingNumber(const std::u16string& text);
// |LeadingNumber| of the string's text, 0 when it is absent.
int32_t AbsoluteNumberOfString(uint16_t id);

}  // namespace preferencedefaults
