// The automarkup table of a document (area 27): which rule applies to the
// end of a text, what replaces how much of it, paragraph numbering, and
// malformed tables.

#include "fenkbase/document/documentautomarkup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "documenttestutil.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkdocument/automarkupbuilder.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/standardsystem.h"

namespace {

using fenkdocument::AutomarkupHashKey;
using fenkdocument::SAutomarkup;
using fenkdocument::SAutomarkupGroup;
using fenkdocument::SAutomarkupRule;

constexpr uint32_t kAutomarkupArea = 27;

// Rule flags.
constexpr uint8_t kPostProcess = 0x02;
constexpr uint8_t kSequences = 0x08;
constexpr uint8_t kMatchText = 0x10;
constexpr uint8_t kContext = 0x20;
constexpr uint8_t kClasses = 0x40;
constexpr uint8_t kWholeText = 0x80;

constexpr char16_t kNumbering = 0xFBB6;
constexpr char16_t kNumericClass = 0xFB76;
constexpr char16_t kNonNumericClass = 0xFB98;
constexpr char16_t kFirstDigit = 0xFA5A;
// Numeric codes of the standard unit: the Latin digit 7 and an Arabic
// digit. The letters of the tests are codes of the control script, which
// are neither numeric nor diacritics; the diacritics are Latin ones.
constexpr char16_t kLatinSeven = 0x083A;
constexpr char16_t kArabicDigit = 0xBAB4;

// A kind-1 rule keyed by the pattern's last code.
SAutomarkupRule KeyedRule(std::u16string pattern, std::u16string replacement, uint8_t flags = 0) {
  SAutomarkupRule rule{.kind = 1, .flags = flags};
  rule.hashKey = AutomarkupHashKey(1, pattern);
  rule.pattern = std::move(pattern);
  rule.replacement = std::move(replacement);
  return rule;
}

struct SReplacement {
  uint32_t replaced;
  std::u16string codes;
  bool operator==(const SReplacement&) const = default;
};

void PrintTo(const SReplacement& replacement, std::ostream* out) {
  *out << "{" << replacement.replaced << ",";
  for (const char16_t code : replacement.codes) *out << " " << std::hex << uint32_t{code};
  *out << "}";
}

class DocumentAutomarkup : public testing::Test {
 protected:
  // Opens a document with the area and reads its table.
  void LoadArea(const std::string& area) {
    m_document = std::make_unique<documenttest::SOpenDocument>(
        fenkdocument::CDocumentWriter().SetArea(kAutomarkupArea, area).Build());
    Table();
  }
  void Load(const SAutomarkup& table) { LoadArea(Automarkup(table)); }
  fenk::IDocumentAutomarkup& Table() { return m_document->stream->GetAutomarkup(); }
  std::optional<SReplacement> Find(const std::u16string& text) {
    uint32_t replaced = 0;
    fenk::CFENKString replacement;
    if (!Table().FindReplacement(text.data(), static_cast<uint32_t>(text.size()), nullptr, 0,
                                 replaced, replacement)) {
      return std::nullopt;
    }
    return SReplacement{replaced, replacement};
  }

  std::unique_ptr<fenksystem::CStandardFENKSystem> m_standard =
      std::make_unique<fenksystem::CStandardFENKSystem>();
  std::unique_ptr<documenttest::SOpenDocument> m_document;
};

TEST_F(DocumentAutomarkup, FindsAKeyedRuleAndKeepsTheTextAttributes) {
  Load({.rules = {KeyedRule(u"a", u"bc")}});
  EXPECT_EQ(Find(u"xa"), (SReplacement{1, u"bc"}));
  // The attribute code is not part of the plain text the rule matches,
  // but it is replaced and put back before every character.
  EXPECT_EQ(Find(u"x\uFC41a"), (SReplacement{2, u"\uFC41b\uFC41c"}));
  EXPECT_EQ(Find(u"ab"), std::nullopt);
  EXPECT_EQ(Find(u""), std::nullopt);
  // The match must begin where a character begins.
  EXPECT_EQ(Find(u"\u0861a"), std::nullopt);
}

TEST_F(DocumentAutomarkup, TriesTheRulesOfSeveralChainsInAreaOrder) {
  SAutomarkupRule pair{
      .kind = 2, .hashKey = AutomarkupHashKey(2, u"xa"), .pattern = u"xa", .replacement = u"2"};
  const SAutomarkupRule single = KeyedRule(u"a", u"1");
  Load({.rules = {pair, single}});
  EXPECT_EQ(Find(u"xa"), (SReplacement{2, u"2"}));
  EXPECT_EQ(Find(u"ya"), (SReplacement{1, u"1"}));
  Load({.rules = {single, pair}});
  EXPECT_EQ(Find(u"xa"), (SReplacement{1, u"1"}));
}

TEST_F(DocumentAutomarkup, NumbersItemsPerParagraph) {
  // "*" becomes the next number; "~" after a line end takes the line end
  // back.
  SAutomarkupRule join{
      .kind = 2, .hashKey = AutomarkupHashKey(2, u"\xFB68~"), .pattern = u"\xFB68~"};
  Load({.flags = fenkdocument::kAutomarkupNumbering,
        .rules = {KeyedRule(u"*", std::u16string(1, kNumbering), kPostProcess), join}});
  const std::u16string first(1, kFirstDigit);
  EXPECT_EQ(Find(u"*"), (SReplacement{1, first}));
  EXPECT_EQ(Find(u"*"), (SReplacement{1, std::u16string(1, kFirstDigit + 1)}));
  // A line end starts the next paragraph, whether or not a rule applies.
  EXPECT_EQ(Find(u"x\xFB68"), std::nullopt);
  EXPECT_EQ(Find(u"*"), (SReplacement{1, first}));
  EXPECT_EQ(Find(u"x\xFB68"), std::nullopt);
  // Replacing the line end brings back the count of the paragraph before.
  EXPECT_EQ(Find(u"x\xFB68~"), (SReplacement{2, u""}));
  EXPECT_EQ(Find(u"*"), (SReplacement{1, std::u16string(1, kFirstDigit + 1)}));
  Table().ResetNumbering();
  EXPECT_EQ(Find(u"*"), (SReplacement{1, first}));
}

TEST_F(DocumentAutomarkup, MatchesClassesAndPutsTheCapturesBack) {
  SAutomarkupRule numeric =
      KeyedRule(std::u16string(1, kNumericClass), u"", kClasses | kPostProcess);
  numeric.replacement = std::u16string(1, kNumericClass) + u".";
  // Filed under every code that may end the text.
  numeric.kind = 64;
  SAutomarkupRule other = KeyedRule(std::u16string(1, kNonNumericClass), u"?", kClasses);
  other.kind = 64;
  Load({.flags = fenkdocument::kAutomarkupTriesKind64, .rules = {numeric, other}});
  for (const char16_t digit : {kLatinSeven, kArabicDigit}) {
    EXPECT_EQ(Find(std::u16string(1, digit)), (SReplacement{1, digit + std::u16string(u".")}));
  }
  // The ASCII seven is a code of the control script, not a digit.
  EXPECT_EQ(Find(u"7"), (SReplacement{1, u"?"}));
  EXPECT_EQ(Find(u"q"), (SReplacement{1, u"?"}));
  // A class code matches no diacritic, of either kind.
  EXPECT_EQ(Find(u"\u0861"), std::nullopt);
  EXPECT_EQ(Find(u"\u086F"), std::nullopt);

  // Without table flag 0x40 the kind-64 rules are not tried.
  Load({.rules = {numeric}});
  EXPECT_EQ(Find(std::u16string(1, kLatinSeven)), std::nullopt);
}

TEST_F(DocumentAutomarkup, MapsAnItemOfOneGroupOntoAnother) {
  const SAutomarkupGroup from{.key = 0xE000, .items = u"abc"};
  const SAutomarkupGroup to{.key = 0xE001, .items = u"xyz"};
  SAutomarkupRule rule = KeyedRule(u"\xE000", u"\xE001", kClasses | kPostProcess);
  rule.kind = 64;
  Load({.flags = fenkdocument::kAutomarkupTriesKind64, .groups = {from, to}, .rules = {rule}});
  EXPECT_EQ(Find(u"b"), (SReplacement{1, u"y"}));
  EXPECT_EQ(Find(u"d"), std::nullopt);
}

TEST_F(DocumentAutomarkup, StopsPuttingBackAfterTheLastCaptureUnlessNumbering) {
  const SAutomarkupGroup from{.key = 0xE000, .items = u"abc"};
  const SAutomarkupGroup to{.key = 0xE001, .items = u"xyz"};
  SAutomarkupRule rule = KeyedRule(u"\xE000", u"\xE001\xFBB6", kClasses | kPostProcess);
  rule.kind = 64;
  SAutomarkup table{
      .flags = fenkdocument::kAutomarkupTriesKind64, .groups = {from, to}, .rules = {rule}};
  Load(table);
  EXPECT_EQ(Find(u"c"), (SReplacement{1, u"z\xFBB6"}));
  table.flags |= fenkdocument::kAutomarkupNumbering;
  Load(table);
  EXPECT_EQ(Find(u"c"), (SReplacement{1, std::u16string(u"z") + kFirstDigit}));
}

TEST_F(DocumentAutomarkup, CarriesTheDiacriticsOfACharacterIntoAnotherGroup) {
  // Group a ignores the diacritic 0x0861; group b has no pairs.
  const SAutomarkupGroup from{
      .key = 0xE010, .items = u"a", .pairs = {{0x0861, 0}}, .value = 1, .flagged = true};
  const SAutomarkupGroup to{.key = 0xE011, .items = u"b", .flagged = true};
  // Matched against the whole text, so that the character may take the
  // diacritics before the pattern's last code.
  SAutomarkupRule rule = KeyedRule(u"\xE010", u"\xE011", kClasses | kPostProcess | kWholeText);
  rule.hashKey = AutomarkupHashKey(1, u"a");
  Load({.groups = {from, to}, .rules = {rule}});
  EXPECT_EQ(Find(u"x\u0861a"), (SReplacement{2, u"\u0861b"}));
  EXPECT_EQ(Find(u"xa"), (SReplacement{1, u"b"}));
  // A diacritic the group neither ignores nor requires.
  EXPECT_EQ(Find(u"x\u0862a"), std::nullopt);
}

TEST_F(DocumentAutomarkup, RequiresTheDiacriticsOfAnItem) {
  // The first item of each group requires a diacritic, the second is bare.
  const SAutomarkupGroup from{
      .key = 0xE010, .items = u"aa", .pairs = {{0x0863, 1}}, .flagged = true};
  const SAutomarkupGroup to{.key = 0xE011, .items = u"pq", .pairs = {{0x0864, 1}}, .flagged = true};
  SAutomarkupRule rule = KeyedRule(u"\xE010", u"\xE011", kClasses | kPostProcess | kWholeText);
  rule.hashKey = AutomarkupHashKey(1, u"a");
  Load({.groups = {from, to}, .rules = {rule}});
  EXPECT_EQ(Find(u"\u0863a"), (SReplacement{2, u"\u0864p"}));
  EXPECT_EQ(Find(u"a"), (SReplacement{1, u"q"}));
}

TEST_F(DocumentAutomarkup, PutsADiacriticItemIntoOrder) {
  // The key 0x086A (a diacritic) takes the diacritic 0x0862 of the text;
  // the replacement writes it before 0x0861 and 0x0863.
  const SAutomarkupGroup marks{.key = 0x086A, .items = u"\u0862"};
  SAutomarkupRule rule =
      KeyedRule(u"\u086A", u"\u086A\u0861\u0863a", kClasses | kPostProcess | kSequences);
  rule.hashKey = AutomarkupHashKey(1, u"\u0862");
  Load({.groups = {marks}, .rules = {rule}});
  EXPECT_EQ(Find(u" \u0862"), (SReplacement{1, u"\u0861\u0862\u0863a"}));
}

TEST_F(DocumentAutomarkup, MatchesAContextAndItsAttributes) {
  SAutomarkupRule rule = KeyedRule(u"a", u"b", kContext);
  rule.context = u"xa";
  SAutomarkupRule marked = KeyedRule(u"\uFB53c", u"d", kContext | kMatchText);
  marked.hashKey = AutomarkupHashKey(1, u"c");
  marked.context = u"c";
  Load({.rules = {rule, marked}});
  EXPECT_EQ(Find(u"xa"), (SReplacement{1, u"b"}));
  EXPECT_EQ(Find(u"ya"), std::nullopt);
  // The pattern's attribute must stand on the text's character.
  EXPECT_EQ(Find(u"\uFB53c"), (SReplacement{1, u"d"}));
  EXPECT_EQ(Find(u"c"), std::nullopt);
}

TEST_F(DocumentAutomarkup, AnswersItsHeaderWordsAndNothingWithoutTheArea) {
  Load({.format = 10080, .word16 = 16, .word17 = 17, .word19 = 19});
  EXPECT_EQ(Table().GetHeaderWord16(), 16u);
  EXPECT_EQ(Table().GetHeaderWord17(), 17u);
  EXPECT_EQ(Table().GetHeaderWord19(), 19u);
  LoadArea({});
  EXPECT_EQ(Find(u"a"), std::nullopt);
  EXPECT_EQ(Table().GetHeaderWord16(), 0u);
}

TEST_F(DocumentAutomarkup, NeedsTheFENKSystemToMatchRules) {
  Load({.rules = {KeyedRule(u"a", u"b")}});
  // A stopped system: a table with rules cannot tell diacritics from base
  // codes; one without rules has nothing to ask.
  m_standard.reset();
  EXPECT_THROW(Find(u"xa"), fenk::CFENKSystemNotInitializedException);
  LoadArea({});
  EXPECT_EQ(Find(u"xa"), std::nullopt);
}

TEST_F(DocumentAutomarkup, RefusesMalformedTables) {
  const SAutomarkup valid{.groups = {{.key = 0xE000, .items = u"ab", .pairs = {{0x0861, 1}}}},
                          .rules = {KeyedRule(u"a", u"b"), KeyedRule(u"c", u"d", kClasses)}};
  const std::string area = fenkdocument::Automarkup(valid);
  // Every proper prefix claims more than it holds.
  for (std::size_t length = 2; length < area.size(); length += 2) {
    SCOPED_TRACE(length);
    EXPECT_THAT([&] { LoadArea(area.substr(0, length)); },
                testing::ThrowsMessage<fenk::CDocumentAutomarkupInvalidException>(
                    testing::HasSubstr("The Automarkup data is invalid.")));
  }
  SAutomarkup table = valid;
  table.format = 16001;
  EXPECT_THROW(Load(table), fenk::CDocumentAutomarkupInvalidException);
  // A rule whose codes do not fit its own length.
  table = valid;
  table.rules[0].units = 5;
  EXPECT_THROW(Load(table), fenk::CDocumentAutomarkupInvalidException);
  // A checked span beyond the pattern.
  table = valid;
  table.rules[1].checkLength = 2;
  EXPECT_THROW(Load(table), fenk::CDocumentAutomarkupInvalidException);
}

}  // namespace
