/*
 * Checks how a string is cut at any of a set of delimiter characters, with empty tokens either
 * kept or skipped, and that an index past the last token throws. The table test collects tokens
 * through the iterators, the other reads them by index.
 */
#include "sgutil/text/stringtokenizer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sgutil {
namespace stringtokenizer_test {

std::vector<std::u16string> Tokens(const std::u16string& text, bool keepEmpty) {
  const TStringTokenizer<std::u16string> tokenizer(text, u".;", keepEmpty);
  return {tokenizer.begin(), tokenizer.end()};
}

TEST(StringTokenizer, SplitsAtEveryDelimiterCharacter) {
  struct Case {
    std::u16string text;
    bool keepEmpty;
    std::vector<std::u16string> tokens;
  };
  // With keepEmpty, n delimiters give n + 1 tokens: ".a." has two and gives three. Without it, a
  // text that has nothing but delimiters, or nothing at all, still gives one empty token.
  const Case cases[] = {
      {u"3.10.2", false, {u"3", u"10", u"2"}},
      {u"a;b.c", false, {u"a", u"b", u"c"}},
      {u"a..b..", false, {u"a", u"b"}},
      // Only the runs after a token are skipped: a delimiter at the start
      // ends an empty first token.
      {u"..a...b..", false, {u"", u"a", u"b"}},
      {u"...", false, {u""}},
      {u"", false, {u""}},
      {u"abc", false, {u"abc"}},
      {u"a..b", true, {u"a", u"", u"b"}},
      {u".a.", true, {u"", u"a", u""}},
      {u"", true, {u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(Tokens(c.text, c.keepEmpty), c.tokens);
  }
}

TEST(StringTokenizer, ReadingPastTheLastTokenThrows) {
  const TStringTokenizer<std::u16string> tokenizer(u"a.b", u".", false);
  ASSERT_EQ(tokenizer.GetCount(), 2u);
  EXPECT_EQ(tokenizer.GetAt(1), u"b");
  // With two tokens the valid indexes are 0 and 1, so 2 is the first one refused.
  EXPECT_THAT([&] { tokenizer.GetAt(2); },
              testing::Throws<CLogicException>(
                  testing::Property(&CException::what, testing::HasSubstr("Out of bounds."))));
}

}  // namespace stringtokenizer_test
}  // namespace sgutil
