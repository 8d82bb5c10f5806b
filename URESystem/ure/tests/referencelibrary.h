#pragma once
// A library to read publication references over, shared by the reference
// parser's tests and its fuzz target: books of each location kind, a
// periodical of numbered issues and one of three years, with the
// vocabulary of its language's clue file, in a research folder of its own
// over a FENK system that converts Latin text. Its librarian accepts every
// located citation at first, so that what is seen is the parser's own
// reading; it can refuse them all, or resolve them as the library does.
//
// Installs its FENK system for its lifetime: one at a time per process.

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkdocument/stringfilewriter.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/documentindexwriter.h"
#include "librarywriter/documentruntablewriter.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/library.h"
#include "ure/library/librarian.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureformats/library/libraryinformation.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace uretest::references {

constexpr uint16_t kLanguage = 0;
// Latin codes the ASCII helper lacks: the slash and the issue sign (the
// script's code names 25 and 21).
constexpr char16_t kSlash = 0x084D;
constexpr char16_t kIssueSign = 0x0849;
constexpr char16_t kClueSeparator = 0x0845;

// Text in Latin codes; '/' and '#' as the slash and the issue sign.
inline fenk::CFENKString T(const std::string& ascii) {
  fenk::CFENKString codes;
  for (const char c : ascii) {
    if (c == '/') {
      codes.push_back(kSlash);
    } else if (c == '#') {
      codes.push_back(kIssueSign);
    } else {
      codes += fenkunit::LatinCodes(std::string(1, c));
    }
  }
  return codes;
}

// Clue fields, separated.
inline std::u16string Fields(const std::vector<std::u16string>& fields) {
  std::u16string text;
  for (const std::u16string& field : fields) {
    if (!text.empty()) text.push_back(kClueSeparator);
    text += field;
  }
  return text;
}

// The language's clues: ';' separates references, ',' and ':' are
// punctuation, '-' and "to" join a range. Records from entry 40 on, one per
// publication type: type 3 the date formats (month/day for a periodical
// with issue dates, month/day/year otherwise and for several candidates),
// type 7 "ch" before a located number and the names "first" and "second",
// type 8 "p" or "pp" before and "f" after a page, type 9 "par" before a
// paragraph, type 11 ':' before a verse.
inline std::string ClueFile() {
  std::vector<std::optional<std::u16string>> entries(280, std::u16string());
  entries[0] = std::u16string(1, kClueSeparator);
  entries[1] = T("40");
  entries[2] = T("60");
  entries[6] = T(";");
  entries[10] = Fields({T(","), T(":")});
  entries[12] = T("-");
  entries[13] = T("to");
  const auto record = [&](int type, int field) -> std::optional<std::u16string>& {
    return entries[static_cast<std::size_t>(40 + 20 * (type - 1) + field)];
  };
  for (int type = 1; type <= 12; ++type) record(type, 0) = T("String");
  const std::u16string monthDay = {0xFB7B, kSlash, 0xFB7D};
  const std::u16string monthDayYear = monthDay + std::u16string{kSlash, 0xFB7A};
  record(3, 0) = T("Date");
  record(3, 1) = monthDay;
  record(3, 2) = monthDayYear;
  record(3, 3) = monthDayYear;
  record(3, 4) = monthDayYear;
  record(7, 5) = T("ch");
  record(7, 13) = Fields({T("first"), T("second")});
  record(8, 5) = Fields({T("p"), T("pp")});
  record(8, 9) = T("f");
  record(9, 5) = T("par");
  record(11, 5) = T(":");
  return fenkdocument::StringFile(entries);
}

inline std::string U16(uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

// A location record: pairs of 16-bit values, pair 3 of bytes.
inline std::string Location(const std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>& pairs) {
  librarywriter::CTaggedRecordWriter location;
  for (const auto& [pair, first, last] : pairs) {
    location.Add(pair, pair == 3 ? std::string{static_cast<char>(first), static_cast<char>(last)}
                                 : U16(first) + U16(last));
  }
  return location.Build();
}

// A document's date and issue number (-1: none).
struct SIssue {
  uint32_t year;
  uint32_t month;
  uint32_t day;
  int32_t number = -1;
};

// A document's chapters and verses: 32 bytes a chapter, the first verse
// of each after a lead text of 4 bytes, 8 bytes a verse.
struct SChapters {
  uint32_t first;
  uint32_t count;
  uint32_t firstVerse = 1;
};

inline librarywriter::SIndexedChapter Chapter(uint32_t k, uint32_t number, uint32_t firstVerse) {
  librarywriter::SIndexedChapter chapter{number, 32 * k, 32, 32 * k, 4, {}};
  for (uint32_t v = 0; v < 3; ++v)
    chapter.verses.push_back({firstVerse + v, 32 * k + 4 + 8 * v, 8});
  return chapter;
}

inline std::string PublicationFile(const std::string& location,
                                   const std::vector<SIssue>& documents,
                                   const std::optional<SChapters>& chapters = std::nullopt) {
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(kLanguage);
  writer.SetChunk(
      0, librarywriter::CTitleInfoRecordWriter().String(197, u"P").Word(69, kLanguage).Build());
  if (!location.empty()) writer.SetChunk(2, location);
  for (const SIssue& d : documents) {
    librarywriter::CDocumentIndexWriter index;
    index.SetProperty(4, d.year);
    index.SetProperty(5, d.month);
    index.SetProperty(6, d.day);
    if (d.number >= 0) index.SetProperty(8, static_cast<uint32_t>(d.number));
    librarywriter::SPublicationDocument document;
    document.name = "d";
    std::string text(2, '\x01');
    // The first document holds the chapters, the chapter table leads to it.
    if (chapters && &d == &documents.front()) {
      for (uint32_t k = 0; k < chapters->count; ++k) {
        index.AddChapter(Chapter(k, chapters->first + k, chapters->firstVerse));
      }
      text = std::string(32 * chapters->count, '\x01');
      std::vector<librarywriter::SDocumentRun> runs;
      for (uint32_t k = 0; k < chapters->count; ++k) runs.push_back({chapters->first + k, 0, 1});
      writer.SetChunk(6, librarywriter::DocumentRunTableChunk(runs));
    }
    document.segments = {{0, text}, {1, index.Build()}};
    writer.AddDocument(document);
  }
  return writer.Build();
}

// One library entry: its symbol, year, card kinds and file (none: the
// file is missing).
struct SEntry {
  std::string symbol;
  uint16_t year;
  uint8_t kinds;
  std::string file;
  std::string location;
  std::vector<SIssue> documents;
  // The keys of a volume set's members.
  std::vector<std::string> members = {};
  std::optional<SChapters> chapters = std::nullopt;
};

constexpr uint8_t kBook = 1;
constexpr uint8_t kPeriodical = 1 | 4;

inline const std::vector<SEntry>& Entries() {
  static const std::vector<SEntry> entries = {
      // Kind 1: a located number within 1-10 and a page within 1-300.
      {"GB", 2001, kBook, "GB", Location({{6, 1, 10}, {7, 1, 300}}), {{2001, 0, 0}, {2001, 0, 0}}},
      // Kind 2: a song within 1-150; the first document holds songs 44
      // to 46.
      {"SG", 2001, kBook, "SG", Location({{6, 1, 150}}), {{2001, 0, 0}}, {}, SChapters{44, 3}},
      // Kind 3: a chapter within 1-2 and a verse; chapters 1 and 2, each
      // of verses 44 to 46, are in the first document.
      {"IT",
       2001,
       kBook,
       "IT",
       Location({{8, 1, 2}, {9, 1, 1000}}),
       {{2001, 0, 0}},
       {},
       SChapters{1, 2, 44}},
      // A periodical of numbered issues whose dates are known.
      {"M",
       2001,
       kPeriodical,
       "M",
       Location({{3, 1, 12}, {5, 1, 50}}),
       {{2001, 1, 1, 5}, {2001, 1, 1, 5}, {2001, 2, 1, 6}}},
      // One periodical of three years.
      {"W", 1930, kPeriodical, "W30", "", {{1930, 1, 15}, {1930, 1, 15}, {1930, 2, 1}}},
      {"W", 1999, kPeriodical, "W99", "", {{1999, 1, 15}, {1999, 1, 15}, {1999, 2, 1}}},
      {"W", 2029, kPeriodical, "W29", "", {{2029, 1, 15}, {2029, 1, 15}, {2029, 2, 1}}},
      {"NA", 2001, kBook, "", "", {}},
      // Kind 4: a located number within 1-10, and a chapter within 1-2 and
      // a verse, but no pages.
      {"KF", 2001, kBook, "KF", Location({{6, 1, 10}, {8, 1, 2}, {9, 1, 1000}}), {{2001, 0, 0}}},
      // A book and a volume set of one symbol.
      {"VS", 2001, kBook, "VS", Location({{6, 1, 10}}), {{2001, 0, 0}}},
      {"VS", 2001, kBook, "", "", {}, {"GB"}},
  };
  return entries;
}

inline std::string InformationFile() {
  librarywriter::CLibraryInformationWriter file;
  file.AddChunk(0, librarywriter::LibraryPropertiesChunk({{0, "Refs"}, {1, "REFS"}}, kLanguage));
  std::vector<librarywriter::SNamedEntry> named;
  std::vector<librarywriter::SWordValues> words;
  uint16_t number = 0;
  for (const SEntry& entry : Entries()) {
    librarywriter::CTitleInfoRecordWriter record;
    record.String(197, T(entry.symbol)).String(200, T(entry.symbol)).Byte(33, entry.kinds);
    for (const std::string& member : entry.members) record.String(204, T(member));
    record.Word(66, entry.year).Word(69, kLanguage).Tag(0);
    named.push_back({"", entry.file.empty() ? "MISSING" : entry.file, record.Build()});
    if (words.empty() || words.back().word != T(entry.symbol))
      words.push_back({T(entry.symbol), {}});
    words.back().values.push_back({0, number++});
  }
  file.AddChunk(1, librarywriter::EntriesChunk(named, {}));
  file.AddChunk(2, librarywriter::WordTableChunk(words));
  return file.Build();
}

// How the librarian answers for located citations: each resolves to
// document 0 of entry 0, none resolves, or the library's own resolution.
enum class EResolution { kAccept, kRefuse, kLibrary };

class CAcceptingLibrarian : public ure::CLibrarian {
 public:
  using ure::CLibrarian::CLibrarian;
  bool ResolveCitation(const ure::CPublicationCitationInfo& citation,
                       std::vector<ure::CDocumentTextReference>& references, bool textRanges,
                       ure::IPublicationCollectionObjectsProvider* provider) override {
    if (m_resolution == EResolution::kLibrary) {
      return ure::CLibrarian::ResolveCitation(citation, references, textRanges, provider);
    }
    references.clear();
    if (m_resolution == EResolution::kAccept) references.emplace_back(0, 0, -1, -1);
    return m_resolution == EResolution::kAccept;
  }
  void SetResolution(EResolution resolution) { m_resolution = resolution; }

 private:
  EResolution m_resolution = EResolution::kAccept;
};

class CTestLibrary : public ure::CLibrary {
 public:
  CTestLibrary(sgutil::CSession* session, const std::u16string& path,
               const std::string& information)
      : CLibrary(session, path, u"Main", 7, u"", u""),
        m_information(*librarywriter::StreamOver(information), 0),
        m_librarian(session, u"RESEARCH", u"Lib\\Main.lidx", *this, m_information, 7) {}
  ure::ILibrarian* GetLibrarian() override { return &m_librarian; }
  CAcceptingLibrarian& Librarian() { return m_librarian; }

 private:
  ure::CLibraryInformation m_information;
  CAcceptingLibrarian m_librarian;
};

// The library in its research folder.
class CReferenceLibrary {
 public:
  CReferenceLibrary() : m_research(Session()) {
    ure::internal::UnloadParseKeys();
    fenk::internal::ForgetClueFiles();
    m_system.Standard().Unit().WriteLanguageFile(
        fenk::ConvertFENKToWString(Session(), ure::GetLanguageSymbol(kLanguage), 0xFFFF, 0),
        u"PUB_CLUE.S", ClueFile());
    for (const SEntry& entry : Entries()) {
      if (!entry.file.empty()) {
        m_research.Put("RESEARCH", "Lib/" + entry.file + ".PUB",
                       PublicationFile(entry.location, entry.documents, entry.chapters));
      }
    }
    const std::string information = InformationFile();
    m_research.Put("RESEARCH", "Lib/Main.lib", information);
    librarywriter::CLibraryIndexWriter index;
    index.SetHeaderValues(kLanguage, 7, 99);
    m_research.Put("RESEARCH", "Lib/Main.lidx", index.Build());
    m_library = std::make_unique<CTestLibrary>(Session(), m_research.Folder("RESEARCH") + u"\\Lib",
                                               information);
  }
  ~CReferenceLibrary() {
    m_library.reset();
    fenk::internal::ForgetClueFiles();
    ure::internal::UnloadParseKeys();
  }
  CReferenceLibrary(const CReferenceLibrary&) = delete;
  CReferenceLibrary& operator=(const CReferenceLibrary&) = delete;

  sgutil::CSession* Session() { return m_system.Standard().System().GetSession(); }
  ure::ILibrary& Library() { return *m_library; }
  // How located citations resolve (each to document 0 of entry 0 at first).
  void SetResolution(EResolution resolution) { m_library->Librarian().SetResolution(resolution); }

 private:
  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
  testenvironment::CResearchDataAccess m_research;
  std::unique_ptr<CTestLibrary> m_library;
};

}  // namespace uretest::references
