#pragma once
// The sample FENK unit: a unit complete enough for the system to start on
// and to show real text, written into any folder (docs/formats/sample-unit.md
// lists its files and its code assignment). It holds the core system files
// (the standard scripts with the Greek tonos as a diacritic, the languages
// English, Spanish, German, Greek and Hebrew with their preferred and
// environment lists, the parse keys, values and options, an empty
// missing-glyphs list and font database), the binary conversion tables
// "m2u.dat" and "u2m.dat" compiled from the program's FENK code assignment,
// the per-language character data and alphabets of the five languages, and
// the Bible structure with the English and Spanish Bible files.
//
// The session key that serves the unit names the built-in modules'
// default creator and supplier, so the tables are mapped from their files.

#include <filesystem>
#include <string>
#include <vector>

#include "fenkunit/fenkunit.h"
#include "fenkunit/systemfiles.h"

namespace fenkunit {

// The session name under which the sample unit is installed.
inline constexpr char16_t kSampleSessionName[] = u"Sample";

// The FENK code assignment the program is built with (FENK codes = Unicode
// text, one line each, the form of docs/formats/conversion-table-text.md).
const std::string& FENKCodeAssignment();

// English (0), Spanish (1), German (2), Greek (72) and Hebrew (82).
std::vector<SLanguage> SampleLanguages();
// The character data of the Latin languages: the letters of the code
// assignment with their case pairs (the ligatures ae and oe split into their
// letters), and the punctuation as no letters: brackets and quotation marks
// in opening and closing pairs, the sentence ends and the inverted marks
// that open a Spanish sentence, the soft hyphen as a mark words keep.
SCharDefinition SampleLatinCharDefinition();
// The Greek character data: small letters (entry 1, the final sigma among
// them) and their capitals (entry 2).
SCharDefinition GreekCharDefinition();
// Hebrew has no case: the character data only names its letters.
SCharDefinition HebrewCharDefinition();

// Writes the unit's files below the folder (native path), making folders as
// needed and replacing files of the same names. Throws std::runtime_error
// when a file cannot be written or the tables cannot be compiled.
void WriteSampleUnit(const std::filesystem::path& folder);
// The first of the unit's files that the folder (native path) lacks or
// holds with other bytes than WriteSampleUnit writes, relative to the
// folder; empty when every file is in place. Throws std::runtime_error or
// std::filesystem::filesystem_error when the comparison copy cannot be
// written.
std::filesystem::path FindDamagedSampleFile(const std::filesystem::path& folder);
// The session key of that name that serves the unit in the folder.
SSession SampleSession(const std::u16string& name, const std::filesystem::path& folder);
// Writes the unit below the sandbox's root ("unit") and makes it the
// session of that name that loads by default.
void InstallSampleUnit(CFENKUnit& sandbox, const std::u16string& sessionName);

}  // namespace fenkunit
