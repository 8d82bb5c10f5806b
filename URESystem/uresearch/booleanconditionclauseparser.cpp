/*
 * Turns a query text into a tree of search expressions by recursive descent. Parse hands the text
 * to ParseClauseList, which joins operands left to right; ParseOperand reads phrases, groups and
 * joined terms, and ParseTerm makes terms out of what ScanWordToken and NextToken cut from the
 * text. A group leads back into ParseClauseList. What counts as an operator comes from the table
 * that SetOperatorSet fills, so that call has to come before parsing. The SParseContext carries
 * the text, the cancel flag and the work counts. Bad queries end in exceptions holding a position,
 * cancellation in the flag.
 */
#include "uresearch/booleanconditionclauseparser.h"

#include <algorithm>
#include <bit>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/strings/fenktextcase.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenkboimp/bible/ibiblecitationparser.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgutil/text/hashbytes.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibraryindex.h"
#include "ure/search/defaultparserassistant.h"
#include "ure/search/dummysearchcancelledcallback.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/search/isearchoperatorset.h"
#include "ureformats/libraryindex/indexedbiblecitationinfoset.h"
#include "ureformats/libraryindex/indexedcharacterset.h"
#include "ureformats/libraryindex/indexedwordcharacterlengthtable.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "uresearch/adjacent.h"
#include "uresearch/and.h"
#include "uresearch/booleanconditionclause.h"
#include "uresearch/not.h"
#include "uresearch/null.h"
#include "uresearch/occurrenceutil.h"
#include "uresearch/or.h"
#include "uresearch/searchoperatorlogicexception.h"
#include "uresearch/searchterminvalidexception.h"
#include "uresearch/term.h"
#include "uresearch/xor.h"

namespace ure {

namespace {

constexpr char16_t kSourceFile[] = u"booleanconditionclauseparser";
constexpr char16_t kWordIdMarkerCode = 0x0180;
constexpr char16_t kInvalidPosition[] = u"Invalid operator position.";

// The FENK digit codes of the Latin script (1 to 9, then 0), for when no
// FENK system runs.
constexpr char16_t kLatinZero = 0x083D;
constexpr bool IsPlainDigit(char16_t code) { return code >= 0x0834 && code <= kLatinZero; }
// Zero has the last code of the run, not the first: 0x0834 gives 1, 0x083C gives 9 and 0x083D
// gives 0. The code must have passed IsPlainDigit.
constexpr uint32_t PlainDigitValue(char16_t code) {
  return code == kLatinZero ? 0 : code - 0x0834 + 1;
}

// Collects what the Bible citation parser recognised.
class CCitationCollector : public fenk::IBibleCitationParserHandler {
 public:
  void AddCitation(bool, int book, int startChapter, int startVerse, int endChapter,
                   int endVerse) override {
    citations.emplace_back(static_cast<uint8_t>(book), static_cast<uint8_t>(startChapter),
                           static_cast<uint8_t>(startVerse), static_cast<uint8_t>(endChapter),
                           static_cast<uint8_t>(endVerse));
  }
  std::vector<fenk::CBibleCitation> citations;
};

// The bits mark which operators a tree contains. The 0 for other kinds is also the test by which
// ParseClauseList refuses a token that cannot join two operands.
uint32_t OperatorBit(int32_t tokenKind) {
  switch (tokenKind) {
    case CBooleanConditionClauseParser::kTokenAnd:
      return CBooleanConditionClauseParser::kUsedAnd;
    case CBooleanConditionClauseParser::kTokenOr:
      return CBooleanConditionClauseParser::kUsedOr;
    case CBooleanConditionClauseParser::kTokenXor:
      return CBooleanConditionClauseParser::kUsedXor;
    case CBooleanConditionClauseParser::kTokenNot:
      return CBooleanConditionClauseParser::kUsedNot;
    case CBooleanConditionClauseParser::kTokenAdjacency:
      return CBooleanConditionClauseParser::kUsedAdjacency;
    default:
      return 0;
  }
}

// The token kind of an operator-set kind; -1 for kinds the parser ignores.
int32_t TokenKindOf(int32_t operatorKind) {
  // The index is the operator-set kind, the value the token kind: kind 0 gives 1, kind 7 gives 10,
  // kind 14 gives 14. With 15 entries the table ends at kind 14, so kEscape must not lie above
  // that, and a new kind needs its own entry.
  static const int32_t kKinds[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 15, 16, 17, 14};
  if (operatorKind < 0 || operatorKind > ISearchOperatorSet::kEscape) return -1;
  return kKinds[operatorKind];
}

}  // namespace

void CBooleanConditionClauseParser::SToken::Clear() {
  kind = kTokenEnd;
  length = 0;
  text.clear();
  value = 0;
  expression.Reset();
  depth = 0;
}

CBooleanConditionClauseParser::CBooleanConditionClauseParser(const SIndexParts& index)
    : m_index(index) {
  // The scripts of the FENK system that serves the program (null when it
  // has none: then every code ends a character and the Latin digits are
  // the digits).
  try {
    m_scripts = fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
  } catch (const sgutil::CException&) {
    m_scripts = nullptr;
  }
}

namespace {

// The character places that a library index hands out.
class CLibraryIndexCharacters : public IIndexedCharacterSet {
 public:
  explicit CLibraryIndexCharacters(ILibraryIndex& index) : m_index(index) {}
  sgutil::TMngPointer<IIndexedCharacterInfo> GetCharacterInfo(
      const fenk::CFENKString& text) override {
    sgutil::TMngPointer<IIndexedCharacterInfo> info;
    return m_index.GetCharacterInfo(info, text);
  }

 private:
  ILibraryIndex& m_index;
};

// Parts that the index lacks stay unset, and the other methods test for that: without a word list
// FindWord finds nothing, and without citations NextToken does not look for Bible references.
CBooleanConditionClauseParser::SIndexParts PartsOf(ILibrary& library, ILibraryIndex& index) {
  CBooleanConditionClauseParser::SIndexParts parts;
  parts.language = library.GetLanguage();
  parts.libraryIndex = &index;
  if (index.HasWordInfo()) parts.words = &index.GetWordInfoSet();
  if (index.HasCharacterSet()) parts.lengths = &index.GetWordCharacterLengthTable();
  if (!fenk::IsFENKSystemInitialized()) return parts;
  sgutil::TMngPointer<fenk::ILanguage> language =
      fenk::GetLanguagesInfo()->GetLanguage(parts.language);
  if (language != nullptr) {
    sgutil::TMngPointer<fenk::IScript> script =
        fenk::GetScriptsInfo()->GetScript(language->GetScript());
    parts.rightToLeft = script != nullptr && script->IsRightToLeft();
  }
  if (index.HasBibleCitations()) {
    parts.citations = &index.GetBibleCitationInfoSet();
    parts.bibleInfo = fenk::GetBibleInfo(u"ELQ");
    parts.citationParser = fenk::CELQBibleCitationParser::Create(parts.language);
    parts.citationFormatter =
        fenk::CreateELQBibleCitationFormatter(parts.language, 0, false, false);
  }
  return parts;
}

}  // namespace

CBooleanConditionClauseParser::CBooleanConditionClauseParser(ILibrary& library,
                                                             ILibraryIndex& index)
    : CBooleanConditionClauseParser(PartsOf(library, index)) {
  if (index.HasCharacterSet()) {
    m_indexCharacters = std::make_unique<CLibraryIndexCharacters>(index);
    m_index.characters = m_indexCharacters.get();
  }
}

CBooleanConditionClauseParser::~CBooleanConditionClauseParser() = default;

// --- Configuration ----------------------------------------------------------

void CBooleanConditionClauseParser::SetSearchMode(int32_t mode) {
  m_searchMode = mode;
  // The mode settles what a blank between two operands means: for the query a b, kModeAllWords
  // gives AND, kModeAnyWord OR and kModeExactPhrase adjacency. Boolean mode takes the default
  // operator instead. An unknown mode leaves the operator as it was, although m_searchMode has
  // changed, and NextToken then treats it as a non-boolean one.
  switch (mode) {
    case kModeAllWords:
      m_spaceOperator = kTokenAnd;
      break;
    case kModeAnyWord:
      m_spaceOperator = kTokenOr;
      break;
    case kModeExactPhrase:
      m_spaceOperator = kTokenAdjacency;
      break;
    case kModeBoolean:
      m_spaceOperator = m_defaultOperator;
      break;
    default:
      break;
  }
}

void CBooleanConditionClauseParser::SetDefaultOperator(int32_t operatorKind) {
  if (operatorKind == ISearchOperatorSet::kAnd) {
    m_defaultOperator = kTokenAnd;
  } else if (operatorKind == ISearchOperatorSet::kOr) {
    m_defaultOperator = kTokenOr;
  } else if (operatorKind == ISearchOperatorSet::kAdjacency) {
    m_defaultOperator = kTokenAdjacency;
  }
  // In boolean mode m_spaceOperator is a copy of the default, so setting the mode again carries
  // the new default over. In the other modes this changes nothing. Kinds other than AND, OR and
  // adjacency leave the default alone.
  SetSearchMode(m_searchMode);
}

// Operators are added to those already in the table: a second call does not replace the first set,
// and for equal texts the later entry is found first.
void CBooleanConditionClauseParser::SetOperatorSet(ISearchOperatorSet& operators) {
  const uint32_t count = operators.GetCount();
  m_operators.reserve(m_operators.size() + count);
  for (uint32_t k = 0; k < count; ++k) {
    fenk::CFENKString text;
    int32_t kind = 0;
    bool singleBlank = false;
    operators.GetOperator(text, k, kind, singleBlank);
    const int32_t tokenKind = TokenKindOf(kind);
    if (tokenKind < 0 || text.empty()) continue;
    AddOperator(text, tokenKind);
    if (tokenKind == kTokenEscape && m_escape.empty()) m_escape = text;
  }
}

uint32_t CBooleanConditionClauseParser::Bucket(const char16_t* codes, size_t count) {
  // The hash of the codes' little-endian bytes, which on the little-endian
  // machines the system runs on are the codes as they lie in memory.
  static_assert(std::endian::native == std::endian::little);
  return sgutil::HashBytes(codes, count * sizeof(char16_t)) % kBucketCount;
}

void CBooleanConditionClauseParser::AddOperator(const fenk::CFENKString& text, int32_t tokenKind) {
  m_longestOperator = std::max(m_longestOperator, static_cast<int32_t>(text.size()));
  // The newest entry of a bucket is found first.
  uint32_t& newest = m_buckets[Bucket(text.data(), text.size())];
  // Links are indexes into m_operators plus 1, so that 0 can end a chain: the first operator is
  // stored at index 0 and linked as 1, and a second one in the same bucket gets older 1 and leaves
  // the bucket at 2. Indexes also stay good when the vector grows, which pointers would not.
  m_operators.push_back(SOperatorEntry{text, tokenKind, newest});
  newest = static_cast<uint32_t>(m_operators.size());
}

bool CBooleanConditionClauseParser::MatchOperator(const fenk::CFENKString& text, int32_t position,
                                                  int32_t& length, int32_t& tokenKind) const {
  const int32_t size = static_cast<int32_t>(text.size());
  if (position < 0 || position >= size) return false;
  // The longest operator wins: with < and <= in the table, <= is read as one operator of length 2.
  // The first length tried is bounded by the text left, so with a longest operator of 3 and 2
  // codes left it starts at 2. Without a match, length and tokenKind keep their old values.
  for (int32_t n = std::min(m_longestOperator, size - position); n >= 1; --n) {
    const char16_t* codes = text.data() + position;
    for (uint32_t link = m_buckets[Bucket(codes, static_cast<size_t>(n))]; link != 0;) {
      const SOperatorEntry& entry = m_operators[link - 1];
      link = entry.older;
      if (static_cast<int32_t>(entry.text.size()) == n &&
          std::equal(entry.text.begin(), entry.text.end(), codes)) {
        length = n;
        tokenKind = entry.kind;
        return true;
      }
    }
  }
  return false;
}

// --- Helpers ----------------------------------------------------------------

fenk::CFENKString CBooleanConditionClauseParser::LowerCase(const fenk::CFENKString& text) const {
  if (fenk::IsFENKSystemInitialized()) return fenk::ToLowerFENK(text, m_index.language);
  fenk::CFENKString lower = text;
  lower.MakeLower(m_index.language);
  return lower;
}

bool CBooleanConditionClauseParser::FindWord(const fenk::CFENKString& text, uint32_t& word) const {
  // The word list is searched in lower case, so Lord and lord lead to the same word id.
  return m_index.words != nullptr && m_index.words->FindExactWord(LowerCase(text), word);
}

uint32_t CBooleanConditionClauseParser::WordCount() const {
  // Without a word list the count is 0 and ReadWordNumber then refuses every number; this keeps
  // MakeWordIdTerm and ExpandWordIds from reaching for a missing list.
  return m_index.words != nullptr ? m_index.words->GetWordCount() : 0;
}

bool CBooleanConditionClauseParser::IsCharacterEnd(char16_t code) const {
  return m_scripts == nullptr || m_scripts->IsCharacterEnd(code);
}

bool CBooleanConditionClauseParser::IsDigitCode(char16_t code) const {
  return m_scripts != nullptr ? m_scripts->IsDigitCode(code) : IsPlainDigit(code);
}

bool CBooleanConditionClauseParser::CheckCancelled(SParseContext& context) {
  // Once set, the flag stays set and the callback is not asked again. It refers to a variable of
  // Parse, which looks at it after the descent has returned.
  if (context.cancelled || context.callback.IsCancelled()) context.cancelled = true;
  return context.cancelled;
}

void CBooleanConditionClauseParser::ThrowOperatorError(const SParseContext& context,
                                                       int32_t position, int32_t length,
                                                       const char16_t* message, int32_t line) {
  throw CSearchOperatorLogicException(context.query, position, length, message, kSourceFile, line);
}

void CBooleanConditionClauseParser::ThrowTermError(const SParseContext& context, int32_t position,
                                                   int32_t length, const char16_t* message,
                                                   int32_t line) {
  throw CSearchTermInvalidException(context.query, position, length, message, kSourceFile, line);
}

uint64_t CBooleanConditionClauseParser::QueryWork(const SParseContext& context) {
  // WorkListed is a running total, so its value at the start is taken off, and with it the work of
  // repeated operands that did not enter the tree. Started at 1000, now at 1600, with 200 left
  // out, the query has cost 400.
  return internal::WorkListed() - context.workAtStart - context.workLeftOut;
}

void CBooleanConditionClauseParser::CheckTermCount(const SParseContext& context, int32_t position,
                                                   int32_t length) {
  if (QueryWork(context) > kMaxQueryOccurrences) {
    ThrowTermError(context, position, length, u"Too many words match the wildcards.", 2407);
  }
}

void CBooleanConditionClauseParser::CheckQueryWork(const SParseContext& context, int32_t position,
                                                   int32_t length) {
  if (QueryWork(context) > kMaxQueryOccurrences) {
    ThrowTermError(context, position, length, u"The query is too large to search.", 2409);
  }
}

void CBooleanConditionClauseParser::SpendWildcardWork(SParseContext& context, uint64_t work,
                                                      int32_t position, int32_t length) {
  context.wildcardWork += work;
  if (context.wildcardWork > kMaxWildcardWork) {
    ThrowTermError(context, position, length, u"Too many words match the wildcards.", 2408);
  }
}

int32_t CBooleanConditionClauseParser::PhraseRunEnd(SParseContext& context,
                                                    int32_t position) const {
  std::vector<int32_t>& ends = context.phraseRunEnds;
  const fenk::CFENKString& text = context.query;
  const int32_t size = static_cast<int32_t>(text.size());
  if (ends.empty()) {
    // Inside a phrase a word ends only at a close quote or a joiner; any
    // other operator is word text, read whole.
    ends.assign(static_cast<size_t>(size) + 1, size);
    // Filled from the end, because an entry takes its value from a later one. In a phrase ab cd
    // closed by a quote at 5, entry 5 is 5 and entries 0 to 4 become 5 too. Another operator of
    // length 2 at p copies entry p + 2, so a quote inside that operator does not end the run. The
    // extra last entry also keeps the table non-empty, which marks it as built.
    for (int32_t p = size - 1; p >= 0; --p) {
      int32_t length = 0;
      int32_t kind = 0;
      if (!MatchOperator(text, p, length, kind)) {
        ends[p] = ends[p + 1];
      } else if (kind == kTokenCloseQuote || kind == kTokenJoiner) {
        ends[p] = p;
      } else {
        ends[p] = ends[p + length];
      }
    }
  }
  return ends[position];
}

bool CBooleanConditionClauseParser::EndsWithWildcard(const fenk::CFENKString& text,
                                                     int32_t position) const {
  // A citation must not start in the tail of a wildcard word, where digits belong to the pattern.
  // The check looks back one and two codes, so it covers wildcard operators of those lengths.
  int32_t length = 0;
  int32_t kind = 0;
  auto isWildcard = [&](int32_t at, int32_t n) {
    return MatchOperator(text, at, length, kind) && length == n &&
           (kind == kTokenAnyCharacters || kind == kTokenOneCharacter);
  };
  return (position > 0 && isWildcard(position - 1, 1)) ||
         (position > 1 && isWildcard(position - 2, 2));
}

CBooleanConditionClauseParser::EWordNumber CBooleanConditionClauseParser::ReadWordNumber(
    const fenk::CFENKString& text, uint32_t& word) const {
  if (m_scripts == nullptr) {
    // Without the scripts, the Latin digits only.
    uint64_t value = 0;
    size_t k = 0;
    for (; k < text.size() && IsPlainDigit(text[k]); ++k) {
      // The value stops growing at 4294967296, which no word count of 32 bits exceeds, so a long
      // run of digits cannot wrap round to a valid id. The scan still goes on, to tell trailing
      // letters (kNotAtEnd) from a number that is too large.
      value = std::min<uint64_t>(value * 10 + PlainDigitValue(text[k]), uint64_t{1} << 32);
    }
    if (k != text.size()) return EWordNumber::kNotAtEnd;
    if (value >= WordCount()) return EWordNumber::kTooLarge;
    word = static_cast<uint32_t>(value);
    return EWordNumber::kValid;
  }
  size_t consumed = 0;
  const int32_t value = fenk::FENKStringToLongAt(text, 0, consumed);
  // Separates two failures: 99999999999 is all digits but cannot be converted, so it is too large,
  // whereas 12x converts two of its three codes and has something behind the number.
  const bool allDigits =
      std::all_of(text.begin(), text.end(), [this](char16_t c) { return IsDigitCode(c); });
  // The conversion gives up beyond 2147483647; such a number is no word's.
  if (allDigits && (consumed == 0 || value < 0)) return EWordNumber::kTooLarge;
  if (value == -1 || consumed != text.size()) return EWordNumber::kNotAtEnd;
  if (value < 0 || static_cast<uint32_t>(value) >= WordCount()) {
    return EWordNumber::kTooLarge;
  }
  word = static_cast<uint32_t>(value);
  return EWordNumber::kValid;
}

TExpressionPointer CBooleanConditionClauseParser::MakeOperatorNode(int32_t tokenKind) const {
  // Operands of AND, OR, XOR and NOT meet within a paragraph. Every other kind falls to the phrase
  // node, so the caller has to have refused non-operators before, as ParseClauseList does through
  // OperatorBit.
  switch (tokenKind) {
    case kTokenAnd:
      return TExpressionPointer(new CAnd(kParagraphScope));
    case kTokenOr:
      return TExpressionPointer(new COr(kParagraphScope));
    case kTokenXor:
      return TExpressionPointer(new CXor(kParagraphScope));
    case kTokenNot:
      return TExpressionPointer(new CNot(kParagraphScope));
    default:
      return TExpressionPointer(new CAdjacent());
  }
}

// --- Query texts --------------------------------------------------------------

fenk::CFENKString CBooleanConditionClauseParser::PrepareQueryText(
    const fenk::CFENKString& query) const {
  if (!m_index.rightToLeft) return query;
  // In a right-to-left text a word-id reference is typed as its digits
  // followed by the marker; it is read as the marker followed by the
  // digits, in reverse order. Everything else stays where it is.
  fenk::CFENKString prepared = query;
  size_t k = query.size();
  // Walks from the end, since the marker is met there before its digits. It reads from query and
  // writes to prepared, so no digit is overwritten before use: with M for the marker, 12M becomes
  // M21. The length stays the same, and with it the range of positions that errors report. A
  // marker without digits before it is passed over.
  while (k > 0) {
    if (query[k - 1] == kWordIdMarkerCode && k >= 2 && IsPlainDigit(query[k - 2])) {
      size_t digitsStart = k - 1;
      while (digitsStart > 0 && IsPlainDigit(query[digitsStart - 1])) --digitsStart;
      prepared[digitsStart] = kWordIdMarkerCode;
      for (size_t d = digitsStart; d + 1 < k; ++d)
        prepared[d + 1] = query[k - 2 - (d - digitsStart)];
      k = digitsStart;
    } else {
      --k;
    }
  }
  return prepared;
}

fenk::CFENKString CBooleanConditionClauseParser::NormalizeQuery(const fenk::CFENKString& query) {
  // A system without the normaliser folds neither its indexes nor queries.
  if (m_index.normalizerName.empty() ||
      fenk::CFENKSystemObjectsProvider::GetNormalize(m_index.normalizerName) == nullptr) {
    return query;
  }
  return fenk::NormalizeFENK(query, m_index.normalizerName, m_index.language, 0);
}

// --- Tokens -------------------------------------------------------------------

bool CBooleanConditionClauseParser::ReadBibleCitation(SParseContext& context, int32_t position,
                                                      SToken& token) {
  const fenk::CFENKString& text = context.query;
  CCitationCollector collector;
  bool failed = false;
  int errorStart = 0;
  int errorEnd = 0;
  int lastEnd = 0;
  const int result =
      m_index.citationParser->Parse(text.data() + position, text.data() + text.size(), failed,
                                    errorStart, errorEnd, lastEnd, &collector);
  const int32_t rest = static_cast<int32_t>(text.size()) - position;
  // A book's name with a chapter or verse its Bible does not have ("Jude
  // 2:3", "Gen 51"): searched as words, it would find unrelated places, so
  // the query is refused over the citation.
  if (collector.citations.empty() && failed && errorStart >= 0 && errorStart < errorEnd &&
      errorEnd <= rest && IsDigitCode(text[position + errorStart])) {
    ThrowTermError(context, position, errorEnd, u"Invalid Bible citation.", 3405);
  }
  if (result != 0 || collector.citations.empty()) return false;
  // If the parser failed part way, the token ends with the last citation it read; otherwise it
  // takes the whole rest. With 12 codes left and lastEnd 8 the token has length 8, and the other 4
  // are read afterwards.
  const int32_t length = failed ? lastEnd : rest;
  // A citation must take text, or the clause list would read it forever.
  if (length <= 0 || length > rest) return false;

  token.kind = kTokenBibleCitation;
  token.length = length;
  int32_t found = 0;
  // One plain verse needs no node of its own and becomes the operand directly, at depth 1. Lists
  // and ranges are gathered under an OR, at depth 2. A verse without occurrences in the index is
  // passed over and does not count as found.
  const bool lone = collector.citations.size() == 1 && !collector.citations[0].IsRange();
  auto addVerse = [&](uint32_t book, uint32_t chapter, int32_t verse) {
    const uint32_t storedVerse = verse < 0 ? fenk::CBibleCitation::kNoVerse : verse;
    sgutil::TMngPointer<IOccurrenceInfo> occurrences =
        m_index.citations->GetOccurrences(book, chapter, storedVerse);
    if (occurrences == nullptr) return;
    ++found;
    fenk::CFENKString citationText;
    if (m_index.citationFormatter != nullptr) {
      fenk::CBibleCitation cited(static_cast<uint8_t>(book), static_cast<uint8_t>(chapter),
                                 static_cast<uint8_t>(storedVerse));
      m_index.citationFormatter->FormatCitation(citationText, cited);
    }
    TExpressionPointer term(new CTerm(occurrences, citationText));
    if (lone) {
      token.expression = term;
      token.depth = 1;
      return;
    }
    if (token.expression == nullptr) {
      // A place cited for several verses of the range (a section on a
      // whole chapter, cited at each of its verses) is one hit.
      token.expression = TExpressionPointer(new COr(kParagraphScope, true));
      token.depth = 2;
    }
    token.expression->AddExpression(term);
  };

  for (const fenk::CBibleCitation& citation : collector.citations) {
    const uint32_t book = citation.GetBook();
    const auto verseOf = [](uint8_t v) {
      return v == fenk::CBibleCitation::kNoVerse ? -1 : static_cast<int32_t>(v);
    };
    const uint32_t firstChapter = citation.GetStartChapter();
    const int32_t firstVerse = verseOf(citation.GetStartVerse());
    if (!citation.IsRange()) {
      addVerse(book, firstChapter, firstVerse);
      continue;
    }
    const uint32_t lastChapter = std::max<uint32_t>(citation.GetEndChapter(), firstChapter);
    const int32_t lastVerse = verseOf(citation.GetEndVerse());
    // Every chapter of the range is searched: a chapter that the range
    // covers whole also with its chapter-level citations.
    for (uint32_t chapter = firstChapter; chapter <= lastChapter; ++chapter) {
      // For 3:16 to 5:4, chapter 3 runs from verse 16 to its last verse, chapter 4 is taken whole,
      // with a chapter-level lookup before its verses, and chapter 5 runs from 1 to 4.
      const bool fromStart = chapter > firstChapter || firstVerse < 0;
      const bool toEnd = chapter < lastChapter || lastVerse < 0;
      int32_t verse = fromStart ? 1 : firstVerse;
      if (fromStart && m_index.bibleInfo != nullptr &&
          book == m_index.bibleInfo->GetSuperscriptionBook() &&
          m_index.bibleInfo->HasSuperscription(chapter)) {
        // The superscription is looked up as verse 0, so a range that takes in the chapter's start
        // begins there.
        verse = 0;
      }
      int32_t last = lastVerse;
      if (toEnd) {
        last = m_index.bibleInfo != nullptr
                   ? static_cast<int32_t>(m_index.bibleInfo->GetVerseCount(book, chapter))
                   : fenk::CBibleCitation::kNoVerse - 1;
      }
      if (fromStart && toEnd) addVerse(book, chapter, -1);
      for (; verse <= last; ++verse) addVerse(book, chapter, verse);
    }
  }

  if (found == 0) {
    int32_t value = 0;
    // A citation that the index does not contain is left to the assistant: if it accepts, a CNull
    // takes the operand's place so that the rest of the query can still be parsed; if not, the
    // query is refused.
    if (!context.assistant.AcceptUnindexedCitation(text, position, length, collector.citations,
                                                   value)) {
      ThrowTermError(context, position, length, u"Word id is missing.", 3438);
    }
    token.expression = TExpressionPointer(new CNull());
    token.depth = 1;
  }
  return true;
}

bool CBooleanConditionClauseParser::NextToken(SParseContext& context, int32_t position,
                                              uint32_t flags, SToken& token) {
  // Reads one token and leaves the context as it is but for its memos, so a position can be read
  // again; the caller advances by token.length. True is returned only for a Bible citation, which
  // already carries an expression; for other tokens the kind tells what was found.
  token.Clear();
  const fenk::CFENKString& text = context.query;
  const int32_t size = static_cast<int32_t>(text.size());
  int32_t e = position;

  while (e < size && text[e] == fenk::kRegularSpaceCode) {
    token.kind = kTokenSeparator;
    ++e;
  }
  if (token.kind == kTokenSeparator) {
    token.length = e - position;
    return false;
  }

  // Citations come before operators and words, as the blanks in them would otherwise cut them
  // apart. Inside a phrase the same text is taken as words.
  if (e < size && (flags & (kInsidePhrase | kInsideWildcard)) == 0 &&
      m_index.citations != nullptr && m_index.citationParser != nullptr &&
      !EndsWithWildcard(text, e)) {
    std::vector<char>& none = context.noCitationAt;
    if (none.empty()) none.assign(text.size(), 0);
    // The same position is read several times, since ScanWordToken and ParseOperand look ahead, so
    // failed attempts are noted by position for this query. m_noCitationTails notes them by text
    // for later queries as well; the tail is enough as a key because the citation parser is given
    // nothing before the position.
    if (none[e] == 0) {
      // Long tails (long texts read a word at a time) are not remembered:
      // keeping each would take time and memory quadratic in the text.
      const std::u16string_view tail(text.data() + e, static_cast<size_t>(size - e));
      const bool remembered = tail.size() <= kMaxNoCitationTail;
      if (remembered && m_noCitationTails.contains(tail)) {
        none[e] = 1;
      } else if (ReadBibleCitation(context, e, token)) {
        token.length += e - position;
        return true;
      } else {
        none[e] = 1;
        if (remembered) {
          if (m_noCitationCodes + tail.size() > kMaxNoCitationCodes) {
            m_noCitationTails.clear();
            m_noCitationCodes = 0;
          }
          m_noCitationCodes += tail.size();
          m_noCitationTails.emplace(tail);
        }
      }
    }
  }

  const bool inPhrase = (flags & kInsidePhrase) != 0;
  int32_t length = 0;
  int32_t kind = 0;
  if (e < size && MatchOperator(text, e, length, kind)) {
    // Not sign and escape are left to the word loop below. Inside a phrase just the closing quote
    // and the joiner count. Outside boolean mode AND, OR and their like are ordinary words, while
    // quotes, joiners, wildcards and the word-id marker keep their function.
    const bool taken =
        kind != kTokenNotSign && kind != kTokenEscape &&
        (!inPhrase || kind == kTokenCloseQuote || kind == kTokenJoiner) &&
        (m_searchMode == kModeBoolean || kind == kTokenJoiner || kind == kTokenOpenQuote ||
         kind == kTokenCloseQuote || kind == kTokenAnyCharacters || kind == kTokenOneCharacter ||
         kind == kTokenWordIdMarker);
    if (taken) {
      e += length;
      // Opening and closing quote may be the same text, in which case the table yields whichever
      // was added last; where no phrase is open, a closing quote therefore opens one.
      if (!inPhrase && kind == kTokenCloseQuote) {
        kind = kTokenOpenQuote;
      } else if (inPhrase && kind == kTokenJoiner) {
        // In a phrase the words are adjacent anyway, so a joiner between them does no more than a
        // blank.
        kind = kTokenSeparator;
      } else if (kind == kTokenAnd) {
        // AND followed by a NOT becomes one NOT operator that joins two operands: in a AND NOT b
        // the token covers AND NOT, 3 + 1 + 3 = 7 codes. Without a NOT the end stays right behind
        // AND, and blanks there are read next.
        int32_t f = e;
        while (f < size && text[f] == fenk::kRegularSpaceCode) ++f;
        int32_t nextLength = 0;
        int32_t nextKind = 0;
        if (MatchOperator(text, f, nextLength, nextKind) &&
            (nextKind == kTokenNotSign || nextKind == kTokenNot)) {
          kind = kTokenNot;
          e = f + nextLength;
        }
      }
      token.kind = kind;
    }
  }

  if (token.kind == kTokenEnd && inPhrase && (flags & kEndAtSpace) == 0 && e < size) {
    // Every word of a phrase first runs on to the closing quote; the ends
    // of those runs are found once for the whole query, so that a long
    // phrase is not read again for each of its words.
    const int32_t end = PhraseRunEnd(context, e);
    if (end > e) {
      token.text.assign(text, static_cast<size_t>(e), static_cast<size_t>(end - e));
      token.kind = kTokenWord;
      e = end;
    }
  }
  if (token.kind == kTokenEnd) {
    while (e < size) {
      const char16_t code = text[e];
      if (code == fenk::kRegularSpaceCode && (!inPhrase || (flags & kEndAtSpace) != 0)) break;
      if (MatchOperator(text, e, length, kind)) {
        bool endsWord = false;
        if (inPhrase) {
          endsWord = kind == kTokenCloseQuote || kind == kTokenJoiner;
        } else if (kind == kTokenEscape) {
          // The escape itself does not go into the text, but it counts in token.length, which is
          // taken from e. The operator behind it is appended as plain text; an escape before
          // anything else is an error.
          e += length;
          if (!MatchOperator(text, e, length, kind)) {
            ThrowOperatorError(context, e, 1, u"Operator must follow escape sequence.", 3588);
          }
        } else if (kind == kTokenNotSign) {
          endsWord = false;
        } else if (m_searchMode == kModeBoolean) {
          endsWord = true;
        } else {
          endsWord = kind == kTokenJoiner || kind == kTokenOpenQuote || kind == kTokenCloseQuote ||
                     kind == kTokenAnyCharacters || kind == kTokenOneCharacter ||
                     kind == kTokenWordIdMarker;
        }
        if (endsWord) break;
        token.text.append(text, static_cast<size_t>(e), static_cast<size_t>(length));
        token.kind = kTokenWord;
        e += length;
        continue;
      }
      token.text += code;
      token.kind = kTokenWord;
      ++e;
    }
  }
  token.length = e - position;
  return false;
}

// Glues words and wildcards that touch into one token. With letters of one code each, the pieces
// lo, * and d of lo*d give 3 letters and 1 wildcard, so the result is a kTokenWildcardWord of
// length 4 with value 4. Letters are counted by character ends, as one character can take several
// codes. A lone word or another token comes back as NextToken read it, and a following token that
// does not belong stays unread.
bool CBooleanConditionClauseParser::ScanWordToken(SParseContext& context, int32_t position,
                                                  uint32_t flags, SToken& token) {
  const bool result = NextToken(context, position, flags, token);
  if (CheckCancelled(context)) {
    token.Clear();
    return false;
  }
  int32_t letters = 0;
  int32_t wildcards = 0;
  int32_t e = position + token.length;
  SToken current = token;
  for (;;) {
    if (current.kind == kTokenWord) {
      letters +=
          static_cast<int32_t>(std::count_if(current.text.begin(), current.text.end(),
                                             [this](char16_t c) { return IsCharacterEnd(c); }));
    } else if (current.kind == kTokenAnyCharacters || current.kind == kTokenOneCharacter) {
      ++wildcards;
    } else {
      break;
    }
    SToken next;
    NextToken(context, e, flags, next);
    if (CheckCancelled(context)) {
      token.Clear();
      return false;
    }
    if (current.kind == kTokenAnyCharacters && next.kind == kTokenAnyCharacters) {
      ThrowOperatorError(context, e, next.length, u"Invalid wildcard.", 2052);
    }
    if (next.kind != kTokenWord && next.kind != kTokenAnyCharacters &&
        next.kind != kTokenOneCharacter && next.kind != kTokenWordIdMarker) {
      break;
    }
    e += next.length;
    current = std::move(next);
  }
  const int32_t total = e - position;

  if (current.kind == kTokenWordIdMarker) {
    SToken number;
    NextToken(context, e, flags, number);
    if (CheckCancelled(context)) {
      token.Clear();
      return false;
    }
    if (number.kind != kTokenWord) {
      ThrowTermError(context, position, total, u"Word id must be at end of word.", 2135);
    }
    if (!IsDigitCode(number.text[0])) {
      int32_t firstDigit = 0;
      const int32_t size = static_cast<int32_t>(number.text.size());
      while (firstDigit < size && !IsDigitCode(number.text[firstDigit])) ++firstDigit;
      ThrowOperatorError(context, e, firstDigit, u"Invalid word ID", 2118);
    }
    uint32_t word = 0;
    switch (ReadWordNumber(number.text, word)) {
      case EWordNumber::kNotAtEnd:
        ThrowTermError(context, position, total, u"Word id must be at end of word.", 2135);
      case EWordNumber::kTooLarge:
        ThrowTermError(context, position, total, u"Word id greater than max word number.", 2146);
      case EWordNumber::kValid:
        break;
    }
    // The id alone decides from here on: letters or wildcards in front of the marker are dropped,
    // but stay in the length so that the caller skips them. The range check in ReadWordNumber is
    // what makes the id fit for MakeWordIdTerm.
    token.Clear();
    token.kind = kTokenWordIdMarker;
    token.value = static_cast<int32_t>(word);
    token.length = total + number.length;
    return false;
  }
  if (letters > 0 && wildcards > 0) {
    token.Clear();
    token.kind = kTokenWildcardWord;
    token.length = total;
    token.value = letters + wildcards;
    return false;
  }
  if (letters > 0) return result;
  if (wildcards > 0) {
    ThrowOperatorError(context, position, total, u"Invalid wildcard expression.", 2171);
  }
  return result;
}

// --- Terms and operands -------------------------------------------------------

bool CBooleanConditionClauseParser::MakeWordIdTerm(uint32_t wordId, SToken& token) {
  // Needs a word list and an id from it; FindWord and ReadWordNumber see to both. token.length is
  // left as it was scanned, since the caller advances by it.
  token.expression = MakeWordTerm(*m_index.words, wordId);
  token.kind = kTokenTerm;
  token.value = 0;
  token.depth = 2;
  return true;
}

bool CBooleanConditionClauseParser::ParseTerm(SParseContext& context, int32_t position,
                                              uint32_t flags, SToken& token) {
  // True means that the token now holds an expression and can serve as an operand; operators,
  // separators and the end come back with false and their kind, for ParseOperand and
  // ParseClauseList to judge.
  const bool result = ScanWordToken(context, position, flags, token);
  if (context.cancelled) {
    token.Clear();
    return false;
  }
  switch (token.kind) {
    case kTokenWordIdMarker:
      return MakeWordIdTerm(static_cast<uint32_t>(token.value), token);
    case kTokenWildcardWord: {
      if (!ParseWildcardTerm(context, position, token.length, token.value, token)) {
        token.text.clear();
        token.expression.Reset();
        return false;
      }
      return true;
    }
    case kTokenWord:
      break;
    default:
      return result;
  }
  uint32_t word = 0;
  // A phrase's run longer than any word of the list cannot be one.
  const bool tooLong = token.text.size() > CIndexedWordInfoSet::kMaxWordLength;
  if (!tooLong && FindWord(token.text, word)) return MakeWordIdTerm(word, token);
  int32_t line = 1850;
  // Inside a phrase two readings are tried and nothing between them: for New York city first the
  // whole run, then New alone. The second call to NextToken shortens token.length to that word, so
  // the caller goes on right behind it.
  if ((flags & kInsidePhrase) != 0) {
    // The phrase's word ran on to the closing quote for a multi-word entry
    // of the word list; now it is the single word.
    NextToken(context, position, flags | kEndAtSpace, token);
    if (FindWord(token.text, word)) return MakeWordIdTerm(word, token);
    line = 1837;
  }
  int32_t value = 0;
  if (!context.assistant.AcceptUnknownWord(context.query, position, token.length, value)) {
    ThrowTermError(context, position, token.length, u"Invalid word.", line);
  }
  token.expression = TExpressionPointer(new CNull());
  token.kind = kTokenTerm;
  token.value = 0;
  token.depth = 1;
  return true;
}

bool CBooleanConditionClauseParser::ParseOperand(SParseContext& context, int32_t position,
                                                 uint32_t& used, SToken& token) {
  // What ParseTerm finds decides the branch: an opening quote starts a phrase, an opening group a
  // nested list, and a term may continue with joiners. Anything else goes back unchanged. The
  // operators inside the operand are reported in used, which ParseClauseList needs before it
  // allows adjacency.
  const bool result = ParseTerm(context, position, 0, token);
  if (context.cancelled) {
    token.Clear();
    return false;
  }

  if (token.kind == kTokenOpenQuote) {
    int32_t p = position + token.length;
    int32_t count = 0;
    TExpressionPointer phrase;
    for (;;) {
      SToken part;
      const bool operand = ParseTerm(context, p, kInsidePhrase, part);
      if (context.cancelled) {
        token.Clear();
        return false;
      }
      p += part.length;
      if (operand) {
        // A phrase of one word stays that word. The second word brings in the CAdjacent node, and
        // later words join the same node: a b c ends as one node with three operands.
        if (count == 0) {
          phrase = part.expression;
        } else if (count == 1) {
          TExpressionPointer adjacent(new CAdjacent());
          adjacent->AddExpression(phrase);
          adjacent->AddExpression(part.expression);
          phrase = adjacent;
          used |= kUsedAdjacency;
        } else {
          phrase->AddExpression(part.expression);
        }
        ++count;
      } else if (part.kind == kTokenCloseQuote) {
        if (count == 0) ThrowOperatorError(context, position, p - position, kInvalidPosition, 1550);
        token.Clear();
        token.length = p - position;
        token.expression = phrase;
        token.depth = count == 1 ? 2 : 3;
        return true;
      } else if (part.kind != kTokenSeparator) {
        if (part.length > 0) {
          ThrowOperatorError(context, p - part.length, part.length, kInvalidPosition, 1571);
        }
        ThrowOperatorError(context, position, p - position, kInvalidPosition, 1571);
      }
    }
  }

  if (token.kind == kTokenOpenGroup) {
    // Groups recurse through ParseClauseList, so the limit also bounds the use of the stack. The
    // count goes down again after the group: it measures nesting, not the number of groups.
    if (context.groupDepth >= kMaxGroupDepth) {
      ThrowOperatorError(context, position, token.length, kInvalidPosition, 1454);
    }
    const int32_t inside = position + token.length;
    ++context.groupDepth;
    uint32_t innerUsed = 0;
    int32_t consumed = 0;
    TExpressionPointer expression;
    int32_t depth = 0;
    ParseClauseList(context, inside, 0, innerUsed, consumed, expression, depth);
    --context.groupDepth;
    if (context.cancelled) {
      token.Clear();
      return false;
    }
    const int32_t g = inside + consumed;
    SToken close;
    // ParseClauseList stops in front of a closing group without taking it, so it is read here. If
    // something else stands there, the error marks that token; at the end of the query it marks
    // the open group.
    NextToken(context, g, 0, close);
    if (close.kind != kTokenCloseGroup) {
      if (close.length > 0) ThrowOperatorError(context, g, close.length, kInvalidPosition, 1454);
      ThrowOperatorError(context, position, g - position, kInvalidPosition, 1454);
    }
    used |= innerUsed;
    token.Clear();
    token.length = g + close.length - position;
    token.expression = expression;
    token.depth = depth;
    return true;
  }

  if (token.kind == kTokenTerm && result) {
    // A term goes on when a joiner touches it. With - as the joiner, a-b-c gives one CAdjacent
    // with three operands. Joiners in a row count as one, and a trailing one is swallowed, so a-
    // is the term a with length 2. A separator, or another token that is neither term nor joiner,
    // ends the chain.
    SToken joiner;
    ParseTerm(context, position + token.length, 0, joiner);
    if (context.cancelled) {
      token.Clear();
      return false;
    }
    if (joiner.kind != kTokenJoiner) return true;
    int32_t p = position + token.length + joiner.length;
    TExpressionPointer chain;
    int32_t depth = token.depth;
    for (;;) {
      SToken part;
      const bool operand = ParseTerm(context, p, 0, part);
      if (context.cancelled) {
        token.Clear();
        return false;
      }
      if (part.kind == kTokenTerm && operand) {
        if (chain == nullptr) {
          chain = TExpressionPointer(new CAdjacent());
          chain->AddExpression(token.expression);
          used |= kUsedAdjacency;
        }
        chain->AddExpression(part.expression);
        depth = std::max(depth, part.depth);
        p += part.length;
      } else if (part.kind == kTokenJoiner) {
        p += part.length;
      } else {
        break;
      }
    }
    if (chain != nullptr) {
      token.expression = chain;
      token.depth = depth + 1;
    }
    token.kind = kTokenEnd;
    token.length = p - position;
    token.text.clear();
    token.value = 0;
    return true;
  }
  return result;
}

// There is no precedence between operators: they bind from left to right. An operator equal to the
// root's adds its operand to the root node, a different one makes a new root over the tree so far.
// So a AND b AND c is one node with three operands, and a AND b OR c is OR over AND(a, b) and c.
// An empty text leaves the expression null.
void CBooleanConditionClauseParser::ParseClauseList(SParseContext& context, int32_t start,
                                                    uint32_t usedIn, uint32_t& usedOut,
                                                    int32_t& consumed,
                                                    TExpressionPointer& expression,
                                                    int32_t& depth) {
  const fenk::CFENKString& text = context.query;
  const int32_t size = static_cast<int32_t>(text.size());
  int32_t pos = start;
  uint32_t used = usedIn;
  uint32_t inner = 0;
  int32_t operands = 0;
  int32_t rootOperator = -1;
  int32_t currentOperator = -1;
  int32_t operatorStart = 0;
  int32_t operatorLength = 0;
  // To find the operator, the end of the main loop reads one step ahead. If it meets an operand
  // instead, as in a b, that operand waits here for the next round and the space operator joins
  // it.
  bool hasPending = false;
  // The pending operand repeats a sibling and was not read.
  bool pendingRepeated = false;
  SToken pending;
  // The work of the terms of the operand read last (that of its own
  // repeats left out already taken off), and of the pending one.
  uint64_t operandListed = 0;
  uint64_t pendingListed = 0;
  // The growth of the total since the first mark, less what was left out in between: a total up
  // from 500 to 800 with 100 left out gives 200. Repeats within a group are thereby not taken off
  // twice when the group itself repeats.
  const auto listedSince = [&](uint64_t listed, uint64_t leftOut) {
    return (internal::WorkListed() - listed) - (context.workLeftOut - leftOut);
  };
  expression.Reset();
  depth = 0;
  // The query ranges of the operands under the current AND or OR node. An
  // operand whose text repeats one of them adds nothing (a unit holds x AND
  // x, x OR x, where it holds x; the places count once) but would walk the
  // same lists again: it is left out. A repeated wildcard word is not even
  // expanded again, as its terms may number thousands.
  std::vector<std::pair<int32_t, int32_t>> siblings;
  const auto sameText = [&](int32_t a, int32_t b, int32_t length) {
    return std::equal(text.begin() + a, text.begin() + a + length, text.begin() + b);
  };
  const auto repeatsSibling = [&](int32_t at, int32_t length) {
    return std::any_of(siblings.begin(), siblings.end(), [&](const auto& sibling) {
      return sibling.second == length && sameText(sibling.first, at, length);
    });
  };
  // The length of a wildcard word at the position whose text, and the code
  // after it, repeat a sibling's; 0 for none. Read from the same text up to
  // the same code, it would be the same word.
  const auto repeatedWildcardWord = [&](int32_t at) -> int32_t {
    for (const auto& [first, length] : siblings) {
      // The sibling ended where a token ended; so does this one, at the
      // same code or at the end of the query.
      if (at + length > size || first + length >= size || !sameText(first, at, length) ||
          (at + length < size && text[first + length] != text[at + length])) {
        continue;
      }
      // A sibling qualifies if it has a wildcard, no blank and no operator other than wildcards;
      // that rules out groups, phrases and joined terms, whose end depends on more than the next
      // code.
      bool wildcard = false;
      bool single = true;
      for (int32_t k = first; k < first + length && single; ++k) {
        int32_t operatorLength = 0;
        int32_t kind = kTokenEnd;
        single = text[k] != fenk::kRegularSpaceCode;
        if (MatchOperator(text, k, operatorLength, kind)) {
          wildcard |= kind == kTokenAnyCharacters || kind == kTokenOneCharacter;
          single &= kind == kTokenAnyCharacters || kind == kTokenOneCharacter;
        }
      }
      if (wildcard && single) return length;
    }
    return 0;
  };
  // Leaving out a repeat is right for AND and OR alone. In a phrase such as holy holy the second
  // word counts, and XOR of x with itself is not x.
  const auto collapses = [](int32_t kind) { return kind == kTokenAnd || kind == kTokenOr; };

  auto cancel = [&]() {
    expression.Reset();
    consumed = 0;
    context.cancelled = true;
  };

  // Whether the operator joins the next operand to the current node (or to
  // the first operand) so that a repeated one can be left out.
  const auto joinsSiblings = [&](int32_t kind) {
    // With one operand there is no node yet, so AND and OR both qualify. Later the operator must
    // be the root's: in a AND b OR a the last a joins a new OR node, beside the whole of a AND b,
    // and is kept.
    return collapses(kind) && (operands == 1 || kind == rootOperator);
  };
  int32_t operandStart = pos;
  for (;;) {
    if (pos >= size && !hasPending) break;

    SToken operand;
    bool repeated = false;
    if (hasPending) {
      operand = std::move(pending);
      hasPending = false;
      repeated = pendingRepeated;
      pendingRepeated = false;
      operandListed = pendingListed;
    } else {
      bool isOperand = false;
      const uint64_t listedBefore = internal::WorkListed();
      const uint64_t leftOutBefore = context.workLeftOut;
      do {
        inner = 0;
        if (operands > 0 && joinsSiblings(currentOperator)) {
          if (const int32_t length = repeatedWildcardWord(pos); length > 0) {
            operandStart = pos;
            pos += length;
            repeated = true;
            break;
          }
        }
        operandStart = pos;
        isOperand = ParseOperand(context, pos, inner, operand);
        if (context.cancelled) return cancel();
        pos += operand.length;
      } while (!isOperand && operand.kind == kTokenSeparator);
      operandListed = listedSince(listedBefore, leftOutBefore);
      // An operator where an operand is due, as at the start of AND b, ends here, and so does a
      // query of blanks alone.
      if (!isOperand && !repeated) {
        ThrowOperatorError(context, pos - operand.length, operand.length, kInvalidPosition, 1075);
      }
    }
    const int32_t operandLength = pos - operandStart;
    if (operands > 0 && joinsSiblings(currentOperator) &&
        repeatsSibling(operandStart, operandLength)) {
      repeated = true;
    }

    if (repeated) {
      // Left out: the node stays as it is, and its terms are not walked.
      context.workLeftOut += operandListed;
    } else if (operands == 0) {
      expression = operand.expression;
      depth = operand.depth;
      operands = 1;
      siblings.assign(1, {operandStart, operandLength});
    } else if (currentOperator == rootOperator) {
      expression->AddExpression(operand.expression);
      // Two words of depth 2 under one operator give depth 3, a third word under the same operator
      // leaves it at 3, and a change of operator makes it 4.
      depth = std::max(depth, operand.depth + 1);
      ++operands;
      siblings.emplace_back(operandStart, operandLength);
    } else {
      TExpressionPointer node = MakeOperatorNode(currentOperator);
      node->AddExpression(expression);
      node->AddExpression(operand.expression);
      // The tree so far is one operand of the new node (the first operand
      // alone when every other one repeated it).
      if (operands > 1) siblings.assign(1, {start, operatorStart - start});
      siblings.emplace_back(operandStart, operandLength);
      expression = node;
      rootOperator = currentOperator;
      operands = 2;
      used |= OperatorBit(currentOperator);
      depth = std::max(depth, operand.depth) + 1;
    }
    // Every change of operator wraps the tree so far: a query that keeps
    // changing would build a tree too deep to walk.
    if (depth > kMaxTreeDepth) {
      ThrowOperatorError(context, operatorStart, operatorLength, kInvalidPosition, 1335);
    }
    if (!repeated) CheckQueryWork(context, operandStart, operandLength);

    if (pos >= size) break;

    operatorStart = pos;
    int32_t tokenStart = pos;
    SToken next;
    bool nextIsOperand = false;
    for (;;) {
      uint32_t bits = 0;
      if (joinsSiblings(m_spaceOperator)) {
        // A repeated wildcard word right after the operand: joined by the
        // space operator, and left out unread.
        if (const int32_t length = repeatedWildcardWord(pos); length > 0) {
          next.Clear();
          next.length = length;
          nextIsOperand = true;
          pendingRepeated = true;
          pendingListed = 0;
          tokenStart = pos;
          pos += length;
          break;
        }
      }
      const uint64_t listedBefore = internal::WorkListed();
      const uint64_t leftOutBefore = context.workLeftOut;
      nextIsOperand = ParseOperand(context, pos, bits, next);
      if (context.cancelled) return cancel();
      pendingListed = listedSince(listedBefore, leftOutBefore);
      inner |= bits;
      if (!nextIsOperand && next.kind == kTokenSeparator) {
        pos += next.length;
        continue;
      }
      // The closing group stays unread, so consumed ends in front of it. Inside a group
      // ParseOperand takes it; at the top level Parse finds text left over and reports it.
      if (!nextIsOperand && next.kind == kTokenCloseGroup) break;
      tokenStart = pos;
      pos += next.length;
      break;
    }

    if (!nextIsOperand && next.kind == kTokenCloseGroup) break;
    if (pos >= size && next.kind == kTokenEnd && !nextIsOperand) break;
    if (nextIsOperand) {
      pending = std::move(next);
      hasPending = true;
      operandStart = tokenStart;
      currentOperator = m_spaceOperator;
    } else {
      currentOperator = next.kind;
    }

    if (currentOperator == kTokenAdjacency) {
      // A phrase steps through its operands word by word, which AND, XOR and NOT do not support;
      // OR does. used covers the nodes of this list and inner the operands read last, so (a AND b)
      // joined to c by adjacency is refused as well.
      if (((used | inner) & (kUsedAnd | kUsedXor | kUsedNot)) != 0) {
        int32_t s = operatorStart;
        if (operatorStart == tokenStart && s != 0 && text[s - 1] == fenk::kRegularSpaceCode) --s;
        ThrowOperatorError(context, s, tokenStart - s, kInvalidPosition, 1310);
      }
    } else if (OperatorBit(currentOperator) == 0) {
      ThrowOperatorError(context, tokenStart, next.length, kInvalidPosition, 1323);
    }
    usedOut |= OperatorBit(currentOperator);
    if (!hasPending && pos >= size) {
      ThrowOperatorError(context, operatorStart, size - operatorStart, kInvalidPosition, 1335);
    }
    operatorLength = hasPending ? tokenStart - operatorStart : pos - operatorStart;
  }
  consumed = pos - start;
  usedOut |= inner;
}

// --- Entry points -------------------------------------------------------------

bool CBooleanConditionClauseParser::Parse(const fenk::CFENKString& query,
                                          ISearchCancelledCallback& callback,
                                          sgutil::TMngPointer<IQueryCondition>& condition,
                                          IParserAssistant& assistant) {
  const fenk::CFENKString text = PrepareQueryText(query);
  bool cancelled = false;
  SParseContext context{text, callback, cancelled, assistant};
  const int32_t size = static_cast<int32_t>(text.size());
  if (size > kMaxQueryLength) {
    ThrowOperatorError(context, kMaxQueryLength, size - kMaxQueryLength, u"The query is too long.",
                       575);
  }
  uint32_t used = 0;
  int32_t consumed = 0;
  int32_t depth = 0;
  TExpressionPointer expression;
  ParseClauseList(context, 0, 0, used, consumed, expression, depth);
  // On cancellation the condition is left as it was. An empty query, in contrast, succeeds and
  // gives a clause without expression.
  if (cancelled) return false;
  if (consumed < size) {
    ThrowOperatorError(context, consumed, size - consumed, kInvalidPosition, 575);
  }
  auto* clause = new CBooleanConditionClause();
  condition = sgutil::TMngPointer<IQueryCondition>(clause);
  clause->SetExpression(expression);
  return true;
}

// False can mean two things: a parse error, with position and length filled in, or cancellation,
// where both keep their old values. A caller who has to tell them apart must preset them.
// Exceptions of other types pass through.
bool CBooleanConditionClauseParser::TryParse(const fenk::CFENKString& query,
                                             ISearchCancelledCallback& callback,
                                             sgutil::TMngPointer<IQueryCondition>& condition,
                                             int32_t& errorPosition, int32_t& errorLength,
                                             IParserAssistant& assistant) {
  try {
    return Parse(query, callback, condition, assistant);
  } catch (const fenk::CParseException& error) {
    errorPosition = error.GetStart();
    errorLength = error.GetEnd() - error.GetStart();
    return false;
  }
}

bool CBooleanConditionClauseParser::IsValid(const fenk::CFENKString& query,
                                            ISearchCancelledCallback& callback,
                                            int32_t& errorPosition, int32_t& errorLength,
                                            IParserAssistant& assistant) {
  sgutil::TMngPointer<IQueryCondition> condition;
  return TryParse(query, callback, condition, errorPosition, errorLength, assistant);
}

// --- Questions about query texts ----------------------------------------------

bool CBooleanConditionClauseParser::IsInsidePhrase(const fenk::CFENKString& text, int32_t length) {
  CDummySearchCancelledCallback callback;
  CDefaultParserAssistant assistant;
  bool cancelled = false;
  SParseContext context{text, callback, cancelled, assistant};
  const int32_t end = std::min(length, static_cast<int32_t>(text.size()));
  bool inside = false;
  int32_t p = 0;
  while (p < end) {
    SToken token;
    try {
      // Reading as if within a phrase makes quotes come out as closing quotes, jumps over the text
      // between them and looks for no citations. Quotes toggle the state: after three of them
      // before end, the position is inside a phrase. The text may be unfinished, so a bad token
      // ends the count instead of failing.
      NextToken(context, p, kInsidePhrase, token);
    } catch (const fenk::CParseException&) {
      break;
    }
    if (token.kind == kTokenOpenQuote || token.kind == kTokenCloseQuote) inside = !inside;
    if (token.length <= 0) break;
    p += token.length;
  }
  return inside;
}

// Tells whether the text has to be quoted to be searched as plain words: when it reads as a Bible
// citation from end to end, or holds a blank or an operator. The not sign is exempt, since by
// itself it is word text to NextToken. The handler is null because just the outcome of the
// citation parser matters here.
bool CBooleanConditionClauseParser::RequiresQuotes(const fenk::CFENKString& text) {
  if (!text.empty() && m_index.citationParser != nullptr) {
    bool failed = false;
    int errorStart = 0;
    int errorEnd = 0;
    int lastEnd = 0;
    if (m_index.citationParser->ParseString(text, failed, errorStart, errorEnd, lastEnd, nullptr) ==
            0 &&
        !failed) {
      return true;
    }
  }
  for (int32_t p = 0; p < static_cast<int32_t>(text.size()); ++p) {
    int32_t length = 0;
    int32_t kind = 0;
    if (text[p] == fenk::kRegularSpaceCode) return true;
    if (MatchOperator(text, p, length, kind) && kind != kTokenNotSign) return true;
  }
  return false;
}

bool CBooleanConditionClauseParser::ContainsWildcard(const fenk::CFENKString& text) {
  for (int32_t p = 0; p < static_cast<int32_t>(text.size()); ++p) {
    int32_t length = 0;
    int32_t kind = 0;
    if (MatchOperator(text, p, length, kind) &&
        (kind == kTokenAnyCharacters || kind == kTokenOneCharacter)) {
      return true;
    }
  }
  return false;
}

// Replaces marker and number by the word itself. With # as the marker and a #12 b as the text, the
// codes before position 2 and then word 12 go to out, copied moves to 5, and the rest follows at
// the end. References in quotes, escaped ones and those without a valid number stay as they are.
fenk::CFENKString CBooleanConditionClauseParser::ExpandWordIds(const fenk::CFENKString& text) {
  // The references are replaced as the normalised text is read, into a
  // text of their own, so that many references cost one pass.
  const fenk::CFENKString normalized = NormalizeQuery(text);
  CDummySearchCancelledCallback callback;
  CDefaultParserAssistant assistant;
  bool cancelled = false;
  SParseContext context{normalized, callback, cancelled, assistant};
  fenk::CFENKString out;
  const int32_t size = static_cast<int32_t>(normalized.size());
  int32_t copied = 0;
  bool inside = false;
  int32_t i = 0;
  while (i < size) {
    int32_t length = 0;
    int32_t kind = 0;
    if (!MatchOperator(normalized, i, length, kind)) {
      ++i;
      continue;
    }
    if (kind == kTokenOpenQuote || kind == kTokenCloseQuote) {
      inside = !inside;
      i += length;
    } else if (kind == kTokenEscape) {
      i += length;
      int32_t next = 0;
      // The escaped operator is stepped over whole, so an escaped marker is not expanded; without
      // an operator behind the escape the step is 1.
      i += MatchOperator(normalized, i, next, kind) ? next : 1;
    } else if (kind == kTokenWordIdMarker && !inside) {
      SToken number;
      try {
        NextToken(context, i + length, 0, number);
      } catch (const fenk::CParseException&) {
        number.Clear();
      }
      uint32_t word = 0;
      if (number.kind == kTokenWord && IsDigitCode(number.text[0]) &&
          ReadWordNumber(number.text, word) == EWordNumber::kValid) {
        const fenk::CFENKString wordText = m_index.words->GetWord(word);
        out.append(normalized, static_cast<size_t>(copied), static_cast<size_t>(i - copied));
        for (int32_t k = 0; k < static_cast<int32_t>(wordText.size());) {
          int32_t operatorLength = 0;
          int32_t operatorKind = 0;
          // An operator within the word would be read as one when the result is parsed, so the
          // escape text goes in front of it.
          if (MatchOperator(wordText, k, operatorLength, operatorKind)) {
            out += m_escape;
            out.append(wordText, static_cast<size_t>(k), static_cast<size_t>(operatorLength));
            k += operatorLength;
          } else {
            out += wordText[k++];
          }
        }
        i += length + number.length;
        copied = i;
      } else {
        i += length;
      }
    } else {
      i += length;
    }
  }
  // Without a valid reference copied is still 0, and the whole normalised text goes out here.
  out.append(normalized, static_cast<size_t>(copied), fenk::CFENKString::npos);
  return out;
}

}  // namespace ure
