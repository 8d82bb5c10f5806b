#include "ure/search/textcleaning.h"

#include <gtest/gtest.h>

#include "fenksystem/testcharacterinfo.h"
#include "fenksystem/testfenksystem.h"
#include "ure/search/entrynormalizer.h"

namespace {

constexpr uint16_t kLanguage = 7;

// 'x' is of the ignored class (0x40), 'y' and 'z' carry flagged classes.
class CClassedCharacterInfo : public fenksystem::CTestCharacterInfo {
 public:
  CClassedCharacterInfo() : CTestCharacterInfo(kLanguage) {}
  uint32_t GetCharacterProperties(char16_t code) override {
    switch (code) {
      case u'x': return 0x40;
      case u'y': return 0x800;
      case u'z': return 0x10000;
      default: return 0x1;
    }
  }
};

class TextCleaningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenksystem::CTestFENKSystem::Install().SetCharacterInfo(kLanguage, &m_info);
  }
  void TearDown() override {
    fenksystem::CTestFENKSystem::Install().SetCharacterInfo(kLanguage, nullptr);
  }

  CClassedCharacterInfo m_info;
};

TEST_F(TextCleaningTest, PlainTextHasOneBlankKindNoMarkupAndNoOuterBlanks) {
  const struct {
    std::u16string text;
    std::u16string plain;
  } cases[] = {
      {u"\xFB57" u"a\xFB5A" u"b\xFB6C", u"a\xFB61" u"b"},
      {u"a\xFB50" u"b\xFB51" u"c\xFA10", u"abc"},
      {u"\xFB61\xFB61", u""},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fenk::ToPlainFENKText(fenk::CFENKString(c.text)), fenk::CFENKString(c.plain));
  }
}

TEST_F(TextCleaningTest, ClassFiltersDropOnlyTheirClasses) {
  const fenk::CFENKString text(u"axbycz");
  EXPECT_EQ(fenk::RemoveCharactersOfClass(kLanguage, text), fenk::CFENKString(u"abycz"));
  EXPECT_EQ(ure::CEntryNormalizer(kLanguage).RemoveFlaggedCharacters(text),
            fenk::CFENKString(u"axbc"));
  // Texts longer than any small working buffer come out whole.
  const fenk::CFENKString longText(std::u16string(3000, u'a') + u"x" + std::u16string(3000, u'b'));
  EXPECT_EQ(fenk::RemoveCharactersOfClass(kLanguage, longText),
            fenk::CFENKString(std::u16string(3000, u'a') + std::u16string(3000, u'b')));
}

TEST_F(TextCleaningTest, LanguageThatKeepsComposedSequencesGetsItsTextBack) {
  const fenk::CFENKString text(u"a\x0301" u"b");
  EXPECT_EQ(fenk::ReduceComposedSequences(53, text), text);
}

}  // namespace
