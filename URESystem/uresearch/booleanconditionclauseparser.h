#pragma once
// CBooleanConditionClauseParser: the query language of the boolean search.
// It reads a query typed by the user into a CBooleanConditionClause whose
// expression tree holds the query's words as terms of the library index's
// word list, under AND, OR, XOR, NOT and adjacency nodes.
//
// The language: words; phrases in quotes (a word of a phrase is first
// looked up together with the rest of the phrase, so that multi-word
// entries of the word list are found); groups in brackets; the operators,
// joined left to right without precedence (a change of operator puts
// everything so far under the new one); the space between two operands
// standing for the space operator (chosen by the search mode); words with
// wildcards, expanded into an OR of the indexed words they match; a word-id
// marker followed by the number of a word in the word list; an escape that
// makes the next operator word text; Bible citations, which become terms of
// the cited verses. The spellings come from an operator set: the longest
// operator at a position wins, and of equal strings the one added last, so
// that one character added as open and then as close quote serves both
// ends of a phrase.
//
// Errors are thrown as CSearchOperatorLogicException or
// CSearchTermInvalidException with the offending range of the query.
// Queries longer than kMaxQueryLength are refused with "The query is too
// long.", groups nested deeper than kMaxGroupDepth and trees deeper than
// kMaxTreeDepth with "Invalid operator position.", each over the part
// beyond the bound.
//
// Configure first (SetSearchMode, SetOperatorSet, SetDefaultOperator),
// then parse any number of queries. The index parts are borrowed and must
// outlive the parser. A parser is used by one thread at a time; a parse
// keeps its state in its calls, except that the parser remembers the query
// tails at which no Bible citation begins (see m_noCitationTails).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/ibiblecitationparser.h"
#include "sgutil/core/mngpointer.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/iquerycondition.h"
#include "uresearch/iexpression.h"
#include "uresearch/internal/termcount.h"

namespace fenk {
class IBibleInfo;
class IScriptsInfo;
}  // namespace fenk

namespace ure {

class IIndexedBibleCitationInfoSet;
class IIndexedCharacterSet;
class IIndexedWordCharacterLengthTable;
class IIndexedWordInfoSet;
class ILibrary;
class ILibraryIndex;
class ISearchOperatorSet;

class CBooleanConditionClauseParser : public IConditionClauseParser {
 public:
  // Token kinds.
  enum : int32_t {
    kTokenEnd = 0,
    kTokenAnd = 1,
    kTokenOr = 2,
    kTokenXor = 3,
    kTokenNot = 4,
    kTokenNotSign = 5,
    kTokenJoiner = 6,
    kTokenAdjacency = 7,
    kTokenWord = 8,
    kTokenSeparator = 9,
    kTokenOpenQuote = 10,
    kTokenCloseQuote = 11,
    kTokenOpenGroup = 12,
    kTokenCloseGroup = 13,
    kTokenEscape = 14,
    kTokenAnyCharacters = 15,
    kTokenOneCharacter = 16,
    kTokenWordIdMarker = 17,
    kTokenBibleCitation = 19,
    kTokenTerm = 20,
    kTokenWildcardWord = 21,
  };

  // Flags of a token read.
  enum : uint32_t {
    kInsidePhrase = 1,
    // Wildcards are tokens of their own; no Bible citations.
    kInsideWildcard = 2,
    // Words end at spaces even inside a phrase.
    kEndAtSpace = 4,
  };

  // Operator-kind bits of the operators a clause list used.
  enum : uint32_t {
    kUsedAnd = 1,
    kUsedOr = 2,
    kUsedXor = 4,
    kUsedNot = 8,
    kUsedAdjacency = 16,
  };

  // Search modes: all words, any word, exact phrase, boolean. Only the
  // boolean mode reads the boolean operators.
  enum : int32_t { kModeAllWords = 0, kModeAnyWord = 1, kModeExactPhrase = 2, kModeBoolean = 3 };

  static constexpr int32_t kMaxQueryLength = 4096;
  static constexpr int32_t kMaxGroupDepth = 64;
  static constexpr int32_t kMaxTreeDepth = 256;
  // The work one query's wildcard words may spend finding their words, over
  // all of them: a place read from a character's list counts one, a
  // candidate word as many as the pattern's elements times its length. A
  // query of many different patterns, each of which walks long lists,
  // crosses it and is refused with the same message over the word that
  // crossed it, so that its parse stays well under a second; what a
  // pattern matched before (in this query or an earlier one) costs nothing.
  static constexpr uint64_t kMaxWildcardWork = 20000000;
  // The occurrences the lists of one query's terms may hold together, each
  // term counted as often as the query walks it, and each term besides as
  // internal::kTermWork occurrences (opening and stepping its list):
  // evaluating a query reads each of its terms' lists, so this bounds its
  // work whatever operators it uses (a word repeated a thousand times in an
  // adjacency or a phrase walks its list a thousand times; a wildcard word
  // that matches thousands of words keeps a cursor for each). A query past
  // it is refused before any list is walked: with "Too many words match the
  // wildcards." over the wildcard word that crossed it (before its terms
  // are made, where its matches alone cross it), else with "The query is
  // too large to search." over the operand that crossed it. A library of
  // several Bibles and reference works holds a few million occurrences, so
  // a query that names each of its words once passes; so does a wildcard
  // word of some ten thousand matches, and the bound keeps the cursors of
  // a query's terms within some tens of megabytes.
  static constexpr uint64_t kMaxQueryOccurrences = 8000000;

  // What the parser reads of the library index. Without the word list
  // every word is unknown; without characters or lengths no wildcard word
  // matches; without the Bible citations (or the citation parser) no
  // citation is recognised.
  struct SIndexParts {
    uint16_t language = 0;
    // The script of the language is written right to left.
    bool rightToLeft = false;
    IIndexedWordInfoSet* words = nullptr;
    IIndexedCharacterSet* characters = nullptr;
    IIndexedWordCharacterLengthTable* lengths = nullptr;
    IIndexedBibleCitationInfoSet* citations = nullptr;
    // The whole index, when the parser was made over one (for the further
    // sections that derived parsers read).
    ILibraryIndex* libraryIndex = nullptr;
    sgutil::TMngPointer<fenk::IBibleCitationParser> citationParser;
    sgutil::TMngPointer<fenk::IBibleCitationFormatter> citationFormatter;
    fenk::IBibleInfo* bibleInfo = nullptr;
    // The normaliser of typed queries; none when empty.
    std::u16string normalizerName = u"indexedword";
  };

  // One token read: its kind, its length in code units, its text (words),
  // its value (a word id or a count), its expression (operands) and the
  // depth of that expression's tree.
  struct SToken {
    int32_t kind = kTokenEnd;
    int32_t length = 0;
    fenk::CFENKString text;
    int32_t value = 0;
    TExpressionPointer expression;
    int32_t depth = 0;

    void Clear();
  };

  // The arguments that every step of one parse shares.
  struct SParseContext {
    SParseContext(const fenk::CFENKString& text, ISearchCancelledCallback& cancelCallback,
                  bool& cancelledFlag, IParserAssistant& parserAssistant)
        : query(text),
          callback(cancelCallback),
          cancelled(cancelledFlag),
          assistant(parserAssistant) {}

    const fenk::CFENKString& query;
    ISearchCancelledCallback& callback;
    bool& cancelled;
    IParserAssistant& assistant;
    int32_t groupDepth = 0;
    // Where a word read inside a phrase, running on to the closing quote,
    // ends from each position; made on first use.
    std::vector<int32_t> phraseRunEnds;
    // The positions where no Bible citation begins, found so far: a
    // position is read as a token more than once (a run looks one token
    // ahead), and asking the citation parser is costly. Made on first use.
    std::vector<char> noCitationAt;
    // The work the query's wildcard words spent so far (kMaxWildcardWork).
    uint64_t wildcardWork = 0;
    // The work of the terms made on the thread when the parse began, and
    // that of operands made and then left out as repeats
    // (kMaxQueryOccurrences).
    uint64_t workAtStart = internal::WorkListed();
    uint64_t workLeftOut = 0;
  };

  explicit CBooleanConditionClauseParser(const SIndexParts& index);
  // Over the library's language and the sections that its index holds,
  // with the Bible citation services of the FENK system when the index
  // has Bible citations. Throws what those services throw.
  CBooleanConditionClauseParser(ILibrary& library, ILibraryIndex& index);
  ~CBooleanConditionClauseParser() override;
  CBooleanConditionClauseParser(const CBooleanConditionClauseParser&) = delete;
  CBooleanConditionClauseParser& operator=(const CBooleanConditionClauseParser&) = delete;

  fenk::CFENKString NormalizeQuery(const fenk::CFENKString& query) override;
  bool Parse(const fenk::CFENKString& query, ISearchCancelledCallback& callback,
             sgutil::TMngPointer<IQueryCondition>& condition, IParserAssistant& assistant) override;
  bool TryParse(const fenk::CFENKString& query, ISearchCancelledCallback& callback,
                sgutil::TMngPointer<IQueryCondition>& condition, int32_t& errorPosition,
                int32_t& errorLength, IParserAssistant& assistant) override;
  bool IsValid(const fenk::CFENKString& query, ISearchCancelledCallback& callback,
               int32_t& errorPosition, int32_t& errorLength, IParserAssistant& assistant) override;
  bool IsInsidePhrase(const fenk::CFENKString& text, int32_t length) override;
  bool RequiresQuotes(const fenk::CFENKString& text) override;
  bool ContainsWildcard(const fenk::CFENKString& text) override;
  fenk::CFENKString ExpandWordIds(const fenk::CFENKString& text) override;

  // Mode 0, 1 and 2 make the space AND, OR and adjacency; mode 3 the
  // default operator; other modes leave the space operator.
  void SetSearchMode(int32_t mode);
  // Operator-set kind 0, 1 or 6 (AND, OR, adjacency); others are ignored.
  void SetDefaultOperator(int32_t operatorKind);
  // Adds every operator of the set; the first escape becomes the escape
  // that ExpandWordIds writes.
  void SetOperatorSet(ISearchOperatorSet& operators);
  // The query as the parser reads it: in a right-to-left language, the
  // query reversed code by code, keeping a word-id marker before its
  // number; the same length as the query.
  fenk::CFENKString PrepareQueryText(const fenk::CFENKString& query) const;

 protected:
  // The steps of a parse. Those taking a token return true when the token
  // is an operand (it carries an expression); on cancellation they clear
  // the token, set context.cancelled and return false.
  virtual void ParseClauseList(SParseContext& context, int32_t position, uint32_t usedIn,
                               uint32_t& usedOut, int32_t& consumed, TExpressionPointer& expression,
                               int32_t& depth);
  virtual bool ParseOperand(SParseContext& context, int32_t position, uint32_t& used,
                            SToken& token);
  // A word, word id, wildcard word or Bible citation made into a term; any
  // other token as read. The wordbreak parser replaces it.
  virtual bool ParseTerm(SParseContext& context, int32_t position, uint32_t flags, SToken& token);
  virtual bool MakeWordIdTerm(uint32_t wordId, SToken& token);
  // A word joined with its wildcards (kTokenWildcardWord, the count of
  // letters and wildcards as value), or a word-id reference
  // (kTokenWordIdMarker, the id as value), or the token read.
  virtual bool ScanWordToken(SParseContext& context, int32_t position, uint32_t flags,
                             SToken& token);
  // The OR of the terms of every indexed word that the wildcard word
  // (position, length) matches, in ascending word number. Throws
  // CSearchTermInvalidException "Wildcard is missing." when none does.
  virtual bool ParseWildcardTerm(SParseContext& context, int32_t position, int32_t length,
                                 int32_t elementCount, SToken& token);
  virtual bool NextToken(SParseContext& context, int32_t position, uint32_t flags, SToken& token);
  virtual void AddOperator(const fenk::CFENKString& text, int32_t tokenKind);
  // The longest operator at the position (of equal strings the last added).
  virtual bool MatchOperator(const fenk::CFENKString& text, int32_t position, int32_t& length,
                             int32_t& tokenKind) const;
  virtual int32_t GetDefaultOperator() const { return m_defaultOperator; }
  virtual int32_t GetSearchMode() const { return m_searchMode; }

  // For the steps of derived parsers.
  const SIndexParts& GetIndexParts() const { return m_index; }
  int32_t GetSpaceOperator() const { return m_spaceOperator; }
  // The text lower-cased for the library language.
  fenk::CFENKString LowerCase(const fenk::CFENKString& text) const;
  // The number of the word, lower-cased, in the word list; false when the
  // list does not hold it (or the index has none).
  bool FindWord(const fenk::CFENKString& text, uint32_t& word) const;
  uint32_t WordCount() const;
  // The scripts' tests, with plain fallbacks when no FENK system runs.
  bool IsCharacterEnd(char16_t code) const;
  bool IsDigitCode(char16_t code) const;
  // True, with the cancelled flag set, once the parse is cancelled.
  static bool CheckCancelled(SParseContext& context);
  // Throws the exception over the range of the context's query.
  [[noreturn]] static void ThrowOperatorError(const SParseContext& context, int32_t position,
                                              int32_t length, const char16_t* message,
                                              int32_t line);
  [[noreturn]] static void ThrowTermError(const SParseContext& context, int32_t position,
                                          int32_t length, const char16_t* message, int32_t line);
  // The work of the terms the query keeps so far (those of operands left
  // out as repeats taken off), as kMaxQueryOccurrences counts it.
  static uint64_t QueryWork(const SParseContext& context);
  // Throws CSearchTermInvalidException "Too many words match the
  // wildcards." over the range (a wildcard word, or a run that holds one)
  // once the query's work passes kMaxQueryOccurrences.
  static void CheckTermCount(const SParseContext& context, int32_t position, int32_t length);
  // Throws CSearchTermInvalidException "The query is too large to search."
  // over the range once the query's work passes kMaxQueryOccurrences.
  static void CheckQueryWork(const SParseContext& context, int32_t position, int32_t length);
  // Adds the work to the parse's wildcard work and throws the same
  // exception over the range once it passes kMaxWildcardWork.
  static void SpendWildcardWork(SParseContext& context, uint64_t work, int32_t position,
                                int32_t length);

 private:
  struct SOperatorEntry {
    fenk::CFENKString text;
    int32_t kind;
    // Index + 1 of the entry of the same bucket added before, 0 for none.
    uint32_t older;
  };
  enum class EWordNumber { kValid, kNotAtEnd, kTooLarge };

  static constexpr uint32_t kBucketCount = 127;
  static uint32_t Bucket(const char16_t* codes, size_t count);

  // The end of the phrase word that starts at the position.
  int32_t PhraseRunEnd(SParseContext& context, int32_t position) const;
  bool EndsWithWildcard(const fenk::CFENKString& text, int32_t position) const;
  // A Bible citation at the position: true with the token's kind, length
  // and expression.
  bool ReadBibleCitation(SParseContext& context, int32_t position, SToken& token);
  EWordNumber ReadWordNumber(const fenk::CFENKString& text, uint32_t& word) const;
  TExpressionPointer MakeOperatorNode(int32_t tokenKind) const;

  SIndexParts m_index;
  // The character places of a library index, when the parser was made over
  // one.
  std::unique_ptr<IIndexedCharacterSet> m_indexCharacters;
  fenk::IScriptsInfo* m_scripts = nullptr;
  // The operators in the order added; each bucket holds index + 1 of its
  // newest entry (0 for none), which links to the older ones.
  std::vector<SOperatorEntry> m_operators;
  std::array<uint32_t, kBucketCount> m_buckets{};
  int32_t m_longestOperator = 0;
  int32_t m_searchMode = kModeBoolean;
  int32_t m_defaultOperator = kTokenAnd;
  int32_t m_spaceOperator = kTokenAnd;
  fenk::CFENKString m_escape;
  // The query texts, from a position to the end, at which no Bible
  // citation begins. Whether one begins depends on that text alone (the
  // citation parser reads from the position to the end) and on the
  // citation services, which are the parser's for its life; asking them is
  // the dearest step of parsing a short query. So a query parsed again (a
  // search run once more, at another scope or for another result) does not
  // ask again for its words, nor a query that ends as an earlier one did.
  // Tails of at most kMaxNoCitationTail codes are kept, dropped as a whole
  // once they hold kMaxNoCitationCodes codes.
  static constexpr size_t kMaxNoCitationTail = 256;
  static constexpr size_t kMaxNoCitationCodes = size_t{1} << 18;
  struct STailHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view tail) const {
      return std::hash<std::u16string_view>{}(tail);
    }
  };
  std::unordered_set<std::u16string, STailHash, std::equal_to<>> m_noCitationTails;
  size_t m_noCitationCodes = 0;
};

}  // namespace ure
