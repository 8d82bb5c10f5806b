// Publication references read out of text over a written library
// (referencelibrary.h).

#include "ure/references/publicationreferenceparser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ure/library/ilibrarian.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/tests/referencelibrary.h"

namespace ure::tests {
namespace {

using uretest::references::CReferenceLibrary;
using uretest::references::T;

// A citation as text: the symbol, every number that is set, and the
// documents as entry.document.
std::string Describe(const CPublicationCitationInfo& citation) {
  std::string text;
  for (const char16_t code : citation.GetSymbol()) {
    text.push_back(code >= 0x0800 && code < 0x081A ? static_cast<char>('A' + code - 0x0800) : '?');
  }
  for (uint32_t n = 0; n < CPublicationCitationInfo::kNumberCount; ++n) {
    if (citation.GetNumber(n) != -1) {
      text += " " + std::to_string(n) + "=" + std::to_string(citation.GetNumber(n));
    }
  }
  if (!citation.GetTextReferences().empty()) text += " @";
  for (const CDocumentTextReference& reference : citation.GetTextReferences()) {
    text += " " + std::to_string(reference.GetPublication()) + "." +
            std::to_string(reference.GetDocument());
  }
  return text;
}

// What a parse answered: its result, the citations as described, the stop
// flag and the error range.
struct SParse {
  bool result = false;
  std::vector<std::string> citations;
  bool stop = false;
  std::pair<int32_t, int32_t> error;
};

class PublicationReferenceParserTest : public testing::Test {
 protected:
  SParse Parse(const char* text) {
    std::vector<CPublicationCitationInfo> citations;
    SParse parse;
    parse.result = m_library.Library().GetLibrarian()->ParsePublicationReferences(
        T(text), citations, parse.stop, parse.error.first, parse.error.second);
    for (const CPublicationCitationInfo& citation : citations) {
      parse.citations.push_back(Describe(citation));
    }
    return parse;
  }

  CReferenceLibrary m_library;
};

TEST_F(PublicationReferenceParserTest, ReadsReferencesAndReportsWhereTheyStop) {
  // Numbers: 0 year, 1 month, 2 day, 3 issue; a located number 16-17, a
  // page 20-21, a paragraph 10-11, a chapter 6-7 and a verse 14-15.
  const struct {
    const char* text;
    bool result;
    std::vector<std::string> citations;
    // The error range when the stop flag is set (else it is 0, 0).
    std::optional<std::pair<int32_t, int32_t>> error;
  } cases[] = {
      {"", false, {}, std::nullopt},
      {"   ", false, {}, std::nullopt},
      // A whole publication, or several.
      {"GB", true, {"GB 0=2001 @ 0.0 0.1"}, std::nullopt},
      {" GB ; SG ", true, {"GB 0=2001 @ 0.0 0.1", "SG 0=2001 @ 1.0"}, std::nullopt},
      // Kind 1: a bare number is a page, a located number needs its word.
      {"GB 12", true, {"GB 0=2001 20=12 @ 0.0"}, std::nullopt},
      {"GB p 12", true, {"GB 0=2001 20=12 @ 0.0"}, std::nullopt},
      {"GB P 12", true, {"GB 0=2001 20=12 @ 0.0"}, std::nullopt},
      {"GB Ch First", true, {"GB 0=2001 16=1 @ 0.0"}, std::nullopt},
      {"GB 12 f", true, {"GB 0=2001 20=12 @ 0.0"}, std::nullopt},
      {"GB ch 3", true, {"GB 0=2001 16=3 @ 0.0"}, std::nullopt},
      {"GB ch second pp 123-45 par 3",
       true,
       {"GB 0=2001 10=3 16=2 20=123 21=145 @ 0.0"},
       std::nullopt},
      {"GB p 45-123", true, {"GB 0=2001 20=45 21=123 @ 0.0"}, std::nullopt},
      {"GB p 7 to 9", true, {"GB 0=2001 20=7 21=9 @ 0.0"}, std::nullopt},
      // Ranges that run backwards, values outside the publication's.
      {"GB p 45-45", false, {}, std::pair(3, 7)},
      {"GB p 45-30", false, {}, std::pair(3, 7)},
      {"GB p 129-5", false, {}, std::pair(3, 7)},
      {"GB ch 11", false, {}, std::pair(3, 5)},
      {"GB p 301", false, {}, std::pair(3, 5)},
      {"GB p 99999999999", false, {}, std::pair(3, 13)},
      // Text after a reference that is no further reference.
      {"GB p 12 xyz", true, {"GB 0=2001 20=12 @ 0.0"}, std::pair(8, 3)},
      // Kind 2 and kind 3.
      {"SG 45", true, {"SG 0=2001 16=45 @ 0.0"}, std::nullopt},
      {"SG 151", false, {}, std::pair(3, 3)},
      {"IT 2:45", true, {"IT 0=2001 6=2 14=45 @ 0.0"}, std::nullopt},
      {"IT 3:45", false, {}, std::pair(3, 4)},
      // Kind 4 reads as kind 1 and else as kind 2: a bare number that is no
      // page is a located number.
      {"KF ch 3", true, {"KF 0=2001 16=3 @ 0.0"}, std::nullopt},
      {"KF 5", true, {"KF 0=2001 16=5 @ 0.0"}, std::nullopt},
      {"KF 11", false, {}, std::pair(3, 2)},
      // A verse has no range of its own to check against: a backward or
      // overlong number is refused by the range itself.
      {"IT 2:129-5", false, {}, std::pair(3, 7)},
      {"IT 2:99999999999", false, {}, std::pair(3, 13)},
      // An unknown publication; the citations before it stay. A symbol runs
      // up to a blank.
      {"XX 12", false, {}, std::pair(0, 5)},
      {"GB ; XX", false, {"GB 0=2001 @ 0.0 0.1"}, std::pair(5, 2)},
      {"GB; SG", false, {}, std::pair(0, 6)},
      // A volume set steps aside for the publication that shares its
      // symbol.
      {"VS", true, {"VS 0=2001 @ 9.0"}, std::nullopt},
      {"VS 4", true, {"VS 0=2001 16=4 @ 0.0"}, std::nullopt},
      // A publication whose file is missing names no documents.
      {"NA", true, {"NA 0=2001"}, std::nullopt},
      // Issues by number and by date; without either the whole periodical.
      {"M #6", true, {"M 0=2001 3=6 @ 3.2"}, std::nullopt},
      // The text's first symbol ends at an issue sign, leading blanks or
      // not; a later one runs to a blank.
      {"M#6", true, {"M 0=2001 3=6 @ 3.2"}, std::nullopt},
      {"  M#6", true, {"M 0=2001 3=6 @ 3.2"}, std::nullopt},
      {"GB ; M#6", false, {"GB 0=2001 @ 0.0 0.1"}, std::pair(5, 3)},
      {"M #7", false, {}, std::pair(2, 2)},
      {"M 1/1", true, {"M 0=2001 1=1 2=1 @ 3.0 3.1"}, std::nullopt},
      {"M", true, {"M 0=2001 @ 3.0 3.1 3.2"}, std::nullopt},
      // Two-digit years: below 30 this century, else the last one.
      {"W 1/15/99", true, {"W 0=1999 1=1 2=15 @ 5.0 5.1"}, std::nullopt},
      {"W 2/1/29", true, {"W 0=2029 1=2 2=1 @ 6.2"}, std::nullopt},
      {"W 2/1/30", true, {"W 0=1930 1=2 2=1 @ 4.2"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const SParse parse = Parse(c.text);
    EXPECT_EQ(parse.result, c.result);
    EXPECT_EQ(parse.citations, c.citations);
    EXPECT_EQ(parse.stop, c.error.has_value());
    EXPECT_EQ(parse.error, c.error.value_or(std::pair(0, 0)));
  }
}

TEST_F(PublicationReferenceParserTest, ALocatedReferenceThatDoesNotResolveStopsAfterItsSymbol) {
  m_library.SetCitationsResolve(false);
  const struct {
    const char* text;
    std::pair<int32_t, int32_t> error;
  } cases[] = {{"GB ch 3 ; SG", {3, 9}}, {"SG 45", {3, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const SParse parse = Parse(c.text);
    EXPECT_FALSE(parse.result);
    EXPECT_TRUE(parse.citations.empty());
    EXPECT_TRUE(parse.stop);
    EXPECT_EQ(parse.error, c.error);
  }
  // A whole publication needs no resolution.
  EXPECT_EQ(Parse("GB").citations.size(), 1u);
}

}  // namespace
}  // namespace ure::tests
