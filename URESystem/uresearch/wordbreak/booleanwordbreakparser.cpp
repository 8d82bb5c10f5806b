/*
 * Reads one operand of a search query and turns it into an expression over the index's word list.
 * ParseTerm scans the first token; when it is word-like, CollectRun reads on from it and lays the
 * pieces down as records in query order, which m_builder then makes into an expression. Other
 * tokens go back to the caller as they were scanned. AddWordRecords cuts typed words the way the
 * index counts them. ParseTerm has to set the builder's mode and m_spaceAdjacent before it
 * collects, as CollectRun uses the latter to decide where a run stops.
 */
#include "uresearch/wordbreak/booleanwordbreakparser.h"

#include <algorithm>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "sgutil/core/exception.h"
#include "uresearch/internal/wordstepper.h"
#include "uresearch/searchoperatorlogicexception.h"

namespace ure {

namespace {

const std::u16string kWordbreakParserSourceFile = u"booleanwordbreakparser";
constexpr char16_t kInvalidPosition[] = u"Invalid operator position.";
// Inside a phrase words end at spaces.
constexpr uint32_t kPhraseFlags =
    CBooleanConditionClauseParser::kInsidePhrase | CBooleanConditionClauseParser::kEndAtSpace;
// The depth the clause list counts for a run's expression: an OR of phrases
// of words.
constexpr int32_t kRunDepth = 3;

SWordbreakRecord Record(int32_t position, int32_t kind, int32_t length,
                        const fenk::CFENKString& text = {}, int32_t value = 0) {
  SWordbreakRecord record;
  record.position = position;
  record.kind = kind;
  record.length = length;
  record.text = text;
  record.value = value;
  return record;
}

// Carries the whole query with the position and length, so that the message can point at the piece
// concerned. It does not return, so the parse stops at the call.
[[noreturn]] void ThrowPosition(const CBooleanConditionClauseParser::SParseContext& context,
                                int32_t position, int32_t length, int32_t line) {
  throw CSearchOperatorLogicException(context.query, position, length, kInvalidPosition,
                                      kWordbreakParserSourceFile, line);
}

}  // namespace

CBooleanWordbreakParser::CBooleanWordbreakParser(const SIndexParts& parts, IWordbreakIndex& index,
                                                 bool separatedWords, bool caching)
    : CBooleanConditionClauseParser(parts),
      m_builder(parts.language, index, separatedWords, caching),
      m_separatedWords(separatedWords) {}

// The base class is constructed first, so GetIndexParts() already knows the language when the
// builder is given it.
CBooleanWordbreakParser::CBooleanWordbreakParser(ILibrary& library, ILibraryIndex& index,
                                                 bool separatedWords, bool caching)
    : CBooleanConditionClauseParser(library, index),
      m_ownIndex(MakeWordbreakIndex(index)),
      m_builder(GetIndexParts().language, *m_ownIndex, separatedWords, caching),
      m_separatedWords(separatedWords) {}

CBooleanWordbreakParser::~CBooleanWordbreakParser() = default;

bool CBooleanWordbreakParser::ParseTerm(SParseContext& context, int32_t position, uint32_t flags,
                                        SToken& token) {
  const int32_t mode = GetSearchMode();
  // Worked out again for each term, because CollectRun reads it while gathering and must follow
  // the mode now in force.
  m_spaceAdjacent =
      mode == kModeExactPhrase || (mode == kModeBoolean && GetDefaultOperator() == kTokenAdjacency);
  // Needed for every term: a quoted term below may switch the builder to exact phrase mode, and
  // nothing else here switches it back.
  const int32_t wordbreakMode = m_builder.SetMode(mode, GetDefaultOperator());
  const bool result = ScanWordToken(context, position, flags, token);
  if (context.cancelled) {
    token.Clear();
    return false;
  }
  // Without separated words this stays 0 and the builder keeps the mode set above, for a quoted
  // term too.
  int32_t runOperator = 0;
  if (m_separatedWords) {
    if (token.kind == kTokenOpenQuote) {
      m_builder.SetMode(kModeExactPhrase, kTokenAdjacency);
      runOperator = kTokenJoiner;
    } else {
      runOperator = wordbreakMode == 1 ? kTokenOr : kTokenAdjacency;
    }
  }
  // Only these four kinds start a run; for the rest the scanned token is itself the answer.
  if (token.kind != kTokenWord && token.kind != kTokenOpenQuote &&
      token.kind != kTokenWordIdMarker && token.kind != kTokenWildcardWord) {
    return result;
  }
  // CollectRun moves the token's contents away, so the kind is saved first for the builder.
  const int32_t kind = token.kind;
  std::vector<SWordbreakRecord> records;
  int32_t length = 0;
  if (!CollectRun(context, position, flags, token, length, records)) {
    token.Clear();
    return false;
  }
  TExpressionPointer expression;
  const uint64_t work = QueryWork(context);
  // The token kind and the run operator travel in one number: kind 3 with operator 5 would give 3
  // * 256 + 5 = 773, which keeps pairs apart as long as the operator is below 256. The last
  // argument is what remains of the occurrence limit; the comparison keeps the unsigned
  // subtraction from wrapping to a huge allowance once the limit is passed.
  const bool built = m_builder.BuildExpression(
      context.callback, context.cancelled, context.query, kind * 256 + runOperator, records,
      expression, context.assistant, &context.wildcardWork,
      work < kMaxQueryOccurrences ? kMaxQueryOccurrences - work : 0);
  // Cleared before the result is tested, so that a failed build leaves nothing of the first token
  // behind.
  token.Clear();
  if (!built) return false;
  // The words a run's wildcards matched are refused as such; a run of
  // plain words is weighed with its operand (CheckQueryWork).
  if (std::any_of(records.begin(), records.end(), [](const SWordbreakRecord& record) {
        return record.kind == kTokenAnyCharacters || record.kind == kTokenOneCharacter;
      })) {
    CheckTermCount(context, position, length);
  }
  token.kind = kTokenTerm;
  token.length = length;
  token.expression = expression;
  token.depth = kRunDepth;
  return true;
}

// Steps over the text by the language's character rules and turns offsets in the text into query
// positions. With "lord's" at position 10, the steps (0,4) and (5,6) give the word "lord" at 10, a
// separator of length 1 at 14 and the word "s" at 15. Characters before the first word or after
// the last one get no record.
void CBooleanWordbreakParser::AddWordRecords(int32_t position, int32_t length,
                                             const fenk::CFENKString& text,
                                             std::vector<SWordbreakRecord>& records) const {
  const auto whole = [&]() { records.push_back(Record(position, kTokenWord, length, text)); };
  // An escaped operator is word text that the query spells longer: such a
  // word keeps its place whole.
  if (!m_separatedWords || text.empty() || text.size() != static_cast<size_t>(length)) {
    return whole();
  }
  fenk::IScriptsInfo* scripts = nullptr;
  fenk::ILanguageCharacterInfo* characters = nullptr;
  try {
    scripts = fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
    characters =
        fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(GetIndexParts().language);
  } catch (const sgutil::CException&) {
    // Without the character information the text cannot be cut, so the word is looked up whole and
    // the query goes on.
    return whole();
  }
  std::vector<std::pair<uint32_t, uint32_t>> words;
  internal::CWordStepper stepper(text.data(), static_cast<uint32_t>(text.size()), scripts,
                                 characters);
  uint32_t cursor = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  while (stepper.Next(cursor, start, end)) words.emplace_back(start, end);
  // A word the index would count as it stands, or one it would count no
  // word of, is looked up as typed.
  if (words.empty() ||
      (words.size() == 1 && words[0].first == 0 && words[0].second == text.size())) {
    return whole();
  }
  for (size_t k = 0; k < words.size(); ++k) {
    const auto [from, to] = words[k];
    if (k > 0) {
      // The separator covers just the characters between two words, so there is no hole in the
      // query positions from the first word to the last.
      const uint32_t gap = words[k - 1].second;
      records.push_back(Record(position + static_cast<int32_t>(gap), kTokenSeparator,
                               static_cast<int32_t>(from - gap)));
    }
    records.push_back(Record(position + static_cast<int32_t>(from), kTokenWord,
                             static_cast<int32_t>(to - from), text.substr(from, to - from)));
  }
}

// d is the query position of the piece at hand, end the run's end so far, and last the kind of the
// last piece that was not a separator. Each turn records the current piece, scans the next one and
// decides whether it belongs to the run. The token that ends a run is only looked at and not
// counted in length, so it is left for the next scan.
bool CBooleanWordbreakParser::CollectRun(SParseContext& context, int32_t start, uint32_t flags,
                                         SToken& first, int32_t& length,
                                         std::vector<SWordbreakRecord>& records) {
  int32_t d = start;
  int32_t end = start;
  int32_t last = -1;
  SToken current = std::move(first);
  // Pieces that touch, as in abc"def", get a separator record of length 0 between them, so that
  // the boundary shows in the records.
  auto emptySeparatorAfter = [&](std::initializer_list<int32_t> kinds) {
    for (const int32_t k : kinds) {
      if (last == k) {
        records.push_back(Record(d, kTokenSeparator, 0));
        return;
      }
    }
  };
  while (true) {
    switch (current.kind) {
      case kTokenJoiner:
        records.push_back(Record(d, kTokenSeparator, current.length));
        last = kTokenJoiner;
        d += current.length;
        break;
      case kTokenWord:
        emptySeparatorAfter({kTokenOpenQuote});
        AddWordRecords(d, current.length, current.text, records);
        last = kTokenWord;
        d += current.length;
        break;
      case kTokenSeparator:
        // last keeps its value here, so a joiner followed by a separator still binds the word
        // after it.
        records.push_back(Record(d, kTokenSeparator, current.length));
        d += current.length;
        break;
      case kTokenOpenQuote: {
        emptySeparatorAfter(
            {kTokenWord, kTokenAnyCharacters, kTokenOneCharacter, kTokenWordIdMarker});
        last = kTokenOpenQuote;
        d += current.length;
        // The phrase is read up to its closing quote within one turn, so the rules below on
        // whether a run goes on do not apply to its words and spaces.
        while (true) {
          SToken piece;
          ScanWordToken(context, d, kPhraseFlags, piece);
          if (context.cancelled) return false;
          if (piece.kind == kTokenWord) {
            // Inside quotes a wildcard is the word's own text, which no word
            // of the index holds: left out, it would search another phrase.
            for (int32_t p = d; p < d + piece.length; ++p) {
              int32_t operatorLength = 0;
              int32_t kind = 0;
              if (MatchOperator(context.query, p, operatorLength, kind) &&
                  (kind == kTokenAnyCharacters || kind == kTokenOneCharacter)) {
                ThrowTermError(context, d, piece.length, u"Invalid word.", 1837);
              }
            }
            AddWordRecords(d, piece.length, piece.text, records);
          } else if (piece.kind == kTokenSeparator) {
            records.push_back(Record(d, kTokenSeparator, piece.length));
          } else if (piece.kind == kTokenCloseQuote) {
            // Refuses a run that consists of an empty pair of quotes.
            if (records.empty()) ThrowPosition(context, d, piece.length, 482);
            d += piece.length;
            break;
          } else {
            ThrowPosition(context, d, piece.length, 500);
          }
          d += piece.length;
          end = d;
        }
        break;
      }
      case kTokenWordIdMarker:
        emptySeparatorAfter({kTokenOpenQuote});
        records.push_back(
            Record(d, kTokenWordIdMarker, current.length, current.text, current.value));
        last = kTokenWordIdMarker;
        d += current.length;
        break;
      case kTokenWildcardWord: {
        emptySeparatorAfter({kTokenOpenQuote});
        last = kTokenWildcardWord;
        const int32_t wordEnd = d + current.length;
        while (d < wordEnd) {
          SToken piece;
          // Reads the same characters a second time, now with kInsideWildcard, to get the parts of
          // the wildcard word one by one.
          NextToken(context, d, flags | kInsideWildcard, piece);
          if (context.cancelled) return false;
          // A piece without length would leave d in place and the loop would not end.
          if (piece.length <= 0) break;
          if (piece.kind == kTokenJoiner) {
            records.push_back(Record(d, kTokenSeparator, piece.length));
          } else if (piece.kind == kTokenWord) {
            AddWordRecords(d, piece.length, piece.text, records);
          } else if (piece.kind == kTokenAnyCharacters || piece.kind == kTokenOneCharacter) {
            records.push_back(Record(d, piece.kind, piece.length, piece.text));
          }
          d += piece.length;
        }
        // Whatever the parts added up to, the run goes on behind the token as it was first
        // scanned.
        d = wordEnd;
        break;
      }
      default:
        break;
    }
    end = d;
    SToken next;
    ScanWordToken(context, d, flags, next);
    if (context.cancelled) return false;
    bool goesOn = false;
    switch (next.kind) {
      case kTokenJoiner:
        goesOn = true;
        break;
      case kTokenWord:
      case kTokenSeparator:
      case kTokenOpenQuote:
      case kTokenWordIdMarker:
      case kTokenWildcardWord:
        // A joiner binds the word-like piece after it in every mode, with or without separated
        // words.
        if (last == kTokenJoiner) {
          goesOn = true;
        } else if (m_separatedWords) {
          // With separated words, a separator or word id goes on only if the space means
          // adjacency, a word or wildcard word goes on regardless, and an open quote ends the run.
          // So abc "d e" with adjacency gives a run of abc and its space, 4 characters long, and
          // leaves the phrase for the next term.
          if (next.kind == kTokenSeparator || next.kind == kTokenWordIdMarker) {
            goesOn = m_spaceAdjacent;
          } else {
            goesOn = next.kind != kTokenOpenQuote;
          }
        } else {
          goesOn = m_spaceAdjacent;
        }
        break;
      default:
        break;
    }
    if (!goesOn || next.length <= 0) break;
    current = std::move(next);
  }
  length = end - start;
  return true;
}

}  // namespace ure
