#pragma once
// The FENK system files of a test unit, as bytes: the scripts files
// "SCRIPTS" and "SCRIPT", a language's character data "CHAR_DEF.INE", and
// the markup files "LANGUAGES.XML" and "LANGUAGESPREFERRED.XML". The
// layouts are those of docs/formats/scripts.md, docs/formats/chardef.md
// and docs/formats/languages.md; nothing is checked, so that a test can
// write odd or hostile files on purpose.
//
// The standard unit holds 43 scripts (0 to 42; the readers add script 43),
// a dozen languages, and the character data of the Latin script. The code
// values are spelt out here rather than taken from the code under test, so
// that a wrong value there shows. The files are FENK string files
// (fenkdocument/stringfilewriter.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenkunit {

// The Latin script's codes: A-Z, a-z, the digits 1-9 and 0, the hyphen,
// and the punctuation below; the blank 0xFB61 for a space. Other
// characters are not written.
std::u16string LatinCodes(std::string_view ascii);

// Latin punctuation the standard files use ('.', ':', ',', ';', '-') and
// the other marks the character data classifies.
inline constexpr char16_t kLatinPeriod = 0x0843;
inline constexpr char16_t kLatinColon = 0x0841;
inline constexpr char16_t kLatinSemicolon = 0x0842;
inline constexpr char16_t kLatinComma = 0x0844;
inline constexpr char16_t kLatinApostrophe = 0x0846;
inline constexpr char16_t kLatinQuestionMark = 0x0847;
inline constexpr char16_t kLatinExclamationMark = 0x0848;
inline constexpr char16_t kLatinHyphen = 0x084E;

// --- "SCRIPTS" and "SCRIPT" ---------------------------------------------------

// A run of diacritics inside a script's range: offsets count from 1 for the
// range's first code; kind code 0x0808 or 0x0812.
struct SDiacriticRange {
  uint16_t firstOffset = 1;
  uint16_t kindCode = 0x0808;
  uint16_t lastOffset = 1;
};

struct SScriptEntry {
  std::u16string name;  // written into units 0-10, the rest 0xFB61
  uint16_t number = 0;
  uint16_t base = 0;
  uint16_t firstCode = 0;
  uint16_t lastCode = 0;
  std::vector<SDiacriticRange> diacritics{};
};

// The units of one "SCRIPTS" entry: the name padded to 11 units with
// 0xFB61 (cut at 11), number, base, first and last code, then the
// diacritic ranges.
std::u16string ScriptEntryUnits(const SScriptEntry& entry);
std::string ScriptsFile(const std::vector<SScriptEntry>& entries);
std::string ScriptsFileOfUnits(const std::vector<std::u16string>& entries);
// "SCRIPT": entry i is the long name of script i.
std::string ScriptFile(const std::vector<std::u16string>& longNames);

// The 43 scripts of the standard unit, entry i being script i. Script 9 is
// Latin (0x0800-0x08FF; diacritics 0x0860-0x086E of kind 8 and 0x086F of
// kind 2), script 29 extends 23; no range overlaps 0x6C80-0x6E7F, which the
// readers give script 43.
std::vector<SScriptEntry> StandardScripts();
std::vector<std::u16string> StandardScriptLongNames();

// Codes of the standard Latin script that tests use by name.
inline constexpr char16_t kLatinDiacriticA = 0x0861;  // kind 8
inline constexpr char16_t kLatinDiacriticB = 0x0862;  // kind 8
inline constexpr char16_t kLatinDiacriticC = 0x0863;  // kind 8
inline constexpr char16_t kLatinDiacriticKind2 = 0x086F;
inline constexpr char16_t kLatinLowerLigature = 0x0891;  // "ae" as one code
inline constexpr char16_t kLatinUpperLigature = 0x0892;  // "AE"
inline constexpr char16_t kLatinSharpS = 0x0893;         // upper case "SS"
inline constexpr char16_t kLatinOpeningQuote = 0x0851;
inline constexpr char16_t kLatinClosingQuote = 0x0852;
inline constexpr char16_t kLatinOpeningParenthesis = 0x084B;
inline constexpr char16_t kLatinClosingParenthesis = 0x084C;

// --- "CHAR_DEF.INE" -----------------------------------------------------------

// Entries 0 to 55 of a language's character data; count entries are
// written (at least 3 for a readable file).
struct SCharDefinition {
  std::array<std::u16string, 56> entries{};
  std::size_t count = 56;
};

// A delimited list (the form of entries 4, 6, 48 and 49 to 54): each item
// after the delimiter.
std::u16string DelimitedList(char16_t delimiter, const std::vector<std::u16string>& items);
inline constexpr char16_t kListDelimiter = 0x021C;

// The Latin character data: entry 1 a-z, the lower ligature and the sharp
// s; entry 2 A-Z, the upper ligature and the sharp s again; ligatures
// (entries 3-6) splitting into "ae" and "AE"; parentheses (7, 8) and
// quotation marks (9, 10); the sentence ends '.', '?' and '!' (14) and the
// other punctuation ':', ';', ',', the apostrophe and the hyphen (15);
// the multi-code pair (30, 31) of diacritic B + "i" and diacritic C + "I";
// the special sequence sharp s / "SS" (49, 50); the equivalent spelling
// "ae" / lower ligature (53, 54).
SCharDefinition LatinCharDefinition();
std::string CharDefFile(const SCharDefinition& definition);

// --- "LANGUAGES.XML" and "LANGUAGESPREFERRED.XML" ------------------------------

struct SLanguage {
  int index = 0;
  std::u16string symbol;
  int script = 9;
  std::u16string displayName{};
  std::u16string guid{};
  std::optional<bool> signLanguage{};
  std::optional<bool> fullSupport{};
  std::u16string isoName{};  // no ISOLanguage element when empty
  std::u16string iso639_1{};
  std::u16string iso639_3{};
};

// The languages of the standard unit: 0 ENG, 1 DEU, 5 HYE (script 6),
// 7 JPN (23), 11 CES, 14 ARA (22), 43 CHS (25), 72 ELL (8), 82 HEB (7),
// 207 RUS (10) and 250 TUR; every other index below 251 has no language.
std::vector<SLanguage> StandardLanguages();

// UTF-8, with a byte-order mark when asked.
std::string LanguagesXml(const std::vector<SLanguage>& languages, std::string_view version = "1.0",
                         bool byteOrderMark = true);

struct SPreferredScript {
  int script = 0;
  std::vector<int> languages;
};
std::string PreferredLanguagesXml(const std::vector<SPreferredScript>& scripts,
                                  std::string_view version = "1.0");

// --- "LANGUAGESENVIRONMENT.XML" -------------------------------------------------

struct SLanguageToken {
  int index = 0;  // the "fenkIndex" attribute
  std::u16string token;
};
struct STokenFormat {
  std::u16string name;  // the "tokenFormat" attribute
  std::vector<SLanguageToken> tokens;
};
struct SEnvironment {
  std::u16string name;        // no "name" attribute when empty
  std::u16string modifies{};  // no "modifies" attribute when empty
  std::vector<STokenFormat> formats{};
};

std::string LanguagesEnvironmentXml(const std::vector<SEnvironment>& environments,
                                    std::string_view version = "1.0");

}  // namespace fenkunit
