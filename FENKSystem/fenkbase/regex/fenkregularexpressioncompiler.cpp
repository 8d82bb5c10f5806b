/*
 * Turns a pattern of FENK codes into a tree of match nodes by recursive descent: an alternation is
 * made of sequences, a sequence of atoms with an optional quantifier, and a group's content is an
 * alternation again. The parse methods share one read position and take tokens from it, cut by the
 * trie of the current mode, so the mode has to be right before the next token is read. Parsed
 * parts travel upward with the stack depth and tree height their match needs, and a part over the
 * limits stops the compilation. Errors leave the recursion as exceptions and become an error code
 * in Compile.
 */
#include "fenkbase/regex/fenkregularexpressioncompiler.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "fenkbase/regex/fenkregularexpressionliterals.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

namespace {

// Raised inside the compiler for a pattern that does not compile, and
// caught by Compile; neither leaves it.
struct CSyntaxErrorException {};
// Raised when the groups nest deeper than kFENKRegExMaxGroupDepth, or when the tree would exceed
// kFENKRegExMaxMatchDepth or kFENKRegExMaxTreeHeight.
struct CTooComplexException {};

// The values index the array in TokensOf, so both must keep the same order, with kModeCount last.
enum Mode { kExpressionMode, kCountMode, kClassMode, kModeCount };

// kNone is the trie's answer when no key fits, and kEnd is the kind of a default Token. A back
// reference has the kind kBackReference plus its group number, for which there is no enumerator,
// so kBackReference must stay the last entry.
enum TokenKind {
  kNone = -1,
  kEnd = 0,
  kLiteral,
  kEscape,
  kAlternation,
  kStar,
  kLazyStar,
  kPlus,
  kLazyPlus,
  kOptional,
  kLazyOptional,
  kCountOpen,
  kGroupOpen,
  kPlainGroupOpen,
  kLookAheadOpen,
  kNegativeLookAheadOpen,
  kNoConstruct,
  kGroupClose,
  kClassOpen,
  kNegatedClassOpen,
  kAny,
  kWord,
  kNotWord,
  kSpace,
  kNotSpace,
  kDigit,
  kNotDigit,
  kTab,
  kLineHead,
  kLineTail,
  kWordBoundary,
  kNotWordBoundary,
  kSeparator,
  kCountClose,
  kLazyCountClose,
  kNumber,
  kClassClose,
  kRange,
  kEscapedRange,
  kEscapedClassClose,
  // Back references 1 to 9 follow this one.
  kBackReference,
};

constexpr char16_t kEscapeCode = 0x0218;
constexpr char16_t kRangeCode = 0x084E;
constexpr char16_t kClassCloseCode = 0x087F;
constexpr char16_t kFirstBackReferenceDigit = 0x0834;  // Latin 1
// The first codes of the two-code class members.
constexpr char16_t kFirstStylePrefix = 0xFC40;
constexpr char16_t kLastStylePrefix = 0xFC4F;
constexpr char16_t kFirstMarkerPrefix = 0xFBD2;
constexpr char16_t kLastMarkerPrefix = 0xFBDA;

// The marks have two uses in ExpressionTokens: directly after a class opening they negate the
// class, and standing alone they are the line head.
const std::u16string_view kNegationMarks[] = {u"\x0868\x0214", u"\x0868\x0219", u"\x0897",
                                              u"\x0848"};

// Both ranges include their ends: 0xFC4F is a prefix, 0xFC50 is not.
bool IsMemberPrefix(char16_t code) {
  return (code >= kFirstStylePrefix && code <= kLastStylePrefix) ||
         (code >= kFirstMarkerPrefix && code <= kLastMarkerPrefix);
}

// The tokens of one mode, as a trie keyed by FENK codes: a node per code,
// holding the token of the key that ends there.
class CTokenTrie {
 public:
  // The root, node 0, exists from the start. No node has it as a child, which lets Child return 0
  // for "no such child".
  CTokenTrie() : m_nodes(1) {}

  void Add(std::u16string_view key, int token) {
    uint32_t node = 0;
    for (const char16_t code : key) {
      uint32_t child = Child(node, code);
      if (child == 0) {
        child = static_cast<uint32_t>(m_nodes.size());
        // Children are linked by index, not by pointer, because appending the new node may move
        // all the others. The index taken from size() holds only because the node is appended
        // right after.
        m_nodes[node].children.emplace_back(code, child);
        m_nodes.emplace_back();
      }
      node = child;
    }
    // A key added twice keeps the later token.
    m_nodes[node].token = token;
  }
  // The token of the longest key that the codes begin with, with its
  // length; kNone when no key matches.
  int Lookup(const char16_t* codes, uint32_t count, uint32_t& length) const {
    // Remembers the last key end passed while walking on, so a longer path that breaks off falls
    // back to it. For 084B 0847 followed by a code that continues no key, the result is kGroupOpen
    // with length 1, and 0847 is left for the next token.
    int token = kNone;
    length = 0;
    uint32_t node = 0;
    for (uint32_t i = 0; i < count; ++i) {
      node = Child(node, codes[i]);
      if (node == 0) break;
      if (m_nodes[node].token != kNone) {
        token = m_nodes[node].token;
        length = i + 1;
      }
    }
    return token;
  }

 private:
  struct Node {
    std::vector<std::pair<char16_t, uint32_t>> children;
    int token = kNone;
  };
  uint32_t Child(uint32_t node, char16_t code) const {
    for (const auto& [key, child] : m_nodes[node].children) {
      if (key == code) return child;
    }
    return 0;
  }

  std::vector<Node> m_nodes;
};

// The escapes of the character classes, shared by expressions and classes.
void AddClassEscapes(CTokenTrie& trie) {
  trie.Add(u"\x0218\x0830", kWord);
  trie.Add(u"\x0218\x0816", kNotWord);
  trie.Add(u"\x0218\x082C", kSpace);
  trie.Add(u"\x0218\x0812", kNotSpace);
  trie.Add(u"\x0218\x081D", kDigit);
  trie.Add(u"\xFB76", kDigit);
  trie.Add(u"\x0218\x0803", kNotDigit);
  trie.Add(u"\xFB98", kNotDigit);
  trie.Add(u"\xFBB6", kTab);
}

CTokenTrie ExpressionTokens() {
  CTokenTrie trie;
  trie.Add(u"\x0217", kAlternation);
  trie.Add(u"\x084A", kStar);
  trie.Add(u"\x084A\x0847", kLazyStar);
  trie.Add(u"\x0181", kPlus);
  trie.Add(u"\x0181\x0847", kLazyPlus);
  trie.Add(u"\x0847", kOptional);
  trie.Add(u"\x0847\x0847", kLazyOptional);
  trie.Add(u"\x021A", kCountOpen);
  // As the longest key wins, two 084B codes in a row at the read position are a count's opening
  // and not two group openings.
  trie.Add(u"\x084B\x084B", kCountOpen);
  trie.Add(u"\x084B", kGroupOpen);
  trie.Add(u"\x084B\x0847\x0841", kPlainGroupOpen);
  trie.Add(u"\x084B\x0847\x0185", kLookAheadOpen);
  trie.Add(u"\x084B\x0847\x0848", kNegativeLookAheadOpen);
  trie.Add(u"\x084B\x0847\x0180", kNoConstruct);
  trie.Add(u"\x084C", kGroupClose);
  // A count's or a class's closing with nothing open is a syntax error.
  trie.Add(u"\x021B", kCountClose);
  trie.Add(u"\x087F", kClassClose);
  trie.Add(u"\x087E", kClassOpen);
  for (const std::u16string_view mark : kNegationMarks) {
    trie.Add(std::u16string(u"\x087E") + std::u16string(mark), kNegatedClassOpen);
    trie.Add(mark, kLineHead);
  }
  trie.Add(u"\x0843", kAny);
  trie.Add(u"\xFB71", kAny);
  AddClassEscapes(trie);
  for (int digit = 0; digit < 9; ++digit) {
    const char16_t key[] = {kEscapeCode, static_cast<char16_t>(kFirstBackReferenceDigit + digit)};
    // Relies on the digits 1 to 9 having consecutive codes: digit 0 of the loop gives 0x0834 and
    // kBackReference + 1, digit 8 gives 0x083C and kBackReference + 9. ParseAtom subtracts
    // kBackReference again to get the group.
    trie.Add(std::u16string_view(key, 2), kBackReference + 1 + digit);
  }
  trie.Add(u"\x083E", kLineTail);
  trie.Add(u"\x0218\x081B", kWordBoundary);
  trie.Add(u"\x0218\x0801", kNotWordBoundary);
  // Found only when the code after it completes none of the longer escape keys; ParseAtom then
  // takes the next character literally.
  trie.Add(u"\x0218", kEscape);
  return trie;
}

CTokenTrie CountTokens() {
  CTokenTrie trie;
  trie.Add(u"\x0844", kSeparator);
  trie.Add(u"\x021B", kCountClose);
  trie.Add(u"\x084C\x084C", kCountClose);
  // The lazy mark is part of the closing token, so ParseCount learns both from one read and no
  // quantifier code is left over for the expression mode.
  trie.Add(u"\x021B\x0847", kLazyCountClose);
  trie.Add(u"\x084C\x084C\x0847", kLazyCountClose);
  return trie;
}

// Quantifier, group and anchor codes have no key here, so inside a class they come back as
// literals.
CTokenTrie ClassTokens() {
  CTokenTrie trie;
  trie.Add(u"\x087F", kClassClose);
  trie.Add(u"\x084E", kRange);
  AddClassEscapes(trie);
  trie.Add(u"\x0218\x084E", kEscapedRange);
  trie.Add(u"\x0218\x087F", kEscapedClassClose);
  return trie;
}

// Built once, on first use, and shared by every compiler.
const CTokenTrie& TokensOf(int mode) {
  // A local static is initialized once even when several threads arrive together, and the tries
  // are only read after that. The order of the entries follows Mode.
  static const CTokenTrie tries[kModeCount] = {ExpressionTokens(), CountTokens(), ClassTokens()};
  return tries[mode];
}

// Stack depth, in calls, of a character test below its literal node (the
// not and or adapters of \W, \S and \D, the traits and the character
// information they ask), and of the search, the root group and the
// accepting continuation.
constexpr uint32_t kTestCalls = 6;
constexpr uint32_t kSearchCalls = 6;

using Lit = sgutil::TMngPointer<CFENKRegularExpressionLit::ILitCmp>;

template <class Test>
LitTestPointer MakeTest() {
  return LitTestPointer(new Test());
}

LitTestPointer Negated(LitTestPointer test) { return LitTestPointer(new CLitNotAdapter(test)); }

LitTestPointer Either(LitTestPointer first, LitTestPointer second) {
  return LitTestPointer(new CLitOrAdapter(std::move(first), std::move(second)));
}

// The test of a class escape or of the codes standing for one; null for
// another token. The negated classes never match a line end.
LitTestPointer ClassEscapeTest(int token) {
  switch (token) {
    case kWord:
      return MakeTest<CLitWord>();
    case kNotWord:
      return Negated(Either(MakeTest<CLitWord>(), MakeTest<CLitReturn>()));
    // The line end counts as space, which makes kNotSpace the exact opposite of this test. For
    // words and digits the line end is joined in on the negated side only.
    case kSpace:
      return Either(MakeTest<CLitSpace>(), MakeTest<CLitReturn>());
    case kNotSpace:
      return Negated(Either(MakeTest<CLitSpace>(), MakeTest<CLitReturn>()));
    case kDigit:
      return MakeTest<CLitNumber>();
    case kNotDigit:
      return Negated(Either(MakeTest<CLitNumber>(), MakeTest<CLitReturn>()));
    default:
      return LitTestPointer();
  }
}

}  // namespace

// The position is an index into the pattern and the length is in codes. The default values, kEnd
// with length 0, are what ReadToken returns at the end of the pattern.
struct CFENKRegularExpressionCompiler::Token {
  int kind = kEnd;
  uint32_t begin = 0;
  uint32_t length = 0;
};

// A parsed part: its node; the matcher's stack depth, in calls, when the
// part hands over to what follows (pre) and at most within the part itself
// (inner); and the height of its tree.
struct CFENKRegularExpressionCompiler::Parsed {
  CFENKRegularExpression::Pointer node;
  uint32_t pre = 0;
  uint32_t inner = 0;
  uint32_t height = 0;

  // Calling the continuation takes one call more than the hand-over depth, hence pre + 1. A
  // literal has pre 1 and inner 1 + 6 = 7, so its depth is 7.
  uint32_t Depth() const { return std::max(inner, pre + 1); }
  // The calls above the tree are added here, not in the parts: a lone literal is checked as 7 + 6
  // = 13 calls.
  bool Fits() const {
    return Depth() + kSearchCalls <= kFENKRegExMaxMatchDepth && height <= kFENKRegExMaxTreeHeight;
  }

  static Parsed Literal(LitTestPointer test) {
    return {CFENKRegularExpression::Pointer(new CFENKRegularExpressionLit(Lit(std::move(test)))), 1,
            1 + kTestCalls, 1};
  }
  // A position test that nests testCalls calls, over a tree of testHeight.
  static Parsed Anchor(AnchTestPointer test, uint32_t testCalls, uint32_t testHeight = 0) {
    return {CFENKRegularExpression::Pointer(new CFENKRegularExpressionAnch(std::move(test))), 1,
            1 + testCalls, 1 + testHeight};
  }
  // One call deeper than a literal, because the comparison loop stands between the node and the
  // literal test.
  static Parsed BackReference(int32_t group) {
    return {CFENKRegularExpression::Pointer(new CFENKRegularExpressionBackRef(group)), 1,
            2 + kTestCalls, 1};
  }
  // Costs two calls before what follows, where a plain group costs one: the mark has to record its
  // span between its content and the continuation.
  static Parsed Mark(Parsed content, int32_t group) {
    return {CFENKRegularExpression::Pointer(
                new CFENKRegularExpressionMark(std::move(content.node), group)),
            content.pre + 2, content.inner + 1, content.height + 1};
  }
  static Parsed Group(Parsed content) {
    return {CFENKRegularExpression::Pointer(new CFENKRegularExpressionGrp(std::move(content.node))),
            content.pre + 1, content.inner + 1, content.height + 1};
  }
  // The hand-over depth is 1 whatever the body is, since the passes run in a loop and do not stay
  // on the stack. The inner depth uses body.Depth(), not body.inner, because a pass also ends in a
  // continuation call; a repeated literal gets 1 + 7 = 8.
  static Parsed Loop(Parsed body, bool greedy, int32_t minimum, int32_t maximum) {
    const uint32_t inner = 1 + body.Depth();
    const uint32_t height = body.height + 1;
    return {CFENKRegularExpression::Pointer(
                new CFENKRegularExpressionLoop(std::move(body.node), greedy, minimum, maximum)),
            1, inner, height};
  }
  // The second part runs on top of the first one's hand-over, with two calls between them: the
  // sequence node and the continuation that starts the second part. Two literals give pre 1 + 2 +
  // 1 = 4, inner max(7 + 1, 1 + 2 + 7) = 10 and height 2.
  static Parsed Cat(Parsed first, Parsed second) {
    const uint32_t pre = first.pre + 2 + second.pre;
    const uint32_t inner = std::max(first.inner + 1, first.pre + 2 + second.inner);
    const uint32_t height = 1 + std::max(first.height, second.height);
    return {CFENKRegularExpression::Pointer(
                new CFENKRegularExpressionCat(std::move(first.node), std::move(second.node))),
            pre, inner, height};
  }
  // The alternatives are tried one after the other and never lie on the stack together, so the
  // deeper one counts, not the sum.
  static Parsed Sel(Parsed first, Parsed second) {
    const uint32_t pre = 1 + std::max(first.pre, second.pre);
    const uint32_t inner = 1 + std::max(first.inner, second.inner);
    const uint32_t height = 1 + std::max(first.height, second.height);
    return {CFENKRegularExpression::Pointer(
                new CFENKRegularExpressionSel(std::move(first.node), std::move(second.node))),
            pre, inner, height};
  }
};

CFENKRegularExpressionCompiler::CFENKRegularExpressionCompiler() = default;
CFENKRegularExpressionCompiler::~CFENKRegularExpressionCompiler() = default;

CFENKRegularExpression::Pointer CFENKRegularExpressionCompiler::Compile(const char16_t* pattern,
                                                                        uint32_t length,
                                                                        bool wholeWord) {
  // Everything is reset here because an exception can leave the mode, the group depth and the
  // position half way; the same compiler can then take another pattern. A null pattern is read as
  // an empty one.
  m_pattern = pattern;
  m_length = pattern != nullptr ? length : 0;
  m_position = 0;
  m_tokenLength = 0;
  m_mode = kExpressionMode;
  m_nextGroup = 1;
  m_groupDepth = 0;
  m_error = kFENKRegExSuccess;
  try {
    Parsed tree = ParseAlternation();
    // An empty pattern returns null with the error still kFENKRegExSuccess, so a null result alone
    // does not mean failure.
    if (tree.node == nullptr) return {};
    if (wholeWord) {
      const auto boundary = [] {
        return Parsed::Anchor(AnchTestPointer(new CAnchWordBoundary()), 1 + kTestCalls);
      };
      // The boundaries lie inside group 0 but consume nothing, so the span of group 0 is still
      // that of the pattern itself.
      tree = Parsed::Cat(boundary(), Parsed::Cat(Parsed::Group(std::move(tree)), boundary()));
    }
    tree = Parsed::Mark(std::move(tree), 0);
    // ParseAlternation has checked the tree already, but the root mark and the word boundaries
    // have added calls and height since.
    if (!tree.Fits()) TooComplex();
    return std::move(tree.node);
  } catch (const CSyntaxErrorException&) {
    m_error = kFENKRegExSyntaxError;
  } catch (const CTooComplexException&) {
    m_error = kFENKRegExTooComplex;
  }
  return {};
}

void CFENKRegularExpressionCompiler::SyntaxError() { throw CSyntaxErrorException(); }
void CFENKRegularExpressionCompiler::TooComplex() { throw CTooComplexException(); }

// The number of codes of the character at the read position; a pattern
// whose last codes end no character does not compile.
uint32_t CFENKRegularExpressionCompiler::ReadCharacter() {
  const uint32_t length = CFENKSystemObjectsProvider::GetScriptsInfo()->GetFirstCharacterLength(
      m_pattern + m_position, m_length - m_position);
  // The read position is not moved here; the callers add the length themselves.
  if (length == 0) SyntaxError();
  return length;
}

// Cuts the longest key of the current mode at the read position; where none fits, a whole
// character becomes a literal or, in count mode, the start of a number. The length is kept in
// m_tokenLength so that PushBack can undo this one read.
CFENKRegularExpressionCompiler::Token CFENKRegularExpressionCompiler::ReadToken() {
  Token token;
  token.begin = m_position;
  m_tokenLength = 0;
  if (m_position == m_length) return token;
  const char16_t* here = m_pattern + m_position;
  const uint32_t available = m_length - m_position;
  // Holds in every mode, and it guarantees ParseAtom at least one code to read after a kEscape
  // token.
  if (here[0] == kEscapeCode && available == 1) SyntaxError();
  uint32_t length = 0;
  token.kind = TokensOf(m_mode).Lookup(here, available, length);
  if (token.kind == kNone) {
    IScriptsInfo* scripts = CFENKSystemObjectsProvider::GetScriptsInfo();
    length = ReadCharacter();
    if (m_mode == kCountMode) {
      // A run of digit characters is one number.
      if (!scripts->IsDigitCode(here[length - 1])) SyntaxError();
      while (length < available) {
        const uint32_t next = scripts->GetFirstCharacterLength(here + length, available - length);
        // The first character that is no digit, or is incomplete, stays unread for the next token.
        if (next == 0 || !scripts->IsDigitCode(here[length + next - 1])) break;
        length += next;
      }
      token.kind = kNumber;
    } else {
      token.kind = kLiteral;
    }
  }
  token.length = length;
  m_position += length;
  m_tokenLength = length;
  return token;
}

// Undoes the last read only: the length is cleared, so a second call does nothing, and at the end
// of the pattern it is 0 already. The codes are cut again by the mode set at the next read.
void CFENKRegularExpressionCompiler::PushBack() {
  m_position -= m_tokenLength;
  m_tokenLength = 0;
}

// Alternatives are collected in a loop and nested to the right, as the
// grammar's right recursion would: a|b|c is Sel(a, Sel(b, c)). The bounds
// are checked while collecting, so that an overlong pattern stops early.
CFENKRegularExpressionCompiler::Parsed CFENKRegularExpressionCompiler::ParseAlternation() {
  std::vector<Parsed> alternatives;
  uint32_t deepest = 0;
  uint32_t highest = 0;
  for (;;) {
    Parsed sequence = ParseSequence();
    if (sequence.node == nullptr) {
      // Nothing before the first alternation code: nothing at all; nothing
      // after one: a syntax error.
      if (alternatives.empty()) return {};
      SyntaxError();
    }
    deepest = std::max(deepest, sequence.Depth());
    highest = std::max(highest, sequence.height);
    // The sequence is not in the list yet, so the size is the number of alternation nodes that
    // would lie above it if it were the last: the third alternative counts 2 more calls and 2 more
    // levels.
    if (deepest + alternatives.size() + kSearchCalls > kFENKRegExMaxMatchDepth ||
        highest + alternatives.size() > kFENKRegExMaxTreeHeight) {
      TooComplex();
    }
    alternatives.push_back(std::move(sequence));
    if (ReadToken().kind != kAlternation) {
      PushBack();
      break;
    }
  }
  Parsed result = std::move(alternatives.back());
  alternatives.pop_back();
  while (!alternatives.empty()) {
    result = Parsed::Sel(std::move(alternatives.back()), std::move(result));
    alternatives.pop_back();
  }
  if (!result.Fits()) TooComplex();
  return result;
}

// Atoms are collected in a loop and nested to the right: abc is
// Cat(a, Cat(b, c)).
CFENKRegularExpressionCompiler::Parsed CFENKRegularExpressionCompiler::ParseSequence() {
  std::vector<Parsed> atoms;
  // The sum of the hand-over costs of the atoms so far. Looping here, instead of recursing per
  // atom, keeps the parser's own stack independent of the length of the sequence.
  uint32_t handOver = 0;
  uint32_t deepest = 0;
  uint32_t highest = 0;
  for (;;) {
    Parsed atom = ParseAtom();
    if (atom.node == nullptr) break;
    handOver += atom.pre + 2;
    deepest = std::max(deepest, atom.inner);
    highest = std::max(highest, atom.height);
    // This running bound is never below the depth of the finished tree, since it also counts the
    // last atom's hand-over. Two literals give 3 + 3 + 7 = 13 here, against 10 in the nested
    // parts.
    if (handOver + deepest + kSearchCalls > kFENKRegExMaxMatchDepth ||
        highest + atoms.size() > kFENKRegExMaxTreeHeight) {
      TooComplex();
    }
    atoms.push_back(std::move(atom));
  }
  if (atoms.empty()) return {};
  Parsed result = std::move(atoms.back());
  atoms.pop_back();
  while (!atoms.empty()) {
    result = Parsed::Cat(std::move(atoms.back()), std::move(result));
    atoms.pop_back();
  }
  if (!result.Fits()) TooComplex();
  return result;
}

// Returns a part without a node, with the token pushed back, where the sequence ends. Any other
// atom goes on to ParseQuantifier, so anchors and look-aheads can be repeated as well.
CFENKRegularExpressionCompiler::Parsed CFENKRegularExpressionCompiler::ParseAtom() {
  const Token token = ReadToken();
  Parsed atom;
  switch (token.kind) {
    case kLiteral:
      atom = Parsed::Literal(
          LitTestPointer(new CLitLiteral(CFENKString(m_pattern + token.begin, token.length))));
      break;
    case kEscape: {
      const uint32_t begin = m_position;
      const uint32_t length = ReadCharacter();
      m_position += length;
      // The position is now past the escaped character, and stepping back by the length of the
      // escape token would land in the wrong place.
      m_tokenLength = 0;
      atom =
          Parsed::Literal(LitTestPointer(new CLitLiteral(CFENKString(m_pattern + begin, length))));
      break;
    }
    case kAny:
      atom = Parsed::Literal(MakeTest<CLitWildcard>());
      break;
    case kWord:
    case kNotWord:
    case kSpace:
    case kNotSpace:
    case kDigit:
    case kNotDigit:
      atom = Parsed::Literal(ClassEscapeTest(token.kind));
      break;
    case kTab:
      atom = Parsed::Literal(MakeTest<CLitTab>());
      break;
    case kGroupOpen:
    case kPlainGroupOpen:
    case kLookAheadOpen:
    case kNegativeLookAheadOpen:
      atom = ParseGroup(token.kind);
      break;
    case kClassOpen:
    case kNegatedClassOpen:
      atom = ParseClass(token.kind == kNegatedClassOpen);
      break;
    case kLineHead:
      atom = Parsed::Anchor(AnchTestPointer(new CAnchLineHead()), 1 + kTestCalls);
      break;
    case kLineTail:
      atom = Parsed::Anchor(AnchTestPointer(new CAnchLineTail()), 1 + kTestCalls);
      break;
    case kWordBoundary:
      atom = Parsed::Anchor(AnchTestPointer(new CAnchWordBoundary()), 1 + kTestCalls);
      break;
    case kNotWordBoundary:
      atom = Parsed::Anchor(
          AnchTestPointer(new CAnchNotAdapter(AnchTestPointer(new CAnchWordBoundary()))),
          2 + kTestCalls);
      break;
    // These need an atom before them. A second quantifier ends up here too, because
    // ParseQuantifier takes only one per atom: after 084A, another 084A is a syntax error.
    case kStar:
    case kLazyStar:
    case kPlus:
    case kLazyPlus:
    case kOptional:
    case kLazyOptional:
    case kCountOpen:
    case kCountClose:
    case kClassClose:
      SyntaxError();
    default:
      if (token.kind > kBackReference) {
        // The number is not compared with the groups of the pattern; a reference to a group that
        // recorded nothing compiles and fails when it is matched.
        atom = Parsed::BackReference(token.kind - kBackReference);
        break;
      }
      // The end, a group's closing, the alternation code, or the sequence
      // that starts no construct: the sequence ends before it.
      PushBack();
      return {};
  }
  return ParseQuantifier(std::move(atom));
}

CFENKRegularExpressionCompiler::Parsed CFENKRegularExpressionCompiler::ParseQuantifier(
    Parsed atom) {
  const Token token = ReadToken();
  Parsed result;
  switch (token.kind) {
    case kStar:
    case kLazyStar:
      result = Parsed::Loop(std::move(atom), token.kind == kStar, 0, -1);
      break;
    case kPlus:
    case kLazyPlus:
      result = Parsed::Loop(std::move(atom), token.kind == kPlus, 1, -1);
      break;
    case kOptional:
    case kLazyOptional:
      result = Parsed::Loop(std::move(atom), token.kind == kOptional, 0, 1);
      break;
    case kCountOpen:
      result = ParseCount(std::move(atom));
      break;
    // No quantifier follows: the token belongs to the next atom or to a caller, and the atom is
    // returned unchanged.
    default:
      PushBack();
      return atom;
  }
  if (!result.Fits()) TooComplex();
  return result;
}

CFENKRegularExpressionCompiler::Parsed CFENKRegularExpressionCompiler::ParseCount(Parsed atom) {
  // Has to be set before the first number is read, as the expression mode would cut its digits
  // into literals. The opening token has already been consumed.
  m_mode = kCountMode;
  const auto value = [this](const Token& token) {
    return FENKStringToLong(std::u16string_view(m_pattern + token.begin, token.length));
  };
  Token token = ReadToken();
  if (token.kind != kNumber) SyntaxError();
  const int32_t minimum = value(token);
  // Stays equal to the minimum when no separator follows. A count of 2 gives 2 and 2, 2 with a
  // separator gives 2 and -1, and 2, separator, 5 gives 2 and 5.
  int32_t maximum = minimum;
  token = ReadToken();
  if (token.kind == kSeparator) {
    token = ReadToken();
    if (token.kind == kNumber) {
      maximum = value(token);
      if (maximum < minimum) SyntaxError();
    } else {
      maximum = -1;
      // What follows the separator must then be the closing, which is read again below.
      PushBack();
    }
  } else {
    PushBack();
  }
  token = ReadToken();
  if (token.kind != kCountClose && token.kind != kLazyCountClose) SyntaxError();
  // The closing has been read, so the tokens after the count belong to the expression again.
  m_mode = kExpressionMode;
  return Parsed::Loop(std::move(atom), token.kind == kCountClose, minimum, maximum);
}

CFENKRegularExpressionCompiler::Parsed CFENKRegularExpressionCompiler::ParseGroup(int token) {
  // Groups are the only way the parser recurses, so this bound also limits its own stack. The
  // count is taken back only on success; after an error Compile resets it.
  if (++m_groupDepth > kFENKRegExMaxGroupDepth) TooComplex();
  Parsed content = ParseAlternation();
  // The number is taken after the content is parsed, so groups are numbered in the order they
  // close: in (a(b)c) the inner group is 1 and the outer one 2. Other groups use up no number.
  const int32_t group = token == kGroupOpen ? m_nextGroup++ : 0;
  if (ReadToken().kind != kGroupClose) SyntaxError();
  --m_groupDepth;
  switch (token) {
    case kGroupOpen:
      return Parsed::Mark(std::move(content), group);
    case kPlainGroupOpen:
      return Parsed::Group(std::move(content));
    default: {
      // Has to be worked out before the node is moved into the assertion, because the null test
      // needs it still in place. An empty look-ahead has no node and counts as one call.
      const uint32_t contentCalls = content.node != nullptr ? content.Depth() : 1;
      const uint32_t contentHeight = content.height;
      AnchTestPointer test(new CAnchAssertion(std::move(content.node)));
      if (token == kNegativeLookAheadOpen) test = AnchTestPointer(new CAnchNotAdapter(test));
      // The height of the content is passed on, so that a tree hidden inside a look-ahead still
      // counts towards the height limit.
      return Parsed::Anchor(std::move(test), 3 + contentCalls, contentHeight);
    }
  }
}

CFENKRegularExpressionCompiler::Parsed CFENKRegularExpressionCompiler::ParseClass(bool negated) {
  // The first member must already be cut by the class keys, or a star code, for example, would not
  // come back as a literal.
  m_mode = kClassMode;
  std::vector<LitTestPointer> members;
  char16_t classPrefix = 0;
  // The codes of a member character: one code, or a prefix and one code.
  const auto memberCodes = [this](const Token& token) {
    std::u16string_view codes;
    if (token.kind == kEscapedRange) {
      // The view points at a constant of static storage, not at a local, so it stays valid after
      // the lambda returns. The other views point into the pattern.
      codes = std::u16string_view(&kRangeCode, 1);
    } else if (token.kind == kEscapedClassClose) {
      codes = std::u16string_view(&kClassCloseCode, 1);
    } else if (token.kind == kLiteral) {
      codes = std::u16string_view(m_pattern + token.begin, token.length);
    } else {
      // The end of the pattern arrives here as well, which is what stops the loop for a class that
      // is never closed. A range code with no member before it must be escaped.
      SyntaxError();
    }
    // Literals of two codes are accepted only with a known prefix, and longer ones not at all.
    if (codes.size() != 1 && (codes.size() != 2 || !IsMemberPrefix(codes[0]))) SyntaxError();
    return codes;
  };
  for (;;) {
    const Token token = ReadToken();
    if (token.kind == kClassClose) break;
    if (LitTestPointer test = ClassEscapeTest(token.kind); test != nullptr) {
      members.push_back(std::move(test));
      continue;
    }
    const std::u16string_view low = memberCodes(token);
    const char16_t prefix = low.size() == 2 ? low[0] : char16_t{0};
    // With several prefixed members the last prefix is kept; 0 means that none had one.
    if (prefix != 0) classPrefix = prefix;
    std::u16string_view high = low;
    if (ReadToken().kind == kRange) {
      high = memberCodes(ReadToken());
      // Both ends need the same form: a range from a prefixed member to a plain one, or to one
      // with another prefix, is a syntax error.
      if (high.size() != low.size() || (prefix != 0 && high[0] != prefix)) SyntaxError();
    } else {
      // No range follows, so the member stands for itself, with low and high equal, and the token
      // is read again as the next member.
      PushBack();
    }
    members.push_back(LitTestPointer(new CLitRangeCharClass(low.back(), high.back(), prefix)));
  }
  // Set back before returning, because ParseQuantifier reads the next token and would otherwise
  // get a quantifier code as a class literal.
  m_mode = kExpressionMode;
  LitTestPointer test(new CLitCharClass(std::move(members), classPrefix));
  // Only inverts the class: unlike the negated escapes, no line end test is joined in here.
  if (negated) test = Negated(std::move(test));
  return Parsed::Literal(std::move(test));
}

}  // namespace fenk
