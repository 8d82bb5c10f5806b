// The description suppliers over a reference format fake and document
// index fakes: the parts each kind of description asks for, whole
// documents described from the index, and documents without an index (or
// without pages) described from what the citation holds.

#include "ureapputil/descriptions/documentdescriptionsuppliers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "librarystubs.h"
#include "referenceformatfake.h"

namespace ureapputil_descriptions_test {

using fenk::CFENKString;
using ureapputil::CDocumentDescriptionFormat;
using ureapputil_test::CReferenceFormatFake;

CFENKString Text(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }

constexpr char16_t kNoSeparator = 0xFB58;
CFENKString Bare(const std::string& ascii) { return kNoSeparator + Text(ascii) + kNoSeparator; }

// An index with a page range (or none), an issue number (or none) and
// chapters of the given verse counts (numbered from `firstChapter`, the
// first with lead text when asked).
class CIndexFake final : public stubs::CStubDocumentIndex {
 public:
  bool GetDocumentProperty3(int32_t&) override { return false; }
  bool GetDocumentProperty8(int32_t& value) override {
    if (!issue) return false;
    value = 12;
    return true;
  }
  bool GetDocumentPageRange(int32_t& first, int32_t& last) override {
    if (pages.empty()) {
      // What a careless caller would read.
      first = 99;
      last = 100;
      return false;
    }
    first = pages[0];
    last = pages[1];
    return true;
  }
  bool HasChapters() override { return !chapters.empty(); }
  bool HasVerses() override { return !chapters.empty(); }
  uint32_t GetChapterCount() override { return static_cast<uint32_t>(chapters.size()); }
  void GetChapter(CChapterInfo& chapter, uint32_t index) override {
    chapter = CChapterInfo(static_cast<int32_t>(index), firstChapter + static_cast<int32_t>(index),
                           0, chapters.at(index), 0, 100, 0, leadText && index == 0 ? 5 : 0, 0, 0);
  }

  std::vector<int32_t> pages;
  bool issue = false;
  std::vector<int32_t> chapters;
  int32_t firstChapter = 1;
  bool leadText = false;
};

class DocumentDescriptionSuppliersTest : public ::testing::Test {
 protected:
  DocumentDescriptionSuppliersTest() {
    m_info->SetSeparator(CFENKString(1, 0xFB61));
    m_info->Set(1, 1, {CFENKString(1, 0xFB8E)});
    m_info->Set(2, 1, {CFENKString(1, 0xFB8D)});
    m_info->Set(3, 3, {CFENKString{0xFB7B} + Text("/") + CFENKString{0xFB7A}});
    m_info->Set(4, 14, {Text("No.")});
    m_info->Set(5, 14, {});
    m_info->Set(5, 15, {Bare(".")});
    m_info->Set(8, 3, {Bare("-")});
    m_info->Set(8, 8, {Text("pp.")});
    m_info->Set(10, 3, {Bare("-")});
    m_info->Set(11, 15, {Bare(":")});
    m_info->Set(11, 3, {Bare("-")});
    m_citation.SetTitle(Text("Title"));
    m_citation.GetStrings().push_back(Text("Chapter"));
  }

  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> Info() {
    return m_info.DynamicCast<ure::IPublicationReferenceFormatInfo>();
  }
  sgutil::TMngPointer<ure::IDocumentIndex> Index() {
    return m_index.DynamicCast<ure::IDocumentIndex>();
  }

  template <class Supplier>
  CFENKString Describe(Supplier& supplier, int32_t kind, int32_t start = 0, int32_t length = -1) {
    CFENKString text = Text("old");
    supplier.GetDescription(text, kind, supplier.GetDescriptionFormat(kind), start, length);
    return text;
  }

  fenksystem::CStandardFENKSystem m_standard;
  sgutil::TMngPointer<CReferenceFormatFake> m_info{new CReferenceFormatFake()};
  sgutil::TMngPointer<CIndexFake> m_index{new CIndexFake()};
  ure::CPublicationCitationInfo m_citation;
};

TEST_F(DocumentDescriptionSuppliersTest, AStandardDocumentOnPagesFiveToSeven) {
  m_index->pages = {5, 7};
  ureapputil::CStandardDocumentDescriptionSupplier supplier(m_citation, Index(), Info());
  EXPECT_EQ(Describe(supplier, 1), Text("Title 5-7"));
  EXPECT_EQ(Describe(supplier, 0), Text("Title 5-7 Chapter"));
  // Locations take the labels of label style 1.
  EXPECT_EQ(Describe(supplier, 7), Text("pp. 5-7"));
  EXPECT_EQ(Describe(supplier, 2), Text("Title"));
  EXPECT_EQ(Describe(supplier, 5), Text("Chapter"));
  EXPECT_EQ(Describe(supplier, 8), CFENKString());
  // A format's own parts override the supplier's.
  CDocumentDescriptionFormat pagesOnly;
  pagesOnly.Parts = {8};
  CFENKString text;
  supplier.GetDescription(text, 0, pagesOnly, 0, -1);
  EXPECT_EQ(text, Text("5-7"));
}

// Without a document index the citation made with the supplier is the
// description; without pages in the index no page part is made up.
TEST_F(DocumentDescriptionSuppliersTest, DocumentsWithoutIndexOrPagesAreDescribedFromTheCitation) {
  // (Titles are not wrapped in separators: the two touch.)
  ureapputil::CStandardDocumentDescriptionSupplier withoutIndex(m_citation, {}, Info());
  EXPECT_EQ(Describe(withoutIndex, 0, 10, 5), Text("TitleChapter"));
  EXPECT_EQ(Describe(withoutIndex, 7, 10, 5), CFENKString());
  EXPECT_EQ(Describe(withoutIndex, 0), Text("TitleChapter"));

  ureapputil::CStandardDocumentDescriptionSupplier withoutPages(m_citation, Index(), Info());
  EXPECT_EQ(Describe(withoutPages, 1), Text("Title"));
}

TEST_F(DocumentDescriptionSuppliersTest, BibleBooksAreDescribedByChaptersAndVerses) {
  m_index->pages = {5, 7};
  m_index->chapters = {31, 25};
  ureapputil::CBibleBookDocumentDescriptionSupplier book(m_citation, Index(), Info());
  EXPECT_EQ(Describe(book, 7), Text("1:1-2:25"));
  EXPECT_EQ(Describe(book, 2), Text("Title"));
  const CDocumentDescriptionFormat format = book.GetDescriptionFormat(0);
  EXPECT_EQ(format.Parts, (std::vector<uint32_t>{1, 10, 11}));
  EXPECT_EQ(format.LabelStyle, 1);
  EXPECT_EQ(format.NumberStyle, 1);

  // A book with text before its first verse starts at verse 0.
  m_index->leadText = true;
  EXPECT_EQ(Describe(book, 7), Text("1:0-2:25"));

  // A whole book of one chapter: its verses, without the chapter.
  m_index->chapters = {25};
  m_index->leadText = false;
  EXPECT_EQ(Describe(book, 7), Text("1-25"));
  // One chapter of a longer book, the only one a text given in part holds,
  // is named: its verses alone would read as chapter 1's.
  m_index->chapters = {3};
  m_index->firstChapter = 23;
  EXPECT_EQ(Describe(book, 7), Text("23:1-3"));
  m_index->firstChapter = 1;

  // A format info that defines neither part describes no location.
  sgutil::TMngPointer<CReferenceFormatFake> titlesOnly(new CReferenceFormatFake());
  titlesOnly->Set(1, 1, {CFENKString(1, 0xFB8E)});
  ureapputil::CBibleBookDocumentDescriptionSupplier bare(
      m_citation, Index(), titlesOnly.DynamicCast<ure::IPublicationReferenceFormatInfo>());
  EXPECT_EQ(Describe(bare, 7), CFENKString());
}

TEST_F(DocumentDescriptionSuppliersTest, APeriodicalIssueIsItsNumberOrItsDate) {
  ureapputil::CPeriodicalDocumentDescriptionSupplier dated(m_citation, Index(), Info());
  EXPECT_EQ(dated.GetDescriptionFormat(3).Parts, (std::vector<uint32_t>{1, 3}));
  m_index->issue = true;
  ureapputil::CPeriodicalDocumentDescriptionSupplier numbered(m_citation, Index(), Info());
  EXPECT_EQ(numbered.GetDescriptionFormat(3).Parts, (std::vector<uint32_t>{1, 4, 5}));
  EXPECT_EQ(numbered.GetDescriptionFormat(0).Parts, (std::vector<uint32_t>{1, 4, 5, 8, 2}));
  EXPECT_EQ(numbered.GetDescriptionFormat(6).LabelStyle, 1);
}

}  // namespace ureapputil_descriptions_test
