/*
 * Runs view files through the loader and checks the calls it makes, the messages it fails with and
 * how the view factory passes both on. A test lists paragraphs built by P and W; Put stores them
 * as a file in the RESEARCH data of a test system, and Calls reads that file back through the
 * redirector into a CRecorder, whose text is compared with the expected lines. MessageOf does the
 * same for files that must fail. The last two tests go through CLibraryViewFactory and through the
 * fuzz target's body with its seeds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/listfilewriter.h"
#include "platform/system/utf.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "testenvironment/messageof.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/library.h"
#include "ure/tests/themeviewfilefuzzing.h"
#include "ure/views/ilibraryview.h"
#include "ure/views/ilibraryviewloader.h"
#include "ure/views/libraryviewfactory.h"
#include "ure/views/libraryviewfileloader.h"
#include "ureformats/publication/parsekeys.h"

namespace ure::tests {
namespace {

using librarywriter::EViewKeyword;
using librarywriter::ParseValue;
using librarywriter::ViewParagraph;
using V = EViewKeyword;

fenk::CFENKString L(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }
std::u16string P(V keyword, const std::string& value = "") {
  return ViewParagraph(keyword, L(value));
}
// The value is a numbered entry of the parse table, not a text, and the loader maps it to a number
// of its own: entry 49 as the kind gives 1, entry 53 gives 4.
std::u16string W(V keyword, uint32_t valueEntry) {
  return ViewParagraph(keyword, ParseValue(valueEntry));
}

// Writes each call as a line; texts are the Latin letters back.
class CRecorder : public ILibraryViewLoader {
 public:
  std::string calls;

  void AddPublication(const fenk::CFENKString& symbol, int32_t year, const fenk::CFENKString& title,
                      const fenk::CFENKString& icon, int32_t tocGroup, int32_t tocOrder,
                      int32_t tocSection, bool deferred) override {
    Add("Publication", {T(symbol), N(year), T(title), T(icon), N(tocGroup), N(tocOrder),
                        N(tocSection), N(deferred)});
  }
  void AddPublicationByNumber(int32_t number, const fenk::CFENKString& title,
                              const fenk::CFENKString& icon, int32_t tocGroup, int32_t tocOrder,
                              int32_t tocSection, bool deferred) override {
    Add("Number",
        {N(number), T(title), T(icon), N(tocGroup), N(tocOrder), N(tocSection), N(deferred)});
  }
  void AddCategory(const fenk::CFENKString& category, const fenk::CFENKString& icon,
                   int32_t firstYear, int32_t lastYear,
                   const std::vector<fenk::CFENKString>& excluded, int32_t firstSort,
                   int32_t secondSort, bool deferred) override {
    std::string out;
    // The slash after each entry keeps the list a single argument: one excluded symbol x gives x/.
    for (const auto& e : excluded) out += T(e) + "/";
    Add("Category", {T(category), T(icon), N(firstYear), N(lastYear), out, N(firstSort),
                     N(secondSort), N(deferred)});
  }
  void AddDocuments(const std::vector<CDocumentTextReference>&, const fenk::CFENKString&, int32_t,
                    int32_t, bool) override {
    Add("Documents", {});
  }
  void AddDocumentIds(const std::vector<uint32_t>& ids, const fenk::CFENKString& icon,
                      int32_t firstSort, int32_t secondSort, bool deferred) override {
    std::string out;
    for (const uint32_t id : ids) out += N(id) + "/";
    Add("Ids", {out, T(icon), N(firstSort), N(secondSort), N(deferred)});
  }
  void AddDocumentClassification(uint16_t classification, const fenk::CFENKString& icon,
                                 int32_t firstYear, int32_t lastYear, int32_t firstSort,
                                 int32_t secondSort, bool deferred) override {
    Add("Classification", {N(classification), T(icon), N(firstYear), N(lastYear), N(firstSort),
                           N(secondSort), N(deferred)});
  }
  void AddIssue(const fenk::CFENKString& symbol, int32_t year, int32_t issueNumber,
                int32_t issueMonth, int32_t issueDay, const fenk::CFENKString& icon,
                int32_t tocGroup, int32_t tocOrder, int32_t tocSection, bool deferred) override {
    Add("Issue", {T(symbol), N(year), N(issueNumber), N(issueMonth), N(issueDay), T(icon),
                  N(tocGroup), N(tocOrder), N(tocSection), N(deferred)});
  }
  void AddDocument(const CDocumentTextReference&, const fenk::CFENKString&,
                   const fenk::CFENKString&, bool) override {
    Add("Document", {});
  }
  void AddDocumentId(uint32_t id, const fenk::CFENKString& title, const fenk::CFENKString& icon,
                     bool deferred) override {
    Add("Id", {N(id), T(title), T(icon), N(deferred)});
  }
  void SetRootKind(int32_t kind) override { Add("Root", {N(kind)}); }
  void AddSection(const fenk::CFENKString& title, const fenk::CFENKString& icon,
                  int32_t kind) override {
    Add("Section", {T(title), T(icon), N(kind)});
  }
  void EndSection() override { Add("End", {}); }
  void SetTitle(const fenk::CFENKString& title) override { Add("Title", {T(title)}); }
  void SetSymbol(const fenk::CFENKString& symbol) override { Add("Symbol", {T(symbol)}); }

 private:
  static std::string N(int64_t n) { return std::to_string(n); }
  // Turns codes back into letters: 0x0800 to 0x0819 are A to Z and 0x081A to 0x0833 are a to z, so
  // 0x0801 gives B and 0x081B gives b. Any other code becomes a question mark, which is why the
  // texts that the cases expect back consist of letters.
  static std::string T(const fenk::CFENKString& text) {
    std::string out;
    for (const char16_t code : text) {
      if (code >= 0x0800 && code < 0x081A) {
        out += static_cast<char>('A' + (code - 0x0800));
      } else if (code >= 0x081A && code < 0x0834) {
        out += static_cast<char>('a' + (code - 0x081A));
      } else {
        out += '?';
      }
    }
    return out;
  }
  // A space goes before each argument, even an empty one, so a missing text stays visible as two
  // spaces in a row: Number with 1, t and no icon starts as "Number 1 t  0". Expected lines must
  // keep these double spaces.
  void Add(const char* name, const std::vector<std::string>& arguments) {
    calls += name;
    for (const std::string& argument : arguments) calls += " " + argument;
    calls += "\n";
  }
};

class ViewFileLoaderTest : public testing::Test {
 protected:
  // Parse keys loaded by an earlier test are dropped here, and this test's own in the destructor,
  // whose body runs while m_system still exists. Each test thus reads its keys from its own
  // system.
  ViewFileLoaderTest() : m_research(Session()) { internal::UnloadParseKeys(); }
  ~ViewFileLoaderTest() override { internal::UnloadParseKeys(); }

  sgutil::CSession* Session() { return m_system.Standard().System().GetSession(); }
  void Put(const std::string& name, const std::vector<std::u16string>& paragraphs) {
    m_research.Put("RESEARCH", "Lib/" + name, librarywriter::ListFile(paragraphs));
  }
  // The calls that the file makes; throws what the loader throws.
  std::string Calls(const std::vector<std::u16string>& paragraphs, CRecorder& view) {
    Put("v.view", paragraphs);
    LoadLibraryViewFile(
        Session(),
        sgdas::GetRedirector(Session())->CreateStreamBuffer(u"RESEARCH", u"Lib\\v.view", 1), view);
    return view.calls;
  }
  std::string Calls(const std::vector<std::u16string>& paragraphs) {
    CRecorder view;
    return Calls(paragraphs, view);
  }
  // Hides testenvironment::MessageOf inside the fixture, so tests that expect another exception
  // type must write the qualified name.
  std::string MessageOf(const std::vector<std::u16string>& paragraphs) {
    return testenvironment::MessageOf<CLibraryViewFileFormatException>([&] { Calls(paragraphs); });
  }

  // Declared before m_research, whose initialiser calls Session() and so needs this system; it
  // also outlives the data access on destruction.
  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
  testenvironment::CResearchDataAccess m_research;
};

// In the last case no End documents closes the groups: the next Documents keyword ends the one
// before. The list 7,9-10 becomes one Ids call, the single 5 with a title an Id call, and the year
// range 2000 runs from 2000 to 2000.
TEST_F(ViewFileLoaderTest, TheFileBecomesCallsInItsOrder) {
  // An item is sent when its own keywords are over, not at its first paragraph, because later ones
  // still add to it: Section S and Section icon ic become the one call "Section S ic 0". A keyword
  // also counts for each number of a list, so 1,3-4 with the title t gives three calls with t.
  const struct {
    // Where W is used, the expected number is the mapped one: date order entries 0 and 1 appear as
    // sort orders 1 and 2, group entry 29 as 2 and order entry 31 as 1. The title order given
    // between the two date orders leaves no trace.
    std::vector<std::u16string> paragraphs;
    // In the line for abc, the empty title and icon leave three spaces after 1990; the four zeros
    // are group, order, section and deferral.
    const char* calls;
  } cases[] = {
      {{P(V::kViewTitle, "Books"), P(V::kViewSymbol, "bk"), P(V::kSection, "S"),
        P(V::kSectionIcon, "ic"), P(V::kEnd)},
       "Title Books\nSymbol bk\nSection S ic 0\nEnd\n"},
      // Numbers only: one call per number; any other code: the text.
      {{P(V::kIncludePublication, "1,3-4"), P(V::kTitle, "t"), P(V::kIncludePublication, "abc"),
        P(V::kYear, "1990")},
       "Number 1 t  0 0 0 0\nNumber 3 t  0 0 0 0\nNumber 4 t  0 0 0 0\n"
       "Publication abc 1990   0 0 0 0\n"},
      // A publication inside a document group is the group's issue.
      {{P(V::kDocuments), P(V::kIncludePublication, "w"), P(V::kYear, "1990"),
        P(V::kIssueMonth, "3"), P(V::kIssueDay, "15"), P(V::kEndDocuments)},
       "Issue w 1990 0 3 15  0 0 0 0\n"},
      // The root kind at once; a kind before a section's first item is
      // the section's.
      {{W(V::kKind, 49), P(V::kSection, "S"), W(V::kKind, 53), P(V::kIncludePublication, "p"),
        P(V::kEnd)},
       "Root 1\nSection S  4\nPublication p 0   0 0 0 0\nEnd\n"},
      // The third sort order replaces the second; deferral holds on.
      {{W(V::kDeferredResolution, 47), P(V::kIncludeCategory, "bi"), P(V::kYearRange, "1950-1960"),
        W(V::kDateSortOrder, 0), W(V::kTitleSortOrder, 1), W(V::kDateSortOrder, 1),
        P(V::kExcludePublication, "x"), P(V::kIncludePublication, "p"), W(V::kTocGroup, 29),
        W(V::kTocOrder, 31)},
       "Category bi  1950 1960 x/ 1 2 1\nPublication p 0   2 1 0 1\n"},
      // A group left open is emitted at the end of the file.
      {{P(V::kDocuments), P(V::kIcon, "i"), P(V::kIncludeDocumentId, "7,9-10"), P(V::kDocuments),
        P(V::kIncludeDocumentId, "5"), P(V::kTitle, "five"), P(V::kDocuments),
        P(V::kIncludeClassification, "12"), P(V::kYearRange, "2000")},
       "Ids 7/9/10/ i 0 0 0\nId 5 five  0\nClassification 12  2000 2000 0 0 0\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Calls(c.paragraphs), c.calls) << c.calls;
}

TEST_F(ViewFileLoaderTest, MisplacedKeywordsStopTheFileWithTheirMessage) {
  // Each file breaks one rule. An End straight after its Section is refused, though a section with
  // an icon between the two loads in the test above; likewise a document group needs something in
  // it before End documents.
  const struct {
    // The range cases add up what is asked for: 1-60000 twice names 120000 items and is refused,
    // both inside one list and split over two Include document ID paragraphs of a group.
    std::vector<std::u16string> paragraphs;
    const char* message;
  } cases[] = {
      {{P(V::kEnd)}, "The End keyword is in an invalid location in the library view file"},
      {{P(V::kSection, "S"), P(V::kEnd)},
       "The End keyword is in an invalid location in the library view file"},
      {{P(V::kDocuments), P(V::kEndDocuments)},
       "The End documents keyword is in an invalid location in the library view file"},
      {{P(V::kIncludeCategory, "c"), P(V::kYear, "1990")},
       "The Year keyword is in an invalid location in the library view file"},
      {{P(V::kViewTitle, "t"), P(V::kIcon, "i"), P(V::kViewSymbol, "s")},
       "The View symbol keyword is in an invalid location in the library view file"},
      {{P(V::kDocuments), P(V::kIncludeDocumentId, "")},
       "The Include document ID keyword is missing the document ID number"},
      {{P(V::kIncludeDocumentId, "1")},
       "The Include document ID keyword is in an invalid location in the library view file"},
      {{P(V::kDocuments), P(V::kIncludeClassification, "1"), P(V::kIncludeClassification, "2")},
       "Multiple Include document classification keywords cannot be specified in a document "
       "group"},
      {{P(V::kDocuments), P(V::kIncludeDocumentId, "1"), P(V::kIncludeClassification, "2")},
       "The Include document classification keyword cannot be specified with other document "
       "keywords"},
      {{P(V::kExcludePublication, "x")},
       "The Exclude publication keyword can only be used with Include category keyword in the "
       "library view file"},
      {{P(V::kIncludePublication, "p"), P(V::kIssueMonth, "3")},
       "The Issue month keyword is in an invalid location in the library view file"},
      {{P(V::kSection, "S"), W(V::kKind, 50)},
       "A section is missing the End keyword in the library view file"},
      // Ranges are bounded, so a file cannot ask for millions of items.
      {{P(V::kDocuments), P(V::kIncludeDocumentId, "1-2000000000")},
       "A number range names too many items in the library view file"},
      // The bound holds for the whole list, not for each range alone.
      {{P(V::kDocuments), P(V::kIncludeDocumentId, "1-60000,1-60000")},
       "A number range names too many items in the library view file"},
      {{P(V::kDocuments), P(V::kIncludeDocumentId, "1-60000"), P(V::kIncludeDocumentId, "1-60000")},
       "A number range names too many items in the library view file"},
      {{P(V::kIncludePublication, "1-60000,1-60000")},
       "A number range names too many items in the library view file"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf(c.paragraphs), c.message) << c.message;
  // So are lists of publication numbers.
  EXPECT_THAT(MessageOf({P(V::kIncludePublication, "1-2000000")}),
              ::testing::HasSubstr("too many items"));
}

TEST_F(ViewFileLoaderTest, FactoriesNameViewsCheaplyAndReportFailuresAsNotAvailable) {
  // A library without entries, over which the views are made.
  librarywriter::CLibraryInformationWriter information;
  information.AddChunk(0, librarywriter::LibraryPropertiesChunk({{0, "Main"}, {1, "MAIN"}}, 0));
  information.AddChunk(1, librarywriter::EntriesChunk({}, {}));
  information.AddChunk(2, librarywriter::WordTableChunk({}));
  m_research.Put("RESEARCH", "Lib/Main.lib", information.Build());
  librarywriter::CLibraryIndexWriter index;
  index.SetHeaderValues(0, 7, 99);
  m_research.Put("RESEARCH", "Lib/Main.lidx", index.Build());
  CLibrary library(Session(), m_research.Folder("RESEARCH") + u"\\Lib", u"Main", 7, u"", u"");
  Put("late.view", {P(V::kSection, "S"), P(V::kViewTitle, "Late"), P(V::kEnd)});
  CLibraryViewFactory late(Session(), u"RESEARCH", u"Lib\\late.view", &library);
  // The title stands after the first section, where the name lookup does not reach, so both names
  // are empty; that is an answer, not a failure. The full load in Create does find the title.
  EXPECT_EQ(late.GetName(), u"");
  EXPECT_EQ(late.GetDisplayName(), u"");
  const auto view = late.Create();
  EXPECT_EQ(view->GetTitle(), L("Late"));
  // The first view is still held here, so its address cannot be reused, and unequal pointers mean
  // that the second Create made a new view.
  EXPECT_NE(late.Create().Get(), view.Get());

  Put("named.view",
      {P(V::kViewTitle, "Named"), P(V::kViewSymbol, "nm"), P(V::kSection, "S"), P(V::kEnd)});
  CLibraryViewFactory named(Session(), u"RESEARCH", u"Lib\\named.view", &library);
  // The End right after Section would stop a full load of this file, as the test above shows, so
  // getting both texts proves that the names are read without one.
  EXPECT_EQ(named.GetName(), L("Named"));
  EXPECT_EQ(named.GetDisplayName(), L("nm"));

  Put("bad.view", {P(V::kViewTitle, "Bad"), P(V::kIncludeCategory, "c"), P(V::kYear, "1990")});
  CLibraryViewFactory bad(Session(), u"RESEARCH", u"Lib\\bad.view", &library);
  // The factory turns the loader's format exception into its own type but keeps the message, so
  // the misplaced keyword is still named. The source does change: it becomes the factory, while
  // the direct load further down reports the loader.
  EXPECT_EQ(testenvironment::MessageOf<CFactoryLibraryViewNotAvailable>([&] { bad.Create(); }),
            "The Year keyword is in an invalid location in the library view file");
  EXPECT_EQ(testenvironment::SourceOf<CFactoryLibraryViewNotAvailable>([&] { bad.Create(); }),
            u"libraryviewfactory");
  EXPECT_EQ(testenvironment::SourceOf<CLibraryViewFileFormatException>([&] {
              CRecorder recorder;
              LoadLibraryViewFile(Session(),
                                  sgdas::GetRedirector(Session())->CreateStreamBuffer(
                                      u"RESEARCH", u"Lib\\bad.view", 1),
                                  recorder);
            }),
            u"libraryviewfileloader");
  // Nothing serves NOWHERE, so there is no format message to pass on, and Create and GetName each
  // give a text of their own. GetName throws here, whereas a readable file without an early title
  // gave it an empty name.
  CLibraryViewFactory unserved(Session(), u"NOWHERE", u"x.view", &library);
  EXPECT_EQ(testenvironment::MessageOf<CFactoryLibraryViewNotAvailable>([&] { unserved.Create(); }),
            "A library view could not be returned");
  EXPECT_EQ(
      testenvironment::MessageOf<CFactoryLibraryViewNotAvailable>([&] { unserved.GetName(); }),
      "A library view name could not be returned");
  EXPECT_EQ(testenvironment::SourceOf<CFactoryLibraryViewNotAvailable>([&] { unserved.GetName(); }),
            u"libraryviewfactory");
}

TEST_F(ViewFileLoaderTest, TheFuzzSeedsOfThemeAndViewFilesLoadOrFailCleanly) {
  const char* data = std::getenv("SG_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const std::filesystem::path corpus =
      (std::filesystem::path(data) / "../../../../testing/fuzz/corpus/themeviewfile")
          .lexically_normal();
  // Counted so that an empty folder fails the test instead of passing with nothing replayed.
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // A seed passes whether it loads or ends in an sgutil::CException, which the function catches;
    // any other exception leaves it and fails the test, with the trace above naming the seed.
    fuzzing::FuzzThemeViewFile(Session(), reinterpret_cast<const uint8_t*>(bytes.data()),
                               bytes.size());
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace ure::tests
