/*
 * Builds keyword paragraphs in two steps: an enumerator picks a row of a spelling table, and Spelt
 * turns that row into the keyword's text from one of the unit's two parse-key tables. The list
 * builders start with a language paragraph and then append entries through AddEntry or
 * AddVolumeSet, differing in whether years and volumes are written. Theme and view paragraphs have
 * their own tables but the same layout. ListFile comes last and turns the finished sequence into
 * bytes.
 */
#include "librarywriter/listfilewriter.h"

#include <string>

#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"

namespace librarywriter {

namespace {

// Written even when the value is empty, so a bare keyword such as a volume set's start still ends
// with this code.
constexpr char16_t kBlank = 0xFB61;

// Each keyword's table (FENK or research) and entry.
struct SSpelling {
  // Selects the table that entry indexes: the same number means different keywords in the two
  // tables.
  bool research;
  uint32_t entry;
};

// Indexed by the value of EListKeyword, so the rows must stay in the enum's order. For example
// kTitle is 2 and finds {true, 1}, research entry 1; kLanguage is 7 and finds {false, 0}. A new
// enumerator needs its row at the same position.
constexpr SSpelling kSpellings[] = {
    {false, 1},  {false, 3},  {true, 1},   {true, 2},   {true, 6},   {true, 3},
    {true, 5},   {false, 0},  {true, 9},   {true, 10},  {true, 11},  {true, 12},
    {true, 137}, {true, 138}, {true, 163}, {true, 164}, {true, 165},
};

std::u16string Spelt(SSpelling spelling) {
  return spelling.research ? fenkunit::StandardResearchParseKeys().at(spelling.entry)
                           : fenkunit::StandardParseKeys().at(spelling.entry);
}

// Narrows each code to one char before the conversion, so the text must consist of codes that fit
// a single byte.
std::u16string Latin(const std::u16string& text) {
  return fenkunit::LatinCodes(std::string(text.begin(), text.end()));
}

void Add(std::vector<std::u16string>& paragraphs, EListKeyword keyword,
         const std::u16string& value) {
  paragraphs.push_back(ListParagraph(keyword, value));
}

// Path to Symbol, with the optional texts.
void AddEntry(std::vector<std::u16string>& paragraphs, const SListEntry& entry, bool year) {
  // Folder and file name arrive as Latin letters and need converting; the title, symbol and
  // optional texts are already FENK codes and must not pass through Latin.
  Add(paragraphs, EListKeyword::kPath, Latin(entry.path));
  Add(paragraphs, EListKeyword::kBaseFileName, Latin(entry.baseFileName));
  Add(paragraphs, EListKeyword::kTitle, entry.title);
  if (!entry.shortTitle.empty()) Add(paragraphs, EListKeyword::kShortTitle, entry.shortTitle);
  if (!entry.category.empty()) Add(paragraphs, EListKeyword::kCategory, entry.category);
  Add(paragraphs, EListKeyword::kSymbol, entry.symbol);
  // Two conditions apply: the kind of list must carry years, and the entry must have one. The
  // number is converted like a file name, from its decimal digits.
  if (year && entry.year != 0) {
    Add(paragraphs, EListKeyword::kYear, fenkunit::LatinCodes(std::to_string(entry.year)));
  }
}

// The set's own entry stands between the set start and the volume list. A set with one volume and
// no optional texts gives ten paragraphs: set start, four for the entry, list start, two for the
// volume, list end and set end.
void AddVolumeSet(std::vector<std::u16string>& paragraphs, const SListEntry& entry, bool year) {
  Add(paragraphs, EListKeyword::kVolumeSetStart, u"");
  AddEntry(paragraphs, entry, year);
  Add(paragraphs, EListKeyword::kVolumeListStart, u"");
  for (const auto& [path, name] : entry.volumes) {
    Add(paragraphs, EListKeyword::kPath, Latin(path));
    Add(paragraphs, EListKeyword::kBaseFileName, Latin(name));
  }
  Add(paragraphs, EListKeyword::kVolumeListEnd, u"");
  Add(paragraphs, EListKeyword::kVolumeSetEnd, u"");
}

}  // namespace

std::u16string ListParagraph(EListKeyword keyword, const std::u16string& value) {
  return Spelt(kSpellings[static_cast<size_t>(keyword)]) + kBlank + value;
}

std::u16string ThemeParagraph(EThemeKeyword keyword, const std::u16string& value) {
  // Rows follow EThemeKeyword, not table order: kSymbol is 3 and finds research entry 3, but kYear
  // is 8 and finds research entry 5.
  static constexpr SSpelling kTheme[] = {
      {false, 6}, {false, 2},  {true, 18}, {true, 3}, {true, 19},
      {true, 26}, {true, 160}, {true, 27}, {true, 5}, {true, 6},
  };
  return Spelt(kTheme[static_cast<size_t>(keyword)]) + kBlank + value;
}

std::u16string ViewParagraph(EViewKeyword keyword, const std::u16string& value) {
  // Rows follow EViewKeyword. The entries do not ascend, as with kViewSymbol (159) before
  // kDeferredResolution (158), so sorting them would misspell keywords.
  static constexpr SSpelling kView[] = {
      {false, 4},  {false, 5},  {true, 21},  {true, 20},  {true, 22},  {true, 24},  {true, 23},
      {true, 5},   {true, 25},  {true, 127}, {true, 128}, {true, 129}, {true, 130}, {true, 131},
      {true, 132}, {true, 133}, {true, 134}, {true, 135}, {true, 141}, {true, 142}, {true, 143},
      {true, 1},   {true, 157}, {true, 159}, {true, 158}, {true, 166}, {true, 167}, {true, 168},
  };
  return Spelt(kView[static_cast<size_t>(keyword)]) + kBlank + value;
}

std::u16string ParseValue(uint32_t entry) {
  return fenkunit::StandardResearchParseValues().at(entry);
}

std::vector<std::u16string> LibrariesListParagraphs(const std::u16string& languageSymbol,
                                                    const std::vector<SListEntry>& entries) {
  std::vector<std::u16string> paragraphs{ListParagraph(EListKeyword::kLanguage, languageSymbol)};
  for (const SListEntry& entry : entries) {
    // Written out here instead of through AddEntry, so a short title, category, year or volumes
    // set on an entry have no effect.
    Add(paragraphs, EListKeyword::kPath, Latin(entry.path));
    Add(paragraphs, EListKeyword::kBaseFileName, Latin(entry.baseFileName));
    Add(paragraphs, EListKeyword::kTitle, entry.title);
    Add(paragraphs, EListKeyword::kSymbol, entry.symbol);
  }
  return paragraphs;
}

std::vector<std::u16string> ReferenceWorksListParagraphs(const std::u16string& languageSymbol,
                                                         const std::vector<SListEntry>& entries) {
  std::vector<std::u16string> paragraphs{ListParagraph(EListKeyword::kLanguage, languageSymbol)};
  for (const SListEntry& entry : entries) {
    if (entry.volumes.empty()) {
      AddEntry(paragraphs, entry, false);
    } else {
      AddVolumeSet(paragraphs, entry, false);
    }
  }
  return paragraphs;
}

std::vector<std::u16string> BiblesListParagraphs(const std::u16string& languageSymbol,
                                                 const std::vector<SListEntry>& entries) {
  std::vector<std::u16string> paragraphs{ListParagraph(EListKeyword::kLanguage, languageSymbol)};
  // Goes straight to AddEntry, so an entry with volumes is written as a plain one.
  for (const SListEntry& entry : entries) AddEntry(paragraphs, entry, true);
  return paragraphs;
}

std::vector<std::u16string> PublicationListParagraphs(const std::u16string& languageSymbol,
                                                      const std::vector<SListEntry>& entries) {
  std::vector<std::u16string> paragraphs{ListParagraph(EListKeyword::kLanguage, languageSymbol)};
  // True while the last thing written is a plain entry. For a plain entry A followed by sets B and
  // C the result is language, A, language, B, C: the language is repeated before B, but not before
  // C because B cleared the flag.
  bool pending = false;
  for (const SListEntry& entry : entries) {
    if (entry.volumes.empty()) {
      AddEntry(paragraphs, entry, true);
      pending = true;
    } else {
      // A set may not follow a pending entry: a language finishes it.
      if (pending) Add(paragraphs, EListKeyword::kLanguage, languageSymbol);
      AddVolumeSet(paragraphs, entry, true);
      pending = false;
    }
  }
  return paragraphs;
}

std::string ListFile(const std::vector<std::u16string>& paragraphs) {
  return fenkunit::KeywordFile(paragraphs);
}

}  // namespace librarywriter
