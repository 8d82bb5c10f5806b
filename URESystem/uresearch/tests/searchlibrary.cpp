#include "searchlibrary.h"

#include <map>
#include <utility>
#include <vector>

#include "fenksystem/conversionsystem.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/bytes.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/wordlistwriter.h"
#include "librarywriter/wordsectionwriter.h"
#include "miniindex/miniindex.h"
#include "ure/library/ilibrarian.h"
#include "ure/libraryfilenames.h"
#include "uresearch/booleanstrategy.h"
#include "wordbreakfixture.h"

namespace searchlibrary {

uint32_t Pairs(uint32_t publication, uint32_t document) {
  return (publication + document) % 3 == 0 ? 0 : (publication * 7 + document) % 4 + 1;
}

namespace {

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

}  // namespace

std::u16string DocumentText(uint32_t publication, uint32_t document) {
  std::string text;
  for (const auto& sentence : Sentences(publication, document)) {
    for (const std::string& word : sentence) text += (text.empty() ? "" : " ") + word;
  }
  return fenkunit::LatinCodes(text) + u'\xFB68';
}

namespace {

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

struct SCard {
  const char16_t* title;
  const char16_t* symbol;
  uint16_t year;
  std::vector<std::u16string> categories;
};

}  // namespace

fenk::CFENKString BAndC() {
  return fenkunit::LatinCodes("b ") + char16_t{0x0181} + fenkunit::LatinCodes(" c");
}

CSearchLibrary::CSearchLibrary() : m_research(m_system.GetSession()) {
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
  const std::unique_ptr<miniindex::CMiniIndex> corpus = builder.Build();

  std::vector<librarywriter::SIndexedWord> words;
  for (uint32_t w = 0; w < corpus->GetWordCount(); ++w) {
    words.push_back({corpus->GetWord(w), corpus->GetCount(w), corpus->GetWordOccurrences(w)});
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
    publication.SetChunk(
        0,
        librarywriter::CTitleInfoRecordWriter().String(197, card.title).Word(69, kEnglish).Build());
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

CSearchLibrary::~CSearchLibrary() {
  m_library.reset();
  fenksystem::CConversionFENKSystem::ReloadTables();
}

sgutil::TMngPointer<ure::IQueryCondition> CSearchLibrary::Parse(ure::ILibrarian& librarian,
                                                                ure::CBooleanStrategy& strategy,
                                                                const fenk::CFENKString& query) {
  wordbreaktest::CNeverCancelled never;
  wordbreaktest::CTestAssistant assistant(false, false);
  sgutil::TMngPointer<ure::IQueryCondition> condition;
  if (!librarian.GetConditionClauseParser(strategy).Parse(query, never, condition, assistant)) {
    return {};
  }
  return condition;
}

}  // namespace searchlibrary
