// Text functions of context texts: ordinal numbers written out, and the
// marked text of a range, whose mark may come too early.

#include "fenkapputil/contexttextfunctions.h"

#include <gtest/gtest.h>

#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkdocument/textdocument.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"

namespace fenkapputil {
namespace {

using fenkunit::LatinCodes;

// "first" and "second" in form 0, "1st" and "2nd" in form 1.
class CTwoOrdinals : public fenk::IOrdinalsInfo {
 public:
  bool GetOrdinal(int number, int form, fenk::CFENKString& word) const override {
    if (number < 1 || number > 2 || form < 0 || form > 1) return false;
    static const char* const kWords[2][2] = {{"first", "second"}, {"1st", "2nd"}};
    word = LatinCodes(kWords[form][number - 1]);
    return true;
  }
};

fenk::CFENKString Digits(int32_t value) { return fenk::LongToFENKString(value, 0xFFFF, 10); }

TEST(ContextText, NumbersBecomeOrdinalsSetOffBySpaces) {
  fenksystem::CStandardFENKSystem system;
  const CTwoOrdinals ordinals;
  const fenk::CFENKString space{0xFB61};
  const struct {
    fenk::CFENKString text;
    int32_t form;
    fenk::CFENKString expected;
  } cases[] = {
      {Digits(1), 0, LatinCodes("first")},
      {LatinCodes("the ") + Digits(2) + LatinCodes(" day"), 0, LatinCodes("the second day")},
      {LatinCodes("x") + Digits(1) + LatinCodes("y"), 1, LatinCodes("x 1st y")},
      // No ordinal for 12: the digits stay as they are.
      {LatinCodes("a ") + Digits(12), 0, LatinCodes("a ") + Digits(12)},
      {Digits(2) + fenk::CFENKString{0xFB68} + Digits(1), 0,
       LatinCodes("second") + fenk::CFENKString{0xFB68} + LatinCodes("first")},
      {fenk::CFENKString(), 0, fenk::CFENKString()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ApplyOrdinals(c.text, ordinals, c.form), c.expected);
  }
  // The session's scripts tell the digits just as the default session's;
  // a run too long for a number keeps its digits.
  EXPECT_EQ(
      ApplyOrdinals(Digits(2) + LatinCodes("John"), ordinals, 0, system.System().GetSession()),
      LatinCodes("second John"));
  const fenk::CFENKString longRun = Digits(1) + fenk::CFENKString(40, Digits(0)[0]);
  EXPECT_EQ(ApplyOrdinals(longRun, ordinals, 0, system.System().GetSession()), longRun);
  EXPECT_EQ(GetOrdinalText(2, ordinals), LatinCodes("second"));
  EXPECT_EQ(GetOrdinalText(31, ordinals), Digits(31));
  for (const char16_t code : {0xFB61, 0xFB58, 0xFB64, 0xFB68, 0xFB93}) {
    EXPECT_TRUE(IsOrdinalSeparator(code)) << static_cast<int>(code);
  }
  EXPECT_FALSE(IsOrdinalSeparator(0xFB72));
  EXPECT_FALSE(IsOrdinalSeparator(0x0800));
}

TEST(ContextText, MarkedTextRunsFromTheThirdCodeToTheMarkEnd) {
  constexpr char16_t kOpen = 0xFBE4;
  constexpr char16_t kClose = 0xFBE5;
  const struct {
    std::u16string codes;
    bool found;
    fenk::CFENKString text;
  } cases[] = {
      {std::u16string{kOpen, 0x0801} + LatinCodes("note") + kClose, true, LatinCodes("note")},
      {std::u16string{kOpen, 0x0801, kClose}, true, fenk::CFENKString()},
      // A mark end before the third code marks nothing.
      {std::u16string{kOpen, kClose} + LatinCodes("ab"), false, LatinCodes("kept")},
      {std::u16string{kClose} + LatinCodes("abc"), false, LatinCodes("kept")},
      {LatinCodes("abc"), false, LatinCodes("kept")},
  };
  for (const auto& c : cases) {
    fenkdocument::CTextDocument document(c.codes);
    fenk::CFENKString text = LatinCodes("kept");
    EXPECT_EQ(ExtractMarkedText(0, document.GetTextLength(), document, text), c.found);
    EXPECT_EQ(text, c.text);
  }
  fenkdocument::CTextDocument document(LatinCodes("abc"));
  fenk::CFENKString text;
  EXPECT_FALSE(ExtractMarkedText(4, 2, document, text));
}

}  // namespace
}  // namespace fenkapputil
