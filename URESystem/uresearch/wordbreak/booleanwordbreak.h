#pragma once
// CBooleanWordbreak: turns one run of query pieces (words, separators,
// wildcards and word ids, as the query parser collects them) into one
// search expression. The run is split into entries of the index's word
// list by a depth-first search over its characters: in scripts written
// without spaces it finds the words inside a stretch of characters, in
// scripts with spaces it finds entries that hold spaces. Every complete
// split is merged into a path tree, which becomes an OR of phrases over
// word terms.
//
// The word list is never scanned: words inside a stretch are found through
// the characters' occurrence lists and exact look-ups. In a language
// without separators, a split whose words never stand side by side in one
// sentence of the index is dropped while it is built, and the longest word
// that completes a split wins unless it is a composite word.
//
// Splits can be exponentially many ("aaaa…" over {a, aa}): one pass takes
// at most kMaxWalkSteps steps, moves the words' cursors at most
// kMaxCheckMoves times in its context checks and keeps at most kMaxPaths
// splits, the first ones found (longest words first), in a tree of about
// kMaxTreeNodes nodes at most; a run of more than
// kMaxRunCharacters characters is refused as an invalid phrase.
//
// With caching, word look-ups, whole runs and adjacency answers are kept
// between builds in fixed-size caches. One object serves the queries of
// one parser, on one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/search/iconditionclauseparser.h"
#include "uresearch/iexpression.h"
#include "uresearch/wordbreak/wordbreakchoice.h"

namespace ure {

class CWordbreakCache;
class CWordbreakPathTree;
class IIndexedCharacterInfo;
class IIndexedCompositeWordTable;
class IIndexedWordCharacterLengthTable;
class IIndexedWordInfoSet;
class ILibrary;
class ILibraryIndex;
class ISearchCancelledCallback;

// What the builder reads of a library index.
class IWordbreakIndex {
 public:
  virtual ~IWordbreakIndex() = default;
  virtual IIndexedWordInfoSet& GetWordInfoSet() = 0;
  virtual IIndexedWordCharacterLengthTable& GetWordCharacterLengthTable() = 0;
  virtual IIndexedCompositeWordTable& GetCompositeWordTable() = 0;
  // The places of one character in the words, as (word, character offset)
  // pairs; null or an empty cursor when it occurs in no word.
  virtual sgutil::TMngPointer<IIndexedCharacterInfo> GetCharacterOccurrences(
      const fenk::CFENKString& character) = 0;
};

// The index of a library, seen as an IWordbreakIndex; the index is not
// owned and must outlive the view.
std::unique_ptr<IWordbreakIndex> MakeWordbreakIndex(ILibraryIndex& index);

// One piece of a run: a word (kind 8), a separator (9), an any-characters
// (15) or one-character (16) wildcard, or a word id (17, its value).
struct SWordbreakRecord {
  int32_t position = 0;
  int32_t kind = 0;
  int32_t length = 0;
  fenk::CFENKString text;
  int32_t value = 0;
};

class CBooleanWordbreak {
 public:
  static constexpr int32_t kWordKind = 8;
  static constexpr int32_t kSeparatorKind = 9;
  static constexpr int32_t kAnyCharactersKind = 15;
  static constexpr int32_t kOneCharacterKind = 16;
  static constexpr int32_t kWordIdKind = 17;

  static constexpr uint32_t kMaxRunCharacters = 1000;
  static constexpr uint32_t kMaxWalkSteps = 100000;
  static constexpr int32_t kMaxPaths = 1000;
  // The context checks of one pass move the words' cursors at most this
  // many times (a word of a checked run counts as one move); a check that
  // would go on fails and keeps no answer.
  static constexpr uint32_t kMaxCheckMoves = 1000000;
  // A pass adds no more splits once its tree has this many nodes (splits
  // through wildcards hold every word a wildcard matches).
  static constexpr std::size_t kMaxTreeNodes = 100000;

  // The library gives the language for lower-casing; the index its word
  // list, character places, word lengths and composite words. Neither is
  // owned. separatedWords: the language writes its words with separators;
  // caching: keep answers between builds (the search strategy's parsers
  // keep them in every language).
  CBooleanWordbreak(ILibrary& library, ILibraryIndex& index, bool separatedWords, bool caching);
  CBooleanWordbreak(uint16_t language, IWordbreakIndex& index, bool separatedWords, bool caching);
  virtual ~CBooleanWordbreak();
  CBooleanWordbreak(const CBooleanWordbreak&) = delete;
  CBooleanWordbreak& operator=(const CBooleanWordbreak&) = delete;

  // From the parser's search mode and default operator: 1 for word terms
  // with their variations, 2 for plain terms (phrases), 3 for variations
  // with another default operator. Returns the mode set.
  int32_t SetMode(int32_t searchMode, int32_t defaultOperator);

  // The expression of the run into expression. False when the callback
  // reported a cancellation (cancelled is set, expression released).
  // joinCode is the run's token kind × 256 + its run operator. Throws
  // CSearchTermInvalidException "Invalid context expression." for a
  // character that occurs nowhere (language without separators, refused by
  // the assistant) and CSearchPhraseInvalidException "Invalid phrase." for
  // a run that cannot be split and is not accepted. wildcardWork is the
  // work the query's wildcard spans spent before this run (null: none),
  // counted on; past CBooleanConditionClauseParser::kMaxWildcardWork the
  // build throws CSearchTermInvalidException "Too many words match the
  // wildcards." over the span being matched. termWorkLeft is the work the
  // query's terms may still take (CBooleanConditionClauseParser::
  // kMaxQueryOccurrences less what its terms so far take): a run that
  // holds a wildcard and whose words would take more, counting each word
  // as internal::kTermWork and one occurrence, throws the same exception
  // over the run before their terms are made.
  bool BuildExpression(ISearchCancelledCallback& callback, bool& cancelled,
                       const fenk::CFENKString& query, int32_t joinCode,
                       const std::vector<SWordbreakRecord>& records, TExpressionPointer& expression,
                       IConditionClauseParser::IParserAssistant& assistant,
                       uint64_t* wildcardWork = nullptr, uint64_t termWorkLeft = UINT64_MAX);

  // The query ranges (position, length) of the words the last build could
  // not place (languages with separators).
  const std::vector<std::pair<int32_t, int32_t>>& GetUnmatchedRuns() const { return m_unmatched; }

 private:
  struct SItem;

  CBooleanWordbreak(uint16_t language, std::unique_ptr<IWordbreakIndex>&& owned,
                    IWordbreakIndex* index, bool separatedWords, bool caching);

  void Segment(TExpressionPointer& expression);
  void MakeItems();
  bool Walk(uint32_t item, uint32_t remaining, uint32_t depth);
  // The pass has used up its steps, splits or tree.
  bool Exhausted() const;
  void TryWordsAt(uint32_t start, uint32_t remaining, uint32_t depth);
  bool FindWordLengths(uint32_t start, uint32_t remaining, uint32_t& shortest, uint32_t& longest);
  bool CheckPrefix(uint32_t start, uint32_t length, uint32_t remaining, uint32_t wildcards,
                   bool& exact);
  bool CheckFollower(uint32_t start, uint32_t length, uint32_t remaining) const;
  bool TryWord(uint32_t start, uint32_t remaining, uint32_t length, uint32_t depth,
               bool& tryShorter);
  bool LookupText(const fenk::CFENKString& text, uint32_t& position);
  bool HasLongerEntry(const fenk::CFENKString& text, uint32_t position);
  fenk::CFENKString SpanText(uint32_t start, uint32_t length) const;
  void SetChoice(uint32_t depth, uint32_t word, int32_t kind);
  void ClearChoice(uint32_t depth);
  void RestartFirstChoice();

  bool MatchSpan(uint32_t start, uint32_t length, bool prefixOnly, CWordNumberSet* collect);
  // Counts the work of matching the span towards the query's bound; throws
  // once the bound is passed.
  void SpendWildcardWork(uint64_t work, uint32_t start, uint32_t length);
  // Looks up the item's character places once.
  void OpenItem(SItem& item);
  // The text of a span's items, which its matches depend on alone.
  std::u16string SpanKey(uint32_t start, uint32_t length) const;
  bool PrefixExists(uint32_t start, uint32_t length);
  void CollectWildcardWords(uint32_t start, uint32_t remaining, uint32_t length, uint32_t depth);
  bool CheckContext(uint32_t count, bool restart);
  bool CheckRun(uint32_t first, bool restart, uint32_t count);
  bool OpenChoice(SWordbreakChoice& choice);

  fenk::CFENKString Lower(const fenk::CFENKString& text) const;
  std::vector<fenk::CFENKString> Characters(const fenk::CFENKString& text) const;
  [[noreturn]] void ThrowInvalidPhrase(int32_t line) const;

  uint16_t m_language;
  std::unique_ptr<IWordbreakIndex> m_ownedIndex;
  IWordbreakIndex& m_index;
  IIndexedWordInfoSet& m_words;
  uint32_t m_wordCount;
  IIndexedWordCharacterLengthTable& m_lengths;
  IIndexedCompositeWordTable& m_composites;
  std::vector<SWordbreakChoice> m_choices;
  std::vector<SItem> m_items;
  int32_t m_paths = 0;
  std::unique_ptr<CWordbreakPathTree> m_tree;
  std::unique_ptr<CWordbreakCache> m_wordCache;
  std::unique_ptr<CWordbreakCache> m_phraseCache;
  std::unique_ptr<CWordbreakCache> m_adjacencyCache;
  std::vector<uint8_t> m_key;
  bool m_separatedWords;
  int32_t m_mode = 2;
  bool m_caching;
  bool m_strict = true;
  std::optional<uint32_t> m_furthest;
  std::vector<std::pair<int32_t, int32_t>> m_unmatched;
  uint32_t m_steps = 0;
  uint32_t m_checkMoves = 0;
  // PrefixExists answers, by the span's characters, kept between builds
  // up to these bounds.
  static constexpr std::size_t kMaxKeptSpans = 4096;
  static constexpr std::size_t kMaxKeptSpanWords = std::size_t{1} << 20;
  std::unordered_map<std::u16string, bool> m_prefixes;
  // Word-list answers of this build, without a word cache.
  struct SLookup {
    fenk::CFENKString text;
    uint32_t position;
    bool exact;
  };
  static constexpr size_t kKeptLookups = 16;
  std::vector<SLookup> m_lookups;
  // The words of the spans ending in any characters that PrefixExists
  // collected, for CollectWildcardWords; by span key.
  std::unordered_map<std::u16string, CWordNumberSet> m_spanWords;
  std::size_t m_spanWordCount = 0;

  // The build in progress.
  uint64_t* m_wildcardWork = nullptr;
  uint64_t m_termWorkLeft = UINT64_MAX;
  ISearchCancelledCallback* m_callback = nullptr;
  bool* m_cancelled = nullptr;
  const fenk::CFENKString* m_query = nullptr;
  const std::vector<SWordbreakRecord>* m_records = nullptr;
  IConditionClauseParser::IParserAssistant* m_assistant = nullptr;
};

}  // namespace ure
