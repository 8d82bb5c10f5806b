#include "sampleunit/sampleunit.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "fenkdocument/stringfilewriter.h"
#include "fenkres/conversiontablegenerater.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/biblefiles.h"
#include "fenkunit/fontdatabasewriter.h"
#include "fenkunit/keywordfiles.h"
#include "platform/files/filesystem.h"
#include "platform/system/random.h"
#include "sampleunit/spanishbible.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/stream.h"
#include "wholefile/wholefile.h"

namespace fenkunit {

namespace {

constexpr const char16_t* kDataAccessKeys[] = {u"SYSTEM_TEXT", u"LANGUAGE", u"CONSTANTS",
                                               u"CONVERSION", u"FONTINFO"};
constexpr char16_t kFileCreator[] = u"FENKFileCreator (Single)";
constexpr char16_t kTableSupplier[] = u"FENKUnicodeConversionTableSupplier";
constexpr char16_t kCodePageTableKey[] = u"CODEPAGE_CONVERSION";
constexpr char16_t kCodePageTableSupplier[] = u"FENKCodePageConversionTableSupplier";
constexpr char16_t kScriptDefaultFontKey[] = u"SCRIPT_DEFAULT_FONT";
constexpr char16_t kScriptDefaultFontSupplier[] = u"FENKScriptDefaultFontTableSupplier";

// The system fonts that draw the unit's scripts: the font ids that the
// installation's default fonts name for Hebrew (7), Greek (8) and Latin
// (9), in the order regular, italic, bold, bold italic, each the preferred
// font of its variant. The faces come from the Debian font packages the
// project's scripts install.
std::vector<SFontRecord> SampleFonts() {
  const struct {
    uint16_t script;
    std::array<uint16_t, 4> ids;
    const char16_t* face;
  } scripts[] = {{7, {2841, 2876, 2842, 2877}, u"DejaVu Sans"},
                 {8, {2803, 2808, 2804, 2809}, u"DejaVu Serif"},
                 {9, {5900, 5901, 5902, 5903}, u"DejaVu Serif"}};
  constexpr uint8_t kPreferredStyleCodes[] = {1, 5, 3, 7};
  std::vector<SFontRecord> fonts;
  for (const auto& script : scripts) {
    for (std::size_t variant = 0; variant < 4; ++variant) {
      fonts.push_back({.id = script.ids[variant],
                       .script = script.script,
                       .systemFont = true,
                       .faceName = script.face,
                       .styleCode = kPreferredStyleCodes[variant]});
    }
  }
  return fonts;
}

constexpr char16_t kLatinTilde = 0x0863;
constexpr char16_t kLatinLowerOE = 0x08A2;
constexpr char16_t kLatinUpperOE = 0x08A3;
constexpr char16_t kEllipsis = 0x022E;
constexpr char16_t kInvertedExclamationMark = 0x0201;
constexpr char16_t kInvertedQuestionMark = 0x0202;
constexpr char16_t kSoftHyphen = 0x0209;

constexpr char16_t kGreekFinalSigma = 0x0730;
// The Hebrew letters lie past the script's code names (digits at
// 0x0634-0x063D, punctuation up to 0x0650).
constexpr char16_t kHebrewFirst = 0x0651;
constexpr int kHebrewLetters = 27;

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  wholefile::Write(file, bytes);
}

std::u16string Range(char16_t first, int count) {
  std::u16string codes;
  for (int k = 0; k < count; ++k) codes.push_back(static_cast<char16_t>(first + k));
  return codes;
}

// The assignment's lines with each side turned round, for Unicode to FENK.
std::string Reversed(const std::string& assignment) {
  std::istringstream in(assignment);
  std::string reversed;
  for (std::string line; std::getline(in, line);) {
    const std::size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
    const auto trim = [](std::string text) {
      const std::size_t first = text.find_first_not_of(' ');
      const std::size_t last = text.find_last_not_of(' ');
      return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    reversed += trim(line.substr(equals + 1)) + " = " + trim(line.substr(0, equals)) + '\n';
  }
  return reversed;
}

// Compiles the mapping text file into a binary conversion table.
std::string Compile(const std::filesystem::path& source) {
  std::string bytes;
  sgutil::TBasicStringStreamBuffer<char> buffer(bytes);
  sgutil::TStream<char> output(&buffer);
  fenk::CConversionTableGenerater generater(
      [](const std::string& symbol) -> uint16_t {
        throw std::runtime_error("the assignment names no language: " + symbol);
      },
      [] { return std::vector<std::string>(); });
  generater.Generate({platform::FromNativePath(source.string())}, output,
                     [](const std::u16string&, uint32_t, int32_t error) {
                       // The reverse of two codes of one character is defined
                       // once; only a file that cannot be read is a fault.
                       if (error == fenk::CConversionTableGenerater::kFileUnreadable) {
                         throw std::runtime_error("cannot read a conversion source file");
                       }
                     });
  return bytes;
}

std::vector<SScriptEntry> SampleScripts() {
  std::vector<SScriptEntry> scripts = StandardScripts();
  // The Greek accents 0x0789-0x079D and the Hebrew points 0x0601-0x0618
  // come before their letter.
  scripts.at(8).diacritics = {{0x8A, 0x0808, 0x9E}};
  scripts.at(7).diacritics = {{0x02, 0x0812, 0x19}};
  return scripts;
}

// The letter lines of a simple alphabet.
std::u16string SimpleAlphabet(const std::vector<std::u16string>& lines) {
  SAlphabet alphabet;
  alphabet.simple = true;
  alphabet.letters = lines;
  return AlphabetText(alphabet);
}

// One letter a line, each in its forms: the collation compares the
// capitals that it maps letters to, so a case pair shares a line, capital
// first. Letters with marks sort with their letter, except that Spanish
// has the n with tilde as a letter of its own after n.
std::vector<std::u16string> CaseLines(const std::u16string& capitals,
                                      const std::u16string& smalls) {
  std::vector<std::u16string> lines;
  for (std::size_t k = 0; k < capitals.size(); ++k) {
    lines.push_back(ItemLine({std::u16string(1, capitals[k]), std::u16string(1, smalls[k])}));
  }
  return lines;
}

std::vector<std::u16string> LatinAlphabet(bool spanish) {
  std::vector<std::u16string> lines =
      CaseLines(LatinCodes("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), LatinCodes("abcdefghijklmnopqrstuvwxyz"));
  if (spanish) {
    constexpr std::ptrdiff_t kAfterN = 'N' - 'A' + 1;
    lines.insert(lines.begin() + kAfterN,
                 ItemLine({kLatinTilde + LatinCodes("N"), kLatinTilde + LatinCodes("n")}));
  }
  return lines;
}

std::vector<std::u16string> GreekAlphabet() {
  std::vector<std::u16string> lines = CaseLines(Range(0x0700, 24), Range(0x0718, 24));
  // The final sigma is a form of the sigma.
  constexpr std::size_t kSigma = 0x0711 - 0x0700;
  lines.at(kSigma) = ItemLine(
      {std::u16string(1, 0x0711), std::u16string(1, 0x0729), std::u16string(1, kGreekFinalSigma)});
  return lines;
}

std::vector<std::u16string> HebrewAlphabet() {
  std::vector<std::u16string> lines;
  for (const char16_t letter : Range(kHebrewFirst, kHebrewLetters)) {
    lines.push_back(std::u16string(1, letter));
  }
  return lines;
}

// Further English book names: the short forms the sample library's
// reference works write besides the main ones ("Jud" for Judges, "He" for
// Hebrews, "Is." for Isaiah …), so that their citations are recognised.
BookForms SampleEnglishAdditionalBookNames() {
  struct SName {
    uint16_t book;
    const char* name;
  };
  static constexpr SName kNames[] = {
      {7, "Jud"},   {13, "1 Ch"}, {14, "2 Ch"}, {22, "Song"}, {22, "So"},   {23, "Is"},
      {23, "Is."},  {24, "Jr"},   {27, "Dn"},   {33, "Mi"},   {35, "Ha"},   {49, "Ep"},
      {51, "Col."}, {58, "He"},   {62, "1Joh"}, {63, "2Joh"}, {64, "3Joh"},
  };
  BookForms books = EnglishAdditionalBookNames();
  for (const SName& name : kNames) books.at(name.book - 1).push_back(LatinCodes(name.name));
  return books;
}

// The words of a language's publication clues: how references to
// publications are written in it.
struct SPublicationClueWords {
  // Markers written before the numbers of each location element: pages,
  // paragraphs, notes, volumes and articles (elements 7 to 11).
  std::array<std::vector<std::u16string>, 5> markers;
  std::u16string rangeWord;
  // The Bible's books in their order: a Bible book's document holds its
  // book's number, which a reference writes as the book's name.
  std::vector<std::u16string> bookNames;
};

// A number in the FENK common digits (0xFA34 to 0xFA3C are 1 to 9, 0xFA3D
// is 0), as the clue order of the clue files is written.
std::u16string CommonDigits(uint32_t value) {
  const std::string decimal = std::to_string(value);
  std::u16string codes;
  for (const char c : decimal)
    codes += c == '0' ? char16_t{0xFA3D} : static_cast<char16_t>(0xFA34 + (c - '1'));
  return codes;
}

// "PUB_CLUE.S": the general clues (entry 6 the separators between
// references, 10 the punctuation after a symbol, 12 the range separators,
// 13 the range word, 15 the order of the format types), then from entry
// 40 one record of 20 entries per clue set, all of them standard sets:
// sets 0 and 1 the publication's and the document's title templates, set
// 2 the date formats (month, day and year parted by periods), sets 6 to 10
// the location elements 7 to 11, each its kind "Number" and its marker
// words (field entry 5), the verses also the joiner after the chapter; set
// 6, which a Bible book's number fills, names the books (its number words,
// field entries 13, 14, 16 and 17), so that "10" reads "2 Samuel".
std::string PublicationCluesFile(const SPublicationClueWords& words) {
  constexpr char16_t kSeparator = kClueItemSeparator;
  constexpr uint32_t kFirstRecord = 40;
  constexpr uint32_t kRecords = 11;
  const auto joined = [&](const std::vector<std::u16string>& fields) {
    std::u16string text;
    for (const std::u16string& field : fields) {
      if (!text.empty()) text += kSeparator;
      text += field;
    }
    return text;
  };
  std::vector<std::optional<std::u16string>> entries(kFirstRecord + 20 * kRecords,
                                                     std::u16string());
  entries[0] = std::u16string(1, kSeparator);
  // The first record's entry and the secondary value, in the Latin digits.
  entries[1] = LatinCodes(std::to_string(kFirstRecord));
  entries[2] = LatinCodes(std::to_string(20 + 20 * kRecords));
  entries[6] = std::u16string(1, kLatinSemicolon);
  entries[10] = std::u16string(1, kLatinComma);
  entries[12] = LatinCodes("-");
  entries[13] = words.rangeWord;
  std::u16string order;
  for (uint32_t type = 1; type <= 12; ++type) {
    if (!order.empty()) order += kLatinSemicolon;
    order += CommonDigits(type);
  }
  entries[15] = order;
  for (uint32_t record = 0; record < kRecords; ++record) {
    entries[kFirstRecord + 20 * record] = LatinCodes("Number");
  }
  // Sets 0 and 1 write the publication's and the document's title; the
  // publication's ends in a blank in the label styles (field entries 4 and
  // 5), which parts it from what follows.
  entries[kFirstRecord] = LatinCodes("String");
  entries[kFirstRecord + 1] = std::u16string(1, char16_t{0xFB8E});
  entries[kFirstRecord + 4] = std::u16string(1, char16_t{0xFB61});
  entries[kFirstRecord + 5] = std::u16string(1, char16_t{0xFB61});
  entries[kFirstRecord + 20] = LatinCodes("String");
  entries[kFirstRecord + 20 + 1] = std::u16string(1, char16_t{0xFB8D});
  const std::u16string date = {0xFB7B, kLatinPeriod, 0xFB7D, kLatinPeriod, 0xFB7A};
  const uint32_t dates = kFirstRecord + 20 * 2;
  entries[dates] = LatinCodes("Date");
  for (uint32_t field = 1; field <= 4; ++field) entries[dates + field] = date;
  for (uint32_t element = 0; element < words.markers.size(); ++element) {
    entries[kFirstRecord + 20 * (6 + element) + 5] = joined(words.markers[element]);
  }
  for (const uint32_t field : {13u, 14u, 16u, 17u}) {
    entries[kFirstRecord + 20 * 6 + field] = joined(words.bookNames);
  }
  // Set 10, the verses, joins a chapter and its verse with a colon (field
  // entry 15), as "2:31".
  entries[kFirstRecord + 20 * 10 + 15] = LatinCodes(":");
  return fenkdocument::StringFile(entries);
}

std::vector<std::u16string> FullBookNames(const BookForms& books) {
  std::vector<std::u16string> names;
  for (const std::vector<std::u16string>& forms : books) names.push_back(forms.front());
  return names;
}

SPublicationClueWords EnglishPublicationClueWords() {
  return {{{{LatinCodes("p"), LatinCodes("pp"), LatinCodes("page"), LatinCodes("pages")},
            {LatinCodes("par"), LatinCodes("pars"), LatinCodes("paragraph")},
            {LatinCodes("n"), LatinCodes("note")},
            {LatinCodes("vol"), LatinCodes("volume")},
            {LatinCodes("art"), LatinCodes("article")}}},
          LatinCodes("to"),
          FullBookNames(EnglishMainBookNames())};
}

SPublicationClueWords SpanishPublicationClueWords() {
  return {{{{LatinCodes("p"), LatinCodes("pp"), SpanishCodes(u"pág"), SpanishCodes(u"página")},
            {SpanishCodes(u"párr"), SpanishCodes(u"párrafo")},
            {LatinCodes("n"), LatinCodes("nota")},
            {LatinCodes("vol"), LatinCodes("volumen")},
            {LatinCodes("art"), SpanishCodes(u"artículo")}}},
          LatinCodes("a"),
          FullBookNames(SpanishMainBookNames())};
}

}  // namespace

std::vector<SLanguage> SampleLanguages() {
  return {
      {0, u"ENG", 9, u"English", u"6F3B1D52-8A9C-4E0F-9B57-2C4D1E6A7B80", std::nullopt, true,
       u"English", u"en", u"eng"},
      {1, u"SPA", 9, u"Spanish", {}, std::nullopt, true, u"Spanish", u"es", u"spa"},
      {2, u"DEU", 9, u"German", {}, std::nullopt, true, u"German", u"de", u"deu"},
      {72, u"ELL", 8, u"Greek", {}, std::nullopt, true, u"Greek", u"el", u"ell"},
      {82, u"HEB", 7, u"Hebrew", {}, std::nullopt, true, u"Hebrew", u"he", u"heb"},
  };
}

SCharDefinition SampleLatinCharDefinition() {
  SCharDefinition definition;
  auto& e = definition.entries;
  // The letters without a decomposition beside A to Z, each over its
  // capital; those without one of their own stand over themselves, or (the
  // dotless i and the long s) over the capital of the letter they are
  // written for.
  const struct {
    char16_t lower;
    char16_t upper;
  } kLetterPairs[] = {
      {0x0888, 0x0889},  // eth
      {0x088A, 0x088B},  // thorn
      {0x088C, 0x088D},  // o with stroke
      {0x088E, 0x088F},  // d with stroke
      {0x0890, 0x0894},  // h with stroke
      {kLatinLowerLigature, kLatinUpperLigature},
      {kLatinSharpS, kLatinSharpS},
      {0x0896, 0x0898},  // ij
      {0x089A, 0x089B},  // l with middle dot
      {0x089C, 0x089D},  // l with stroke
      {0x08A0, 0x08A1},  // eng
      {kLatinLowerOE, kLatinUpperOE},
      {0x08A4, 0x08A5},  // t with stroke
      {0x0899, 0x0899},  // kra
      {0x089E, 0x089E},  // n preceded by apostrophe
      {0x08A7, 0x08A7},  // f with hook
      {0x0895, 0x0808},  // dotless i, after i's own pair
      {0x08A6, 0x0812},  // long s, after s's own pair
  };
  e[1] = LatinCodes("abcdefghijklmnopqrstuvwxyz");
  e[2] = LatinCodes("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  for (const auto& pair : kLetterPairs) {
    e[1] += pair.lower;
    e[2] += pair.upper;
  }
  // The ligatures split into their letters where words are indexed.
  e[3] = {kLatinLowerLigature, kLatinLowerOE};
  e[4] = DelimitedList(kListDelimiter, {LatinCodes("ae"), LatinCodes("oe")});
  e[5] = {kLatinUpperLigature, kLatinUpperOE};
  e[6] = DelimitedList(kListDelimiter, {LatinCodes("AE"), LatinCodes("OE")});
  // Brackets, quotation marks (the language's own pair first) and the rest
  // of the punctuation are no letters, so words end at them.
  e[7] = {kLatinOpeningParenthesis};
  e[8] = {kLatinClosingParenthesis};
  e[9] = {kLatinOpeningQuote, 0x0854, 0x085A, 0x0858, 0x0853, 0x0857, 0x085C, 0x085D};
  e[10] = {kLatinClosingQuote, 0x0855, 0x085B, 0x0859};
  e[21] = {0x087E};
  e[22] = {0x087F};
  // The marks that end a sentence belong to it; the inverted marks that
  // open a Spanish sentence belong to the one after them.
  const std::u16string sentenceEnds = {kLatinPeriod, kLatinQuestionMark, kLatinExclamationMark,
                                       kEllipsis};
  e[13] = {kInvertedExclamationMark, kInvertedQuestionMark};
  e[14] = sentenceEnds;
  e[23] = sentenceEnds;
  e[15] = {0x083E,           0x083F, 0x0840, kLatinColon,  kLatinSemicolon, kLatinComma, 0x0845,
           kLatinApostrophe, 0x084A, 0x084D, kLatinHyphen, 0x0872,          0x0897,      0x089F};
  // The soft hyphen stays inside its word and is dropped where words are
  // compared.
  e[16] = {kSoftHyphen};
  return definition;
}

SCharDefinition GreekCharDefinition() {
  SCharDefinition definition;
  // Small letters 0x0718-0x072F and the final sigma, each over its capital
  // (the final sigma's is the sigma 0x0711).
  definition.entries[1] = Range(0x0718, 24) + kGreekFinalSigma;
  definition.entries[2] = Range(0x0700, 24) + static_cast<char16_t>(0x0711);
  return definition;
}

SCharDefinition HebrewCharDefinition() {
  SCharDefinition definition;
  definition.count = 3;
  return definition;
}

void WriteSampleUnit(const std::filesystem::path& folder) {
  const auto system = [&](const char* name, const std::string& bytes) {
    WriteBytes(folder / "SYSTEM_TEXT" / name, bytes);
  };
  system("SCRIPTS", ScriptsFile(SampleScripts()));
  system("SCRIPT", ScriptFile(StandardScriptLongNames()));
  system("LANGUAGES.XML", LanguagesXml(SampleLanguages()));
  system("LANGUAGESPREFERRED.XML", PreferredLanguagesXml({{9, {0, 1, 2}}, {8, {72}}, {7, {82}}}));
  system("LANGUAGESENVIRONMENT.XML",
         LanguagesEnvironmentXml(
             {{u"Windows",
               {},
               {{u"LCID",
                 {{0, u"1033"}, {1, u"3082"}, {2, u"1031"}, {72, u"1032"}, {82, u"1037"}}}}}}));
  system("FENKPARSEKEYS", ParseTableFile(StandardParseKeys()));
  system("FENKPARSEVALUES", ParseTableFile(StandardParseValues()));
  system("FENKPARSEOPTIONS", ParseOptionsFile(StandardParseOptions()));
  system("UREPARSEKEYS", ParseTableFile(StandardResearchParseKeys()));
  system("UREPARSEVALUES", ParseTableFile(StandardResearchParseValues()));
  system("ALPHASOR", AlphasorDocument());

  WriteBytes(folder / "FONTINFO" / "FENKFONT.DAT", FontDatabaseFile(SampleFonts()));
  WriteBytes(folder / "FONTINFO" / "MISSINGGLYPHS.TXT", "");

  const std::filesystem::path conversion = folder / "CONVERSION";
  WriteBytes(conversion / "M2U.TXT", FENKCodeAssignment());
  WriteBytes(conversion / "U2M.TXT", Reversed(FENKCodeAssignment()));
  WriteBytes(conversion / "m2u.dat", Compile(conversion / "M2U.TXT"));
  WriteBytes(conversion / "u2m.dat", Compile(conversion / "U2M.TXT"));

  const std::filesystem::path language = folder / "LANGUAGE";
  const struct {
    const char* symbol;
    SCharDefinition characters;
    std::vector<std::u16string> letters;
  } kLanguages[] = {
      {"ENG", SampleLatinCharDefinition(), LatinAlphabet(false)},
      {"SPA", SampleLatinCharDefinition(), LatinAlphabet(true)},
      {"DEU", SampleLatinCharDefinition(), LatinAlphabet(false)},
      {"ELL", GreekCharDefinition(), GreekAlphabet()},
      {"HEB", HebrewCharDefinition(), HebrewAlphabet()},
  };
  for (const auto& entry : kLanguages) {
    WriteBytes(language / entry.symbol / "CHAR_DEF.INE", CharDefFile(entry.characters));
    WriteBytes(language / entry.symbol / "ALPHABET", TextDocument(SimpleAlphabet(entry.letters)));
  }

  WriteBytes(folder / "CONSTANTS" / "EBIBLE", EBibleFile(StandardBibleShape()));
  const auto bibleFiles = [&](const char* symbol, const BookForms& mainNames,
                              const BookForms& standardNames, const BookForms& additionalNames,
                              const ClueEntries& clues, const TextEntries& verseFormat,
                              const TextEntries& prefaces) {
    const std::filesystem::path files = language / symbol;
    WriteBytes(files / "BIBLE_BO.OKS", BookNamesFile(kBookNameSeparator, mainNames));
    WriteBytes(files / "BIBLE_BO.OKSSTD", BookNamesFile(kBookNameSeparator, standardNames));
    WriteBytes(files / "BIBLE_BO.OKSADD", BookNamesFile(kBookNameSeparator, additionalNames));
    WriteBytes(files / "BIBLE_CL.UES", BibleCluesFile(kClueItemSeparator, clues));
    WriteBytes(files / "GV_PUNCT", TextEntriesFile(verseFormat));
    WriteBytes(files / "BIBLE_IN.TRO", TextEntriesFile(prefaces));
  };
  WriteBytes(language / "ENG" / "PUB_CLUE.S", PublicationCluesFile(EnglishPublicationClueWords()));
  WriteBytes(language / "SPA" / "PUB_CLUE.S", PublicationCluesFile(SpanishPublicationClueWords()));
  bibleFiles("ENG", EnglishMainBookNames(), EnglishStandardBookNames(),
             SampleEnglishAdditionalBookNames(), EnglishBibleClues(), EnglishVerseFormat(),
             EnglishBookPrefaces());
  bibleFiles("SPA", SpanishMainBookNames(), SpanishStandardBookNames(),
             SpanishAdditionalBookNames(), SpanishBibleClues(), SpanishVerseFormat(),
             SpanishBookPrefaces());
}

namespace {

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

std::filesystem::path FindDamagedSampleFile(const std::filesystem::path& folder) {
  // The files as this program writes them, in a folder of their own.
  uint64_t token = 0;
  platform::FillRandom(&token, sizeof token);
  const std::filesystem::path expected =
      std::filesystem::temp_directory_path() / ("quillan-sample-unit-" + std::to_string(token));
  WriteSampleUnit(expected);
  std::filesystem::path damaged;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(expected)) {
    if (!entry.is_regular_file()) continue;
    const std::filesystem::path relative = std::filesystem::relative(entry.path(), expected);
    if (ReadWhole(folder / relative) != ReadWhole(entry.path())) {
      damaged = relative;
      break;
    }
  }
  std::filesystem::remove_all(expected);
  return damaged;
}

SSession SampleSession(const std::u16string& name, const std::filesystem::path& folder) {
  const std::u16string unit = platform::FromNativePath(folder.string());
  SSession session(name);
  session.locations = {{u"Resource Location", unit},
                       {u"DAS Location", unit},
                       {u"CODEC Location", unit},
                       {u"MMS Location", unit}};
  std::vector<SDASKey> keys;
  for (const char16_t* key : kDataAccessKeys)
    keys.push_back({key, kFileCreator, unit + u'\\' + key});
  session.dasKeys = keys;
  session.tableKeys = {
      {u"UNICODE_CONVERSION", kTableSupplier, u""},
      {kCodePageTableKey, kCodePageTableSupplier, u""},
      {kScriptDefaultFontKey, kScriptDefaultFontSupplier, u""},
      {u"UNICODE_SUBSTITUTE_CHAR", u"FENKUnicodeSubstituteCharTableSupplier", u""}};
  return session;
}

void InstallSampleUnit(CFENKUnit& sandbox, const std::u16string& sessionName) {
  const std::filesystem::path folder = sandbox.GetRoot() / "unit";
  WriteSampleUnit(folder);
  sandbox.WriteSession(1, SampleSession(sessionName, folder));
  sandbox.SetAutoLoad(1, sessionName);
}

}  // namespace fenkunit
