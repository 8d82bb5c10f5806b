#include "fenkboimp/internal/citationparserengine.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "citationtestsupport.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenksystem/standardsystem.h"

namespace citationparserengine_test {

using citationtest::CitationText;
using citationtest::CRecordingHandler;
using citationtest::SCitation;
using fenk::CCitationResult;
using fenk::CFENKString;
using fenk::CitationItem;
using fenk::CitationPart;

// A validator for the Latin script with a handful of book names. Its
// Validate is a small model that the engine's tests can predict: a part
// with two numbers is (chapter, verse) and sets the group's chapter, a
// part with one number is a verse of that chapter; it can be told to
// reject one group with a given span. It keeps no state, so threads may
// share it.
class CLatinValidator : public fenk::IBibleCitationValidator {
 public:
  int GetBookNumber(const CFENKString& text) override {
    static const std::map<CFENKString, int> books = {
        {CitationText("Genesis"), 1}, {CitationText("Gen"), 1},
        {CitationText("Psalms"), 19}, {CitationText("Song of Songs"), 22},
        {CitationText("1 John"), 62}, {CitationText("Jude"), 65},
    };
    const auto found = books.find(text);
    return found == books.end() ? 0 : found->second;
  }
  bool IsRightToLeft() override { return rightToLeft; }
  bool IsWhiteSpace(char16_t code) override { return fenk::IsWhiteSpaceCode(code); }
  bool IsDigit(char16_t code) override {
    return fenk::CFENKSystemObjectsProvider::GetScriptsInfo()->IsDigitCode(code);
  }
  bool IsChapterVerseSeparator(char16_t code) override { return code == citationtest::kColon; }
  bool IsListSeparator(char16_t code) override { return code == citationtest::kComma; }
  bool IsRangeSeparator(char16_t code) override { return code == citationtest::kHyphen; }
  bool IsCitationSeparator(char16_t code) override { return code == citationtest::kSemicolon; }
  int GetMaxBookNameLength() override { return 13; }

  bool Validate(CCitationResult& groups, int& errorStart, int& errorEnd) override {
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (static_cast<int>(g) == rejectGroup) {
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g), groups.end());
        errorStart = rejectStart;
        errorEnd = rejectEnd;
        return false;
      }
      int chapter = 0;
      const auto resolve = [&chapter](const CitationPart& part, int& c, int& v) {
        if (part.hasSecondNumber) chapter = part.first.value;
        c = chapter;
        v = part.hasSecondNumber ? part.second.value : part.first.value;
      };
      for (CitationItem& item : groups[g].items) {
        resolve(item.from, item.resolvedStartChapter, item.resolvedStartVerse);
        if (item.isRange) resolve(item.to, item.resolvedEndChapter, item.resolvedEndVerse);
      }
    }
    return true;
  }

  bool rightToLeft = false;
  int rejectGroup = -1;
  int rejectStart = 0;
  int rejectEnd = 0;
};

std::string DescribePart(const CitationPart& part) {
  std::string text = std::to_string(part.first.value);
  if (part.hasSecondNumber) text += ":" + std::to_string(part.second.value);
  const int end = part.hasSecondNumber ? part.second.end : part.first.end;
  return text + "@" + std::to_string(part.first.start) + "-" + std::to_string(end);
}

// Groups as "book@start-end(items)", items as "part" or "part..part", parts
// as "chapter:verse@start-end" or "number@start-end".
std::string Describe(const CCitationResult& groups) {
  std::string text;
  for (const fenk::CitationGroup& group : groups) {
    if (!text.empty()) text += ' ';
    text += std::to_string(group.book) + "@" + std::to_string(group.start) + "-" +
            std::to_string(group.end) + "(";
    for (std::size_t i = 0; i < group.items.size(); ++i) {
      const CitationItem& item = group.items[i];
      if (i != 0) text += ' ';
      text += DescribePart(item.from);
      if (item.isRange) text += ".." + DescribePart(item.to);
    }
    text += ')';
  }
  return text;
}

struct SOutcome {
  int result = 0;
  std::string groups;
  bool failed = false;
  int errorStart = -1;
  int errorEnd = -1;
  int lastEnd = -1;

  bool operator==(const SOutcome&) const = default;
};

void PrintTo(const SOutcome& o, std::ostream* out) {
  *out << "result " << o.result << " groups \"" << o.groups << "\" failed " << o.failed << " error "
       << o.errorStart << "-" << o.errorEnd << " last end " << o.lastEnd;
}

SOutcome RunEngine(fenk::IBibleCitationValidator& validator, const CFENKString& text) {
  SOutcome outcome;
  CCitationResult groups;
  fenk::internal::CCitationParserEngine engine(validator, text.data(), text.data() + text.size());
  outcome.result =
      engine.Run(groups, outcome.failed, outcome.errorStart, outcome.errorEnd, outcome.lastEnd);
  outcome.groups = Describe(groups);
  return outcome;
}

class CitationParserEngineTest : public testing::Test {
 protected:
  fenksystem::CStandardFENKSystem standard;
  CLatinValidator validator;
};

TEST_F(CitationParserEngineTest, ParsesTextsIntoGroupsAndStopsAtTheFirstBadToken) {
  const int none = -1;
  struct {
    const char* text;
    SOutcome expected;
  } const cases[] = {
      {"Gen 3:3,4,5; 7",
       {0, "1@0-3(3:3@4-7 4@8-9 5@10-11) 0@13-13(7@13-14)", false, none, none, 14}},
      {"Gen 3:16-4:2", {0, "1@0-3(3:16@4-8..4:2@9-12)", false, none, none, 12}},
      {"Gen 1-3, 5", {0, "1@0-3(1@4-5..3@6-7 5@9-10)", false, none, none, 10}},
      // Trailing white space is an OTHER token at the very end.
      {"Gen 3:16 ", {0, "1@0-3(3:16@4-8)", true, 9, 9, 8}},
      // A separator before no number is not one: OTHER from the separator.
      {"Gen 3:16, x", {0, "1@0-3(3:16@4-8)", true, 8, 9, 8}},
      {"Gen 3:16 -", {0, "1@0-3(3:16@4-8)", true, 9, 10, 8}},
      {"Gen 3:16 xyz 4", {0, "1@0-3(3:16@4-8)", true, 9, 12, 8}},
      // A citation separator may end the text.
      {"Gen 3:16;", {0, "1@0-3(3:16@4-8)", false, none, none, 8}},
      {"Gen 3 : 16", {0, "1@0-3(3:16@4-10)", false, none, none, 10}},
      // A book name alone, or a book with no number after it.
      {"Gen", {1, "", true, 0, 3, 0}},
      {"Gen x 3", {1, "", true, 4, 5, 0}},
      {"", {1, "", true, 0, 0, 0}},
      {"x", {1, "", true, 0, 1, 0}},
      // After a citation separator a new book may follow; the groups before
      // a failure stay.
      {"Gen 3:16; Jude 5", {0, "1@0-3(3:16@4-8) 65@10-14(5@15-16)", false, none, none, 16}},
      {"Gen 3:16; Jude", {0, "1@0-3(3:16@4-8)", true, 10, 14, 8}},
      {"Gen 3:16; Exodus 1", {0, "1@0-3(3:16@4-8)", true, 10, 16, 8}},
      {"Gen 3:16;; 4", {0, "1@0-3(3:16@4-8)", true, 9, 10, 8}},
      // No book: the group starts at its first number.
      {"3:16", {0, "0@0-0(3:16@0-4)", false, none, none, 4}},
      {"  Jude 4", {0, "65@2-6(4@7-8)", false, none, none, 8}},
      // The longest name wins, and a name need not end in a blank.
      {"Genesis3", {0, "1@0-7(3@7-8)", false, none, none, 8}},
      {"Song of Songs 2:1", {0, "22@0-13(2:1@14-17)", false, none, none, 17}},
      // Blanks inside a name match the table's single spaces; style codes
      // are not part of a name.
      {"1  John 3", {0, "62@0-7(3@8-9)", false, none, none, 9}},
      {"1\tJohn 3", {0, "62@0-6(3@7-8)", false, none, none, 8}},
      {"G*en 3", {0, "1@0-4(3@5-6)", false, none, none, 6}},
      // Numbers saturate rather than wrap.
      {"Gen 99999999999", {0, "1@0-3(2147483647@4-15)", false, none, none, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RunEngine(validator, CitationText(c.text)), c.expected);
  }
}

TEST_F(CitationParserEngineTest, ARightToLeftLanguageWritesTheLeastSignificantDigitFirst) {
  validator.rightToLeft = true;
  EXPECT_EQ(RunEngine(validator, CitationText("Gen 12:305")).groups, "1@0-3(21:503@4-10)");
  // Zeros at the end of a long number add nothing and cannot overflow.
  EXPECT_EQ(RunEngine(validator, CitationText("Gen 100000000000000000000")).groups,
            "1@0-3(1@4-25)");
  EXPECT_EQ(RunEngine(validator, CitationText("Gen 10000000000000000009")).groups,
            "1@0-3(2147483647@4-24)");
}

// Counts the book-name lookups.
class CCountingValidator : public CLatinValidator {
 public:
  int GetBookNumber(const CFENKString& text) override {
    ++lookups;
    return CLatinValidator::GetBookNumber(text);
  }
  int lookups = 0;
};

TEST_F(CitationParserEngineTest, ABookNameIsLookedUpOncePerLengthUpToTheLongestName) {
  CCountingValidator counting;
  RunEngine(counting, CitationText("Abcdefghijklmnopqrstuvwxyz 3"));
  EXPECT_EQ(counting.lookups, 13);
  // Lengths that end in a blank are not tried.
  counting.lookups = 0;
  RunEngine(counting, CitationText("a b c d e f g h"));
  EXPECT_EQ(counting.lookups, 7);
}

TEST_F(CitationParserEngineTest, TheValidatorsRejectionMarksTheFailureAndKeepsTheGroupsBefore) {
  validator.rejectGroup = 1;
  validator.rejectStart = 15;
  validator.rejectEnd = 16;
  EXPECT_EQ(RunEngine(validator, CitationText("Gen 3:16; Jude 5; 6")),
            (SOutcome{0, "1@0-3(3:16@4-8)", true, 15, 16, 8}));
  // A rejected first group leaves nothing.
  validator.rejectGroup = 0;
  EXPECT_EQ(RunEngine(validator, CitationText("Gen 3:16")), (SOutcome{1, "", true, 15, 16, 0}));
}

TEST_F(CitationParserEngineTest, ATextOfCodesThatEndNoCharacterIsReadToItsEnd) {
  // Diacritics alone never end a character: the lexer takes the run as one
  // last character and never reads past the text.
  const CFENKString text(3, fenkunit::kLatinDiacriticA);
  EXPECT_EQ(RunEngine(validator, text), (SOutcome{1, "", true, 0, 3, 0}));
  EXPECT_EQ(RunEngine(validator, CitationText("Gen 3") + fenkunit::kLatinDiacriticA),
            (SOutcome{0, "1@0-3(3@4-5)", true, 5, 6, 5}));
}

std::vector<SCitation> Citations(fenk::IBibleCitationValidator& validator, const char* ascii,
                                 int* result = nullptr) {
  const CFENKString text = CitationText(ascii);
  CRecordingHandler handler;
  bool failed = false;
  int errorStart = 0;
  int errorEnd = 0;
  int lastEnd = 0;
  const int parsed =
      fenk::internal::ParseCitations(validator, text.data(), text.data() + text.size(), failed,
                                     errorStart, errorEnd, lastEnd, &handler);
  if (result != nullptr) *result = parsed;
  return handler.citations;
}

TEST_F(CitationParserEngineTest, EmitsOneCitationPerRunOfConsecutiveVerses) {
  struct {
    const char* text;
    std::vector<SCitation> expected;
  } const cases[] = {
      {"Gen 3:3,4,5", {{true, 1, 3, 3, 3, 5}}},
      {"Gen 3:3,5", {{false, 1, 3, 3, 3, 3}, {false, 1, 3, 5, 3, 5}}},
      {"Gen 3:3-5,6,8", {{true, 1, 3, 3, 3, 6}, {false, 1, 3, 8, 3, 8}}},
      {"Gen 3:3,4-6", {{true, 1, 3, 3, 3, 6}}},
      {"Gen 3:3,3", {{false, 1, 3, 3, 3, 3}, {false, 1, 3, 3, 3, 3}}},
      // A group without a book takes the last book written.
      {"Jude 3:1; 4:2; Gen 1:1; 2:2",
       {{false, 65, 3, 1, 3, 1},
        {false, 65, 4, 2, 4, 2},
        {false, 1, 1, 1, 1, 1},
        {false, 1, 2, 2, 2, 2}}},
      // The groups before a syntax error are emitted.
      {"Gen 3:3,4 x", {{true, 1, 3, 3, 3, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Citations(validator, c.text), c.expected);
  }
  int result = 0;
  EXPECT_TRUE(Citations(validator, "Gen", &result).empty());
  EXPECT_EQ(result, 1);
}

// A handler that parses again while it receives a citation.
class CNestingHandler : public fenk::IBibleCitationParserHandler {
 public:
  explicit CNestingHandler(fenk::IBibleCitationValidator& validator) : m_validator(validator) {}
  void AddCitation(bool isRange, int book, int startChapter, int startVerse, int endChapter,
                   int endVerse) override {
    outer.push_back({isRange, book, startChapter, startVerse, endChapter, endVerse});
    if (inner.empty()) inner = Citations(m_validator, "Jude 1:9; 1:11");
  }
  std::vector<SCitation> outer;
  std::vector<SCitation> inner;

 private:
  fenk::IBibleCitationValidator& m_validator;
};

// Each parse has an engine of its own: a parse started inside another's
// handler, or on another thread, leaves the first one's state alone.
TEST_F(CitationParserEngineTest, AParseInsideAHandlerLeavesTheOuterParseAlone) {
  const CFENKString text = CitationText("Gen 3:3; 5:1");
  CNestingHandler handler(validator);
  bool failed = true;
  int errorStart = 0;
  int errorEnd = 0;
  int lastEnd = 0;
  EXPECT_EQ(fenk::internal::ParseCitations(validator, text.data(), text.data() + text.size(),
                                           failed, errorStart, errorEnd, lastEnd, &handler),
            0);
  EXPECT_FALSE(failed);
  EXPECT_EQ(lastEnd, 12);
  EXPECT_EQ(handler.outer,
            (std::vector<SCitation>{{false, 1, 3, 3, 3, 3}, {false, 1, 5, 1, 5, 1}}));
  EXPECT_EQ(handler.inner,
            (std::vector<SCitation>{{false, 65, 1, 9, 1, 9}, {false, 65, 1, 11, 1, 11}}));
}

TEST_F(CitationParserEngineTest, ParsesOnSeveralThreadsAtOnce) {
  const char* const texts[] = {"Gen 3:3,4,5; 7", "1 John 3:16-4:2, 5", "Jude 4 x", "Psalms 23"};
  std::vector<std::vector<SCitation>> expected;
  for (const char* text : texts) expected.push_back(Citations(validator, text));

  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        const std::size_t which = static_cast<std::size_t>(t + round) % std::size(texts);
        if (Citations(validator, texts[which]) != expected[which]) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace citationparserengine_test
