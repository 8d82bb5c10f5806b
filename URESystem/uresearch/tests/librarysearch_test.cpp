// A typed query through the librarian of a library on disk: its
// information file with cards, years and categories, and its index with
// the word list and occurrence lists of the corpus.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fenksystem/conversionsystem.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/bytes.h"
#include "librarywriter/collationsystem.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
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

// The sentences of a document, each a list of words. The character set
// cannot place the first word's first letter, so a word no query names
// comes first.
std::vector<std::vector<std::string>> Sentences(uint32_t publication, uint32_t document) {
  std::vector<std::vector<std::string>> sentences;
  if (publication == 0 && document == 0) sentences.push_back({"a"});
  if (Pairs(publication, document) == 0) sentences.push_back({"b", "d"});
  for (uint32_t k = 0; k < Pairs(publication, document); ++k) sentences.push_back({"b", "c"});
  return sentences;
}

// A document's text: one paragraph of its words, a blank between two,
// with the paragraph end code last. (The test unit's characters are all
// letters but the blank.)
std::u16string DocumentText(uint32_t publication, uint32_t document) {
  std::string text;
  for (const auto& sentence : Sentences(publication, document)) {
    for (const std::string& word : sentence) text += (text.empty() ? "" : " ") + word;
  }
  return fenkunit::LatinCodes(text) + u'\xFB68';
}

// The document's index segment: one division of that paragraph, a word a
// token.
std::string DocumentIndexSegment(uint32_t publication, uint32_t document) {
  librarywriter::indexsegment::CParagraphBody body;
  for (const auto& sentence : Sentences(publication, document)) {
    body.Plain(static_cast<uint16_t>(sentence.size()));
  }
  librarywriter::indexsegment::CParagraphAreaWriter paragraphs;
  paragraphs.AddDivision(0, 1);
  paragraphs.AddParagraph(static_cast<uint32_t>(DocumentText(publication, document).size() * 2),
                          body);
  librarywriter::indexsegment::CIndexSegmentWriter segment;
  segment.AddArea(1, paragraphs.Build());
  return segment.Build();
}

std::string Bytes(const std::u16string& codes) {
  std::string bytes;
  for (const char16_t code : codes) {
    bytes += static_cast<char>(code & 0xFF);
    bytes += static_cast<char>(code >> 8);
  }
  return bytes;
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
  ~LibrarySearchTest() override { fenksystem::CConversionFENKSystem::ReloadTables(); }
  LibrarySearchTest() : m_research(m_system.GetSession()) {
    // Publications open with the Bible data of the unit, and the library
    // names them with its symbol in Unicode.
    m_system.Standard().Unit().WriteStandardBibleFiles();
    fenksystem::StartConversionTables(m_system.Standard(), fenkunit::LatinConversionTables());
    miniindex::CMiniIndexBuilder builder;
    for (uint32_t p = 0; p < kPublications; ++p) {
      builder.BeginPublication();
      for (uint32_t d = 0; d < kDocuments; ++d) {
        builder.BeginDocument();
        for (const auto& sentence : Sentences(p, d)) {
          builder.BeginSentence();
          for (const std::string& word : sentence) builder.AddWord(fenkunit::LatinCodes(word));
        }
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
      const std::u16string symbol = card.symbol;
      named.push_back({"", std::string(symbol.begin(), symbol.end()), record.Build()});
      symbols.push_back({card.symbol, {{0, number}}});
      // The publication file, named by the entry, with the text and index
      // of each document.
      librarywriter::CPublicationWriter publication;
      publication.SetLanguage(kEnglish);
      publication.SetChunk(0, librarywriter::CTitleInfoRecordWriter()
                                  .String(197, card.title)
                                  .Word(69, kEnglish)
                                  .Build());
      for (uint32_t d = 0; d < kDocuments; ++d) {
        librarywriter::SPublicationDocument document;
        document.name = "D" + std::to_string(d);
        document.segments = {{0, Bytes(DocumentText(number, d))},
                             {1, DocumentIndexSegment(number, d)}};
        publication.AddDocument(std::move(document));
      }
      Put(std::string(symbol.begin(), symbol.end()) + ".PUB", publication.Build());
      ++number;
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

TEST_F(LibrarySearchTest, TheHitRangesCutFromADocumentOnDiskSpellTheHits) {
  ure::CSearchSettings settings;
  settings.condition = Parse(BAndC());
  ASSERT_NE(settings.condition, nullptr);
  // Documents of three, one and no pairs; the last has "b d" alone.
  for (const auto& [publication, document] :
       std::vector<std::pair<uint32_t, uint32_t>>{{1, 3}, {2, 2}, {0, 3}}) {
    SCOPED_TRACE(testing::Message() << publication << "/" << document);
    settings.publication = static_cast<int32_t>(publication);
    settings.document = static_cast<int32_t>(document);
    sgutil::TMngPointer<ure::IResultSet> result;
    ASSERT_TRUE(Evaluate(settings, 8, result));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetFieldCount(), 4u);
    const std::u16string text = DocumentText(publication, document);
    std::vector<std::u16string> spelled;
    for (result->Rewind(); !result->IsAtEnd(); result->Next()) {
      int32_t values[4] = {};
      for (uint32_t field = 0; field < 4; ++field) result->GetField(field, values[field]);
      EXPECT_EQ(values[0], settings.publication);
      EXPECT_EQ(values[1], settings.document);
      ASSERT_GE(values[2], 0);
      ASSERT_LE(static_cast<size_t>(values[2] + values[3]) / 2, text.size());
      spelled.push_back(text.substr(static_cast<size_t>(values[2]) / 2,
                                    static_cast<size_t>(values[3]) / 2));
    }
    std::vector<std::u16string> expected;
    for (uint32_t k = 0; k < Pairs(publication, document); ++k) {
      expected.push_back(fenkunit::LatinCodes("b"));
      expected.push_back(fenkunit::LatinCodes("c"));
    }
    EXPECT_EQ(spelled, expected);
  }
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
