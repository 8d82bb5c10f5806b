/*
 * Builds a small, predictable library, so that a test can work out the hits of "b AND c" by
 * arithmetic. Pairs decides how often a document says "b c" and Sentences turns that into words;
 * the index corpus and DocumentText are both made from Sentences, so a change there moves index
 * and text together. The constructor starts the conversion tables, writes the files and only then
 * opens the library; the destructor closes the library before it reloads the tables.
 */
#include "searchlibrary.h"

#include <string>
#include <vector>

#include "fenksystem/conversionsystem.h"
#include "fenkunit/systemfiles.h"
#include "miniindex/miniindex.h"
#include "searchlibrarywriter/searchlibrarywriter.h"
#include "ure/library/ilibrarian.h"
#include "ure/libraryfilenames.h"
#include "uresearch/booleanstrategy.h"
#include "wordbreakfixture.h"

namespace searchlibrary {

uint32_t Pairs(uint32_t publication, uint32_t document) {
  // The results run from 0 to 4. For publication 1, document 3 the sum 4 is no multiple of 3, so
  // (7 + 3) % 4 + 1 gives 3 copies; document 2 of that publication sums to 3 and gets 0.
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
    // The blank goes in front of a word unless the text is still empty: publication 1, document 3
    // becomes "b c b c b c".
    for (const std::string& word : sentence) text += (text.empty() ? "" : " ") + word;
  }
  return fenkunit::LatinCodes(text) + u'\xFB68';
}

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
  // The category rows name publications by their place among the cards: "Second" is number 1 and
  // carries two categories, so 1 stands under Letters and under Books.
  searchlibrarywriter::WriteSearchLibrary(
      *corpus,
      {{u"First", u"ONE", 1990, {u"Books"}},
       {u"Second", u"TWO", 2005, {u"Books", u"Letters"}},
       {u"Third", u"THREE", 1980, {u"Poems"}}},
      {{u"Letters", u"Letters", {1}},
       {u"Books", u"Books", {0, 1}},
       {ure::kDefaultCategory, u"Other", {}}},
      m_system.English(),
      [this](const std::string& name, const std::string& bytes) { Put(name, bytes); });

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
  // Answers no to whatever the parser asks, so a word it does not know is not accepted.
  wordbreaktest::CTestAssistant assistant(false, false);
  sgutil::TMngPointer<ure::IQueryCondition> condition;
  // A failed parse gives null whatever the parser has put into condition by then.
  if (!librarian.GetConditionClauseParser(strategy).Parse(query, never, condition, assistant)) {
    return {};
  }
  return condition;
}

}  // namespace searchlibrary
