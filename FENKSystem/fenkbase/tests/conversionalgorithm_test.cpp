// The conversion step with its transforms, over the standard conversion
// tables.

#include "fenkbase/conversion/conversionalgorithm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkbase/conversion/ifenkencodingconversion.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/systemfiles.h"

namespace fenk {
namespace conversionalgorithm_test {

using fenkunit::LatinCodes;

constexpr uint16_t kEnglish = 0;

// Takes a fixed number of codes at every position it is asked, returning a
// marker, and counts its calls.
class CClaimTransform : public IFENKToUnicodeDataTransform {
 public:
  // The marker is handed out by address from Transform, so the transform has to outlive the steps
  // that use it.
  CClaimTransform(uint32_t take, char16_t marker) : m_take(take), m_marker(marker) {}
  const char16_t* Transform(DataSource&, uint32_t position, uint32_t length, uint32_t& end,
                            uint32_t& count) override {
    ++calls;
    // The claim is cut at the end of the text: with take 2 at position 2 of a text of 3, end
    // becomes 3, not 4.
    end = std::min(position + m_take, length);
    count = 1;
    return &m_marker;
  }
  int calls = 0;

 private:
  uint32_t m_take;
  char16_t m_marker;
};

// Puts every "b" in brackets, leaving what it has bracketed alone.
class CBracketTransform : public IUnicodeDataTransform {
 public:
  // Answers null for a unit it does not change, with end already set one past it. Otherwise the
  // result lies in m_result and holds until the next call overwrites it.
  const char16_t* Transform(DataSource& source, uint32_t position, uint32_t length, uint32_t& end,
                            uint32_t& count) override {
    end = position + 1;
    // A pass can meet brackets put in by an earlier one. Claiming all three units and giving the
    // same text back keeps the "b" inside from being bracketed again as "[[b]]".
    if (source.GetAt(position) == u'[') {
      end = std::min(position + 3, length);
      m_result.assign(u"[b]", 0, end - position);
    } else if (source.GetAt(position) == u'b') {
      m_result = u"[b]";
    } else {
      return nullptr;
    }
    count = static_cast<uint32_t>(m_result.size());
    return m_result.data();
  }

 private:
  std::u16string m_result;
};

class ConversionAlgorithm : public ::testing::Test {
 protected:
  // Runs the steps over the text; the calls made.
  int Run(const CFENKString& text, std::u16string& output, IFENKToUnicodeDataTransform* pre,
          IFENKToUnicodeDataTransform* fallback, IUnicodeDataTransform* after) {
    CFENKStringDataSource source(text, kEnglish, true);
    IFENKEncodingConversion* conversion = CFENKSystemObjectsProvider::GetEncodingConversion(
        CFENKSystemObjectsProvider::GetDefaultSession());
    int steps = 0;
    // A start value that no text here reaches, so that a call which ends the run without a step
    // can be seen to leave next untouched.
    uint32_t next = 12345;
    for (uint32_t position = 0;
         conversion->FENKToUnicodeStep(0, source, position, next, output, pre, fallback, after);
         position = next) {
      ++steps;
    }
    EXPECT_EQ(next, steps == 0 ? 12345u : text.size()) << "the last step leaves next alone";
    return steps;
  }

  // A member, so the system stands before Run asks for the default session's conversion.
  fenksystem::CConversionFENKSystem system;
};

TEST_F(ConversionAlgorithm, StepsConvertOneCharacterEach) {
  std::u16string output;
  EXPECT_EQ(Run(LatinCodes("Ab"), output, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(output, u"Ab");
  output.clear();
  EXPECT_EQ(Run(CFENKString(), output, nullptr, nullptr, nullptr), 0);
}

TEST_F(ConversionAlgorithm, UnconvertibleCharactersAreDroppedUnlessAFallbackTakesThem) {
  std::u16string output;
  // Three steps although "z" yields nothing: a dropped character still moves the position on, or
  // the loop in Run would not end.
  EXPECT_EQ(Run(LatinCodes("AzA"), output, nullptr, nullptr, nullptr), 3);
  EXPECT_EQ(output, u"AA");
  CClaimTransform fallback(1, u'?');
  output.clear();
  Run(LatinCodes("AzA"), output, nullptr, &fallback, nullptr);
  EXPECT_EQ(output, u"A?A");
  // The two "A" convert by the tables and do not reach the fallback.
  EXPECT_EQ(fallback.calls, 1);
}

TEST_F(ConversionAlgorithm, APreTransformThatClaimsTwoCharactersSkipsTheirConversion) {
  std::u16string output;
  CClaimTransform pre(2, u'#');
  // The first claim covers positions 0 and 1, the second is cut to position 2 alone, so three
  // characters take two steps and give two markers.
  EXPECT_EQ(Run(LatinCodes("Abc"), output, &pre, nullptr, nullptr), 2);
  EXPECT_EQ(output, u"##");
}

TEST_F(ConversionAlgorithm, TheOutputTransformPassesOverTheOutputAfterEveryStep) {
  std::u16string output;
  CBracketTransform brackets;
  Run(LatinCodes("bAbb"), output, nullptr, nullptr, &brackets);
  EXPECT_EQ(output, u"[b]A[b][b]");

  // A long text: each step still sees the whole of what it added.
  CFENKString text;
  // 200 codes make 200 steps, and the output grows to 400 units, since each pair becomes the four
  // units of "A[b]".
  for (int i = 0; i < 100; ++i) text += LatinCodes("Ab");
  output.clear();
  Run(text, output, nullptr, nullptr, &brackets);
  std::u16string expected;
  for (int i = 0; i < 100; ++i) expected += u"A[b]";
  EXPECT_EQ(output, expected);
}

}  // namespace conversionalgorithm_test
}  // namespace fenk
