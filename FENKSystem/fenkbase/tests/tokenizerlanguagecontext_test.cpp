#include "fenkbase/document/tokenizerlanguagecontext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TokenizerLanguageContext, NumbersAtAWordStartAreSplitOff) {
  const struct {
    std::u16string word;
    size_t end;
  } cases[] = {
      {u"\xFA35\xFA36" u"ab", 2},   // digits, then letters
      {u"\xFBE8\xFA34\xFA3D", 3},  // a number sign and its digits
      {u"\xFA3E" u"a\xFA34", 1},    // a sign alone
      {u"a\xFA34", 2},              // no number at the start: unchanged
      {u"\xFBEE\xFA34", 2},         // past the listed signs: unchanged
      {u"\xFBF9\xFA34", 2},         // a sign that only closes a number: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    const char16_t* start = c.word.data();
    const char16_t* end = start + c.word.size();
    fenk::CTokenizerLanguageContext::SplitLeadingNumber(start + c.word.size(), start, end);
    EXPECT_EQ(static_cast<size_t>(end - start), c.end);
  }
  // The digits stop at the word's end even where the text goes on.
  const std::u16string text = u"\xFA34\xFA35\xFA36";
  const char16_t* end = text.data() + 2;
  fenk::CTokenizerLanguageContext::SplitLeadingNumber(text.data() + text.size(), text.data(), end);
  EXPECT_EQ(end, text.data() + 2);
}

}  // namespace
