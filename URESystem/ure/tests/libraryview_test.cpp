#include "ure/views/libraryview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codecwriters/mtec3encoder.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/indexsectionwriter.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/titlesindexwriter.h"
#include "publicationtestfile.h"
#include "sgcodec/sgcodec.h"
#include "testenvironment/messageof.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/library.h"
#include "ure/ureexceptions.h"
#include "ure/views/libraryviewiteminfos.h"
#include "ureformats/publication/parsekeys.h"

namespace ure::tests {
namespace {

using librarywriter::CTitleInfoRecordWriter;
using CItem = ILibraryView::CItem;

fenk::CFENKString L(const char* ascii) { return fenkunit::LatinCodes(ascii); }

struct SBook {
  std::u16string title;
  std::u16string symbol;
  uint16_t year;
  std::string file;
};

// Four entries: two share the symbol GEN (years 1990 and 2000), NOTES has
// no file, ALM has two titled documents. Group "Books" holds entries 0, 1
// and 2 in that order.
const std::vector<SBook> kBooks = {{u"Beta Genesis", u"GEN", 1990, "GEN90"},
                                   {u"Alpha Genesis", u"GEN", 2000, "GEN00"},
                                   {u"Notes", u"NOTES", 1995, "NOTES"},
                                   {u"Almanac", u"ALM", 1996, "ALM"}};

std::string InformationFile() {
  librarywriter::CLibraryInformationWriter file;
  file.AddChunk(0, librarywriter::LibraryPropertiesChunk({{0, "Main Library"}, {1, "MAIN"}}, 0));
  std::vector<librarywriter::SNamedEntry> named;
  std::vector<librarywriter::SWordValues> words;
  uint16_t number = 0;
  for (const SBook& book : kBooks) {
    named.push_back({"", book.file,
                     CTitleInfoRecordWriter()
                         .String(197, book.title)
                         .String(200, book.symbol)
                         .Byte(33, 1)
                         .Word(66, book.year)
                         .Word(69, 0)
                         .Tag(0)
                         .Build()});
    auto same = std::ranges::find_if(words, [&](const auto& w) { return w.word == book.symbol; });
    if (same == words.end()) same = words.insert(words.end(), {book.symbol, {}});
    same->values.push_back({0, number++});
  }
  file.AddChunk(1, librarywriter::EntriesChunk(named, {}));
  file.AddChunk(2, librarywriter::WordTableChunk(words));
  file.AddChunk(3, librarywriter::GroupsChunk({{L("Books"), L("Books"), {0, 1, 2}}}));
  return file.Build();
}

// Titles of the documents of every entry, from the library index.
std::string IndexFile() {
  const std::vector<std::vector<std::u16string>> titles = {
      {u"Creation", u"Flood"}, {u"Creation", u"Flood"}, {u"Note"}, {u"January", u"February"}};
  std::u16string all;
  std::vector<std::vector<std::vector<std::u16string>>> entries;
  for (const auto& entry : titles) {
    entries.push_back({entry});
    for (const auto& title : entry) all += title + u" ";
  }
  const auto dictionary = codecwriters::CMtec3Dictionary::FitTo(all);
  librarywriter::CLibraryIndexWriter index;
  index.SetHeaderValues(0, 7, 99);
  index.AddSection(13, librarywriter::TitlesSection(entries, dictionary, 8, 40));
  return index.Build();
}

std::string PublicationFile(const std::u16string& title) {
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(0);
  writer.AddDocument("a.doc", uretest::TextBytes(16));
  writer.AddDocument("b.doc", uretest::TextBytes(16));
  writer.SetChunk(0, CTitleInfoRecordWriter().String(197, title).Word(69, 0).Build());
  return writer.Build();
}

// Writes the item and its subtree, one line each, indented by depth:
// availability, kind, title, publication index, document.
void Dump(ILibraryView& view, int32_t id, int depth, std::u16string& out) {
  CItem item;
  view.GetItem(id, item);
  out += std::u16string(static_cast<size_t>(depth) * 2, u' ');
  out += item.IsAvailable() ? u"+ " : u"- ";
  out += static_cast<char16_t>(u'0' + item.GetKind());
  out += u" " + item.GetTitle();
  if (item.IsPublication() && item.IsAvailable()) {
    out += u" #" + std::u16string(1, static_cast<char16_t>(u'0' + item.GetPublicationIndex()));
  }
  CDocumentTextReference reference;
  if (item.GetDocumentReference(reference)) {
    out += u" @" + std::u16string(1, static_cast<char16_t>(u'0' + reference.GetPublication())) +
           u"." + std::u16string(1, static_cast<char16_t>(u'0' + reference.GetDocument()));
  }
  out += u"\n";
  int32_t child = -1;
  for (bool more = view.GetFirstChild(id, child); more; more = view.GetNextSibling(child, child)) {
    Dump(view, child, depth + 1, out);
  }
}

std::u16string DumpView(ILibraryView& view) {
  std::u16string out;
  int32_t child = -1;
  for (bool more = view.GetFirstChild(-1, child); more; more = view.GetNextSibling(child, child)) {
    Dump(view, child, 0, out);
  }
  return out;
}

class LibraryViewTest : public testing::Test {
 protected:
  LibraryViewTest() : m_research(Session()) {
    internal::UnloadParseKeys();
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
    // Every publication file is looked for, so that NOTES is missing.
    Put("Main.config", fenkunit::KeywordFile({L("Validate publications:") + u'\xFB61' +
                                              L("AllowNoneUnavailable")}));
    Put("main.LIB", InformationFile());
    Put("Main.lidx", IndexFile());
    for (const SBook& book : kBooks) {
      if (book.file != "NOTES") Put(book.file + ".PUB", PublicationFile(book.title));
    }
    m_library = std::make_unique<CLibrary>(Session(), m_research.Folder("RESEARCH") + u"\\Lib",
                                           u"Main", 7, u"", u"");
    m_view = std::make_unique<CLibraryView>(Session(), m_library.get());
  }
  ~LibraryViewTest() override {
    m_view.reset();
    m_library.reset();
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    internal::UnloadParseKeys();
  }
  sgutil::CSession* Session() { return m_system.Standard().System().GetSession(); }
  void Put(const std::string& name, const std::string& bytes) {
    m_research.Put("RESEARCH", "Lib/" + name, bytes);
  }
  CItem Item(int32_t id) {
    CItem item;
    m_view->GetItem(id, item);
    return item;
  }

  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
  testenvironment::CResearchDataAccess m_research;
  bool m_codecServices = false;
  std::unique_ptr<CLibrary> m_library;
  std::unique_ptr<CLibraryView> m_view;
};

TEST_F(LibraryViewTest, ALoadedViewDumpsAsExpected) {
  CLibraryView& view = *m_view;
  view.SetTitle(u"Everything");
  view.SetRootKind(2);
  view.AddSection(u"Books", u"book", 1);
  view.AddPublication(u"GEN", 0, u"", u"", 0, 0, 0, false);       // the first GEN card
  view.AddPublication(u"GEN", 2000, u"Later", u"", 1, 1, 0, false);
  view.AddPublication(u"GEN", 1980, u"", u"", 0, 0, 0, false);    // no such year: nothing
  view.AddPublication(u"NOTES", 0, u"", u"", 0, 0, 0, false);     // no file: nothing
  view.AddPublication(u"NOTES", 0, u"", u"", 0, 0, 0, true);      // deferred: the card
  view.AddPublication(u"NONE", 0, u"", u"", 0, 0, 0, true);       // deferred, no card
  view.AddSection(u"Empty", u"", 0);
  view.AddSection(u"Emptier", u"", 0);
  view.EndSection();
  view.EndSection();
  view.EndSection();
  view.AddSection(u"Sorted", u"", 0);
  view.AddCategory(L("Books"), u"cat", 0, 0, {}, 3, 0, false);
  view.EndSection();
  view.AddSection(u"Issues", u"", 3);
  view.AddIssue(u"ALM", 0, 0, 0, 0, u"", 0, 0, 0, false);
  view.EndSection();
  view.AddPublicationByNumber(4, u"", u"", 0, 0, 0, false);
  view.AddPublicationByNumber(0, u"", u"", 0, 0, 0, false);

  EXPECT_EQ(DumpView(view),
            u"+ 1 Books\n"
            u"  + 4 Beta Genesis #0\n"
            u"  + 4 Later #1\n"
            u"  + 4 Notes #2\n"
            u"  - 4 \n"
            u"+ 0 Sorted\n"
            u"  + 4 Alpha Genesis #1\n"
            u"  + 4 Beta Genesis #0\n"
            u"+ 3 Issues\n"
            u"  + 6 January @3.0\n"
            u"  + 6 February @3.1\n"
            u"+ 4 Almanac #3\n");
  EXPECT_EQ(view.GetRootItem().GetKind(), 2);
  EXPECT_EQ(view.GetSymbol(), u"Everything");
  EXPECT_EQ(Item(7).GetIcon(), u"cat");
}

}  // namespace
}  // namespace ure::tests
