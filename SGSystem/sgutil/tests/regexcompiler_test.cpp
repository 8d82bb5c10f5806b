/*
 * Checks the trees that TRegExCompiler builds by writing them out as text and comparing that text
 * with a table of patterns. The Dump overloads for comparers, anchors and nodes call one another
 * to walk a tree, and CompileToText turns a compile into either that text or an error number. Each
 * table row runs through both the char and the char16_t instance against one expected string.
 * Separate tests cover patterns that are too long or too deep, and a compiler and root pointer
 * used for several patterns in a row.
 */
#include "sgutil/regex/regexcompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "regextestsupport.h"

namespace sgutil {
namespace {

// A canonical text of a comparer, anchor or tree, so that a table row can
// state the whole shape the compiler built.
template <class C>
std::string Unit(C unit) {
  // The unit is made unsigned before it is widened, so that a negative char does not sign-extend:
  // the byte 0xFF becomes "#255", not "#4294967295". A space is below 0x21 and is written "#32",
  // which leaves the plain space free as a separator between class ranges.
  const auto value = static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(unit));
  return value >= 0x21 && value < 0x7F ? std::string(1, static_cast<char>(value))
                                       : "#" + std::to_string(value);
}

template <class C>
std::string Dump(const ILitCmp<C>* comparer) {
  if (auto* literal = dynamic_cast<const CLitLiteral<C>*>(comparer))
    return Unit(literal->GetUnit());
  if (dynamic_cast<const CLitWildcard<C>*>(comparer)) return "any";
  if (dynamic_cast<const CLitWord<C>*>(comparer)) return "word";
  if (dynamic_cast<const CLitNumber<C>*>(comparer)) return "digit";
  if (dynamic_cast<const CLitSpace<C>*>(comparer)) return "space";
  if (dynamic_cast<const CLitReturn<C>*>(comparer)) return "lf";
  if (dynamic_cast<const CLitNull<C>*>(comparer)) return "empty";
  if (auto* charClass = dynamic_cast<const CLitCharClass<C>*>(comparer)) {
    // Ranges keep their stored order, and a range of one unit is written as that unit alone. So
    // "[a\\-z]" gives three entries, "[a - z]", while an "a-z" range gives one.
    std::string text = "[";
    for (const auto& range : charClass->GetRanges()) {
      text += Unit(range.first) + (range.first == range.second ? "" : "-" + Unit(range.second));
      text += " ";
    }
    // Only a separator can be a plain space here, as Unit never returns one. With no ranges the
    // text is still "[", so nothing is removed and the result is "[]".
    if (text.back() == ' ') text.pop_back();
    return text + "]";
  }
  if (auto* negated = dynamic_cast<const CLitNotAdapter<C>*>(comparer)) {
    return "not " + Dump(negated->GetInner());
  }
  // Operands are written in the order they are stored, so a row such as "and(not lf,not word)"
  // also fixes which side is tested as first and second.
  if (auto* both = dynamic_cast<const CLitAndAdapter<C>*>(comparer)) {
    return "and(" + Dump(both->GetFirst()) + "," + Dump(both->GetSecond()) + ")";
  }
  if (auto* either = dynamic_cast<const CLitOrAdapter<C>*>(comparer)) {
    return "or(" + Dump(either->GetFirst()) + "," + Dump(either->GetSecond()) + ")";
  }
  // A class that the chain above does not know gives its type name, which matches no row and so
  // shows up as a failed comparison. A null pointer fails every cast too, and typeid then throws
  // std::bad_typeid.
  return typeid(*comparer).name();
}

// Declared ahead because the recursion runs both ways: an anchor that holds a look-ahead dumps a
// tree, and a tree dumps its anchors.
template <class C>
std::string Dump(const TRegExNode<C>* node);

template <class C>
std::string Dump(const IAnchCmp<C>* anchor) {
  if (dynamic_cast<const CAnchLineHead<C>*>(anchor)) return "^";
  if (dynamic_cast<const CAnchLineTail<C>*>(anchor)) return "$";
  if (dynamic_cast<const CAnchWordBoundary<C>*>(anchor)) return "\\b";
  // Negation wraps another anchor, so "\\B" reads "not \\b" and "(?!a)" reads "not ahead(a)".
  if (auto* negated = dynamic_cast<const CAnchNotAdapter<C>*>(anchor)) {
    return "not " + Dump(negated->GetInner());
  }
  if (auto* assertion = dynamic_cast<const CAnchAssertion<C>*>(anchor)) {
    return "ahead(" + Dump(assertion->GetSubTree()) + ")";
  }
  return typeid(*anchor).name();
}

template <class C>
std::string Dump(const TRegExNode<C>* node) {
  if (auto* literal = dynamic_cast<const CRegExLit<C>*>(node)) return Dump(literal->GetComparer());
  if (auto* anchor = dynamic_cast<const CRegExAnch<C>*>(node)) return Dump(anchor->GetAnchor());
  if (auto* backRef = dynamic_cast<const CRegExBackRef<C>*>(node)) {
    return "ref" + std::to_string(backRef->GetMark());
  }
  if (auto* mark = dynamic_cast<const CRegExMark<C>*>(node)) {
    return "mark" + std::to_string(mark->GetMark()) + "(" + Dump(node->GetFirst()) + ")";
  }
  if (dynamic_cast<const CRegExGrp<C>*>(node)) return "grp(" + Dump(node->GetFirst()) + ")";
  if (dynamic_cast<const CRegExCat<C>*>(node)) {
    return "cat(" + Dump(node->GetFirst()) + "," + Dump(node->GetSecond()) + ")";
  }
  if (dynamic_cast<const CRegExSel<C>*>(node)) {
    return "sel(" + Dump(node->GetFirst()) + "," + Dump(node->GetSecond()) + ")";
  }
  // A maximum of -1 stands for no upper bound: "a*" gives "loop0,-1(a)", while "a?" gives
  // "loop0,1(a)". The word "lazy" replaces "loop" when the repetition is not greedy.
  if (auto* loop = dynamic_cast<const CRegExLoop<C>*>(node)) {
    return std::string(loop->IsGreedy() ? "loop" : "lazy") + std::to_string(loop->GetMinimum()) +
           "," + std::to_string(loop->GetMaximum()) + "(" + Dump(node->GetFirst()) + ")";
  }
  return typeid(*node).name();
}

// Compiles an ASCII pattern in either instance; the tree's text, or "error N".
template <class C>
std::string CompileToText(const std::string& pattern) {
  // Each char is converted to one unit of type C, which keeps its meaning only for ASCII patterns.
  const std::basic_string<C> units(pattern.begin(), pattern.end());
  TRegExCompiler<C> compiler;
  typename TRegExNode<C>::Pointer root;
  const int32_t result = compiler.Compile(units.data(), static_cast<uint32_t>(units.size()), root);
  if (result != kRegExSuccess) {
    // A failed compile must leave the caller without a partial tree.
    EXPECT_TRUE(root == nullptr);
    return "error " + std::to_string(result);
  }
  EXPECT_FALSE(root == nullptr);
  return Dump(root.Get());
}

struct CompileCase {
  const char* pattern;
  const char* expected;  // the tree under mark 0, or "error N"
};

// Rows record what the compiler does, including where it differs from common dialects. Reading
// stops at an empty alternative or a "(?#" comment: "ab(?#x)cd" keeps only "cat(a,b)", and inside
// a group the closing bracket is then never reached, so "(|a)" is an error. An oversized count is
// held at 2147483647, a back-reference needs no such group to exist, and "\\d" inside a class is a
// backslash and a "d".
const CompileCase kCompileCases[] = {
    // Empty alternatives and what is not read.
    {"", "empty"},
    {"a|", "sel(a,empty)"},
    {"|a", "empty"},
    {"a||b", "sel(a,empty)"},
    {"(|a)", "error 3"},
    {"ab(?#x)cd", "cat(a,b)"},
    {"(a(?#x))", "error 3"},
    {"a)b", "error 1"},
    {")", "error 1"},
    {"(ab", "error 3"},
    {"(?:)", "grp(empty)"},
    {"()", "mark1(empty)"},
    // Sequences and alternatives nest to the right.
    {"abc", "cat(a,cat(b,c))"},
    {"a|b|c", "sel(a,sel(b,c))"},
    {"ab|c", "sel(cat(a,b),c)"},
    // Repetitions and intervals.
    {"a*", "loop0,-1(a)"},
    {"a*?", "lazy0,-1(a)"},
    {"a+", "loop1,-1(a)"},
    {"a+?", "lazy1,-1(a)"},
    {"a?", "loop0,1(a)"},
    {"a??", "lazy0,1(a)"},
    {"a{2}", "loop2,2(a)"},
    {"a{2,}", "loop2,-1(a)"},
    {"a{2,5}?", "lazy2,5(a)"},
    {"a{2}?", "lazy2,2(a)"},
    {"a{02,10}", "loop2,10(a)"},
    {"a{x}", "loop0,0(a)"},
    {"a{2x}", "error 6"},
    {"a{99999999999}", "loop2147483647,2147483647(a)"},
    {"a{5,2}", "error 8"},
    {"a{ 2}", "error 1"},
    {"a{2, 5}", "error 1"},
    {"a{,3}", "error 4"},
    {"a{}", "error 4"},
    {"a{2", "error 6"},
    {"a{2,", "error 6"},
    {"a{", "error 4"},
    {"\\d++", "error 1"},
    {"a**", "error 1"},
    {"a{2}{3}", "error 1"},
    {"*a", "error 1"},
    {"+", "error 1"},
    {"?", "error 1"},
    {"{2}", "error 1"},
    {"(a*)*", "loop0,-1(mark1(loop0,-1(a)))"},
    {"^*", "loop0,-1(^)"},
    {"(?=a)+", "loop1,-1(ahead(a))"},
    {"\\1*", "loop0,-1(ref1)"},
    // Groups close in order: the inner ones first.
    {"((a)(b))", "mark3(cat(mark1(a),mark2(b)))"},
    {"((a)b)", "mark2(cat(mark1(a),b))"},
    {"(a)(b)", "cat(mark1(a),mark2(b))"},
    {"(?:a)", "grp(a)"},
    {"(?=a)", "ahead(a)"},
    {"(?!a)", "not ahead(a)"},
    {"(?<n>x)", "error 1"},
    // Classes.
    {"[a-]", "error 7"},
    {"[-a]", "error 7"},
    {"[a-z-]", "error 7"},
    {"[a\\-z]", "[a - z]"},
    {"[\\]]", "[]]"},
    {"[abc", "error 7"},
    {"[a-", "error 7"},
    {"[", "error 7"},
    {"[]", "[]"},
    {"[^]", "not []"},
    {"[^a]", "not [a]"},
    {"[a-z0-9_]", "[a-z 0-9 _]"},
    {"[\\d]", "[\\ d]"},
    {"[z-a]", "[z-a]"},
    {"[.*(]", "[. * (]"},
    // Escapes and shorthand classes.
    {"\\w", "word"},
    {"\\W", "and(not lf,not word)"},
    {"\\s", "or(space,lf)"},
    {"\\S", "and(not lf,not space)"},
    {"\\d", "digit"},
    {"\\D", "and(not lf,not digit)"},
    {".", "any"},
    {"\\b\\B", "cat(\\b,not \\b)"},
    {"^$", "cat(^,$)"},
    {"\\1\\9", "cat(ref1,ref9)"},
    {"\\\\\\/\\|\\{\\(\\)", "cat(\\,cat(/,cat(|,cat({,cat((,))))))"},
    {"\\.\\*\\+\\?\\[\\]\\-\\$\\^", "cat(.,cat(*,cat(+,cat(?,cat([,cat(],cat(-,cat($,^))))))))"},
    {"}],-", "cat(},cat(],cat(,,-)))"},
    {"\\}", "error 1"},
    {"\\n", "error 1"},
    {"\\t", "error 1"},
    {"\\0", "error 1"},
    {"\\x41", "error 1"},
    {"a\\", "error 1"},
    {"\\", "error 1"},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CompileCase. Parameters are then shown as their pattern.
void PrintTo(const CompileCase& row, std::ostream* out) {
  *out << '"' << testkit::Printable(row.pattern) << '"';
}

class RegExCompileTest : public ::testing::TestWithParam<CompileCase> {};

TEST_P(RegExCompileTest, BuildsTheTreeOrFails) {
  const CompileCase& row = GetParam();
  std::string expected = row.expected;
  // rfind from position 0 can match only at the start, so this is a prefix test. Rows leave out
  // the mark that encloses the whole pattern: "mark1(empty)" is compared as "mark0(mark1(empty))".
  if (expected.rfind("error", 0) != 0) expected = "mark0(" + expected + ")";
  EXPECT_EQ(CompileToText<char>(row.pattern), expected);
  EXPECT_EQ(CompileToText<char16_t>(row.pattern), expected);
}

// Without this the rows would never run.
INSTANTIATE_TEST_SUITE_P(Table, RegExCompileTest, ::testing::ValuesIn(kCompileCases));

// Long and deep patterns end in a clean error instead of a deep stack.
TEST(RegExCompileLimitsTest, OverlongPatternsAreTooComplex) {
  // Sequences and alternatives nest to the right, so the tree grows one level deeper with each
  // further piece, even without brackets. The two kRegExMaxGroupDepth rows sit on either side of
  // the limit: that many groups compile, one more does not.
  const struct {
    std::string pattern;
    int32_t expected;
  } rows[] = {
      {std::string(1000, 'a'), kRegExSuccess},
      {std::string(1000000, 'a'), kRegExTooComplex},
      {std::string(kRegExMaxGroupDepth, '(') + "a" + std::string(kRegExMaxGroupDepth, ')'),
       kRegExSuccess},
      {std::string(kRegExMaxGroupDepth + 1, '(') + "a" + std::string(kRegExMaxGroupDepth + 1, ')'),
       kRegExTooComplex},
      {std::string(100000, '('), kRegExTooComplex},
      {[] {
         // Gives 100,001 alternatives with no group at all, so the group depth limit alone could
         // not stop it.
         std::string alternatives;
         for (int i = 0; i < 100000; ++i) alternatives += "a|";
         return alternatives + "b";
       }(),
       kRegExTooComplex},
      {[] {
         // Each loop holds a single unit; it is the sequence of 100,000 loops that is too long.
         std::string loops;
         for (int i = 0; i < 100000; ++i) loops += "a*";
         return loops;
       }(),
       kRegExTooComplex},
      // A syntax error before the bound is reached is reported as such.
      {"a{2" + std::string(100000, 'a'), kRegExIntervalNotClosed},
  };
  for (const auto& row : rows) {
    // Cut to 40 units, since a failure would otherwise print up to a million.
    SCOPED_TRACE(row.pattern.substr(0, 40));
    TRegExCompiler<char> compiler;
    TRegExNode<char>::Pointer root;
    EXPECT_EQ(compiler.Compile(row.pattern.data(), static_cast<uint32_t>(row.pattern.size()), root),
              row.expected);
  }
}

TEST(RegExCompileLimitsTest, CompilerCanBeReused) {
  // One compiler and one root serve all three compiles. The first closes a group before it fails,
  // so a count carried over would number the next group 2; "mark1" below shows that numbering
  // starts again.
  TRegExCompiler<char16_t> compiler;
  TRegExNode<char16_t>::Pointer root;
  EXPECT_EQ(compiler.Compile(u"((a)", 4, root), kRegExGroupNotClosed);
  EXPECT_TRUE(root == nullptr);
  EXPECT_EQ(compiler.Compile(u"(a)", 3, root), kRegExSuccess);
  EXPECT_EQ(Dump(root.Get()), "mark0(mark1(a))");
  // Only the given length is read: no terminator needed.
  EXPECT_EQ(compiler.Compile(u"ab(", 2, root), kRegExSuccess);
  // Had the third unit been read, the open bracket would have made this compile fail. The text
  // also shows that the earlier tree in root was replaced.
  EXPECT_EQ(Dump(root.Get()), "mark0(cat(a,b))");
}

}  // namespace
}  // namespace sgutil
