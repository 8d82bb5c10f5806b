/*
 * Checks how synchronization rules turn a citation of one document into a citation of another,
 * forwards and in reverse. Each test writes its rules into a library information file built in
 * memory, reads that back and resolves citations against it, so the rules pass through the real
 * reading code. The fixture keeps the stream and the information read from it; Load has to run
 * before a resolver is constructed, because the resolver is built on that information.
 */
#include <gtest/gtest.h>

#include <vector>

#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/streams.h"
#include "ure/references/basicsynchronizereferenceresolver.h"
#include "ure/references/publicationcitationinfo.h"
#include "ureformats/library/libraryinformation.h"

namespace ure::tests {
namespace synchronizereferenceresolver_test {

// Stands both for an absent range in a rule and for an absent number in a citation.
constexpr int32_t kNone = -1;

// A rule row of the library information file, in the order of the rule's
// constructor; an absent range is -1.
librarywriter::SSyncRule Row(uint32_t targetKey, uint32_t sourceKey, int32_t targetFirst,
                             int32_t targetLast, int32_t sourceFirst, int32_t sourceLast) {
  // Only the first value decides whether a range is absent. The row then carries a flag of 1 with
  // zeros for the range, which keeps a missing range distinct from a real range of 0 to 0.
  const bool noTarget = targetFirst == kNone;
  const bool noSource = sourceFirst == kNone;
  // The file's row starts with the source, while Row takes the target first. Row(7, 3, 110, 120,
  // 10, 20) becomes 3, 7, 0, 10, 20, 0, 110, 120.
  return {sourceKey,
          targetKey,
          noSource ? 1u : 0u,
          noSource ? 0u : static_cast<uint32_t>(sourceFirst),
          noSource ? 0u : static_cast<uint32_t>(sourceLast),
          noTarget ? 1u : 0u,
          noTarget ? 0u : static_cast<uint32_t>(targetFirst),
          noTarget ? 0u : static_cast<uint32_t>(targetLast)};
}

class SynchronizeResolverTest : public ::testing::Test {
 protected:
  // Each call replaces the stream and the information, so a resolver made from an earlier load
  // must not be used afterwards.
  void Load(const std::vector<librarywriter::SSyncRule>& rules) {
    librarywriter::CLibraryInformationWriter file;
    file.AddChunk(5, librarywriter::SynchronizationChunk(rules));
    m_stream = librarywriter::StreamOver(file.Build());
    m_information = std::make_unique<CLibraryInformation>(*m_stream, 0);
  }

  // The document key is the only entry in the number list; number 8 holds the start and number 9
  // the end.
  static CPublicationCitationInfo Citation(uint32_t key, int32_t start, int32_t end = kNone) {
    CPublicationCitationInfo citation;
    citation.GetNumberList().push_back(key);
    citation.SetNumber(8, start);
    citation.SetNumber(9, end);
    return citation;
  }

  // Declared before the information that is read from it, so it is destroyed after it.
  sgutil::TMngPointer<sgutil::TIRStream<char>> m_stream;
  std::unique_ptr<CLibraryInformation> m_information;
};

// With equal spans the offset is kept: 15 lies 5 past 10, so target 110 to 120 gives 115. A first
// value of 0 counts as 1 when the last is set: 0 to 11 spans 10 like 10 to 20, so 15 becomes 1 + 5
// = 6. With unequal spans the target range is given instead, as in 110 to 125.
TEST_F(SynchronizeResolverTest, MapsTheStartParagraphByTheFirstRuleThatApplies) {
  struct {
    const char* name;
    std::vector<librarywriter::SSyncRule> rules;
    int32_t start;
    // What Resolve returns, which is not the same as found: a matching source range without a
    // target range answers true but yields no citation.
    bool answer;
    bool found;
    // True only where the paragraph was carried over by its offset, not where the rule's target
    // range was used in its place.
    bool mapped;
    int32_t number8;
    int32_t number9;
    std::vector<int> flags;  // flags 0, 1, 2
  } cases[] = {
      // clang-format off
      // name, rules, start, answer, found, mapped, number 8, number 9, flags
      {"same spans", {Row(7, 3, 110, 120, 10, 20)},
       15, true, true, true, 115, kNone, {0, 0, 0}},
      {"spans differ", {Row(7, 3, 110, 125, 10, 20)},
       15, true, true, false, 110, 125, {0, 0, 0}},
      {"first value 0 counts from 1", {Row(7, 3, 101, 120, 0, 20)},
       5, true, true, true, 105, kNone, {0, 0, 0}},
      {"before an open range", {Row(7, 3, 110, 0, 10, 0)},
       5, false, false, false, kNone, kNone, {0, 0, 0}},
      {"open source range", {Row(7, 3, 110, 0, 10, 0)},
       15, true, true, true, 115, kNone, {0, 0, 0}},
      {"open target only", {Row(7, 3, 110, 0, 10, 20)},
       15, true, true, false, 110, kNone, {0, 0, 1}},
      {"past the range, then the next rule", {Row(7, 3, 110, 120, 10, 20), Row(8, 3, 0, 0, 0, 0)},
       25, true, true, true, 25, kNone, {0, 0, 0}},
      {"target last only, equal", {Row(7, 3, 0, 20, 0, 20)},
       15, true, true, true, 15, kNone, {0, 0, 0}},
      {"target last only, shifted", {Row(7, 3, 0, 11, 10, 20)},
       15, true, true, true, 6, kNone, {0, 0, 0}},
      {"target last only, other span", {Row(7, 3, 0, 30, 10, 20)},
       15, true, true, false, 30, kNone, {0, 1, 0}},
      {"whole target", {Row(7, 3, 0, 0, 10, 20)},
       15, true, true, false, kNone, kNone, {1, 0, 0}},
      {"source range without target range", {Row(7, 3, kNone, kNone, 10, 20)},
       15, true, false, false, kNone, kNone, {0, 0, 0}},
      {"rules without ranges do not map paragraphs", {Row(7, 3, kNone, kNone, kNone, kNone)},
       15, false, false, false, kNone, kNone, {0, 0, 0}},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.rules);
    CBasicSynchronizeReferenceResolver resolver(*m_information);
    CSynchronizedCitation target;
    // 999 is not an expected result in any row, so it reveals whether a failed lookup wrote to the
    // target.
    target.GetCitation().SetNumber(8, 999);
    EXPECT_EQ(resolver.Resolve(Citation(3, c.start), target), c.answer);
    EXPECT_EQ(target.IsFound(), c.found);
    EXPECT_EQ(target.IsNumberMapped(), c.mapped);
    if (!c.found) {
      // The target's citation is left as it was.
      EXPECT_EQ(target.GetCitation().GetNumber(8), 999);
      continue;
    }
    const CPublicationCitationInfo& result = target.GetCitation();
    // The rule that applied is the last one listed.
    EXPECT_EQ(result.GetNumberList(), std::vector<uint32_t>{c.rules.back().targetKey});
    EXPECT_EQ(result.GetNumber(8), c.number8);
    EXPECT_EQ(result.GetNumber(9), c.number9);
    for (uint32_t flag = 0; flag < 3; ++flag) EXPECT_EQ(result.GetFlag(flag), c.flags[flag]);
  }
}

// The source has no start, so the rule with ranges is passed over, and of the two without ranges
// the earlier one, to document 8, wins over 9.
TEST_F(SynchronizeResolverTest, WholeDocumentsFollowTheFirstRuleWithoutRanges) {
  Load({Row(7, 3, 110, 120, 10, 20), Row(8, 3, kNone, kNone, kNone, kNone),
        Row(9, 3, kNone, kNone, kNone, kNone)});
  CBasicSynchronizeReferenceResolver resolver(*m_information);
  CPublicationCitationInfo source = Citation(3, kNone, 12);
  // Number 9 and flag 1 are set beforehand to show that they are carried over to the target. Flag
  // 5 is expected to be 1 although the test does not set it.
  source.SetFlag(1, 1);
  CSynchronizedCitation target;
  EXPECT_TRUE(resolver.Resolve(source, target));
  EXPECT_TRUE(target.IsFound());
  EXPECT_EQ(target.GetCitation().GetNumberList(), std::vector<uint32_t>{8});
  EXPECT_EQ(target.GetCitation().GetNumber(8), kNone);
  EXPECT_EQ(target.GetCitation().GetNumber(9), 12);
  EXPECT_EQ(target.GetCitation().GetFlag(1), 1);
  EXPECT_EQ(target.GetCitation().GetFlag(5), 1);
}

TEST_F(SynchronizeResolverTest, ReverseReadsTheRulesFromTheirTarget) {
  Load({Row(7, 3, 110, 120, 10, 20)});
  CBasicSynchronizeReferenceResolver resolver(*m_information);
  CSynchronizedCitation target;
  // Document 7 is a target only: forwards it has no rules.
  EXPECT_FALSE(resolver.Resolve(Citation(7, 115), target));
  // In reverse the two ranges swap roles: 115 lies 5 past 110, so the result is 10 + 5 = 15 in
  // document 3.
  EXPECT_TRUE(resolver.ResolveReverse(Citation(7, 115), target));
  EXPECT_TRUE(target.IsNumberMapped());
  EXPECT_EQ(target.GetCitation().GetNumberList(), std::vector<uint32_t>{3});
  EXPECT_EQ(target.GetCitation().GetNumber(8), 15);
  // Without a document id there is nothing to look up.
  EXPECT_FALSE(resolver.ResolveReverse(CPublicationCitationInfo(), target));
}

}  // namespace synchronizereferenceresolver_test
}  // namespace ure::tests
