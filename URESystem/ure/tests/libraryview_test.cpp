#include "ure/views/libraryview.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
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
#include "ure/views/collectionviewitems.h"
#include "ure/views/libraryviewiteminfos.h"
#include "ureformats/publication/parsekeys.h"

namespace ure::tests {
namespace libraryview_test {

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
// no file, ALM has three documents. Group "Books" holds entries 0, 1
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
    CTitleInfoRecordWriter card;
    card.String(197, book.title).String(200, book.symbol).Byte(33, 1).Word(66, book.year);
    // GEN00 has a text list and the attribute that opens its contents;
    // NOTES has the list alone.
    if (book.file == "GEN00") card.String(201, u"Intro").Byte(39, 3);
    if (book.file == "NOTES") card.String(201, u"Intro").Byte(39, 2);
    named.push_back({"", book.file, card.Word(69, 0).Tag(0).Build()});
    auto same = std::ranges::find_if(words, [&](const auto& w) { return w.word == book.symbol; });
    if (same == words.end()) same = words.insert(words.end(), {book.symbol, {}});
    same->values.push_back({0, number++});
  }
  // A card after the publication entries.
  file.AddChunk(1, librarywriter::EntriesChunk(named, {CTitleInfoRecordWriter()
                                                           .String(197, u"Hidden")
                                                           .String(200, u"HID")
                                                           .Word(69, 0)
                                                           .Tag(0)
                                                           .Build()}));
  words.push_back({u"HID", {{0, number}}});
  file.AddChunk(2, librarywriter::WordTableChunk(words));
  file.AddChunk(3, librarywriter::GroupsChunk({{L("Books"), L("Books"), {0, 1, 2}}}));
  return file.Build();
}

// Titles of the documents of every entry, from the library index.
std::string IndexFile() {
  const std::vector<std::vector<std::u16string>> titles = {{u"Creation", u"Flood"},
                                                           {u"Creation", u"Flood"},
                                                           {u"Note"},
                                                           {u"January", u"February", u"March"}};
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
  // ALM's documents 0 and 2 are dated 5 January 2000 and 5 April 1995,
  // with issue numbers 7 and 8; document 1 has no date and no issue
  // number. GEN90's document 1 (Flood) is of 1998.
  std::vector<librarywriter::SDocumentInfoPublication> infos(4);
  for (size_t i = 0; i < infos.size(); ++i) {
    infos[i].widths = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    infos[i].yearBase = 1990;
    infos[i].entries.resize(titles[i].size());
  }
  infos[0].entries[1] = {0, 0, 9, 0, 0, 0, 0, 0, 0, 0};
  infos[3].entries = {{0, 0, 11, 2, 6, 0, 8, 0, 0, 0},
                      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                      {0, 0, 6, 5, 6, 0, 9, 0, 0, 0}};
  index.AddSection(14, librarywriter::DocumentInfoSection(infos));
  // Ids 101 (NOTES, no file), 102 (GEN90's Flood) and 103 (ALM's March).
  const auto ids = librarywriter::DocumentIDSections(
      {{100, 3, 0}, {101, 2, 0}, {102, 0, 1}, {103, 3, 2}}, {2, 2, 1, 3});
  index.AddSection(10, ids.section10);
  index.AddSection(16, ids.section16);
  // Classification 1: GEN90's Flood, NOTES's note and ALM's three
  // documents, in that order.
  index.AddSection(
      11, librarywriter::ClassificationSection({{{1, 1, 1}}, {}, {{0, 1, 1}}, {{0, 3, 1}}}));
  return index.Build();
}

// Two documents; ALM has three and a table of contents whose level 2
// (runs) leads from entry 0 to documents 0 and 1, from entry 1, a heading,
// to none, and from entry 2 to document 2.
std::string PublicationFile(const SBook& book) {
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(0);
  writer.AddDocument("a.doc", uretest::TextBytes(16));
  writer.AddDocument("b.doc", uretest::TextBytes(16));
  writer.SetChunk(0, CTitleInfoRecordWriter().String(197, book.title).Word(69, 0).Build());
  if (book.symbol == u"ALM") {
    writer.AddDocument("c.doc", uretest::TextBytes(16));
    librarywriter::CTitlesIndexWriter titles;
    const uint32_t plain = titles.AddProgram(std::string("\x00", 1));
    for (const char16_t* title : {u"Winter", u"Heading", u"Spring"}) {
      titles.AddDocument(plain, {titles.AddText(title)});
    }
    titles.AddKindRecord(2, 0, {{{}, {}, {0, 1, 2}, {}, {2, 2, 3}, {1, 1, 3}}});
    writer.SetChunk(1, titles.Build());
  }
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

// One "+title @publication.document icon|" per item, "-|" for an
// unavailable one.
std::u16string Listing(ILibraryView& view) {
  std::u16string out;
  for (int32_t id = 0; id < view.GetItemCount(); ++id) {
    CItem item;
    view.GetItem(id, item);
    CDocumentTextReference reference;
    if (!item.IsAvailable() || !item.GetDocumentReference(reference)) {
      out += item.IsAvailable() ? u"+?|" : u"-|";
      continue;
    }
    out += u"+" + item.GetTitle() + u" @" +
           static_cast<char16_t>(u'0' + reference.GetPublication()) + u"." +
           static_cast<char16_t>(u'0' + reference.GetDocument());
    if (!item.GetIcon().empty()) out += u" " + item.GetIcon();
    out += u"|";
  }
  return out;
}

class LibraryViewTest : public testing::Test {
 protected:
  LibraryViewTest() : m_research(Session()) {
    internal::UnloadParseKeys();
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
    // Every publication file is looked for, so that NOTES is missing.
    Put("Main.config", fenkunit::KeywordFile(
                           {L("Validate publications:") + u'\xFB61' + L("AllowNoneUnavailable")}));
    Put("main.LIB", InformationFile());
    Put("Main.lidx", IndexFile());
    for (const SBook& book : kBooks) {
      if (book.file != "NOTES") Put(book.file + ".PUB", PublicationFile(book));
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
  view.AddPublication(u"GEN", 0, u"", u"", 0, 0, 0, false);  // the first GEN card
  view.AddPublication(u"GEN", 2000, u"Later", u"", 1, 1, 0, false);
  view.AddPublication(u"GEN", 1980, u"", u"", 0, 0, 0, false);  // no such year: nothing
  view.AddPublication(u"NOTES", 0, u"", u"", 0, 0, 0, false);   // no file: nothing
  view.AddPublication(u"NOTES", 0, u"", u"", 0, 0, 0, true);    // deferred: the card
  view.AddPublication(u"NONE", 0, u"", u"", 0, 0, 0, true);     // deferred, no card
  view.AddSection(u"Empty", u"", 0);
  view.AddSection(u"Emptier", u"", 0);
  view.EndSection();
  view.EndSection();
  view.EndSection();
  view.AddSection(u"Sorted", u"", 0);
  view.AddCategory(L("Books"), u"cat", 0, 0, {}, 3, 0, false);
  view.EndSection();
  view.AddSection(u"Issues", u"", 3);
  // The heading that leads to no document gets no item.
  view.AddIssue(u"ALM", 0, 0, 0, 0, u"", 2, 2, 0, false);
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
            u"  + 6 Winter @3.0\n"
            u"  + 6 Spring @3.2\n"
            u"+ 4 Almanac #3\n");
  EXPECT_EQ(view.GetRootItem().GetKind(), 2);
  EXPECT_EQ(view.GetSymbol(), u"Everything");
  EXPECT_EQ(Item(7).GetIcon(), u"cat");
}

// The navigation answers what a scan of the items in id order gives, for a
// tree with nested sections, removed empty ones and siblings that are not
// adjacent.
TEST_F(LibraryViewTest, NavigationAgreesWithAScanOfTheItems) {
  CLibraryView& view = *m_view;
  // Script: 's' opens a section, 'e' ends one, 'p' adds a publication.
  const std::string script = "pspspsppeepsesepsseeppsspeepe";
  for (const char step : script) {
    if (step == 's') view.AddSection(u"S", u"", 0);
    if (step == 'e') view.EndSection();
    if (step == 'p') view.AddPublicationByNumber(1, u"", u"", 0, 0, 0, false);
  }
  const int32_t count = view.GetItemCount();
  ASSERT_GT(count, 10);
  const auto parentOf = [&](int32_t id) { return Item(id).GetSecondIndex(); };
  for (int32_t parent = -1; parent < count; ++parent) {
    SCOPED_TRACE(parent);
    std::vector<int32_t> children;
    for (int32_t id = 0; id < count; ++id) {
      if (parentOf(id) == parent) children.push_back(id);
    }
    int32_t child = -1;
    ASSERT_EQ(view.GetFirstChild(parent, child), !children.empty());
    for (size_t i = 0; i < children.size(); ++i) {
      const int32_t id = children[i];
      EXPECT_EQ(Item(id).GetId(), id);
      EXPECT_LT(parentOf(id), id);
      EXPECT_EQ(view.GetChildIndex(id), static_cast<int32_t>(i));
      int32_t next = -1;
      EXPECT_EQ(view.GetNextSibling(id, next), i + 1 < children.size());
      EXPECT_EQ(next, i + 1 < children.size() ? children[i + 1] : -1);
      int32_t previous = -1;
      EXPECT_EQ(view.GetPreviousSibling(id, previous), i > 0);
      EXPECT_EQ(previous, i > 0 ? children[i - 1] : -1);
      int32_t other = -1;
      ASSERT_TRUE(view.GetParent(id, other));
      EXPECT_EQ(other, parent);
      // Sections without children were removed again.
      EXPECT_TRUE(Item(id).GetKind() != 0 || view.GetFirstChild(id, other));
    }
  }
  int32_t out = 0;
  EXPECT_FALSE(view.GetParent(-1, out));
  EXPECT_FALSE(view.GetNextSibling(-1, out));
  EXPECT_EQ(view.GetChildIndex(count), 0);
  EXPECT_THROW(view.GetParent(count, out), std::out_of_range);
  EXPECT_THROW(view.GetNextSibling(count, out), std::out_of_range);
  EXPECT_THROW(view.GetPreviousSibling(count, out), std::out_of_range);
  CItem item;
  EXPECT_THROW(view.GetItem(count, item), std::out_of_range);
  // No root kind: the root is the empty item.
  view.GetItem(-1, item);
  EXPECT_EQ(item.GetId(), -1);
  EXPECT_EQ(item.GetKind(), 0);
  EXPECT_FALSE(item.IsAvailable());
}

TEST_F(LibraryViewTest, AnEndWithoutOpenSectionLeavesNoPlaceToAddTo) {
  CLibraryView& view = *m_view;
  view.EndSection();
  EXPECT_THROW(view.AddPublicationByNumber(1, u"", u"", 0, 0, 0, false), std::out_of_range);
  EXPECT_THROW(view.AddSection(u"S", u"", 0), std::out_of_range);
  EXPECT_THROW(view.EndSection(), std::out_of_range);
  EXPECT_EQ(view.GetItemCount(), 0);
}

TEST_F(LibraryViewTest, DeferredItemsResolveOnFirstUseAndReportFailure) {
  CLibraryView& view = *m_view;
  view.AddPublication(u"NONE", 0, u"", u"", 0, 0, 0, true);
  view.AddPublication(u"GEN", 1980, u"", u"", 0, 0, 0, true);  // shared symbol, no such year
  view.AddPublication(u"GEN", 2000, u"", u"", 2, 1, 5, true);
  view.AddDocument(CDocumentTextReference(1, 2, -1, -1), u"", u"", true);  // NOTES has no file
  view.AddDocument(CDocumentTextReference(1, 3, -1, -1), u"", u"", true);
  view.AddDocument(CDocumentTextReference(1, 2, -1, -1), u"", u"", false);  // left out
  view.AddDocumentId(12345, u"", u"", true);                                // unknown id
  ASSERT_EQ(view.GetItemCount(), 6);
  for (const int32_t id : {0, 1}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(Item(id).IsAvailable());
    EXPECT_EQ(Item(id).GetTitle(), u"");
    EXPECT_THROW(Item(id).GetPublicationIndex(), CAccessedInvalidViewItemException);
  }
  using E = CAccessedInvalidViewItemException;
  EXPECT_THAT([&] { Item(0).GetPublicationIndex(); },
              testing::Throws<E>(testing::ResultOf([](const E& e) { return e.GetSourceFile(); },
                                                   testing::Eq(u"libraryview"))));
  EXPECT_EQ(Item(2).GetPublicationIndex(), 1);
  EXPECT_EQ(Item(2).GetTitle(), u"Alpha Genesis");
  EXPECT_EQ(Item(2).GetTOCSection(), 5);
  CDocumentTextReference reference;
  EXPECT_FALSE(Item(3).IsAvailable());
  EXPECT_EQ(Item(3).GetTitle(), u"");
  EXPECT_FALSE(Item(3).GetDocumentReference(reference));
  EXPECT_TRUE(Item(4).IsAvailable());
  EXPECT_EQ(Item(4).GetTitle(), u"February");
  EXPECT_FALSE(Item(5).IsAvailable());
  EXPECT_EQ(Item(5).GetTitle(), u"");

  int32_t id = -1;
  // The unavailable items are passed over, even where their index matches.
  EXPECT_TRUE(view.FindPublicationItem(1, id, false));
  EXPECT_EQ(id, 2);
  EXPECT_FALSE(view.FindPublicationItem(3, id, false));
  EXPECT_TRUE(view.FindPublicationItem(3, id, true));
  EXPECT_EQ(id, 4);
  EXPECT_TRUE(view.FindDocumentItem(CDocumentReference(1, 3), id));
  EXPECT_EQ(id, 4);
  EXPECT_FALSE(view.FindDocumentItem(CDocumentReference(1, 2), id));
}

TEST_F(LibraryViewTest, CategoriesAndSortOrders) {
  const struct {
    const char* name;
    int32_t firstYear;
    int32_t lastYear;
    std::vector<fenk::CFENKString> excluded;
    int32_t firstSort;
    int32_t secondSort;
    bool deferred;
    std::u16string expected;
  } cases[] = {
      // A year range keeps catalogue order without a sort code; not
      // deferred, a card without its file is left out.
      {"range", 1991, 0, {}, 0, 0, false, u"+#1 "},
      {"range deferred", 1991, 2001, {}, 0, 0, true, u"+#1 +#2 "},
      {"excluded", 0, 0, {u"GEN"}, 0, 0, true, u"+#2 "},
      {"no sort", 0, 0, {}, 0, 0, false, u"+#0 +#1 "},
      // Deferred and sorted: every card, even one without its file.
      {"title deferred", 0, 0, {}, 3, 0, true, u"+#1 +#0 +#2 "},
      {"date descending", 0, 0, {}, 2, 0, false, u"+#1 +#0 "},
      // A second date code after a date code changes nothing.
      {"date twice", 0, 0, {}, 1, 2, false, u"+#0 +#1 "},
      {"title then date", 0, 0, {}, 4, 1, true, u"+#2 +#0 +#1 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CLibraryView view(Session(), m_library.get());
    view.AddCategory(L("Books"), u"", c.firstYear, c.lastYear, c.excluded, c.firstSort,
                     c.secondSort, c.deferred);
    std::u16string got;
    for (int32_t id = 0; id < view.GetItemCount(); ++id) {
      CItem item;
      view.GetItem(id, item);
      got += item.IsAvailable() ? u"+#" : u"-#";
      got += static_cast<char16_t>(u'0' + item.GetPublicationIndex());
      got += u' ';
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(LibraryViewTest, DocumentListsKeepTheirPositions) {
  CLibraryView& view = *m_view;
  const std::vector<CDocumentTextReference> references = {
      {1, 3, -1, -1}, {0, 2, -1, -1}, {0, 3, -1, -1}};
  // Sorted by title: the unavailable document stays an unavailable item.
  view.AddDocuments(references, u"doc", 3, 0, true);
  // Not deferred and none available: all are used, and all unavailable.
  view.AddDocuments({{0, 2, -1, -1}, {1, 2, -1, -1}}, u"", 3, 0, false);
  ASSERT_EQ(view.GetItemCount(), 5);
  std::u16string got;
  for (int32_t id = 0; id < 5; ++id) {
    got += Item(id).IsAvailable() ? u"+" : u"-";
    got += Item(id).GetTitle() + u" " + Item(id).GetIcon() + u"|";
  }
  EXPECT_EQ(got, u"- |+February doc|+January doc|- |- |");
}

TEST_F(LibraryViewTest, IssuesAreChosenByNumberOrDate) {
  const struct {
    int32_t number;
    int32_t month;
    int32_t day;
    std::u16string expected;
  } cases[] = {
      {0, 0, 0, u"0 2 "}, {8, 0, 0, u"2 "}, {9, 0, 0, u""},
      {0, 4, 0, u"2 "},   {0, 1, 5, u"0 "}, {0, 1, 4, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " " << c.month << " " << c.day);
    CLibraryView view(Session(), m_library.get());
    view.AddIssue(u"ALM", 0, c.number, c.month, c.day, u"", 2, 2, 0, false);
    std::u16string got;
    for (int32_t id = 0; id < view.GetItemCount(); ++id) {
      CItem item;
      view.GetItem(id, item);
      CDocumentTextReference reference;
      ASSERT_TRUE(item.GetDocumentReference(reference));
      got += static_cast<char16_t>(u'0' + reference.GetDocument());
      got += u' ';
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(LibraryViewTest, IssuesOfACardThatIsNoPublicationEntryAddNothing) {
  CLibraryView& view = *m_view;
  view.AddIssue(u"HID", 0, 0, 0, 0, u"", 0, 0, 0, false);
  view.AddIssue(u"ALM", 1990, 0, 0, 0, u"", 0, 0, 0, false);  // another year
  view.AddPublicationByNumber(5, u"", u"", 0, 0, 0, false);
  EXPECT_EQ(view.GetItemCount(), 0);
  view.AddPublicationByNumber(5, u"", u"", 0, 0, 0, true);
  EXPECT_EQ(view.GetItemCount(), 1);
}

// Ids resolved while loading are looked up by the library's librarian;
// the library knows none of these (it may even have no librarian), so they
// add nothing, while deferred ones become unavailable items.
TEST_F(LibraryViewTest, UnknownDocumentIdsAddNothingUnlessDeferred) {
  CLibraryView& view = *m_view;
  view.AddDocumentId(1, u"", u"", false);
  view.AddDocumentIds({1, 2}, u"", 3, 0, false);
  EXPECT_EQ(view.GetItemCount(), 0);
  view.AddDocumentIds({1, 2}, u"", 3, 0, true);
  EXPECT_EQ(view.GetItemCount(), 2);
  EXPECT_FALSE(Item(1).IsAvailable());
}

// Ids resolved while loading are looked up by the library's librarian; only
// documents of available publications are kept.
TEST_F(LibraryViewTest, DocumentIdsOfTheLibrarian) {
  const std::vector<uint32_t> ids = {103, 101, 102, 999};
  const struct {
    const char* name;
    std::function<void(CLibraryView&)> load;
    std::u16string expected;
  } cases[] = {
      {"id, title fetched", [](auto& v) { v.AddDocumentId(102, u"", u"i", false); },
       u"+Flood @0.1 i|"},
      {"id, title given", [](auto& v) { v.AddDocumentId(103, u"Given", u"", false); },
       u"+Given @3.2|"},
      {"id without file", [](auto& v) { v.AddDocumentId(101, u"", u"", false); }, u""},
      {"unknown id", [](auto& v) { v.AddDocumentId(999, u"", u"", false); }, u""},
      {"ids sorted", [&](auto& v) { v.AddDocumentIds(ids, u"i", 3, 0, false); },
       u"+Flood @0.1 i|+March @3.2 i|"},
      {"ids unsorted", [&](auto& v) { v.AddDocumentIds(ids, u"", 0, 0, false); },
       u"+March @3.2|+Flood @0.1|"},
      {"ids none found",
       [](auto& v) {
         v.AddDocumentIds({101, 999}, u"", 3, 0, false);
       },
       u""},
      // Deferred, the list keeps an unavailable item for each id it cannot
      // resolve.
      {"ids deferred sorted", [&](auto& v) { v.AddDocumentIds(ids, u"", 3, 0, true); },
       u"-|-|+Flood @0.1|+March @3.2|"},
      {"one id deferred", [](auto& v) { v.AddDocumentIds({102}, u"", 3, 0, true); },
       u"+Flood @0.1|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CLibraryView view(Session(), m_library.get());
    c.load(view);
    EXPECT_EQ(Listing(view), c.expected);
  }
}

// The documents of a classification come in cursor order unless sorted; a
// year range needs both of its ends.
TEST_F(LibraryViewTest, DocumentClassifications) {
  const struct {
    uint16_t classification;
    int32_t firstYear;
    int32_t lastYear;
    int32_t firstSort;
    bool deferred;
    std::u16string expected;
  } cases[] = {
      {1, 0, 0, 0, false, u"+Flood @0.1|+January @3.0|+February @3.1|+March @3.2|"},
      {1, 0, 0, 0, true, u"+Flood @0.1|-|+January @3.0|+February @3.1|+March @3.2|"},
      {1, 1996, 2000, 0, false, u"+Flood @0.1|+January @3.0|"},
      {1, 1996, 0, 0, true, u"+Flood @0.1|+January @3.0|+February @3.1|+March @3.2|"},
      {1, 0, 0, 1, false, u"+February @3.1|+March @3.2|+Flood @0.1|+January @3.0|"},
      {1, 0, 0, 3, false, u"+February @3.1|+Flood @0.1|+January @3.0|+March @3.2|"},
      {1, 1990, 2010, 2, true, u"+January @3.0|+Flood @0.1|+March @3.2|"},
      {2, 0, 0, 0, false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstYear << "-" << c.lastYear << " sort " << c.firstSort
                                    << (c.deferred ? " deferred" : ""));
    CLibraryView view(Session(), m_library.get());
    view.AddDocumentClassification(c.classification, u"", c.firstYear, c.lastYear, c.firstSort, 0,
                                   c.deferred);
    EXPECT_EQ(Listing(view), c.expected);
  }
}

// Publications of a category have no contents place of their own: it is
// opened at group and order 1 only for a card with a text list and the
// attribute for it.
TEST_F(LibraryViewTest, CategoryItemsTakeTheirContentsPlaceFromTheCard) {
  CLibraryView& view = *m_view;
  view.AddCategory(L("Books"), u"", 0, 0, {}, 0, 0, true);     // resolved items
  view.AddCategory(L("Books"), u"", 0, 0, {}, 1, 0, true);     // a category list, by year
  view.AddCategory(L("Books"), u"", 1900, 0, {}, 1, 0, true);  // a publication list
  view.AddPublicationByNumber(2, u"", u"", 0, 3, 4, false);    // given values stand
  std::u16string got;
  for (int32_t id = 0; id < view.GetItemCount(); ++id) {
    const CItem item = Item(id);
    got += static_cast<char16_t>(u'0' + item.GetPublicationIndex());
    got += static_cast<char16_t>(u'0' + item.GetTOCGroup());
    got += static_cast<char16_t>(u'0' + item.GetTOCOrder());
    got += static_cast<char16_t>(u'0' + item.GetTOCSection());
    got += u' ';
  }
  EXPECT_EQ(got, u"0000 1110 2000 0000 2000 1110 0000 2000 1110 1034 ");
}

// The second code decides between entries equal under the first only when
// it sorts by the other key.
TEST_F(LibraryViewTest, TheSecondSortCodeOnlyBreaksTiesByTheOtherKey) {
  const auto entry = [](const char16_t* title, uint32_t year) {
    CCollectionDocumentEntry e;
    e.title = title;
    e.year = year;
    return e;
  };
  const struct {
    int32_t first;
    int32_t second;
    std::u16string expected;
  } cases[] = {
      {3, 0, u"A1999 B2001 B1990 "}, {3, 1, u"A1999 B1990 B2001 "}, {3, 2, u"A1999 B2001 B1990 "},
      {3, 4, u"A1999 B2001 B1990 "}, {1, 3, u"B1990 A1999 B2001 "}, {2, 1, u"B2001 A1999 B1990 "},
      {0, 3, u"B2001 A1999 B1990 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "," << c.second);
    std::vector<CCollectionDocumentEntry> entries = {entry(u"B", 2001), entry(u"A", 1999),
                                                     entry(u"B", 1990)};
    SortDocumentEntries(Session(), 0, c.first, c.second, entries);
    std::u16string got;
    for (const auto& e : entries) {
      got += e.title + static_cast<char16_t>(u'0' + e.year / 1000) +
             static_cast<char16_t>(u'0' + e.year / 100 % 10) +
             static_cast<char16_t>(u'0' + e.year / 10 % 10) +
             static_cast<char16_t>(u'0' + e.year % 10) + u" ";
    }
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace libraryview_test
}  // namespace ure::tests
