// The contextual configuration module as a started session meets it, and
// its transforms over small sources.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "fenkbase/conversion/ifenkcharcaseconversion.h"
#include "fenkbase/conversion/ifenkencodingconversion.h"
#include "fenkbase/conversion/ifenknormalize.h"
#include "fenkbase/conversion/standardfenkcharcaseconversion.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/strings/fenktextcase.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkboimp/text/istringcompare.h"
#include "fenkcontextual/contextualdatatransforms.h"
#include "fenkcontextual/fenkcharcaseconversion.h"
#include "fenkcontextual/fenkencodingconversion.h"
#include "fenkcontextual/greeksigmatransform.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"
#include "sgutil/sessions/sessionmanager.h"

namespace {

using fenksystem::CSessionFENKUnit;
using fenksystem::kSecondTestSessionName;
using fenksystem::kTestSessionName;

sgutil::CSession* Session(const std::u16string& name) {
  return sgutil::CSessionManager::GetInstance().GetSession(name);
}

fenk::CFENKString Codes(std::u16string codes) { return fenk::CFENKString(codes); }

// A source of one code per character, in one language, fixed or tracking.
template <class String>
class CPlainSource : public fenk::TICharacterDataSource<String> {
 public:
  CPlainSource(String text, uint16_t language, bool tracking)
      : m_text(std::move(text)), m_language(language), m_tracking(tracking) {}
  uint32_t GetLength() override { return static_cast<uint32_t>(m_text.size()); }
  typename String::value_type GetAt(uint32_t index) override { return m_text.at(index); }
  bool Read(typename String::value_type* buffer, uint32_t start, uint32_t count) override {
    for (uint32_t k = 0; k < count && start + k < m_text.size(); ++k) buffer[k] = m_text[start + k];
    return start + count <= m_text.size();
  }
  uint32_t FindCharacterBoundary(uint32_t index, bool) override { return index; }
  uint32_t GetCharacterLength(uint32_t) override { return 1; }
  uint16_t GetLanguage(uint32_t) override { return m_language; }
  bool IsLanguageTracking() override { return m_tracking; }

 private:
  String m_text;
  uint16_t m_language;
  bool m_tracking;
};

// What the transform makes of the text from position 0: the replacement
// and how far it reaches.
template <class Transform, class String>
std::pair<std::u16string, uint32_t> Apply(Transform& transform, String text, uint16_t language,
                                          bool tracking) {
  CPlainSource<String> source(std::move(text), language, tracking);
  uint32_t end = 0;
  uint32_t count = 0;
  const char16_t* units = transform.Transform(source, 0, source.GetLength(), end, count);
  return {units == nullptr ? std::u16string() : std::u16string(units, count), end};
}

TEST(ContextualTransforms, GreekCapitalsWithTonosBothWays) {
  const struct {
    std::u16string fenk;
    char16_t unicode;
  } kRows[] = {{u"\u0789\u0700", 0x0386}, {u"\u0789\u0704", 0x0388}, {u"\u0789\u0706", 0x0389},
               {u"\u0789\u0708", 0x038A}, {u"\u0789\u070E", 0x038C}, {u"\u0789\u0713", 0x038E},
               {u"\u0789\u0717", 0x038F}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(static_cast<int>(row.unicode));
    const auto toUnicode = Apply(fenkcontextual::GetGreekFENKToUnicodeDataTransform(),
                                 Codes(row.fenk + u"\u0701"), 72, true);
    EXPECT_EQ(toUnicode.first, std::u16string(1, row.unicode));
    EXPECT_EQ(toUnicode.second, 2u);
    const auto toFENK = Apply(fenkcontextual::GetGreekUnicodeToFENKDataTransform(),
                              std::u16string(1, row.unicode), 72, true);
    EXPECT_EQ(toFENK.first, row.fenk);
    EXPECT_EQ(toFENK.second, 1u);
  }
  // Any fixed language, but only language 72 where the language follows the
  // text; the accent alone is no key.
  auto& greek = fenkcontextual::GetGreekFENKToUnicodeDataTransform();
  EXPECT_EQ(Apply(greek, Codes(u"\u0789\u0700"), 0, false).first, u"\u0386");
  EXPECT_EQ(Apply(greek, Codes(u"\u0789\u0700"), 0, true), std::make_pair(std::u16string(), 0u));
  EXPECT_EQ(Apply(greek, Codes(u"\u0789\u0799"), 72, true), std::make_pair(std::u16string(), 0u));
  EXPECT_EQ(Apply(greek, Codes(u"\u0789"), 72, true), std::make_pair(std::u16string(), 0u));
  // Attribute codes (bold) before and between the key's codes are passed
  // over and taken with it.
  EXPECT_EQ(Apply(greek, Codes(u"\uFC41\u0789\uFC41\u0700"), 72, true),
            std::make_pair(std::u16string(u"\u0386"), 4u));
  EXPECT_EQ(Apply(greek, Codes(u"\uFC41\u0789\u0717\u0700"), 72, true),
            std::make_pair(std::u16string(u"\u038F"), 3u));
}

TEST(ContextualTransforms, ChineseWordsConvertWhole) {
  auto& chinese = fenkcontextual::GetChsFENKToUnicodeDataTransform();
  EXPECT_EQ(Apply(chinese, Codes(u"\u2F6F\u2E56\u30C3"), 279, true),
            std::make_pair(std::u16string(u"\u8BB8\u4E7E\u9686"), 3u));
  EXPECT_EQ(Apply(chinese, Codes(u"\u2E56\u30C3\u2E56"), 279, false),
            std::make_pair(std::u16string(u"\u4E7E\u9686"), 2u));
  EXPECT_EQ(Apply(chinese, Codes(u"\u4974\u2F8C\u342C"), 279, true).first, u"\u4E30\u90FD\u53BF");
  // Only in language 279, fixed or not.
  EXPECT_EQ(Apply(chinese, Codes(u"\u2F6F\u2E56\u30C3"), 43, false).second, 0u);
  EXPECT_EQ(Apply(chinese, Codes(u"\u2F6F\u2E56"), 279, true).second, 0u);
}

// The search for where a table may begin, which lets a conversion take the
// text before it in one go, against asking at every position.
TEST(ContextualTransforms, APossibleTransformIsFoundWhereTheFirstOneMayBegin) {
  const char16_t kFENK[] = {0xFC41, 0xFB53, 0xFBD4, 0x0789, 0x0700, 0x2E56, 0x2F6F, 0x0718, 0x0801};
  const char16_t kUnicode[] = {0x0386, 0x038F, 0x0041, 0x03B1, 0x0301};
  std::mt19937 random(34);
  const auto check = [](auto& source) {
    const uint32_t length = source.GetLength();
    for (uint32_t position = 0; position <= length; ++position) {
      uint32_t first = position;
      while (first < length && !fenkcontextual::MayTransformAt(source, first)) ++first;
      EXPECT_EQ(fenkcontextual::FindPossibleTransform(source, position), first) << position;
    }
  };
  for (int round = 0; round < 300; ++round) {
    std::u16string fenk;
    std::u16string unicode;
    for (std::size_t i = random() % 12; i > 0; --i) {
      fenk.push_back(kFENK[random() % std::size(kFENK)]);
      unicode.push_back(kUnicode[random() % std::size(kUnicode)]);
    }
    SCOPED_TRACE(round);
    CPlainSource<fenk::CFENKString> codes(Codes(fenk), 72, false);
    check(codes);
    CPlainSource<std::u16string> units(unicode, 72, false);
    check(units);
  }
}

TEST(ContextualTransforms, TheLastSigmaOfAStretchTakesTheFinalForm) {
  fenkcontextual::CGreekSigmaTransform sigma(nullptr);
  EXPECT_EQ(Apply(sigma, Codes(u"\u070A\u070E\u0711"), 72, true),
            std::make_pair(std::u16string(u"\u070A\u070E\u0730"), 0u));
  // The character at the stretch's start is not replaced: one sigma stays.
  EXPECT_EQ(Apply(sigma, Codes(u"\u0711"), 72, true), std::make_pair(std::u16string(), 0u));
  EXPECT_EQ(Apply(sigma, Codes(u""), 72, true), std::make_pair(std::u16string(), 0u));
}

TEST(ContextualModule, IsAConfigurationModuleOfVersionOnePointOne) {
  sgutil::CDynamicModuleLoader module(u"fenkcontextual");
  EXPECT_TRUE(sgutil::HasModuleKindVersion(module, sgutil::kFenkConfigurationModuleKind));
  EXPECT_TRUE(sgutil::AcceptsPlatformVersion(module));
}

class ContextualSessionTest : public testing::Test {
 protected:
  ContextualSessionTest() { fenk::InitializeFENKSystem(); }
  CSessionFENKUnit unit;
};

TEST_F(ContextualSessionTest, ASessionConvertsGreekCapitalsThroughTheModule) {
  fenk::CFENKSystemSession holder;
  holder.Open(kTestSessionName);
  ASSERT_NO_THROW(holder.VerifyCoreFiles());
  EXPECT_NE(dynamic_cast<fenkcontextual::CFENKEncodingConversion*>(fenk::GetEncodingConversion()),
            nullptr);
  EXPECT_NE(dynamic_cast<fenkcontextual::CFENKCharCaseConversion*>(fenk::GetCharCaseConversion()),
            nullptr);
  EXPECT_EQ(fenk::FENKToUnicode(Codes(u"\u0789\u0700"), 72, 0), u"\u0386");
  EXPECT_EQ(fenk::UnicodeToFENK(u"\u0386", 72, 0), Codes(u"\u0789\u0700"));
  // The standard tables still serve what the module leaves.
  EXPECT_EQ(fenk::FENKToUnicode(Codes(u"\u0800\u081B"), 0, 0), u"Ab");
}

// Building a second session's conversion leaves the default session, and
// so the conversions of the default forms, alone.
TEST_F(ContextualSessionTest, ASecondSessionLeavesTheDefaultSessionAlone) {
  fenk::CFENKSystemSession holder;
  holder.Open(kTestSessionName);
  fenk::IFENKEncodingConversion* first = fenk::GetEncodingConversion();
  sgutil::CSession* second = Session(kSecondTestSessionName);
  fenk::InitializeSession(second);
  EXPECT_NE(fenk::GetEncodingConversion(second), first);
  EXPECT_EQ(fenk::GetDefaultSession(), Session(kTestSessionName));
  EXPECT_EQ(fenk::GetEncodingConversion(), first);
  EXPECT_EQ(fenk::FENKToUnicode(Codes(u"\u0789\u0700"), 72, 0), u"\u0386");
  EXPECT_TRUE(fenk::ReleaseSession(second));
  EXPECT_EQ(fenk::FENKToUnicode(Codes(u"\u0789\u0704"), 72, 0), u"\u0388");
}

}  // namespace

namespace {

// The sample unit, installed as the session "TEST" in a sandbox.
class SampleUnitTest : public testing::Test {
 protected:
  SampleUnitTest() {
    const std::filesystem::path folder = unit.GetRoot() / "unit";
    fenkunit::WriteSampleUnit(folder);
    unit.WriteSession(1, fenkunit::SampleSession(kTestSessionName, folder));
    unit.SetAutoLoad(1, kTestSessionName);
    fenk::InitializeFENKSystem();
  }
  ~SampleUnitTest() override {
    sgutil::CSession* session = Session(kTestSessionName);
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }

  fenkunit::CFENKUnit unit;
};

TEST_F(SampleUnitTest, OpensAndConvertsGreekAndHebrewSentences) {
  fenk::CFENKSystemSession holder;
  holder.Open(kTestSessionName);
  ASSERT_NO_THROW(holder.VerifyCoreFiles());
  for (const uint16_t language : {0, 1, 72, 82}) EXPECT_TRUE(holder.IsLanguageAvailable(language));

  // "Ώρα ο λόγος": a capital with tonos (the contextual module), small
  // letters with and without it, and the final sigma.
  const fenk::CFENKString greek =
      Codes(u"\u0789\u0717\u0728\u0718\uFB61\u0726\uFB61\u0722\u0789\u0726\u071A\u0726\u0730");
  EXPECT_EQ(fenk::FENKToUnicode(greek, 72, 0),
            u"\u038F\u03C1\u03B1 \u03BF \u03BB\u03CC\u03B3\u03BF\u03C2");
  EXPECT_EQ(fenk::UnicodeToFENK(u"\u038F\u03C1\u03B1 \u03BF \u03BB\u03CC\u03B3\u03BF\u03C2", 72, 0),
            greek);

  // "שלום עולם": a right-to-left paragraph keeps its right-to-left text in
  // reading order.
  const fenk::CFENKString hebrew = Codes(u"\u066A\u065D\u0656\u065E\uFB61\u0663\u0656\u065D\u065E");
  EXPECT_EQ(fenk::FENKToUnicode(hebrew, 82, 0),
            u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");
  EXPECT_EQ(fenk::UnicodeToFENK(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 82, 0),
            hebrew);

  EXPECT_EQ(fenk::FENKToUnicode(Codes(u"\u0800\u081B\u081C"), 0, 0), u"Abc");

  // The configuration builds the languages' collations from the unit's
  // alphabets.
  const std::u16string abc = u"\u081A\u081B\u081C";
  const std::u16string abd = u"\u081A\u081B\u081D";
  fenk::IStringCompare* english = fenk::GetStringCompare(0);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english, fenk::GetStringCompare(0, holder.GetSession()));
  EXPECT_EQ(english->Compare(abc.data(), 3, abd.data(), 3), 1);
  EXPECT_EQ(english->Compare(abd.data(), 3, abc.data(), 3), 2);
  const std::u16string alpha = u"\u0718", beta = u"\u0719";
  EXPECT_EQ(fenk::GetStringCompare(72)->Compare(alpha.data(), 1, beta.data(), 1), 1);

  // "ΛΟΓΟΣ ΣΟΣ" lower-cased: the sigma that ends a word takes its final form.
  const fenk::CFENKString word = Codes(u"\u070A\u070E\u0702\u070E\u0711\uFB61\u0711\u070E\u0711");
  EXPECT_EQ(fenk::ToLowerFENK(word, 72),
            Codes(u"\u0722\u0726\u071A\u0726\u0730\uFB61\u0729\u0726\u0730"));
  // Upper case keeps a tonos with its letter (the unit's accents come before
  // their letter) and leaves out an accent that stands alone.
  EXPECT_EQ(fenk::ToUpperFENK(Codes(u"\u0789\u0726\u071A\u0789"), 72),
            Codes(u"\u0789\u070E\u0702"));
}

// The find normaliser lower-cases each cluster by its script, whatever the
// language of the text around it: Greek capitals in English text match
// Greek small letters.
TEST_F(SampleUnitTest, FindNormalizerLowerCasesByScript) {
  fenk::CFENKSystemSession holder;
  holder.Open(kTestSessionName);
  fenk::IFENKNormalize* find = fenk::GetNormalize(u"find");
  const fenk::CFENKString capitals = Codes(u"\u070A\u070E");
  fenk::CFENKStringDataSource source(holder.GetSession(), capitals, 0, true);
  fenk::CFENKString normalized;
  for (uint32_t position = 0, next = 0; find->NormalizeStep(source, position, next, normalized, 0);
       position = next) {
  }
  EXPECT_EQ(normalized, Codes(u"\u0722\u0726"));
}

// A cluster that ends in another available language is converted with that
// language's character information, also when it ends the text: the Latin
// capital A, which Greek does not know, stays as it is.
TEST_F(SampleUnitTest, AClusterEndingInAnotherLanguageTakesThatLanguage) {
  fenk::CFENKSystemSession holder;
  holder.Open(kTestSessionName);
  fenk::CStandardFENKCharCaseConversion standard(holder.GetSession());
  for (const bool last : {true, false}) {
    SCOPED_TRACE(last ? "at the end of the text" : "inside the text");
    const fenk::CFENKString text = Codes(last ? u"\u0800\u0700" : u"\u0800\u0700\uFB61");
    fenk::CFENKStringDataSource source(holder.GetSession(), text, 0, false);
    fenk::CFENKString lowered;
    uint32_t next = 0;
    ASSERT_TRUE(standard.ToLowerStep(source, 0, next, lowered, nullptr));
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(lowered, Codes(u"\u0800\u0718"));
  }
}

}  // namespace
