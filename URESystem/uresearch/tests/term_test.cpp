/*
 * Checks how MakeWordTerm widens a word of the index and how CTerm walks a word's occurrences. The
 * widened group holds the word, then the variations its character info names, then the neighbours
 * in the word list that read the same without their ignorable characters; a word with no such kin
 * stays a plain CTerm. The character info is registered with the test system under the language of
 * the index, so the fixture sets it before each test and clears it afterwards.
 */
#include "uresearch/term.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenksystem/testcharacterinfo.h"
#include "fenksystem/testfenksystem.h"
#include "miniindex/miniindex.h"
#include "uresearch/or.h"

namespace term_test {

using ure::COccurrence;

// A language whose '-' is ignorable and whose "ab" has the variations "AB"
// and "zz".
class CVariantCharacterInfo : public fenksystem::CTestCharacterInfo {
 public:
  CVariantCharacterInfo(uint16_t language, bool ignorable)
      : CTestCharacterInfo(language), m_ignorable(ignorable) {}

  bool HasEquivalents() override { return true; }
  bool EnumerateEquivalentVariations(const char16_t* text, uint32_t count,
                                     IEquivalentVariationCallback& callback) override {
    // The match is exact and one-way: "-ab" has no variations, and "AB" does not lead back to
    // "ab".
    if (std::u16string(text, count) != u"ab") return false;
    callback.OnVariation(u"AB", 2);
    callback.OnVariation(u"zz", 2);
    return true;
  }
  // StripListedCharacters drops the '-' whatever this answers, so the test without ignorable
  // characters depends on this flag alone.
  bool HasEntry55() override { return m_ignorable; }
  bool StripListedCharacters(const char16_t* text, uint32_t count, char16_t* output,
                             uint32_t capacity, uint32_t& produced) override {
    produced = 0;
    for (uint32_t k = 0; k < count; ++k) {
      if (text[k] == u'-') continue;
      // Fails only when one more character has to be stored; a full output with nothing but '-'
      // left to read still succeeds.
      if (produced == capacity) return false;
      output[produced++] = text[k];
    }
    return true;
  }

 private:
  bool m_ignorable;
};

class TermTest : public testing::Test {
 protected:
  void SetUp() override {
    miniindex::CMiniIndexBuilder builder(kLanguage);
    // In word-list order: below "ab" a miss ("a-c"), two matches, a second
    // miss ("AB") that ends the scan before "-ab"; above it a match and two
    // misses.
    for (const char16_t* word :
         {u"-ab", u"-zz", u"AB", u"a--b", u"a-b", u"a-c", u"ab", u"ab-", u"abc", u"abd", u"q"}) {
      builder.AddSentence(word);
    }
    m_index = builder.Build();
    fenksystem::CTestFENKSystem::Install().SetCharacterInfo(kLanguage, &m_characters);
  }
  void TearDown() override {
    // The system holds a pointer to an object that ends with the test, so the entry is cleared
    // here, also when a test has put in its own.
    fenksystem::CTestFENKSystem::Install().SetCharacterInfo(kLanguage, nullptr);
  }

  static constexpr uint16_t kLanguage = 7;
  CVariantCharacterInfo m_characters{kLanguage, true};
  std::unique_ptr<miniindex::CMiniIndex> m_index;
};

// The group's word texts, in operand order.
std::u16string GroupText(const std::vector<std::u16string>& words) {
  // 2123 and 2124 are the brackets 0x084B and 0x084C, and 535 is the OR operator 0x0217, set
  // between two blanks 0xFB61.
  std::u16string text(1, char16_t{2123});
  for (size_t k = 0; k < words.size(); ++k) {
    if (k > 0) text += std::u16string{0xFB61, 535, 0xFB61};
    text += words[k];
  }
  return text + char16_t{2124};
}

TEST_F(TermTest, AWordStandsForItsVariationsAndItsIgnorableNeighbours) {
  const ure::TExpressionPointer term = ure::MakeWordTerm(*m_index, m_index->WordNumber(u"ab"));
  ASSERT_NE(dynamic_cast<ure::COr*>(term.Get()), nullptr);
  // "zz" is a variation but no word of the index, so it drops out. The scan runs downwards from
  // "ab", which puts "a-b" before "a--b", and it ends before "-ab" is reached.
  EXPECT_EQ(term->GetText(), GroupText({u"ab", u"AB", u"a-b", u"a--b", u"ab-"}));
}

TEST_F(TermTest, WithoutIgnorableCharactersOnlyVariationsJoin) {
  CVariantCharacterInfo plain(kLanguage, false);
  // Takes the place of the fixture's character info for the same language.
  fenksystem::CTestFENKSystem::Install().SetCharacterInfo(kLanguage, &plain);
  const ure::TExpressionPointer term = ure::MakeWordTerm(*m_index, m_index->WordNumber(u"ab"));
  EXPECT_EQ(term->GetText(), GroupText({u"ab", u"AB"}));
}

TEST_F(TermTest, AWordWithoutKinIsOneTerm) {
  // "-ab" reads "ab" without its '-', yet it stays alone: the scan upwards meets the misses "-zz"
  // and "AB" and stops long before "ab". For "q" the misses are "abd" and "abc".
  for (const char16_t* word : {u"q", u"-ab"}) {
    SCOPED_TRACE(std::string(word, word + std::char_traits<char16_t>::length(word)));
    // The last and the first word of the list: no neighbour beyond them.
    const ure::TExpressionPointer term = ure::MakeWordTerm(*m_index, m_index->WordNumber(word));
    ASSERT_NE(dynamic_cast<ure::CTerm*>(term.Get()), nullptr);
    EXPECT_EQ(term->GetText(), word);
  }
}

TEST_F(TermTest, TermsWalkTheirWordsOccurrences) {
  miniindex::CMiniIndexBuilder builder;
  builder.BeginDocument();
  builder.AddSentence(u"a b a");
  builder.BeginDocument();
  builder.AddSentence(u"b");
  builder.BeginPublication();
  builder.AddSentence(u"a");
  const auto index = builder.Build();
  ure::CTerm term(index->GetOccurrences(index->WordNumber(u"a")), u"a");
  COccurrence out;
  int32_t count = 0;
  // A default COccurrence starts the walk at the very beginning. The count is that of the
  // publication found: "a" stands at words 0 and 2 of its first document.
  ASSERT_TRUE(term.FindFirstPublication(COccurrence{}, false, out, count));
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(term.FindNextPublication(out, count));
  EXPECT_EQ(out.publication, 1u);
  EXPECT_EQ(count, 1);
  // A step past the last publication resets both outputs, the count to 0 and the position to the
  // end mark.
  EXPECT_FALSE(term.FindNextPublication(out, count));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(out.IsEnd());
  // A document's occurrences, collected; none in a document without them.
  ure::COccurrenceList list;
  ASSERT_TRUE(term.FindFirstDocumentOccurrences(COccurrence{}, true, out, count, list));
  EXPECT_EQ(count, 2);
  COccurrence first;
  COccurrence second;
  EXPECT_TRUE(list.TakeFirst(first) && list.TakeFirst(second));
  EXPECT_EQ(second.word, 2u);
  EXPECT_FALSE(list.TakeFirst(first));
  // The search starts in document 1, which holds only "b". With true as second argument it does
  // not go on to the "a" of publication 1.
  EXPECT_FALSE(term.FindFirstDocumentOccurrences(COccurrence{0, 1, 0, 0, 0, 0, 0, 0}, true, out,
                                                 count, list));
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(list.TakeFirst(first));
  // Word by word.
  bool exact = false;
  // The sixth field is the word. Word 1 is "b", so the term moves on to its own next word, 2, and
  // reports that the hit is not exact.
  ASSERT_TRUE(term.ResolveWord(COccurrence{0, 0, 0, 0, 0, 1, 0, 0}, false, exact, out));
  EXPECT_FALSE(exact);
  EXPECT_EQ(out.word, 2u);
  // The next word may lie in another publication: after word 2 comes the "a" of publication 1.
  ASSERT_TRUE(term.ResolveNextWord(out));
  EXPECT_EQ(out.publication, 1u);
}

}  // namespace term_test
