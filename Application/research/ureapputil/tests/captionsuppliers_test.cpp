// Captions: the opening and closing texts around a description, set in
// bold, and the range a caption supplier asks its description supplier for.

#include "ureapputil/descriptions/captionsuppliers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"

namespace ureapputil_captions_test {

using fenk::CFENKString;
using ureapputil::CCaptionedDocumentDescriptionSupplier;
using ureapputil::CDocumentDescriptionFormat;
using ureapputil::CResearchCaptionSupplier;

// Describes as "desc", recording what it was asked.
class CRecordingSupplier final : public ureapputil::IDocumentDescriptionSupplier {
 public:
  // Records the kind of each format request, so that a test can tell how often the format was
  // fetched; the same format comes back whatever the kind.
  CDocumentDescriptionFormat GetDescriptionFormat(int32_t kind) override {
    formatKinds.push_back(kind);
    return CDocumentDescriptionFormat(1, 3, 2);
  }
  void GetDescription(CFENKString& text, int32_t kind, const CDocumentDescriptionFormat& format,
                      int32_t start, int32_t length) override {
    // Of the format only the label style is kept, so an entry reads kind, label style, start,
    // length.
    asked.push_back({kind, format.LabelStyle, start, length});
    text = fenkunit::LatinCodes("desc");
  }
  std::vector<int32_t> formatKinds;
  std::vector<std::vector<int32_t>> asked;
};

// Works on its own copy and drops the characters that AllFenkAttributes accepts, so captions can
// be compared by their text alone while the caller's string keeps its codes. remove_if only moves
// the kept characters forward; erase then cuts off the tail.
CFENKString Plain(CFENKString text) {
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char16_t c) { return fenk::AllFenkAttributes(c); }),
             text.end());
  return text;
}

// Asks for the attributes over the whole text and hands back the bold one; the other variables are
// there because the call fills them all.
uint32_t BoldState(const CFENKString& text) {
  uint32_t fb53 = 0, bold = 0, italic = 0, underline = 0, doubleUnderline = 0, strike = 0, sub = 0,
           super = 0;
  text.GetTextAttributes(0, static_cast<uint32_t>(text.size()), fb53, bold, italic, underline,
                         doubleUnderline, strike, sub, super);
  return bold;
}

class CaptionTest : public ::testing::Test {
 protected:
  fenksystem::CStandardFENKSystem m_standard;
};

TEST_F(CaptionTest, EmptyTextsGiveTheBracketsAroundTheDescriptionInBold) {
  CCaptionedDocumentDescriptionSupplier fixed{CFENKString(), CFENKString(), CFENKString()};
  CFENKString caption;
  fixed.GetDescription(caption, 5, fixed.GetDescriptionFormat(5), 0, -1);
  EXPECT_EQ(Plain(caption), (CFENKString{0xFA9C, 0x087E, 0xFB61, 0xFB61, 0x087F}));
  // Plain changes a text only if it holds attribute codes, so the inequality shows that the
  // caption has some.
  EXPECT_NE(caption, Plain(caption));
  // The brackets and spaces are bold (2: some codes take no attribute).
  EXPECT_NE(BoldState(caption), 0u);
  const CDocumentDescriptionFormat format = fixed.GetDescriptionFormat(5);
  EXPECT_EQ(format.SelectionMode, 0);
  EXPECT_EQ(format.LabelStyle, 0);

  const CFENKString open = fenkunit::LatinCodes("open ");
  const CFENKString close = fenkunit::LatinCodes(" close");
  CCaptionedDocumentDescriptionSupplier texts(fenkunit::LatinCodes("x"), open, close);
  texts.GetDescription(caption, 5, format, 0, -1);
  // Given texts take the place of the brackets, but the leading 0xFA9C stays.
  EXPECT_EQ(Plain(caption), char16_t{0xFA9C} + open + fenkunit::LatinCodes("x") + close);
}

TEST_F(CaptionTest, ACaptionAsksItsRangeWithTheKeptFormatWhoseLabelStyleIsOne) {
  sgutil::TMngPointer<CRecordingSupplier> inner(new CRecordingSupplier);
  sgutil::TMngPointer<CCaptionedDocumentDescriptionSupplier> captioned(
      new CCaptionedDocumentDescriptionSupplier(inner));
  CResearchCaptionSupplier supplier(captioned, 5);
  const CFENKString expected = CFENKString{0xFA9C, 0x087E, 0xFB61} + fenkunit::LatinCodes("desc") +
                               CFENKString{0xFB61, 0x087F};
  EXPECT_EQ(Plain(supplier.GetCaption(10, 25)), expected);
  supplier.GetCaption();
  // Two captions were made and one format request is recorded: the second caption reuses the
  // format.
  EXPECT_EQ(inner->formatKinds, std::vector<int32_t>{5});
  // The caption range is start and end, the description range start and length: 10 to 25 becomes
  // 10 and 25 - 10 = 15. Without arguments the supplier is asked for 0 and -1.
  EXPECT_EQ(inner->asked, (std::vector<std::vector<int32_t>>{{5, 1, 10, 15}, {5, 1, 0, -1}}));
}

}  // namespace ureapputil_captions_test
