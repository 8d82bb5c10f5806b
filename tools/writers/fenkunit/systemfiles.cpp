/*
 * Builds the bytes of FENK system files for tests: the string files go through
 * fenkdocument::StringFile, the markup files are put together by plain concatenation. Names and
 * character data start as ASCII, become script codes in LatinCodes and are gathered into one
 * string of units per entry. The markup writers take UTF-16 text instead and turn it into UTF-8 on
 * the way out. The script entries and their long names both come from kStandardScripts, whose row
 * order supplies the script numbers, so the two lists stay in step. The functions share no mutable
 * state and may be called in any order.
 */
#include "fenkunit/systemfiles.h"

#include "fenkdocument/stringfilewriter.h"
#include "platform/system/utf.h"

namespace fenkunit {

namespace {

constexpr char16_t kBlankCode = 0xFB61;
// The longest name in the table below, "Punctuation", has exactly 11 letters and so fits without a
// cut.
constexpr std::size_t kScriptNameUnits = 11;

// A row does not hold its script number: that is the row's position in the table. Both the first
// and the last code belong to the range.
struct SStandardScript {
  const char* name;
  uint16_t first;
  uint16_t last;
  // The row's own number in each row but 29, which gives 23, the script it extends.
  uint16_t base;
};

// Scripts 0 to 42 in number order. Where a script has decimal digits among
// its code names, its range starts 52 codes before them.
constexpr SStandardScript kStandardScripts[] = {
    {"Control", 0x0000, 0x00FF, 0},     {"Symbols", 0x0100, 0x01FF, 1},
    {"Punctuation", 0x0200, 0x02FF, 2}, {"Marks", 0x0300, 0x038F, 3},
    {"Runic", 0x1600, 0x16FF, 4},       {"Coptic", 0x0390, 0x04FF, 5},
    {"Armenian", 0x0500, 0x05FF, 6},    {"Hebrew", 0x0600, 0x06FF, 7},
    {"Greek", 0x0700, 0x07FF, 8},       {"Latin", 0x0800, 0x08FF, 9},
    {"Cyrillic", 0x0900, 0x09FF, 10},   {"Ethiopic", 0x0A00, 0x0B7F, 11},
    {"Tibetan", 0xC180, 0xC2FF, 12},    {"Devanagari", 0x0C80, 0x0DFF, 13},
    {"Bengali", 0x0E00, 0x0EFF, 14},    {"Gurmukhi", 0x0F00, 0x0FFF, 15},
    {"Gujarati", 0x1000, 0x10FF, 16},   {"Oriya", 0x1100, 0x11FF, 17},
    {"Tamil", 0x1200, 0x12FF, 18},      {"Telugu", 0x1300, 0x13FF, 19},
    {"Kannada", 0x1400, 0x14FF, 20},    {"Thai", 0x1500, 0x15FF, 21},
    {"Arabic", 0xBA80, 0xBCFF, 22},     {"Japanese", 0xCA80, 0xCBFF, 23},
    {"Korean", 0x1900, 0x26FF, 24},     {"Chinese", 0x2700, 0x6C7F, 25},
    {"Special", 0xFA00, 0xFCFF, 26},    {"Braille", 0x7000, 0x70FF, 27},
    {"Phonetic", 0x7100, 0x71FF, 28},   {"Kanji", 0xCC00, 0xCDFF, 23},
    {"Private", 0xF900, 0xF9FF, 30},    {"Syriac", 0xC780, 0xC87F, 31},
    {"Malayalam", 0xC880, 0xC9FF, 32},  {"Sinhala", 0xC000, 0xC17F, 33},
    {"Thaana", 0xC300, 0xC4FF, 34},     {"Khmer", 0xC500, 0xC77F, 35},
    {"Lao", 0xBD00, 0xBFFF, 36},        {"Musical", 0x7200, 0x72FF, 37},
    {"Georgian", 0x0B80, 0x0C7F, 38},   {"Cherokee", 0x7300, 0x73FF, 39},
    {"Nko", 0x6E80, 0x6FFF, 40},        {"Mongolian", 0x7400, 0x74FF, 41},
    {"Dingbats", 0x7500, 0x75FF, 42},
};
// Script numbers come from row positions, so a dropped or extra row would renumber the scripts
// after it. This catches a wrong count, but not two rows that have changed places.
static_assert(std::size(kStandardScripts) == 43);

std::string Utf8(const std::u16string& text) { return platform::ToUtf8(text); }

// The text with the characters that markup gives a role escaped.
std::string Escaped(const std::u16string& text) {
  std::string out;
  // Going byte by byte is enough: in UTF-8 each byte of a character beyond ASCII is 0x80 or above,
  // so none can be mistaken for one of the four below. The apostrophe stays as it is, because the
  // writers here put attribute values in double quotes.
  for (const char c : Utf8(text)) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The text goes in unchanged, so a caller must pass it through Escaped first unless it is a number
// or a flag.
std::string Element(const char* name, const std::string& text, const char* indent) {
  return std::string(indent) + '<' + name + '>' + text + "</" + name + ">\n";
}

std::string Flag(bool value) { return value ? "true" : "false"; }

}  // namespace

std::u16string LatinCodes(std::string_view ascii) {
  std::u16string codes;
  for (const char c : ascii) {
    // Upper case takes 0x0800 to 0x0819 and lower case follows directly, 0x081A to 0x0833: 'e' is
    // 0x081A + 4 = 0x081E.
    if (c >= 'A' && c <= 'Z') {
      codes.push_back(static_cast<char16_t>(0x0800 + (c - 'A')));
    } else if (c >= 'a' && c <= 'z') {
      codes.push_back(static_cast<char16_t>(0x081A + (c - 'a')));
    } else if (c == '0') {
      // Zero comes after nine in the script's order: 1 to 9 take 0x0834 to 0x083C and 0 takes the
      // next code, so it needs a branch of its own.
      codes.push_back(0x083D);
    } else if (c >= '1' && c <= '9') {
      codes.push_back(static_cast<char16_t>(0x0834 + (c - '1')));
    } else if (c == '-') {
      codes.push_back(0x084E);
    } else if (c == '.') {
      codes.push_back(kLatinPeriod);
    } else if (c == ':') {
      codes.push_back(kLatinColon);
    } else if (c == ';') {
      codes.push_back(kLatinSemicolon);
    } else if (c == ',') {
      codes.push_back(kLatinComma);
    } else if (c == ' ') {
      // A character that matches no branch is dropped without notice, so the result can be shorter
      // than the input: "a_b" gives two codes.
      codes.push_back(kBlankCode);
    }
  }
  return codes;
}

std::u16string ScriptEntryUnits(const SScriptEntry& entry) {
  std::u16string units = entry.name.substr(0, kScriptNameUnits);
  // The cut above and this padding together make the name field exactly 11 units, which puts the
  // number at unit 11 whatever the name's length.
  units.resize(kScriptNameUnits, kBlankCode);
  // Fixed part of 15 units: number at 11, base at 12, first and last code at 13 and 14. Each
  // diacritic range adds three more, so the standard Latin entry with two ranges has 21.
  units += {entry.number, entry.base, entry.firstCode, entry.lastCode};
  for (const SDiacriticRange& range : entry.diacritics) {
    units += {range.firstOffset, range.kindCode, range.lastOffset};
  }
  return units;
}

// Takes the units as they stand, which lets a caller write entries of a length or layout that
// ScriptEntryUnits would not produce.
std::string ScriptsFileOfUnits(const std::vector<std::u16string>& entries) {
  return fenkdocument::StringFile({entries.begin(), entries.end()});
}

std::string ScriptsFile(const std::vector<SScriptEntry>& entries) {
  std::vector<std::u16string> units;
  for (const SScriptEntry& entry : entries) units.push_back(ScriptEntryUnits(entry));
  return ScriptsFileOfUnits(units);
}

std::string ScriptFile(const std::vector<std::u16string>& longNames) {
  return fenkdocument::StringFile({longNames.begin(), longNames.end()});
}

std::vector<SScriptEntry> StandardScripts() {
  std::vector<SScriptEntry> entries;
  uint16_t number = 0;
  for (const SStandardScript& script : kStandardScripts) {
    SScriptEntry entry{LatinCodes(script.name), number, script.base, script.first, script.last};
    // Offsets count from 1, so 0x61 stands for 0x0800 + 0x61 - 1 = 0x0860 and 0x6F for 0x086E; the
    // single code 0x086F follows with the other kind.
    if (number == 9) entry.diacritics = {{0x61, 0x0808, 0x6F}, {0x70, 0x0812, 0x70}};
    if (number == 7) entry.diacritics = {{0x11, 0x0812, 0x1F}};
    if (number == 22) entry.diacritics = {{0x10, 0x0808, 0x1F}};
    entries.push_back(std::move(entry));
    ++number;
  }
  return entries;
}

std::vector<std::u16string> StandardScriptLongNames() {
  std::vector<std::u16string> names;
  for (const SStandardScript& script : kStandardScripts) {
    // These names are not cut to 11 units, and the space before "Script" becomes the blank code.
    names.push_back(LatinCodes(std::string(script.name) + " Script"));
  }
  return names;
}

std::u16string DelimitedList(char16_t delimiter, const std::vector<std::u16string>& items) {
  std::u16string list;
  // The delimiter leads each item rather than separating them, so a list of one still starts with
  // it, an empty item leaves a bare delimiter, and no items give an empty string.
  for (const std::u16string& item : items) list += delimiter + item;
  return list;
}

SCharDefinition LatinCharDefinition() {
  SCharDefinition definition;
  auto& e = definition.entries;
  // Entries 1 and 2 hold 28 codes each and line up by position: 'a' with 'A' at 0, the two
  // ligatures at 26, and the sharp s with itself at 27. A letter added to one needs its partner at
  // the same place in the other.
  e[1] = LatinCodes("abcdefghijklmnopqrstuvwxyz") + kLatinLowerLigature + kLatinSharpS;
  e[2] = LatinCodes("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + kLatinUpperLigature + kLatinSharpS;
  e[3] = std::u16string{kLatinLowerLigature};
  // Written as 0x021C 0x081A 0x081E: the delimiter, then the codes of 'a' and 'e'.
  e[4] = DelimitedList(kListDelimiter, {LatinCodes("ae")});
  e[5] = std::u16string{kLatinUpperLigature};
  e[6] = DelimitedList(kListDelimiter, {LatinCodes("AE")});
  // Brackets, quotation marks and the rest of the punctuation are no
  // letters, as in an installed unit, so that words end at them; the marks
  // that end a sentence belong to it.
  e[7] = std::u16string{kLatinOpeningParenthesis};
  e[8] = std::u16string{kLatinClosingParenthesis};
  e[9] = std::u16string{kLatinOpeningQuote};
  e[10] = std::u16string{kLatinClosingQuote};
  e[14] = std::u16string{kLatinPeriod, kLatinQuestionMark, kLatinExclamationMark};
  e[15] = std::u16string{kLatinColon, kLatinSemicolon, kLatinComma, kLatinApostrophe, kLatinHyphen};
  e[16] = std::u16string{0x0856};
  e[30] = kLatinDiacriticB + LatinCodes("i");
  e[31] = kLatinDiacriticC + LatinCodes("I");
  // Entries 49 and 50 form a pair of lists, as do 53 and 54 below, so both lists of a pair must
  // keep the same number of items in the same order.
  e[49] = DelimitedList(kListDelimiter, {std::u16string{kLatinSharpS}});
  e[50] = DelimitedList(kListDelimiter, {LatinCodes("SS")});
  e[53] = DelimitedList(kListDelimiter, {LatinCodes("ae")});
  e[54] = DelimitedList(kListDelimiter, {std::u16string{kLatinLowerLigature}});
  return definition;
}

std::string CharDefFile(const SCharDefinition& definition) {
  std::vector<std::optional<std::u16string>> entries;
  // A count below 56 cuts the file short, so a count of 3 writes entries 0 to 2. Entries that
  // nobody set are still written, as empty strings, to keep the later ones at their numbers.
  for (std::size_t i = 0; i < definition.count && i < definition.entries.size(); ++i) {
    entries.emplace_back(definition.entries[i]);
  }
  // A count above 56 is met with further empty entries, which allows a file longer than the array.
  for (std::size_t i = definition.entries.size(); i < definition.count; ++i) {
    entries.emplace_back(std::u16string());
  }
  return fenkdocument::StringFile(entries);
}

std::vector<SLanguage> StandardLanguages() {
  // Fields left off the end of a row keep their defaults. Only ENG and DEU therefore get an
  // ISOLanguage element and a full-support flag, and only ENG has a guid.
  return {
      {0, u"ENG", 9, u"English", u"6F3B1D52-8A9C-4E0F-9B57-2C4D1E6A7B80", std::nullopt, true,
       u"English", u"en", u"eng"},
      {1, u"DEU", 9, u"German", {}, std::nullopt, true, u"German", u"de", u"deu"},
      {5, u"HYE", 6, u"Armenian"},
      {7, u"JPN", 23, u"Japanese"},
      {11, u"CES", 9, u"Czech"},
      {14, u"ARA", 22, u"Arabic"},
      {43, u"CHS", 25, u"Chinese"},
      {72, u"ELL", 8, u"Greek"},
      {82, u"HEB", 7, u"Hebrew"},
      {207, u"RUS", 10, u"Russian"},
      {250, u"TUR", 9, u"Turkish"},
  };
}

std::string LanguagesXml(const std::vector<SLanguage>& languages, std::string_view version,
                         bool byteOrderMark) {
  std::string xml = byteOrderMark ? "\xEF\xBB\xBF" : "";
  xml += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<Languages version=\"" + std::string(version) + "\">\n";
  for (const SLanguage& language : languages) {
    xml += "  <Language";
    if (!language.guid.empty()) xml += " guid=\"" + Utf8(language.guid) + '"';
    xml += ">\n";
    xml += Element("Symbol", Escaped(language.symbol), "    ");
    if (!language.displayName.empty()) {
      xml += Element("DisplayName", Escaped(language.displayName), "    ");
    }
    xml += "    <FenkLanguage index=\"" + std::to_string(language.index) + "\">\n";
    xml += Element("Script", std::to_string(language.script), "      ");
    // An unset optional leaves the element out, while false is written as "false", so a file can
    // show either case. The same holds for the full-support flag.
    if (language.signLanguage) {
      xml += Element("IsSignLanguage", Flag(*language.signLanguage), "      ");
    }
    if (language.fullSupport) {
      xml += Element("HasFullFenkSupport", Flag(*language.fullSupport), "      ");
    }
    xml += "    </FenkLanguage>\n";
    // The ISO 639 codes sit inside this element, so a language with codes but an empty isoName
    // loses them too.
    if (!language.isoName.empty()) {
      xml += "    <ISOLanguage name=\"" + Escaped(language.isoName) + "\">\n";
      if (!language.iso639_1.empty()) {
        xml += Element("ISO639_1Code", Escaped(language.iso639_1), "      ");
      }
      if (!language.iso639_3.empty()) {
        xml += Element("ISO639_3Code", Escaped(language.iso639_3), "      ");
      }
      xml += "    </ISOLanguage>\n";
    }
    xml += "  </Language>\n";
  }
  xml += "</Languages>\n";
  return xml;
}

std::string PreferredLanguagesXml(const std::vector<SPreferredScript>& scripts,
                                  std::string_view version) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<Scripts version=\"" + std::string(version) + "\">\n";
  for (const SPreferredScript& script : scripts) {
    xml += "  <Script index=\"" + std::to_string(script.script) + "\">\n    <Languages>\n";
    // Order and duplicates are kept as given, and a script without languages still gets an empty
    // Languages element.
    for (const int language : script.languages) {
      xml += "      <Language fenkIndex=\"" + std::to_string(language) + "\"/>\n";
    }
    xml += "    </Languages>\n  </Script>\n";
  }
  xml += "</Scripts>\n";
  return xml;
}

std::string LanguagesEnvironmentXml(const std::vector<SEnvironment>& environments,
                                    std::string_view version) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<Environments version=\"" + std::string(version) + "\">\n";
  for (const SEnvironment& environment : environments) {
    xml += "  <Environment";
    if (!environment.name.empty()) xml += " name=\"" + Escaped(environment.name) + '"';
    if (!environment.modifies.empty()) {
      xml += " modifies=\"" + Escaped(environment.modifies) + '"';
    }
    xml += ">\n";
    for (const STokenFormat& format : environment.formats) {
      // Unlike the two attributes of Environment, tokenFormat is written even when the name is
      // empty.
      xml += "    <Tokens tokenFormat=\"" + Escaped(format.name) + "\">\n";
      for (const SLanguageToken& token : format.tokens) {
        xml += "      <Token fenkIndex=\"" + std::to_string(token.index) + "\">" +
               Escaped(token.token) + "</Token>\n";
      }
      xml += "    </Tokens>\n";
    }
    xml += "  </Environment>\n";
  }
  xml += "</Environments>\n";
  return xml;
}

}  // namespace fenkunit
