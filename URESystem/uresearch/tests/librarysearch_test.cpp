// A typed query through the librarian of a library on disk: its
// information file with cards, years and categories, and its index with
// the word list and occurrence lists of the corpus.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fenkunit/systemfiles.h"
#include "librarywriter/bytes.h"
#include "librarywriter/collationsystem.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/wordlistwriter.h"
#include "librarywriter/wordsectionwriter.h"
#include "miniindex/miniindex.h"
#include "resultrows.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/library.h"
#include "ure/library/ilibrarian.h"
#include "ure/libraryfilenames.h"
#include "ure/search/isearchcancelledcallback.h"
#include "uresearch/booleanresultset.h"
#include "uresearch/booleanstrategy.h"
#include "wordbreakfixture.h"

namespace {

using Rows = std::vector<std::tuple<int32_t, int32_t, int32_t>>;

constexpr uint16_t kEnglish = 0;
constexpr uint32_t kPublications = 3;
// Enough documents with hits for the walk to ask the callback.
constexpr uint32_t kDocuments = 80;

// Copies of "b c" in a document; 0: the document has "b d" only.
uint32_t Pairs(uint32_t publication, uint32_t document) {
  return (publication + document) % 3 == 0 ? 0 : (publication * 7 + document) % 4 + 1;
}

// Cancels from the given question on.
class CCallback final : public ure::ISearchCancelledCallback {
 public:
  bool IsCancelled() override { return ++asked > cancelAfter; }
  int asked = 0;
  int cancelAfter = 1 << 30;
};

void Sentence(miniindex::CMiniIndexBuilder& builder, std::initializer_list<const char*> words) {
  builder.BeginSentence();
  for (const char* word : words) builder.AddWord(fenkunit::LatinCodes(word));
}

// "b AND c" as typed: the words around the fixed AND operator.
fenk::CFENKString BAndC() {
  return fenkunit::LatinCodes("b ") + char16_t{0x0181} + fenkunit::LatinCodes(" c");
}

struct SCard {
  const char16_t* title;
  const char16_t* symbol;
  uint16_t year;
  std::vector<std::u16string> categories;
};

class LibrarySearchTest : public testing::Test {
 protected:
  LibrarySearchTest() : m_research(m_system.GetSession()) {
    miniindex::CMiniIndexBuilder builder;
    for (uint32_t p = 0; p < kPublications; ++p) {
      builder.BeginPublication();
      for (uint32_t d = 0; d < kDocuments; ++d) {
        builder.BeginDocument();
        // The character set cannot place the first word's first letter, so
        // a word no query names comes first.
        if (p == 0 && d == 0) Sentence(builder, {"a"});
        if (Pairs(p, d) == 0) Sentence(builder, {"b", "d"});
        for (uint32_t k = 0; k < Pairs(p, d); ++k) Sentence(builder, {"b", "c"});
      }
    }
    m_corpus = builder.Build();

    std::vector<librarywriter::SIndexedWord> words;
    for (uint32_t w = 0; w < m_corpus->GetWordCount(); ++w) {
      words.push_back(
          {m_corpus->GetWord(w), m_corpus->GetCount(w), m_corpus->GetWordOccurrences(w)});
    }
    const auto sections = librarywriter::WordListSections(words, m_system.English());
    librarywriter::CTaggedRecordWriter properties;
    properties.Add(0,
                   librarywriter::U32(static_cast<uint32_t>(words.size())) + librarywriter::U32(0));
    librarywriter::CLibraryIndexWriter index;
    index.SetHeaderValues(kEnglish, 0, 0);
    index.AddSection(0, properties.Build());
    index.AddSection(1, sections.section1);
    index.AddSection(2, sections.section2);
    std::map<std::u16string, std::vector<librarywriter::SCharacterPair>> characters;
    for (uint32_t w = 0; w < sections.words.size(); ++w) {
      const std::u16string& text = sections.words[w].text;
      for (uint32_t i = 0; i < text.size(); ++i) characters[text.substr(i, 1)].push_back({w, i});
    }
    index.AddSection(3, librarywriter::CharacterSetSection(characters, 7));
    std::vector<uint32_t> lengths;
    for (const auto& word : sections.words) {
      lengths.push_back(static_cast<uint32_t>(word.text.size()));
    }
    index.AddSection(15, librarywriter::CharacterLengthSection(lengths, 4));
    index.AddSection(17, librarywriter::CompositeWordSection(std::vector<bool>(lengths.size())));
    Put("Main.lidx", index.Build());

    const std::vector<SCard> cards = {{u"First", u"ONE", 1990, {u"Books"}},
                                      {u"Second", u"TWO", 2005, {u"Books", u"Letters"}},
                                      {u"Third", u"THREE", 1980, {u"Poems"}}};
    librarywriter::CLibraryInformationWriter file;
    file.AddChunk(
        0, librarywriter::LibraryPropertiesChunk({{0, "Main Library"}, {1, "MAIN"}}, kEnglish));
    std::vector<librarywriter::SNamedEntry> named;
    std::vector<librarywriter::SWordValues> symbols;
    uint16_t number = 0;
    for (const SCard& card : cards) {
      librarywriter::CTitleInfoRecordWriter record;
      record.String(197, card.title).String(200, card.symbol).Byte(33, 1).Word(66, card.year);
      for (const std::u16string& category : card.categories) record.String(202, category);
      record.Word(69, kEnglish).Tag(0);
      named.push_back({"", std::string(card.symbol, card.symbol + 1), record.Build()});
      symbols.push_back({card.symbol, {{0, number++}}});
    }
    file.AddChunk(1, librarywriter::EntriesChunk(named, {}));
    file.AddChunk(2, librarywriter::WordTableChunk(symbols));
    file.AddChunk(3, librarywriter::GroupsChunk({{u"Letters", u"Letters", {1}},
                                                 {u"Books", u"Books", {0, 1}},
                                                 {ure::kDefaultCategory, u"Other", {}}}));
    Put("main.LIB", file.Build());

    m_library =
        std::make_unique<ure::CLibrary>(m_system.GetSession(), LibraryPath(), u"Main", 7, u"", u"");
  }

  std::u16string LibraryPath() { return m_research.Folder("RESEARCH") + u"\\Lib"; }
  void Put(const std::string& name, const std::string& bytes) {
    m_research.Put("RESEARCH", "Lib/" + name, bytes);
  }

  sgutil::TMngPointer<ure::IQueryCondition> Parse(const fenk::CFENKString& query) {
    ure::ILibrarian& librarian = *m_library->GetLibrarian();
    wordbreaktest::CNeverCancelled never;
    wordbreaktest::CTestAssistant assistant(false, false);
    sgutil::TMngPointer<ure::IQueryCondition> condition;
    EXPECT_TRUE(
        librarian.GetConditionClauseParser(m_strategy).Parse(query, never, condition, assistant));
    return condition;
  }

  bool Evaluate(ure::CSearchSettings settings, int32_t kind,
                sgutil::TMngPointer<ure::IResultSet>& result) {
    settings.resultKind = kind;
    return m_library->GetLibrarian()->Evaluate(settings, m_strategy, settings.condition, result,
                                               &m_callback);
  }

  Rows Kind(const ure::CSearchSettings& settings, int32_t kind) {
    sgutil::TMngPointer<ure::IResultSet> result;
    EXPECT_TRUE(Evaluate(settings, kind, result)) << kind;
    return result == nullptr ? Rows{} : resultrows::Read<int32_t>(*result);
  }

  librarywriter::CCollationSystem m_system;
  testenvironment::CResearchDataAccess m_research;
  std::unique_ptr<miniindex::CMiniIndex> m_corpus;
  std::unique_ptr<ure::CLibrary> m_library;
  ure::CBooleanStrategy m_strategy;
  CCallback m_callback;
};

TEST_F(LibrarySearchTest, ATypedQueryRunsOverTheLibraryForEachKind) {
  const resultrows::SExpected expected = resultrows::Expected(
      kPublications, kDocuments,
      [](uint32_t p, uint32_t d) { return static_cast<int32_t>(2 * Pairs(p, d)); });
  std::map<int32_t, int32_t> perPublication = expected.perPublication;
  ure::CSearchSettings settings;
  settings.condition = Parse(BAndC());
  ASSERT_NE(settings.condition, nullptr);

  EXPECT_EQ(Kind(settings, 5), expected.documents);
  EXPECT_EQ(Kind(settings, 2), expected.Publications());
  // Categories in the library's order; the third card names none the
  // library has and counts under the default one.
  const int32_t h0 = perPublication[0];
  const int32_t h1 = perPublication[1];
  const int32_t h2 = perPublication[2];
  EXPECT_EQ(Kind(settings, 0), (Rows{{0, h1, 0}, {1, h0 + h1, 0}, {2, h2, 0}}));

  // Most hits first; equal hits: the later year first.
  const std::map<int32_t, int32_t> years = {{0, 1990}, {1, 2005}, {2, 1980}};
  settings.limit = 10;
  EXPECT_EQ(Kind(settings, 7), expected.Ranked(years, 10));
}

TEST_F(LibrarySearchTest, ASearchCancelledAfter100RowsAnswersFalseWithAnEmptySet) {
  ure::CSearchSettings settings;
  settings.condition = Parse(BAndC());
  ASSERT_NE(settings.condition, nullptr);
  sgutil::TMngPointer<ure::IResultSet> result;
  ASSERT_TRUE(Evaluate(settings, 5, result));
  ASSERT_GT(result->GetRowCount(), 100u);

  // The walk asks after its first 100 documents; the answer is a cancel.
  settings.condition = Parse(BAndC());
  m_callback.asked = 0;
  m_callback.cancelAfter = 0;
  EXPECT_FALSE(Evaluate(settings, 5, result));
  ASSERT_NE(result, nullptr);
  EXPECT_NE(
      dynamic_cast<ure::TBooleanResultSet<ure::CBooleanResultKinds::EmptyResult>*>(result.Get()),
      nullptr);
  EXPECT_EQ(result->GetRowCount(), 0u);
  EXPECT_EQ(m_callback.asked, 1);
}

}  // namespace
