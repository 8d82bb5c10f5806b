// Publication references read out of text over a written library: books
// of each location kind, a numbered periodical and a dated one of three
// years, with the vocabulary of the language's clue file.

#include "ure/references/publicationreferenceparser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkdocument/stringfilewriter.h"
#include "fenksystem/conversionsystem.h"
#include "fenkboimp/pubcluesinfo.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/documentindexwriter.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "publicationtestfile.h"
#include "sgcodec/sgcodec.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/library.h"
#include "ure/library/librarian.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureformats/internal/languagesymbol.h"
#include "ureformats/library/libraryinformation.h"
#include "ureformats/publication/parsekeys.h"

namespace ure::tests {
namespace {

constexpr uint16_t kLanguage = 0;
// Latin codes the ASCII helper lacks: the slash and the issue sign (the
// script's code names 25 and 21).
constexpr char16_t kSlash = 0x084D;
constexpr char16_t kIssueSign = 0x0849;
constexpr char16_t kClueSeparator = 0x0845;

// Text in Latin codes; '/' and '#' as the slash and the issue sign.
fenk::CFENKString T(const std::string& ascii) {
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
std::u16string Fields(const std::vector<std::u16string>& fields) {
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
std::string ClueFile() {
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

std::string U16(uint32_t value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }

// A location record: pairs of 16-bit values, pair 3 of bytes.
std::string Location(const std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>& pairs) {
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

std::string PublicationFile(const std::string& location, const std::vector<SIssue>& documents) {
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(kLanguage);
  writer.SetChunk(0, librarywriter::CTitleInfoRecordWriter().String(197, u"P").Word(69, kLanguage).Build());
  if (!location.empty()) writer.SetChunk(2, location);
  for (const SIssue& d : documents) {
    librarywriter::CDocumentIndexWriter index;
    index.SetProperty(4, d.year);
    index.SetProperty(5, d.month);
    index.SetProperty(6, d.day);
    if (d.number >= 0) index.SetProperty(8, static_cast<uint32_t>(d.number));
    librarywriter::SPublicationDocument document;
    document.name = "d";
    document.segments = {{0, uretest::TextBytes(2)}, {1, index.Build()}};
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
};

constexpr uint8_t kBook = 1;
constexpr uint8_t kPeriodical = 1 | 4;

const std::vector<SEntry>& Entries() {
  static const std::vector<SEntry> entries = {
      // Kind 1: a located number within 1-10 and a page within 1-300.
      {"GB", 2001, kBook, "GB", Location({{6, 1, 10}, {7, 1, 300}}), {{2001, 0, 0}, {2001, 0, 0}}},
      // Kind 2: a song within 1-150.
      {"SG", 2001, kBook, "SG", Location({{6, 1, 150}}), {{2001, 0, 0}}},
      // Kind 3: a chapter within 1-2 and a verse.
      {"IT", 2001, kBook, "IT", Location({{8, 1, 2}, {9, 1, 1000}}), {{2001, 0, 0}}},
      // A periodical of numbered issues whose dates are known.
      {"M", 2001, kPeriodical, "M", Location({{3, 1, 12}, {5, 1, 50}}),
       {{2001, 1, 1, 5}, {2001, 1, 1, 5}, {2001, 2, 1, 6}}},
      // One periodical of three years.
      {"W", 1930, kPeriodical, "W30", "", {{1930, 1, 15}, {1930, 1, 15}, {1930, 2, 1}}},
      {"W", 1999, kPeriodical, "W99", "", {{1999, 1, 15}, {1999, 1, 15}, {1999, 2, 1}}},
      {"W", 2029, kPeriodical, "W29", "", {{2029, 1, 15}, {2029, 1, 15}, {2029, 2, 1}}},
      {"NA", 2001, kBook, "", "", {}},
  };
  return entries;
}

std::string InformationFile() {
  librarywriter::CLibraryInformationWriter file;
  file.AddChunk(0, librarywriter::LibraryPropertiesChunk({{0, "Refs"}, {1, "REFS"}}, kLanguage));
  std::vector<librarywriter::SNamedEntry> named;
  std::vector<librarywriter::SWordValues> words;
  uint16_t number = 0;
  for (const SEntry& entry : Entries()) {
    librarywriter::CTitleInfoRecordWriter record;
    record.String(197, T(entry.symbol)).String(200, T(entry.symbol)).Byte(33, entry.kinds);
    record.Word(66, entry.year).Word(69, kLanguage).Tag(0);
    named.push_back({"", entry.file.empty() ? "MISSING" : entry.file, record.Build()});
    if (words.empty() || words.back().word != T(entry.symbol)) words.push_back({T(entry.symbol), {}});
    words.back().values.push_back({0, number++});
  }
  file.AddChunk(1, librarywriter::EntriesChunk(named, {}));
  file.AddChunk(2, librarywriter::WordTableChunk(words));
  return file.Build();
}

// Accepts every located citation: the resolution of citation numbers to
// documents is not what these tests look at.
class CAcceptingLibrarian : public CLibrarian {
 public:
  using CLibrarian::CLibrarian;
  bool ResolveCitation(const CPublicationCitationInfo&,
                       std::vector<CDocumentTextReference>& references, bool,
                       IPublicationCollectionObjectsProvider*) override {
    references = {CDocumentTextReference(0, 0, -1, -1)};
    return true;
  }
};

class CTestLibrary : public CLibrary {
 public:
  CTestLibrary(sgutil::CSession* session, const std::u16string& path,
               const std::string& information)
      : CLibrary(session, path, u"Main", 7, u"", u""),
        m_information(*librarywriter::StreamOver(information), 0),
        m_librarian(session, u"RESEARCH", u"Lib\\Main.lidx", *this, m_information, 7) {}
  ILibrarian* GetLibrarian() override { return &m_librarian; }

 private:
  CLibraryInformation m_information;
  CAcceptingLibrarian m_librarian;
};

class PublicationReferenceParserTest : public testing::Test {
 protected:
  PublicationReferenceParserTest() : m_research(Session()) {
    internal::UnloadParseKeys();
    fenk::internal::ForgetClueFiles();
    m_system.Standard().Unit().WriteLanguageFile(
        fenk::ConvertFENKToWString(Session(), internal::GetLanguageSymbol(kLanguage), 0xFFFF, 0),
        u"PUB_CLUE.S", ClueFile());
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
    for (const SEntry& entry : Entries()) {
      if (!entry.file.empty()) {
        m_research.Put("RESEARCH", "Lib/" + entry.file + ".PUB",
                       PublicationFile(entry.location, entry.documents));
      }
    }
    const std::string information = InformationFile();
    m_research.Put("RESEARCH", "Lib/Main.lib", information);
    librarywriter::CLibraryIndexWriter index;
    index.SetHeaderValues(kLanguage, 7, 99);
    m_research.Put("RESEARCH", "Lib/Main.lidx", index.Build());
    m_library = std::make_unique<CTestLibrary>(
        Session(), m_research.Folder("RESEARCH") + u"\\Lib", information);
  }
  ~PublicationReferenceParserTest() override {
    m_library.reset();
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    fenk::internal::ForgetClueFiles();
    internal::UnloadParseKeys();
  }

  sgutil::CSession* Session() { return m_system.Standard().System().GetSession(); }

  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
  testenvironment::CResearchDataAccess m_research;
  bool m_codecServices = false;
  std::unique_ptr<CTestLibrary> m_library;
};

// A citation as text: the symbol, every number that is set, and the
// documents as entry.document.
std::string Describe(const CPublicationCitationInfo& citation) {
  std::string text;
  for (const char16_t code : citation.GetSymbol()) {
    text.push_back(code >= 0x0800 && code < 0x081A ? static_cast<char>('A' + code - 0x0800) : '?');
  }
  for (uint32_t n = 0; n < CPublicationCitationInfo::kNumberCount; ++n) {
    if (citation.GetNumber(n) != -1) {
      text += " " + std::to_string(n) + "=" + std::to_string(citation.GetNumber(n));
    }
  }
  if (!citation.GetTextReferences().empty()) text += " @";
  for (const CDocumentTextReference& reference : citation.GetTextReferences()) {
    text += " " + std::to_string(reference.GetPublication()) + "." +
            std::to_string(reference.GetDocument());
  }
  return text;
}

TEST_F(PublicationReferenceParserTest, ReadsReferencesAndReportsWhereTheyStop) {
  // Numbers: 0 year, 1 month, 2 day, 3 issue; a located number 16-17, a
  // page 20-21, a paragraph 10-11, a chapter 6-7 and a verse 14-15.
  const struct {
    const char* text;
    bool result;
    std::vector<std::string> citations;
    // The error range when the stop flag is set (else it is 0, 0).
    std::optional<std::pair<int32_t, int32_t>> error;
  } cases[] = {
      {"", false, {}, std::nullopt},
      {"   ", false, {}, std::nullopt},
      // A whole publication, or several.
      {"GB", true, {"GB 0=2001 @ 0.0 0.1"}, std::nullopt},
      {" GB ; SG ", true, {"GB 0=2001 @ 0.0 0.1", "SG 0=2001 @ 1.0"}, std::nullopt},
      // Kind 1: a bare number is a page, a located number needs its word.
      {"GB 12", true, {"GB 0=2001 20=12 @ 0.0"}, std::nullopt},
      {"GB p 12", true, {"GB 0=2001 20=12 @ 0.0"}, std::nullopt},
      {"GB 12 f", true, {"GB 0=2001 20=12 @ 0.0"}, std::nullopt},
      {"GB ch 3", true, {"GB 0=2001 16=3 @ 0.0"}, std::nullopt},
      {"GB ch second pp 123-45 par 3",
       true,
       {"GB 0=2001 10=3 16=2 20=123 21=145 @ 0.0"},
       std::nullopt},
      {"GB p 45-123", true, {"GB 0=2001 20=45 21=123 @ 0.0"}, std::nullopt},
      {"GB p 7 to 9", true, {"GB 0=2001 20=7 21=9 @ 0.0"}, std::nullopt},
      // Ranges that run backwards, values outside the publication's.
      {"GB p 45-45", false, {}, std::pair(3, 7)},
      {"GB p 45-30", false, {}, std::pair(3, 7)},
      {"GB p 129-5", false, {}, std::pair(3, 7)},
      {"GB ch 11", false, {}, std::pair(3, 5)},
      {"GB p 301", false, {}, std::pair(3, 5)},
      {"GB p 99999999999", false, {}, std::pair(3, 13)},
      // Text after a reference that is no further reference.
      {"GB p 12 xyz", true, {"GB 0=2001 20=12 @ 0.0"}, std::pair(8, 3)},
      // Kind 2 and kind 3.
      {"SG 45", true, {"SG 0=2001 16=45 @ 0.0"}, std::nullopt},
      {"SG 151", false, {}, std::pair(3, 3)},
      {"IT 2:45", true, {"IT 0=2001 6=2 14=45 @ 0.0"}, std::nullopt},
      {"IT 3:45", false, {}, std::pair(3, 4)},
      // A verse has no range of its own to check against: a backward or
      // overlong number is refused by the range itself.
      {"IT 2:129-5", false, {}, std::pair(3, 7)},
      {"IT 2:99999999999", false, {}, std::pair(3, 13)},
      // An unknown publication; the citations before it stay. A symbol runs
      // up to a blank.
      {"XX 12", false, {}, std::pair(0, 5)},
      {"GB ; XX", false, {"GB 0=2001 @ 0.0 0.1"}, std::pair(5, 2)},
      {"GB; SG", false, {}, std::pair(0, 6)},
      // A publication whose file is missing names no documents.
      {"NA", true, {"NA 0=2001"}, std::nullopt},
      // Issues by number and by date; without either the whole periodical.
      {"M #6", true, {"M 0=2001 3=6 @ 3.2"}, std::nullopt},
      {"M #7", false, {}, std::pair(2, 2)},
      {"M 1/1", true, {"M 0=2001 1=1 2=1 @ 3.0 3.1"}, std::nullopt},
      {"M", true, {"M 0=2001 @ 3.0 3.1 3.2"}, std::nullopt},
      // Two-digit years: below 30 this century, else the last one.
      {"W 1/15/99", true, {"W 0=1999 1=1 2=15 @ 5.0 5.1"}, std::nullopt},
      {"W 2/1/29", true, {"W 0=2029 1=2 2=1 @ 6.2"}, std::nullopt},
      {"W 2/1/30", true, {"W 0=1930 1=2 2=1 @ 4.2"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<CPublicationCitationInfo> citations;
    bool stop = true;
    int32_t position = -1;
    int32_t length = -1;
    EXPECT_EQ(m_library->GetLibrarian()->ParsePublicationReferences(T(c.text), citations, stop,
                                                                    position, length),
              c.result);
    std::vector<std::string> found;
    for (const CPublicationCitationInfo& citation : citations) found.push_back(Describe(citation));
    EXPECT_EQ(found, c.citations);
    EXPECT_EQ(stop, c.error.has_value());
    EXPECT_EQ(std::pair(position, length), c.error.value_or(std::pair(0, 0)));
  }
}

}  // namespace
}  // namespace ure::tests
