// The boolean search over a library whose index holds more publications
// than the library: "a AND b" for the result kinds, the evaluation cache,
// cancellation and the failures.

#include "uresearch/booleanstrategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "librarystubs.h"
#include "miniindex/miniindex.h"
#include "resultrows.h"
#include "sgutil/core/exception.h"
#include "ure/libraryfilenames.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/ureexceptions.h"
#include "uresearch/and.h"
#include "uresearch/booleanconditionclause.h"
#include "uresearch/booleanresultset.h"
#include "uresearch/sorteddatafilter.h"
#include "uresearch/term.h"

namespace booleanstrategy_test {

using Rows = std::vector<std::tuple<int32_t, int32_t, int32_t>>;

constexpr uint32_t kIndexPublications = 4;
constexpr uint32_t kLibraryPublications = 3;
constexpr uint32_t kDocuments = 6;
const fenk::CFENKString kBooks = u"Books";
const fenk::CFENKString kLetters = u"Letters";

// Copies of "a b" in a document; 0: the document has "a c" only.
uint32_t Pairs(uint32_t publication, uint32_t document) {
  return (publication + document) % 3 == 0 ? 0 : (publication * 7 + document) % 4 + 1;
}

class CCard final : public stubs::CStubPublicationCard {
 public:
  CCard(uint32_t entry, uint32_t year, std::vector<fenk::CFENKString> categories)
      : m_entry(entry), m_year(year), m_categories(std::move(categories)) {}
  uint32_t GetYear() override { return m_year; }
  std::vector<fenk::CFENKString> GetCategories() override { return m_categories; }
  uint32_t GetEntry() override { return m_entry; }

 private:
  uint32_t m_entry;
  uint32_t m_year;
  std::vector<fenk::CFENKString> m_categories;
};

// Publication 0 is a book of 1990, 1 a book of letters of 2005, 2 of 1980
// names a category the library does not have; the card filed for 3, a
// book of 2020, names entry 1000.
class CCatalog final : public stubs::CStubCardCatalog {
 public:
  uint32_t GetCardCount() override { return static_cast<uint32_t>(m_cards.size()); }
  ure::IPublicationCard* GetCard(uint32_t card) override { return &m_cards.at(card); }
  using stubs::CStubCardCatalog::FindCard;
  bool FindCard(uint32_t entry, uint32_t& card) override {
    if (entry >= m_cards.size()) return false;
    card = entry;
    return true;
  }
  const std::vector<uint32_t>& GetGroupEntries(const fenk::CFENKString& group) override {
    static const std::vector<uint32_t> kBookCards = {1, 0, 3};
    static const std::vector<uint32_t> kNone;
    return group == kBooks ? kBookCards : kNone;
  }

 private:
  std::vector<CCard> m_cards = {CCard(0, 1990, {kBooks}), CCard(1, 2005, {kBooks, kLetters}),
                                CCard(2, 1980, {u"Poems"}), CCard(1000, 2020, {kBooks})};
};

class CLibrary final : public stubs::CStubLibrary {
 public:
  fenk::CFENKString GetInformationSymbol() override { return u"LIB"; }
  uint32_t GetEntryCount() override { return entries; }
  ure::ICardCatalog* GetCardCatalog() override { return &m_catalog; }
  uint32_t GetGroupCount() override { return static_cast<uint32_t>(m_groups.size()); }
  fenk::CFENKString GetCategoryName(uint32_t group) override { return m_groups.at(group); }
  bool FindCategory(const fenk::CFENKString& name, uint32_t& group) override {
    const auto found = std::find(m_groups.begin(), m_groups.end(), name);
    if (found == m_groups.end()) return false;
    group = static_cast<uint32_t>(found - m_groups.begin());
    return true;
  }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>&, uint32_t) override {
    SG_THROW(ure::CPublicationNotAvailableException, u"not here");
  }

  uint32_t entries = kLibraryPublications;

 private:
  CCatalog m_catalog;
  std::vector<fenk::CFENKString> m_groups = {kLetters, kBooks, ure::kDefaultCategory, u"Empty"};
};

class CLibraryIndex final : public stubs::CStubLibraryIndex {
 public:
  bool HasDocumentInfo() override { return false; }
};

// Counts the questions; cancels when told to.
class CCallback final : public ure::ISearchCancelledCallback {
 public:
  bool IsCancelled() override {
    ++asked;
    return cancel;
  }
  int asked = 0;
  bool cancel = false;
};

// A new condition object: the two words in one document.
sgutil::TMngPointer<ure::IQueryCondition> AndOf(miniindex::CMiniIndex& index, const char16_t* first,
                                                const char16_t* second) {
  ure::TExpressionPointer root(new ure::CAnd(1));
  for (const char16_t* word : {first, second}) {
    root->AddExpression(ure::TExpressionPointer(
        new ure::CTerm(index.GetOccurrences(index.WordNumber(word)), word)));
  }
  auto* clause = new ure::CBooleanConditionClause;
  clause->SetExpression(root);
  return sgutil::TMngPointer<ure::IQueryCondition>(clause);
}

Rows Read(ure::IResultSet& set) { return resultrows::Read<int32_t>(set); }

template <class Tag>
bool IsOfKind(const sgutil::TMngPointer<ure::IResultSet>& set) {
  return dynamic_cast<ure::TBooleanResultSet<Tag>*>(set.Get()) != nullptr;
}

class BooleanStrategyTest : public testing::Test {
 protected:
  BooleanStrategyTest() {
    miniindex::CMiniIndexBuilder builder;
    for (uint32_t p = 0; p < kIndexPublications; ++p) {
      builder.BeginPublication();
      for (uint32_t d = 0; d < kDocuments; ++d) {
        builder.BeginDocument();
        if (Pairs(p, d) == 0) builder.AddSentence(u"a c");
        for (uint32_t k = 0; k < Pairs(p, d); ++k) builder.AddSentence(u"a b");
      }
    }
    m_index = builder.Build();
  }

  // A new condition object for "a AND b".
  sgutil::TMngPointer<ure::IQueryCondition> AAndB() { return AndOf(*m_index, u"a", u"b"); }

  bool Search(const ure::CSearchSettings& settings, sgutil::TMngPointer<ure::IResultSet>& result,
              ure::IDataFilter* filter = nullptr) {
    return filter == nullptr ? m_strategy.Search(settings, m_library, m_libraryIndex, &m_callback,
                                                 result, nullptr)
                             : m_strategy.Search(settings, m_library, m_libraryIndex, &m_callback,
                                                 *filter, result, nullptr);
  }

  Rows Kind(ure::CSearchSettings settings, int32_t kind, int32_t publication = -1) {
    settings.resultKind = kind;
    settings.publication = publication;
    sgutil::TMngPointer<ure::IResultSet> result;
    EXPECT_TRUE(Search(settings, result)) << kind;
    return result == nullptr ? Rows{} : Read(*result);
  }

  std::unique_ptr<miniindex::CMiniIndex> m_index;
  CLibrary m_library;
  CLibraryIndex m_libraryIndex;
  CCallback m_callback;
  ure::CBooleanStrategy m_strategy;
};

TEST_F(BooleanStrategyTest, AAndBForEveryKindOfTheLibrarysPublications) {
  // Only the library's publications count: in a library with fewer entries
  // than its index, the index's last one is not the library's; in one with
  // more, the entries the index does not have count no hits.
  for (const uint32_t entries : {kLibraryPublications, 9u}) {
    SCOPED_TRACE(entries);
    m_library.entries = entries;
    const uint32_t covered = std::min(entries, kIndexPublications);
    const resultrows::SExpected expected = resultrows::Expected(
        covered, kDocuments,
        [](uint32_t p, uint32_t d) { return static_cast<int32_t>(2 * Pairs(p, d)); });
    std::map<int32_t, int32_t> perPublication = expected.perPublication;
    ure::CSearchSettings settings;
    settings.condition = AAndB();

    EXPECT_EQ(Kind(settings, 5), expected.documents);

    EXPECT_EQ(Kind(settings, 2), expected.Publications());

    // Publication 1 is a book and letters; 2 names no category the library
    // has and counts under the default one; 3, when the library has it, is
    // a book.
    const int32_t h0 = perPublication[0];
    const int32_t h1 = perPublication[1];
    const int32_t h2 = perPublication[2];
    const int32_t h3 = covered > 3 ? perPublication[3] : 0;
    EXPECT_EQ(Kind(settings, 0), (Rows{{0, h1, 0}, {1, h0 + h1 + h3, 0}, {2, h2, 0}}));
    // The books in the catalogue's order, without the card of an entry
    // past the library; a category without publications.
    EXPECT_EQ(Kind(settings, 3, 1), (Rows{{1, h1, 0}, {0, h0, 0}}));
    EXPECT_EQ(Kind(settings, 3, 3), Rows{});
    EXPECT_EQ(Kind(settings, 3, 99), Rows{});

    // Most hits first; equal hits: the later year first.
    const std::map<int32_t, int32_t> years = {{0, 1990}, {1, 2005}, {2, 1980}, {3, 2020}};
    settings.limit = 10;
    EXPECT_EQ(Kind(settings, 7), expected.Ranked(years, 10));

    // One publication, one document, and what has no hits.
    EXPECT_EQ(Kind(settings, 1, 1), (Rows{{1, h1, 0}}));
    EXPECT_EQ(Kind(settings, 1, 3), (Rows{{3, h3, 0}}));
    settings.document = 1;
    EXPECT_EQ(Kind(settings, 4, 1), (Rows{{1, 1, static_cast<int32_t>(2 * Pairs(1, 1))}}));
    settings.document = 2;
    EXPECT_EQ(Kind(settings, 4, 1), (Rows{{0, 0, 0}}));
    // A publication that is not available has no documents.
    sgutil::TMngPointer<ure::IResultSet> result;
    settings.resultKind = 6;
    settings.publication = 1;
    EXPECT_TRUE(Search(settings, result));
    EXPECT_TRUE(IsOfKind<ure::CBooleanResultKinds::DocumentResult>(result));
    EXPECT_EQ(result->GetRowCount(), 0u);

    // Entries past the index and past the library.
    for (const int32_t publication : {8, 1000}) {
      EXPECT_EQ(Kind(settings, 1, publication), (Rows{{publication, 0, 0}}));
      settings.document = 0;
      EXPECT_EQ(Kind(settings, 4, publication), (Rows{{0, 0, 0}}));
      EXPECT_EQ(Kind(settings, 6, publication), Rows{});
      EXPECT_EQ(Kind(settings, 8, publication), Rows{});
    }
  }
}

TEST_F(BooleanStrategyTest, OnlyANewConditionScopeOrFilterWalksAgain) {
  ure::CSearchSettings settings;
  settings.condition = AAndB();
  auto walks = [&](ure::CSearchSettings s, ure::IDataFilter* filter = nullptr) {
    const int before = m_callback.asked;
    sgutil::TMngPointer<ure::IResultSet> result;
    EXPECT_TRUE(Search(s, result, filter));
    return m_callback.asked > before;
  };
  EXPECT_TRUE(walks(settings));
  for (const int32_t kind : {5, 0, 7, 3, 2}) {
    settings.resultKind = kind;
    settings.limit = kind == 7 ? 3 : 0xFFFF;
    settings.publication = kind == 3 ? 1 : -1;
    EXPECT_FALSE(walks(settings)) << kind;
  }
  settings.scope = 3;
  EXPECT_TRUE(walks(settings));
  EXPECT_FALSE(walks(settings));
  settings.condition = AAndB();
  EXPECT_TRUE(walks(settings));

  ure::CSortedDataFilter filter;
  filter.AddPublication(1);
  settings.resultKind = 2;
  EXPECT_TRUE(walks(settings, &filter));
  EXPECT_FALSE(walks(settings, &filter));
  filter.AddPublication(2);
  EXPECT_TRUE(walks(settings, &filter));
  sgutil::TMngPointer<ure::IResultSet> result;
  EXPECT_TRUE(Search(settings, result, &filter));
  EXPECT_EQ(Read(*result).size(), 2u);
  EXPECT_TRUE(walks(settings));
}

TEST_F(BooleanStrategyTest, ACancelledSearchAnswersFalseAndTheNextOneWalksAgain) {
  ure::CSearchSettings settings;
  settings.condition = AAndB();
  sgutil::TMngPointer<ure::IResultSet> result;
  m_callback.cancel = true;
  EXPECT_FALSE(Search(settings, result));
  EXPECT_TRUE(IsOfKind<ure::CBooleanResultKinds::EmptyResult>(result));

  m_callback.cancel = false;
  const int before = m_callback.asked;
  EXPECT_TRUE(Search(settings, result));
  EXPECT_GT(m_callback.asked, before);
  EXPECT_TRUE(IsOfKind<ure::CBooleanResultKinds::PublicationResult>(result));
}

TEST_F(BooleanStrategyTest, NoQueryOrNoHitsAnswersFalseWithAnEmptySet) {
  sgutil::TMngPointer<ure::IResultSet> result;
  ure::CSearchSettings settings;
  EXPECT_FALSE(Search(settings, result));
  EXPECT_TRUE(IsOfKind<ure::CBooleanResultKinds::EmptyResult>(result));
  settings.condition = sgutil::TMngPointer<ure::IQueryCondition>(new ure::CBooleanConditionClause);
  EXPECT_FALSE(Search(settings, result));
  EXPECT_TRUE(IsOfKind<ure::CBooleanResultKinds::EmptyResult>(result));

  // "b AND c" holds nowhere.
  settings.condition = AndOf(*m_index, u"b", u"c");
  EXPECT_FALSE(Search(settings, result));
  EXPECT_TRUE(IsOfKind<ure::CBooleanResultKinds::EmptyResult>(result));
}

// --- Hit ranges inside a document -------------------------------------------

// The paragraphs of one document, their words separated by single blanks,
// and an index of them that counts a word a token.
class CParagraphs {
 public:
  explicit CParagraphs(const std::vector<std::string>& paragraphs) {
    for (const std::string& paragraph : paragraphs) {
      const std::u16string codes = fenkunit::LatinCodes(paragraph);
      m_ranges.emplace_back(static_cast<uint32_t>(m_codes.size() * 2),
                            static_cast<uint32_t>(codes.size() * 2));
      m_codes += codes;
      m_codes += u'\xFB68';
    }
  }
  std::u16string Cut(int32_t start, int32_t length) const {
    return m_codes.substr(static_cast<size_t>(start) / 2, static_cast<size_t>(length) / 2);
  }
  // The byte range that the index gives paragraph k; a damaged index may
  // say anything.
  void SetRange(size_t k, uint32_t start, uint32_t length) { m_ranges.at(k) = {start, length}; }
  // A verse of the one chapter the text then has: from the code at `start`
  // for `length` codes, opened by a printed number of `number` codes.
  void AddVerse(uint32_t start, uint32_t length, uint32_t number) {
    m_verses.push_back({2 * start, 2 * length, 2 * number});
  }

  class CDocument final : public stubs::CStubDocument {
   public:
    explicit CDocument(const CParagraphs& text) : m_text(text) {}
    uint32_t GetTextLength() override { return static_cast<uint32_t>(m_text.m_codes.size() * 2); }
    // Throws, as a document does, for a position past the text.
    uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
      ++reads;
      largestRead = std::max(largestRead, count);
      const std::u16string part = m_text.m_codes.substr(position / 2, count);
      std::copy(part.begin(), part.end(), buffer);
      return static_cast<uint32_t>(part.size());
    }
    int reads = 0;
    uint32_t largestRead = 0;

   private:
    const CParagraphs& m_text;
  };

  class CIndex final : public stubs::CStubDocumentIndex {
   public:
    explicit CIndex(const CParagraphs& text) : m_text(text) {}
    void GetDivision(CDivisionInfo& division, uint32_t index) override {
      division = CDivisionInfo(static_cast<int32_t>(index), 0, 1);
    }
    uint32_t GetDivisionParagraphCount(const CDivisionInfo&) override {
      return static_cast<uint32_t>(m_text.m_ranges.size());
    }
    void GetDivisionParagraph(CTextRange& paragraph, const CDivisionInfo&, uint32_t k) override {
      const auto [start, length] = m_text.m_ranges.at(k);
      paragraph = CTextRange(static_cast<int32_t>(k), static_cast<int32_t>(start),
                             static_cast<int32_t>(length), 0);
    }
    void GetWordTokenRange(const CWordPosition& word, uint32_t& offset, uint32_t& count) override {
      offset = word.word;
      count = 1;
    }
    // Without verses, a text of no chapters.
    bool HasChapters() override { return !m_text.m_verses.empty(); }
    bool HasVerses() override { return !m_text.m_verses.empty(); }
    bool FindChapter(int32_t, bool, bool& exact, CChapterInfo& chapter) override {
      exact = true;
      chapter = CChapterInfo(0, 1, 0, static_cast<int32_t>(m_text.m_verses.size()), 0,
                             static_cast<int32_t>(m_text.m_codes.size() * 2), 0, 0, 0, 0);
      return true;
    }
    bool FindVerse(int32_t position, bool, bool& exact, CVerseInfo& verse) override {
      for (size_t v = 0; v < m_text.m_verses.size(); ++v) {
        const auto [start, length, number] = m_text.m_verses[v];
        if (position < static_cast<int32_t>(start) ||
            position >= static_cast<int32_t>(start + length)) {
          continue;
        }
        exact = true;
        verse = CVerseInfo(static_cast<int32_t>(v), static_cast<int32_t>(v + 1), 0,
                           static_cast<int32_t>(start), static_cast<int32_t>(length),
                           static_cast<int32_t>(start), static_cast<int32_t>(number));
        return true;
      }
      exact = false;
      return false;
    }

   private:
    const CParagraphs& m_text;
  };

 private:
  std::u16string m_codes;
  std::vector<std::pair<uint32_t, uint32_t>> m_ranges;
  // Start, length and number length of each verse, in bytes.
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> m_verses;
};

// Document 0 of publication 0 has its text and index; document 1 has none.
class CSource final : public stubs::CStubObjectsProvider {
 public:
  explicit CSource(const CParagraphs& text)
      : document(new CParagraphs::CDocument(text)), m_index(new CParagraphs::CIndex(text)) {}
  bool HasDocumentIndex(uint32_t entry, int32_t document) override {
    return entry == 0 && document == 0;
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(uint32_t, int32_t) override {
    return m_index;
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t, int32_t) override {
    return m_document;
  }
  uint16_t GetEntryLanguage(uint32_t) override { return 0; }

  CParagraphs::CDocument* document;

 private:
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  sgutil::TMngPointer<fenk::IDocument> m_document{document};
};

// The texts of the ranges of "al AND be" (or of al AND the other word) in
// a document of publication 0, cut from its paragraphs.
std::vector<std::u16string> SpelledRanges(ure::CBooleanStrategy& strategy,
                                          miniindex::CMiniIndex& index, CSource& source,
                                          const CParagraphs& text, int32_t document,
                                          const char16_t* other = u"be") {
  ure::CSearchSettings settings;
  settings.condition = AndOf(index, u"al", other);
  settings.resultKind = 8;
  settings.publication = 0;
  settings.document = document;
  CLibrary library;
  CLibraryIndex libraryIndex;
  sgutil::TMngPointer<ure::IResultSet> result;
  EXPECT_TRUE(strategy.Search(settings, library, libraryIndex, nullptr, result, &source));
  EXPECT_TRUE(IsOfKind<ure::CBooleanResultKinds::TextPositionResult>(result));
  EXPECT_EQ(result->GetFieldCount(), 4u);
  std::vector<std::u16string> spelled;
  for (result->Rewind(); !result->IsAtEnd(); result->Next()) {
    int32_t values[4] = {};
    for (uint32_t field = 0; field < 4; ++field) result->GetField(field, values[field]);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], document);
    spelled.push_back(text.Cut(values[2], values[3]));
  }
  return spelled;
}

TEST(BooleanStrategyHitRanges, TheRangesCutFromTheTextSpellTheHits) {
  fenksystem::CStandardFENKSystem system;
  // Paragraph 1's "al" is one entry of three words.
  const CParagraphs text({"al zz be", "zz al be xy zz be"});
  miniindex::CMiniIndexBuilder builder;
  builder.BeginPublication();
  builder.BeginDocument();
  builder.BeginSection();
  builder.BeginParagraph();
  builder.AddSentence(u"al zz be");
  builder.BeginParagraph();
  builder.BeginSentence();
  builder.AddWord(u"zz");
  builder.AddWord(u"al", 3);
  builder.AddWord(u"zz");
  builder.AddWord(u"be");
  builder.BeginDocument();
  builder.AddSentence(u"al be");
  const std::unique_ptr<miniindex::CMiniIndex> index = builder.Build();

  CSource source(text);
  ure::CBooleanStrategy strategy;
  const std::vector<std::u16string> expected = {
      fenkunit::LatinCodes("al"), fenkunit::LatinCodes("be"), fenkunit::LatinCodes("al be xy"),
      fenkunit::LatinCodes("be")};
  EXPECT_EQ(SpelledRanges(strategy, *index, source, text, 0), expected);
  // Each paragraph's text is read once.
  EXPECT_EQ(source.document->reads, 2);

  // A document without an index has hits but no ranges; the answer is
  // still a set of ranges.
  EXPECT_TRUE(SpelledRanges(strategy, *index, source, text, 1).empty());

  // A place that two operands match (as a citation and a word on the same
  // words) is one range.
  const std::vector<std::u16string> once = {fenkunit::LatinCodes("al"),
                                            fenkunit::LatinCodes("al be xy")};
  EXPECT_EQ(SpelledRanges(strategy, *index, source, text, 0, u"al"), once);
}

// Printed verse numbers are no words of the index: the words of a hit are
// counted past them, wherever a verse starts in the paragraph.
TEST(BooleanStrategyHitRanges, PrintedVerseNumbersAreSteppedOver) {
  fenksystem::CStandardFENKSystem system;
  // Verses 1 and 2 in one paragraph, verse 12 in the next.
  CParagraphs text({"1 zz al 2 be", "12 al be"});
  text.AddVerse(0, 8, 1);
  text.AddVerse(8, 5, 1);
  text.AddVerse(13, 9, 2);
  miniindex::CMiniIndexBuilder builder;
  builder.BeginPublication();
  builder.BeginDocument();
  builder.BeginSection();
  builder.BeginParagraph();
  builder.AddSentence(u"zz al be");
  builder.BeginParagraph();
  builder.AddSentence(u"al be");
  const std::unique_ptr<miniindex::CMiniIndex> index = builder.Build();

  CSource source(text);
  ure::CBooleanStrategy strategy;
  const std::vector<std::u16string> expected = {
      fenkunit::LatinCodes("al"), fenkunit::LatinCodes("be"), fenkunit::LatinCodes("al"),
      fenkunit::LatinCodes("be")};
  EXPECT_EQ(SpelledRanges(strategy, *index, source, text, 0), expected);
}

// However a verse's number meets its text, the words after it are the
// index's: a number with no blank after it, digits of the verse's own text
// right after the number, a number that ends the paragraph.
TEST(BooleanStrategyHitRanges, TheWordsAfterAPrintedNumberAreCounted) {
  struct SVerse {
    uint32_t start, length, number;
  };
  struct SCase {
    const char* text;
    std::vector<SVerse> verses;
    const char16_t* words;
  };
  const SCase cases[] = {
      {"1al be", {{0, 6, 1}}, u"al be"},
      {"1666 al be", {{0, 10, 1}}, u"666 al be"},
      {"12666 al be", {{0, 11, 2}}, u"666 al be"},
      {"1 666 al be", {{0, 11, 1}}, u"666 al be"},
      {"al be 2", {{0, 6, 0}, {6, 1, 1}}, u"al be"},
  };
  fenksystem::CStandardFENKSystem system;
  for (const SCase& row : cases) {
    SCOPED_TRACE(row.text);
    CParagraphs text({row.text});
    for (const SVerse& verse : row.verses) text.AddVerse(verse.start, verse.length, verse.number);
    miniindex::CMiniIndexBuilder builder;
    builder.BeginPublication();
    builder.BeginDocument();
    builder.BeginSection();
    builder.BeginParagraph();
    builder.AddSentence(row.words);
    const std::unique_ptr<miniindex::CMiniIndex> index = builder.Build();
    CSource source(text);
    ure::CBooleanStrategy strategy;
    const std::vector<std::u16string> expected = {fenkunit::LatinCodes("al"),
                                                  fenkunit::LatinCodes("be")};
    EXPECT_EQ(SpelledRanges(strategy, *index, source, text, 0), expected);
  }
}

// A library index that disagrees with the publication file: its hits
// may lie in paragraphs that the document's index does not have, or that
// its index places past the text or runs beyond it. Such a hit has no
// range; the others are still cut, and no read asks for more than the text.
TEST(BooleanStrategyHitRanges, HitsOutsideTheDocumentsTextHaveNoRange) {
  fenksystem::CStandardFENKSystem system;
  CParagraphs text({"al be", "zz zz", "al be zz"});
  // Paragraph 1 starts past the text; paragraph 2 claims a megabyte.
  text.SetRange(1, 1000, 10);
  text.SetRange(2, 24, 1 << 20);
  miniindex::CMiniIndexBuilder builder;
  builder.BeginPublication();
  builder.BeginDocument();
  builder.BeginSection();
  for (int paragraph = 0; paragraph < 4; ++paragraph) {
    builder.BeginParagraph();
    builder.AddSentence(u"al be");
  }
  const std::unique_ptr<miniindex::CMiniIndex> index = builder.Build();

  CSource source(text);
  ure::CBooleanStrategy strategy;
  const std::vector<std::u16string> expected = {
      fenkunit::LatinCodes("al"), fenkunit::LatinCodes("be"), fenkunit::LatinCodes("al"),
      fenkunit::LatinCodes("be")};
  EXPECT_EQ(SpelledRanges(strategy, *index, source, text, 0), expected);
  EXPECT_LE(source.document->largestRead, 21u);
}

}  // namespace booleanstrategy_test
