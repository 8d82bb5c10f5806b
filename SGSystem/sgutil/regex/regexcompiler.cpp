/*
 * Compiles a pattern into a tree of match nodes by recursive descent: alternations hold sequences,
 * sequences hold pieces, and a piece may be a group that starts again with an alternation. One
 * tokenizer feeds all levels; the lexer mode decides which keyword table it reads, and a token
 * that a level cannot use is pushed back for its caller. Each partial result carries a reckoning
 * of the matcher's stack depth and the tree's height, so a pattern beyond the limits is refused
 * while it is parsed. Errors return at once without tidying the parser's state, so each
 * compilation begins by resetting it.
 */
#include "sgutil/regex/regexcompiler.h"

#include <algorithm>
#include <iterator>

#include "sgutil/internal/regexunits.h"
#include "sgutil/regex/regexkeywordtrie.h"

namespace sgutil {

namespace {

// Token codes.
enum : int32_t {
  // Also what the trie's Lookup gives when no keyword fits, so no keyword may use 0. NextToken
  // tells the two cases apart by whether units are left.
  kEnd = 0,
  kUnknownEscape = 1,
  kEscaped = 2,
  kPlain = 3,
  kBar = 4,
  kStar = 5,
  kLazyStar = 6,
  kPlus = 7,
  kLazyPlus = 8,
  kQuestion = 9,
  kLazyQuestion = 10,
  kIntervalStart = 11,
  kComma = 12,
  kIntervalEnd = 13,
  kLazyIntervalEnd = 14,
  kNumber = 15,
  kGroup = 16,
  kPlainGroup = 17,
  kGroupEnd = 18,
  kClass = 19,
  kNegatedClass = 20,
  kClassEnd = 21,
  kDash = 22,
  kDot = 23,
  kWord = 24,
  kNotWord = 25,
  kSpace = 26,
  kNotSpace = 27,
  kDigit = 28,
  kNotDigit = 29,
  // The nine codes must stay contiguous: ParsePiece gets the mark by subtracting 30, so "\3" has
  // code 33 and refers to mark 3.
  kBackRef1 = 31,
  kBackRef9 = 39,
  kLineHead = 40,
  kLineTail = 41,
  kWordBoundary = 42,
  kNotWordBoundary = 43,
  kLookAhead = 44,
  kNegativeLookAhead = 45,
  kComment = 47,
};

// The same unit means different things in each mode: "," is a separator between braces but a plain
// literal elsewhere. ParseInterval and ParseCharClass switch the mode and set it back when they
// succeed.
enum : int32_t { kMainMode = 0, kIntervalMode = 1, kClassMode = 2 };

template <class C>
using Keyword = typename TRegExKeywordTrie<C>::Keyword;

// The keyword tables, one text for both instances.
template <class C>
constexpr Keyword<C> kMainKeywords[] = {
    {kBar, "|"},
    {kStar, "*"},
    {kLazyStar, "*?"},
    {kPlus, "+"},
    {kLazyPlus, "+?"},
    {kQuestion, "?"},
    {kLazyQuestion, "??"},
    {kIntervalStart, "{"},
    {kGroup, "("},
    {kPlainGroup, "(?:"},
    {kGroupEnd, ")"},
    {kClass, "["},
    {kNegatedClass, "[^"},
    {kDot, "."},
    {kWord, "\\w"},
    {kNotWord, "\\W"},
    {kSpace, "\\s"},
    {kNotSpace, "\\S"},
    {kDigit, "\\d"},
    {kNotDigit, "\\D"},
    {31, "\\1"},
    {32, "\\2"},
    {33, "\\3"},
    {34, "\\4"},
    {35, "\\5"},
    {36, "\\6"},
    {37, "\\7"},
    {38, "\\8"},
    {39, "\\9"},
    {kLineHead, "^"},
    {kLineTail, "$"},
    {kWordBoundary, "\\b"},
    {kNotWordBoundary, "\\B"},
    {kLookAhead, "(?="},
    {kNegativeLookAhead, "(?!"},
    {kComment, "(?#"},
    {kUnknownEscape, "\\"},
    {kEscaped, "\\\\"},
    {kEscaped, "\\/"},
    {kEscaped, "\\|"},
    {kEscaped, "\\{"},
    {kEscaped, "\\("},
    {kEscaped, "\\)"},
    {kEscaped, "\\."},
    {kEscaped, "\\*"},
    {kEscaped, "\\+"},
    {kEscaped, "\\?"},
    {kEscaped, "\\["},
    {kEscaped, "\\]"},
    {kEscaped, "\\-"},
    {kEscaped, "\\$"},
    {kEscaped, "\\^"},
};

// "}?" is a keyword of its own, so the closing token alone tells whether "a{2}?" is lazy. Digits
// are not listed; NextToken forms the number tokens.
template <class C>
constexpr Keyword<C> kIntervalKeywords[] = {
    {kComma, ","}, {kIntervalEnd, "}"}, {kLazyIntervalEnd, "}?"}};

// Other escapes are not recognised inside a class: there "\d" is two plain members, the backslash
// and "d".
template <class C>
constexpr Keyword<C> kClassKeywords[] = {
    {kClassEnd, "]"}, {kDash, "-"}, {kEscaped, "\\-"}, {kEscaped, "\\]"}};

// The tries are built on first use, once per process (thread-safe), and kept.
template <class C>
const TRegExKeywordTrie<C>& TrieOfMode(int32_t mode) {
  static const TRegExKeywordTrie<C> main(kMainKeywords<C>, std::size(kMainKeywords<C>));
  static const TRegExKeywordTrie<C> interval(kIntervalKeywords<C>, std::size(kIntervalKeywords<C>));
  static const TRegExKeywordTrie<C> charClass(kClassKeywords<C>, std::size(kClassKeywords<C>));
  switch (mode) {
    case kIntervalMode:
      return interval;
    case kClassMode:
      return charClass;
    default:
      return main;
  }
}

// The value of the leading decimal digits; 0 when there are none. Saturates
// where the C runtime's conversion would overflow.
template <class C>
int32_t DecimalValue(const C* text, uint32_t length) {
  // Held in 64 bits because the product is formed before it is cut: ten times INT32_MAX plus 9
  // still fits.
  int64_t value = 0;
  for (uint32_t i = 0; i < length && internal::IsDigitUnit(text[i]); ++i) {
    value = std::min<int64_t>(value * 10 + (internal::UnitValue(text[i]) - '0'), INT32_MAX);
  }
  return static_cast<int32_t>(value);
}

// Stack depth, in calls, of the matcher for nodes of each kind (see Parsed).
// A comparer costs up to five calls below its literal node (through the
// and/not adapters of \W, \S and \D).
constexpr uint32_t kComparerCalls = 5;
// Calls of the search, the root mark and the accepting continuation.
constexpr uint32_t kSearchCalls = 6;

}  // namespace

// A parsed part: its node; the matcher's stack depth, in calls, when the part
// hands over to what follows (pre) and at most within the part itself
// (inner); and the height of its tree.
template <class C>
struct TRegExCompiler<C>::Parsed {
  // A null node means that nothing was parsed, which the callers use as the sign of an empty
  // sequence or the end of one.
  NodePointer node;
  uint32_t pre = 0;
  uint32_t inner = 0;
  uint32_t height = 0;

  // The part that follows costs at least one call on top of pre, so even a part with a shallow
  // inner needs pre + 1.
  uint32_t Depth() const { return std::max(inner, pre + 1); }
  bool Fits() const {
    return Depth() + kSearchCalls <= kRegExMaxMatchDepth && height <= kRegExMaxTreeHeight;
  }

  // With five comparer calls this gives pre 1, inner 6 and height 1, the figures the examples
  // below start from.
  static Parsed Literal(TMngPointer<ILitCmp<C>> comparer) {
    return {NodePointer(new CRegExLit<C>(std::move(comparer))), 1, 1 + kComparerCalls, 1};
  }
  // An anchor whose test nests testCalls calls and a tree of testHeight.
  static Parsed Anchor(TMngPointer<IAnchCmp<C>> anchor, uint32_t testCalls,
                       uint32_t testHeight = 0) {
    return {NodePointer(new CRegExAnch<C>(std::move(anchor))), 1, 1 + testCalls, 1 + testHeight};
  }
  static Parsed BackRef(int32_t mark) { return {NodePointer(new CRegExBackRef<C>(mark)), 1, 2, 1}; }
  static Parsed Mark(Parsed sub, int32_t mark) {
    return {NodePointer(new CRegExMark<C>(std::move(sub.node), mark)), sub.pre + 2, sub.inner + 1,
            sub.height + 1};
  }
  static Parsed Group(Parsed sub) {
    return {NodePointer(new CRegExGrp<C>(std::move(sub.node))), sub.pre + 1, sub.inner + 1,
            sub.height + 1};
  }
  // Whatever the body needs counts only towards inner, while pre stays 1. A loop over one literal
  // has inner 1 + max(6, 2) = 7 and height 2.
  static Parsed Loop(Parsed body, bool greedy, int32_t minimum, int32_t maximum) {
    return {NodePointer(new CRegExLoop<C>(std::move(body.node), greedy, minimum, maximum)), 1,
            1 + std::max(body.inner, body.pre + 1), body.height + 1};
  }
  // The second part runs on top of the first one's hand-over, so its depth is added to first.pre
  // and not merely compared with it. Two literals give pre 1 + 2 + 1 = 4 and inner max(7, 1 + 2 +
  // 6) = 9.
  static Parsed Cat(Parsed first, Parsed second) {
    const uint32_t pre = first.pre + 2 + second.pre;
    const uint32_t inner = std::max(first.inner + 1, first.pre + 2 + second.inner);
    const uint32_t height = 1 + std::max(first.height, second.height);
    return {NodePointer(new CRegExCat<C>(std::move(first.node), std::move(second.node))), pre,
            inner, height};
  }
  // Only one alternative is on the stack at a time, so the deeper one counts, plus one call for
  // the selection itself.
  static Parsed Sel(Parsed first, Parsed second) {
    const uint32_t pre = 1 + std::max(first.pre, second.pre);
    const uint32_t inner = 1 + std::max(first.inner, second.inner);
    const uint32_t height = 1 + std::max(first.height, second.height);
    return {NodePointer(new CRegExSel<C>(std::move(first.node), std::move(second.node))), pre,
            inner, height};
  }
};

template <class C>
int32_t TRegExCompiler<C>::Compile(const C* pattern, uint32_t length, NodePointer& root) {
  // An earlier compilation that failed may have left the lexer in interval or class mode or a
  // group open, so everything is reset here.
  m_pattern = pattern;
  m_length = pattern != nullptr ? length : 0;
  m_position = 0;
  m_tokenLength = 0;
  m_groupDepth = 0;
  m_lexerMode = kMainMode;
  m_nextMark = 1;
  // Emptied first, so that a failed compilation leaves a null root, which TRegEx takes as the sign
  // of failure.
  root.Release();
  Parsed parsed;
  const int32_t error = ParseAlternation(parsed);
  if (error != kRegExSuccess) return error;
  // Mark 0 records the whole match, which is why groups are numbered from 1. Its calls are already
  // part of kSearchCalls, so Fits is not asked again.
  root = NodePointer(new CRegExMark<C>(std::move(parsed.node), 0));
  return kRegExSuccess;
}

// Asks the trie of the current mode for a keyword and falls back to a number or a single plain
// unit. At the end of the pattern it succeeds with kEnd and length 0, so callers have to check the
// code as well as the error.
template <class C>
int32_t TRegExCompiler<C>::NextToken(int32_t& code, const C*& token, uint32_t& tokenLength) {
  code = kEnd;
  tokenLength = 0;
  const C* here = m_pattern + m_position;
  const uint32_t available = m_length - m_position;
  code = TrieOfMode<C>(m_lexerMode).Lookup(here, available, tokenLength);
  if (code == kEnd) {
    if (m_lexerMode == kIntervalMode) {
      if (available > 0) {
        // Between braces only a letter or digit may start a number token; further digits extend
        // it, so "12,}" yields 12 and then the comma. DecimalValue reads a token that is a letter
        // as 0.
        if (!internal::IsAlnumUnit(here[0])) return kRegExBadSyntax;
        code = kNumber;
        tokenLength = 1;
        while (tokenLength < available && internal::IsDigitUnit(here[tokenLength])) ++tokenLength;
      }
    } else if (available > 0) {
      code = kPlain;
      tokenLength = 1;
    }
  }
  // The lone backslash is listed so that an escape absent from the table, such as "\q", fails here
  // instead of becoming a plain unit.
  if (code == kUnknownEscape) return kRegExBadSyntax;
  token = here;
  m_position += tokenLength;
  m_tokenLength = tokenLength;
  return kRegExSuccess;
}

// Only the latest token can be returned. Its length is zeroed, so a second call without a
// NextToken in between moves nothing, and returning the end token is harmless.
template <class C>
void TRegExCompiler<C>::PushBack() {
  m_position -= m_tokenLength;
  m_tokenLength = 0;
}

// Alternatives are collected in a loop and nested to the right, as the
// grammar's right recursion would: "a|b|c" is Sel(a, Sel(b, c)). The bounds
// are checked while collecting, so that an overlong pattern stops early.
template <class C>
int32_t TRegExCompiler<C>::ParseAlternation(Parsed& out) {
  std::vector<Parsed> alternatives;
  uint32_t deepest = 0;
  uint32_t highest = 0;
  for (;;) {
    Parsed sequence;
    if (int32_t error = ParseSequence(sequence)) return error;
    if (sequence.node == nullptr) {
      // An empty alternative matches the empty string and ends the
      // alternation without reading on.
      alternatives.push_back(Parsed::Literal(TMngPointer<ILitCmp<C>>(new CLitNull<C>())));
      break;
    }
    // Each alternative after the first nests one selection deeper.
    deepest = std::max(deepest, sequence.Depth());
    highest = std::max(highest, sequence.height);
    // Counts the deepest alternative as if it stood last, where the nesting is greatest, so the
    // sum is never below the depth of the finished selection.
    if (deepest + alternatives.size() + kSearchCalls > kRegExMaxMatchDepth ||
        highest + alternatives.size() > kRegExMaxTreeHeight) {
      return kRegExTooComplex;
    }
    alternatives.push_back(std::move(sequence));
    int32_t code;
    const C* token;
    uint32_t tokenLength;
    if (int32_t error = NextToken(code, token, tokenLength)) return error;
    if (code != kBar) {
      PushBack();
      break;
    }
  }
  // Built from the back, since the last alternative is the innermost operand and each earlier one
  // wraps what is there.
  Parsed result = std::move(alternatives.back());
  alternatives.pop_back();
  while (!alternatives.empty()) {
    result = Parsed::Sel(std::move(alternatives.back()), std::move(result));
    alternatives.pop_back();
  }
  // The empty alternative enters the list without the check in the loop, so the finished tree is
  // measured once more.
  if (!result.Fits()) return kRegExTooComplex;
  out = std::move(result);
  return kRegExSuccess;
}

// Pieces are collected in a loop and nested to the right: "abc" is
// Cat(a, Cat(b, c)).
template <class C>
int32_t TRegExCompiler<C>::ParseSequence(Parsed& out) {
  std::vector<Parsed> pieces;
  uint32_t handOver = 0;
  uint32_t deepest = 0;
  uint32_t highest = 0;
  for (;;) {
    Parsed piece;
    if (int32_t error = ParsePiece(piece)) return error;
    if (piece.node == nullptr) break;
    // Keeps a running upper bound without building the tree. For "abc" handOver reaches 9 and
    // deepest 6, so 15 is tested, while the nested tree has a depth of 12.
    handOver += piece.pre + 2;
    deepest = std::max(deepest, piece.inner);
    highest = std::max(highest, piece.height);
    if (handOver + deepest + kSearchCalls > kRegExMaxMatchDepth ||
        highest + pieces.size() > kRegExMaxTreeHeight) {
      return kRegExTooComplex;
    }
    pieces.push_back(std::move(piece));
  }
  // Leaves out.node null on success, which ParseAlternation turns into an alternative that matches
  // the empty string.
  if (pieces.empty()) return kRegExSuccess;
  Parsed result = std::move(pieces.back());
  pieces.pop_back();
  while (!pieces.empty()) {
    result = Parsed::Cat(std::move(pieces.back()), std::move(result));
    pieces.pop_back();
  }
  if (!result.Fits()) return kRegExTooComplex;
  out = std::move(result);
  return kRegExSuccess;
}

template <class C>
int32_t TRegExCompiler<C>::ParsePiece(Parsed& out) {
  int32_t code;
  const C* token;
  uint32_t tokenLength;
  if (int32_t error = NextToken(code, token, tokenLength)) return error;

  using Comparer = TMngPointer<ILitCmp<C>>;
  using Anchor = TMngPointer<IAnchCmp<C>>;
  // Matches neither a line feed nor what the comparer matches.
  auto neitherReturnNor = [](Comparer comparer) {
    return Comparer(
        new CLitAndAdapter<C>(Comparer(new CLitNotAdapter<C>(Comparer(new CLitReturn<C>()))),
                              Comparer(new CLitNotAdapter<C>(std::move(comparer)))));
  };

  Parsed atom;
  switch (code) {
    case kPlain:
      atom = Parsed::Literal(Comparer(new CLitLiteral<C>(token[0])));
      break;
    case kEscaped:
      atom = Parsed::Literal(Comparer(new CLitLiteral<C>(token[1])));
      break;
    case kDot:
      atom = Parsed::Literal(Comparer(new CLitWildcard<C>()));
      break;
    case kWord:
      atom = Parsed::Literal(Comparer(new CLitWord<C>()));
      break;
    // Line feeds are left out of "\W" and "\D" as well as of "\S". Since "\s" accepts them, "\s"
    // and "\S" are exact opposites, but a line feed is matched by neither "\w" nor "\W".
    case kNotWord:
      atom = Parsed::Literal(neitherReturnNor(Comparer(new CLitWord<C>())));
      break;
    case kSpace:
      atom = Parsed::Literal(Comparer(
          new CLitOrAdapter<C>(Comparer(new CLitSpace<C>()), Comparer(new CLitReturn<C>()))));
      break;
    case kNotSpace:
      atom = Parsed::Literal(neitherReturnNor(Comparer(new CLitSpace<C>())));
      break;
    case kDigit:
      atom = Parsed::Literal(Comparer(new CLitNumber<C>()));
      break;
    case kNotDigit:
      atom = Parsed::Literal(neitherReturnNor(Comparer(new CLitNumber<C>())));
      break;
    case kLineHead:
      atom = Parsed::Anchor(Anchor(new CAnchLineHead<C>()), 1);
      break;
    case kLineTail:
      atom = Parsed::Anchor(Anchor(new CAnchLineTail<C>()), 1);
      break;
    case kWordBoundary:
      atom = Parsed::Anchor(Anchor(new CAnchWordBoundary<C>()), 1);
      break;
    // The adapter around the boundary test adds a call, hence 2 where the plain anchors have 1.
    case kNotWordBoundary:
      atom = Parsed::Anchor(Anchor(new CAnchNotAdapter<C>(Anchor(new CAnchWordBoundary<C>()))), 2);
      break;
    case kClass:
    case kNegatedClass:
      if (int32_t error = ParseCharClass(code == kNegatedClass, atom)) return error;
      break;
    case kGroup:
    case kPlainGroup:
    case kLookAhead:
    case kNegativeLookAhead:
      if (int32_t error = ParseGroup(code, atom)) return error;
      break;
    // Inside a group the token is handed back so that it ends the sequence and the alternation and
    // reaches ParseGroup, which consumes it. With no group open there is nothing to close.
    case kGroupEnd:
      if (m_groupDepth == 0) return kRegExBadSyntax;
      PushBack();
      return kRegExSuccess;
    case kStar:
    case kLazyStar:
    case kPlus:
    case kLazyPlus:
    case kQuestion:
    case kLazyQuestion:
    case kIntervalStart:
    case kIntervalEnd:
    case kLazyIntervalEnd:
    case kClassEnd:
      // A quantifier with nothing to repeat.
      return kRegExBadSyntax;
    default:
      if (code >= kBackRef1 && code <= kBackRef9) {
        atom = Parsed::BackRef(code - 30);
        break;
      }
      // The end, "|" and "(?#" end the sequence.
      PushBack();
      return kRegExSuccess;
  }

  // Reads one quantifier at most. In "a**" the second star is left for the next ParsePiece call,
  // which finds nothing to repeat and fails.
  if (int32_t error = NextToken(code, token, tokenLength)) return error;
  bool greedy = true;
  // The defaults describe "*": from 0 up, with -1 for no upper limit. Each case changes only what
  // differs, so "+?" sets minimum to 1 and greedy to false.
  int32_t minimum = 0;
  int32_t maximum = -1;
  switch (code) {
    case kStar:
      break;
    case kLazyStar:
      greedy = false;
      break;
    case kPlus:
      minimum = 1;
      break;
    case kLazyPlus:
      greedy = false;
      minimum = 1;
      break;
    case kQuestion:
      maximum = 1;
      break;
    case kLazyQuestion:
      greedy = false;
      maximum = 1;
      break;
    // ParseInterval reads up to the closing brace, wraps the atom in its loop and checks the
    // limits itself, so the common path below is skipped.
    case kIntervalStart:
      if (int32_t error = ParseInterval(atom)) return error;
      out = std::move(atom);
      return kRegExSuccess;
    default:
      PushBack();
      out = std::move(atom);
      return kRegExSuccess;
  }
  Parsed loop = Parsed::Loop(std::move(atom), greedy, minimum, maximum);
  if (!loop.Fits()) return kRegExTooComplex;
  out = std::move(loop);
  return kRegExSuccess;
}

// Groups are numbered when their content has been parsed, so in the order in
// which they close: in "((a)b)" the inner group is mark 1.
template <class C>
int32_t TRegExCompiler<C>::ParseGroup(int32_t code, Parsed& out) {
  // Bounds the parser's own recursion, because each open group adds another round of
  // ParseAlternation, ParseSequence and ParsePiece to the stack. The count also lets ParsePiece
  // recognise a ")" that closes nothing.
  if (++m_groupDepth > kRegExMaxGroupDepth) return kRegExTooComplex;
  Parsed sub;
  if (int32_t error = ParseAlternation(sub)) return error;
  Parsed group;
  if (code == kGroup) {
    group = Parsed::Mark(std::move(sub), m_nextMark++);
  } else if (code == kPlainGroup) {
    group = Parsed::Group(std::move(sub));
  } else {
    // The sub-pattern runs inside the anchor's test, so its whole depth counts as test calls. For
    // "(?=a)" the depth 6 gives 8 test calls, inner 9 and height 2, while pre stays 1 and what
    // follows is not charged for the look-ahead.
    const uint32_t subCalls = sub.Depth();
    const uint32_t subHeight = sub.height;
    TMngPointer<IAnchCmp<C>> test(new CAnchAssertion<C>(std::move(sub.node)));
    if (code == kNegativeLookAhead) test = TMngPointer<IAnchCmp<C>>(new CAnchNotAdapter<C>(test));
    group = Parsed::Anchor(std::move(test), 2 + subCalls, subHeight);
  }
  if (!group.Fits()) return kRegExTooComplex;
  const C* token;
  uint32_t tokenLength;
  if (int32_t error = NextToken(code, token, tokenLength)) return error;
  // The content stops at the first token it cannot use; if that is the end of the pattern, the
  // group was never closed.
  if (code != kGroupEnd) return kRegExGroupNotClosed;
  --m_groupDepth;
  out = std::move(group);
  return kRegExSuccess;
}

template <class C>
int32_t TRegExCompiler<C>::ParseInterval(Parsed& atom) {
  m_lexerMode = kIntervalMode;
  int32_t code;
  const C* token;
  uint32_t tokenLength;
  if (int32_t error = NextToken(code, token, tokenLength)) return error;
  if (code != kNumber) return kRegExIntervalWithoutNumber;
  const int32_t minimum = DecimalValue(token, tokenLength);
  // "{3}" repeats exactly 3 times, "{3,}" sets maximum to -1 for no limit, and "{2,5}" sets both
  // bounds.
  int32_t maximum = minimum;
  if (int32_t error = NextToken(code, token, tokenLength)) return error;
  if (code == kComma) {
    if (int32_t error = NextToken(code, token, tokenLength)) return error;
    maximum = -1;
    if (code == kNumber) {
      maximum = DecimalValue(token, tokenLength);
      if (int32_t error = NextToken(code, token, tokenLength)) return error;
    }
  }
  // Tested before the closing brace, so "{5,2" reports the bounds and not the missing brace. The
  // -1 is exempt, as it would otherwise lie below any minimum.
  if (maximum != -1 && maximum < minimum) return kRegExIntervalMaximumBelowMinimum;
  if (code != kIntervalEnd && code != kLazyIntervalEnd) return kRegExIntervalNotClosed;
  // Set back before the next token is read, or the rest of the pattern would be split by the
  // interval keywords.
  m_lexerMode = kMainMode;
  Parsed loop = Parsed::Loop(std::move(atom), code == kIntervalEnd, minimum, maximum);
  if (!loop.Fits()) return kRegExTooComplex;
  atom = std::move(loop);
  return kRegExSuccess;
}

template <class C>
int32_t TRegExCompiler<C>::ParseCharClass(bool negated, Parsed& out) {
  m_lexerMode = kClassMode;
  int32_t code;
  const C* token;
  uint32_t tokenLength;
  if (int32_t error = NextToken(code, token, tokenLength)) return error;
  std::vector<typename CLitCharClass<C>::Range> ranges;
  while (code != kClassEnd) {
    // The end of the pattern inside a class is code 0 and fails here too.
    if (code != kPlain && code != kEscaped) return kRegExBadClassMember;
    // The last unit of the token is the member in both cases: a plain token has just one, and in
    // the escaped "\]" it is the one after the backslash.
    const C low = token[tokenLength - 1];
    C high = low;
    if (int32_t error = NextToken(code, token, tokenLength)) return error;
    // A dash must stand between two members: "[a-c]" gives one range, but "[a-]" and "[-a]" fail
    // and need "\-" for a literal dash. A member without a dash becomes a range of one unit.
    if (code == kDash) {
      if (int32_t error = NextToken(code, token, tokenLength)) return error;
      if (code != kPlain && code != kEscaped) return kRegExBadClassMember;
      high = token[tokenLength - 1];
      if (int32_t error = NextToken(code, token, tokenLength)) return error;
    }
    ranges.emplace_back(low, high);
  }
  m_lexerMode = kMainMode;
  TMngPointer<ILitCmp<C>> comparer(new CLitCharClass<C>(std::move(ranges)));
  // Negation is a plain inversion of the class, without the line feed exception of "\W", so "[^a]"
  // also matches a line feed.
  if (negated) comparer = TMngPointer<ILitCmp<C>>(new CLitNotAdapter<C>(comparer));
  out = Parsed::Literal(std::move(comparer));
  return kRegExSuccess;
}

// The member definitions are in this source, so each unit type in use has to be instantiated here.
template class TRegExCompiler<char>;
template class TRegExCompiler<char16_t>;

}  // namespace sgutil
