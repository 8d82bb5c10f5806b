#include "fenkbase/document/tokenizerlanguagecontext.h"

#include <gtest/gtest.h>

#include <string>

#include "fenkbase/document/wordfunctor.h"

namespace {

TEST(TokenizerLanguageContext, NumbersAtAWordStartAreSplitOff) {
  const struct {
    std::u16string word;
    size_t end;
  } cases[] = {
      {u"\xFA35\xFA36"
       u"ab",
       2},                         // digits, then letters
      {u"\xFBE8\xFA34\xFA3D", 3},  // a number sign and its digits
      {u"\xFA3E"
       u"a\xFA34",
       1},                   // a sign alone
      {u"a\xFA34", 2},       // no number at the start: unchanged
      {u"\xFBEE\xFA34", 2},  // past the listed signs: unchanged
      {u"\xFBF9\xFA34", 2},  // a sign that only closes a number: unchanged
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

namespace {

// Bytes of FENK text for the word searches: letters a-z, '.' a mark that
// breaks words, ' ' the regular blank, '#' a special code.
std::string WordText(std::string_view ascii) {
  std::string bytes;
  for (const char c : ascii) {
    char16_t code = c == ' '   ? 0xFB61
                    : c == '#' ? 0xFB93
                    : c == '.' ? 0x0850
                               : static_cast<char16_t>(0x081A + c - 'a');
    bytes.push_back(static_cast<char>(code & 0xFF));
    bytes.push_back(static_cast<char>(code >> 8));
  }
  return bytes;
}

class CDotBreaks : public fenk::TWordFunctor<const char*> {
 public:
  bool IsWordBreak(const fenk::CTokenizerLanguageContext&, char16_t code) const override {
    return code == 0x0850;
  }
};

TEST(TokenizerLanguageContext, WordsAreWordCharactersWithTheBlanksAfterThem) {
  // Positions are code indexes; words "ab  " [0, 4), "cd" [5, 7) after a mark.
  const std::string text = WordText("ab  .cd#  e");
  const struct {
    uint32_t at, start, end;
  } cases[] = {
      {0, 0, 4},    {1, 0, 4},    {2, 0, 4},    {3, 0, 4},  // a word and its blanks
      {4, 4, 4},                                            // a mark is no word
      {5, 5, 7},    {6, 5, 7},    {7, 7, 7},                // a special code is no word
      {8, 8, 10},   {9, 8, 10},                             // blanks after no word
      {10, 10, 11}, {11, 11, 11}, {40, 11, 11},             // at or past the end
  };
  const fenk::CTokenizerLanguageContext context;
  const CDotBreaks functor;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    const char* at = begin + 2 * c.at;
    EXPECT_EQ(context.FindWordStart(begin, end, at, functor) - begin,
              static_cast<std::ptrdiff_t>(2 * c.start));
    EXPECT_EQ(context.FindWordEnd(begin, end, at, functor) - begin,
              static_cast<std::ptrdiff_t>(2 * c.end));
  }
  EXPECT_EQ(context.SkipToPreviousWord(begin, end, begin + 10, functor) - begin, 8)
      << "the mark before 'cd'";
  EXPECT_EQ(context.SkipToPreviousWord(begin, end, begin, functor) - begin, 0);
  // An empty range answers its begin.
  EXPECT_EQ(context.FindWordEnd(begin, begin, begin, functor), begin);
}

}  // namespace
