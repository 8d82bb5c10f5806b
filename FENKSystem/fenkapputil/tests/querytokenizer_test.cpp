/*
 * Checks how CQueryTokenizer cuts a search query into lower-case UTF-8 words and quote tokens. The
 * two table tests run each query through Tokens and compare the whole sequence, the second one for
 * apostrophes alone. The last test covers malformed UTF-16.
 */
#include "fenkapputil/querytokenizer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sgutil/core/exception.h"

namespace fenkapputil {
namespace {

// The tokens as text: words as they are, quote tokens in brackets.
std::vector<std::string> Tokens(const std::u16string& query) {
  CQueryTokenizer tokenizer(query);
  std::vector<std::string> tokens;
  sgapputil::CQueryToken token;
  while (tokenizer.NextToken(token)) {
    // The brackets keep a quote token apart from a word that contains the same character, as in
    // ['] against 'tis.
    tokens.push_back(token.kind == sgapputil::CQueryToken::kQuote ? "[" + token.text + "]"
                                                                  : token.text);
  }
  return tokens;
}

TEST(QueryTokenizerTest, CutsWordsAndQuotes) {
  struct Row {
    std::u16string query;
    std::vector<std::string> tokens;
  };
  // A double quote cuts even without spaces, so 1"in gives three tokens. The acute accent, the
  // dots and the prime vanish without cutting: a, b, c and d join into one word.
  const Row rows[] = {
      {u"", {}},
      {u" \t\n ", {}},
      {u"Genesis 1\"in the' beginning", {"genesis", "1", "[\"]", "in", "the", "[']", "beginning"}},
      {u"it\u00B4s", {"its"}},
      {u"LIGHT light", {"light", "light"}},
      {u"a\u00B7b\u2027c\u2032d", {"abcd"}},
      {u"\u00E9t\u00E9 \U0001F600", {"\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80"}},
      {u"\"\"", {"[\"]", "[\"]"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.tokens));
    EXPECT_EQ(Tokens(row.query), row.tokens);
  }
}

// An apostrophe is a letter of its word, as the Bible text index keeps it,
// unless it stands alone or pairs as a quote mark around words.
TEST(QueryTokenizerTest, AnApostropheIsALetterUnlessItQuotes) {
  struct Row {
    std::u16string query;
    std::vector<std::string> tokens;
  };
  // An apostrophe becomes a mark when it finds a partner: in 'light' both are marks, while in 'tis
  // 'twas both open and none closes, so they stay letters. In 'tis ' so the lone one closes the
  // first, which turns it into a mark too.
  const Row rows[] = {
      {u"C\u00e6sar's", {"c\xC3\xA6sar's"}},
      {u"Caesar's friend", {"caesar's", "friend"}},
      {u"caesar\u2019s", {"caesar\xE2\x80\x99s"}},
      {u"it's", {"it's"}},
      {u"'tis", {"'tis"}},
      {u"o'", {"o'"}},
      {u"Augustus' band", {"augustus'", "band"}},
      {u"rock''s", {"rock''s"}},
      {u"'", {"[']"}},
      {u"' ''", {"[']", "[']", "[']"}},
      {u"light ' darkness", {"light", "[']", "darkness"}},
      {u"'in the beginning'", {"[']", "in", "the", "beginning", "[']"}},
      {u"'the lord's house'", {"[']", "the", "lord's", "house", "[']"}},
      {u"'light'", {"[']", "light", "[']"}},
      {u"'tis ' so", {"[']", "tis", "[']", "so"}},
      {u"'tis 'twas", {"'tis", "'twas"}},
      {u"Moses' and Jesus' feet", {"moses'", "and", "jesus'", "feet"}},
      {u"\"'tis so\"", {"[\"]", "'tis", "so", "[\"]"}},
      {u"\"Caesar's\"", {"[\"]", "caesar's", "[\"]"}},
      {u"\"Augustus' band", {"[\"]", "augustus", "[']", "band"}},
      {u"it\u00B4s", {"its"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.tokens));
    EXPECT_EQ(Tokens(row.query), row.tokens);
  }
}

TEST(QueryTokenizerTest, LoneSurrogatesThrowAndATrailingHighOneIsDropped) {
  // A high surrogate at the very end is dropped, and the word before it is kept.
  EXPECT_EQ(Tokens(std::u16string(u"ab\xD800", 3)), std::vector<std::string>{"ab"});
  // No token is asked for, so the exception comes from the constructor.
  EXPECT_THAT([] { CQueryTokenizer(std::u16string(u"a\xDC00", 2)); },
              testing::ThrowsMessage<sgutil::CFormatException>(
                  testing::HasSubstr("Badly formatted UTF-16 string!")));
}

}  // namespace
}  // namespace fenkapputil
