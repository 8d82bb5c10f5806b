#pragma once
// CBooleanWordbreakParser: the query parser the search uses. It is the
// boolean condition clause parser with one step replaced: where that one
// makes a term of every single word, this one gathers a run of word-like
// pieces (words, phrases, word ids, wildcard words, with their separators
// and joiners) and has a CBooleanWordbreak split the run into entries of
// the index's word list. So scripts written without spaces can be
// searched, entries of the word list that hold spaces are found, and
// phrases become adjacency expressions.
//
// With the space as adjacency (search mode 2, or boolean mode with
// adjacency as default operator), consecutive words, word ids, wildcard
// words and phrases up to the next operator form one run (in a language
// with separated words an open quote starts a run of its own); with the
// space as AND or OR a run is one word, one phrase, or words joined by
// joiners. Everything else is the base parser's. The index is borrowed
// and must outlive the parser; one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "uresearch/booleanconditionclauseparser.h"
#include "uresearch/wordbreak/booleanwordbreak.h"

namespace ure {

class CBooleanWordbreakParser : public CBooleanConditionClauseParser {
 public:
  // separatedWords: the language writes its words with separators;
  // caching: keep the builder's answers between queries (the search
  // strategy asks for it in every language).
  CBooleanWordbreakParser(const SIndexParts& parts, IWordbreakIndex& index, bool separatedWords,
                          bool caching);
  // Over the library's language and its index, which must outlive the
  // parser.
  CBooleanWordbreakParser(ILibrary& library, ILibraryIndex& index, bool separatedWords,
                          bool caching);
  ~CBooleanWordbreakParser() override;

 protected:
  bool ParseTerm(SParseContext& context, int32_t position, uint32_t flags, SToken& token) override;

 private:
  // Collects the run that starts with the token read at start into the
  // records; the run's length into length. False when cancelled.
  bool CollectRun(SParseContext& context, int32_t start, uint32_t flags, SToken& first,
                  int32_t& length, std::vector<SWordbreakRecord>& records);
  // Appends the word typed at the position as the index counts words: in
  // a language with separators a word that holds codes the index counts in
  // no word (an apostrophe, a hyphen) becomes its words with separators
  // between them, so that "lord's" is looked for as "lord" next to "s".
  void AddWordRecords(int32_t position, int32_t length, const fenk::CFENKString& text,
                      std::vector<SWordbreakRecord>& records) const;

  // The index seen by the builder, when the parser was made over a library
  // index (declared before the builder, which borrows it).
  std::unique_ptr<IWordbreakIndex> m_ownIndex;
  CBooleanWordbreak m_builder;
  bool m_separatedWords;
  bool m_spaceAdjacent = true;
};

}  // namespace ure
