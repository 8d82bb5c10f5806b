#include "fenkboimp/bible/elqbiblecitationparser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "citationtestsupport.h"
#include "fenkboimp/bible/elqbiblecitationvalidator.h"
#include "fenkboimp/languageexceptions.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/biblefiles.h"
#include "sgutil/core/exception.h"

namespace elqbiblecitationparser_test {

using citationtest::CitationText;
using citationtest::CRecordingHandler;
using citationtest::SCitation;
using fenk::CFENKString;

constexpr uint16_t kEnglish = 0;

struct SParse {
  int result = 0;
  std::vector<SCitation> citations;
  bool failed = false;
  int errorStart = -1;
  int errorEnd = -1;
  bool operator==(const SParse&) const = default;
};

void PrintTo(const SParse& p, std::ostream* out) {
  *out << "result " << p.result << ", " << p.citations.size() << " citations";
  for (const SCitation& c : p.citations) {
    *out << " [";
    PrintTo(c, out);
    *out << "]";
  }
  *out << ", failed " << p.failed << " error " << p.errorStart << "-" << p.errorEnd;
}

struct SCase {
  const char* text;
  SParse expected;
};

// The standard unit with the English Bible data: all 66 books, and the
// Psalms with a superscription.
class ELQBibleCitationParserTest : public testing::Test {
 protected:
  ELQBibleCitationParserTest() {
    standard.Unit().WriteStandardBibleFiles();
    parser = fenk::CELQBibleCitationParser::Create(kEnglish);
  }

  SParse Parse(const char* ascii) {
    SParse parse;
    CRecordingHandler handler;
    int lastEnd = 0;
    parse.result = parser->ParseString(CitationText(ascii), parse.failed, parse.errorStart,
                                       parse.errorEnd, lastEnd, &handler);
    parse.citations = handler.citations;
    return parse;
  }

  void Expect(const SCase& c) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parse(c.text), c.expected);
  }

  fenksystem::CStandardFENKSystem standard;
  sgutil::TMngPointer<fenk::IBibleCitationParser> parser;
};

constexpr int kNone = -1;

TEST_F(ELQBibleCitationParserTest, ResolvesCitationsAgainstTheBible) {
  const SCase cases[] = {
      // Verses 3, 4 and 5 make one range; a bare chapter is the whole
      // chapter (Genesis 7 has 24 verses) and keeps the book before it.
      {"Gen 3:3,4,5; 7", {0, {{true, 1, 3, 3, 3, 5}, {true, 1, 7, 1, 7, 24}}, false, kNone, kNone}},
      {"Gen 3:3,5", {0, {{false, 1, 3, 3, 3, 3}, {false, 1, 3, 5, 3, 5}}, false, kNone, kNone}},
      // Single numbers after a chapter and verse are verses of it; before
      // one, chapters.
      {"Gen 3:1, 5", {0, {{false, 1, 3, 1, 3, 1}, {false, 1, 3, 5, 3, 5}}, false, kNone, kNone}},
      {"Gen 3, 5", {0, {{true, 1, 3, 1, 3, 24}, {true, 1, 5, 1, 5, 32}}, false, kNone, kNone}},
      {"Gen 3-5", {0, {{true, 1, 3, 1, 5, 32}}, false, kNone, kNone}},
      {"Gen 3:16-4:2", {0, {{true, 1, 3, 16, 4, 2}}, false, kNone, kNone}},
      {"Gen 3-4:2", {0, {{true, 1, 3, 1, 4, 2}}, false, kNone, kNone}},
      {"Gen 3:1-4, 4:2", {0, {{true, 1, 3, 1, 3, 4}, {false, 1, 4, 2, 4, 2}}, false, kNone, kNone}},
      // Names in any case, of every file; the language's other chapter and
      // verse separator.
      {"GENESIS 1:1; Exodus 2:3; 1 John 3:16; Gn 2.4",
       {0,
        {{false, 1, 1, 1, 1, 1},
         {false, 2, 2, 3, 2, 3},
         {false, 62, 3, 16, 3, 16},
         {false, 1, 2, 4, 2, 4}},
        false,
        kNone,
        kNone}},
      // A book of one chapter: every number is a verse.
      {"Jude 3", {0, {{false, 65, 1, 3, 1, 3}}, false, kNone, kNone}},
      {"Jude 3-5, 7", {0, {{true, 65, 1, 3, 1, 5}, {false, 65, 1, 7, 1, 7}}, false, kNone, kNone}},
      // … and a verse after the chapter, as Bible readers write it.
      {"Jude 1:3", {0, {{false, 65, 1, 3, 1, 3}}, false, kNone, kNone}},
      {"Jude 1:3-1:5, 7",
       {0, {{true, 65, 1, 3, 1, 5}, {false, 65, 1, 7, 1, 7}}, false, kNone, kNone}},
      {"Obad 21; Jude 25",
       {0, {{false, 31, 1, 21, 1, 21}, {false, 65, 1, 25, 1, 25}}, false, kNone, kNone}},
  };
  for (const SCase& c : cases) Expect(c);
}

TEST_F(ELQBibleCitationParserTest, RejectsReferencesThatTheBibleDoesNotHave) {
  const SCase cases[] = {
      // A verse past the chapter's end (Genesis 3 has 24): the verse's span.
      {"Gen 3:25", {1, {}, true, 6, 8}},
      {"Gen 3:24", {0, {{false, 1, 3, 24, 3, 24}}, false, kNone, kNone}},
      {"Gen 3:1, 25", {1, {}, true, 9, 11}},
      {"Gen 3:1-25", {1, {}, true, 8, 10}},
      {"Gen 3:1-4:27", {1, {}, true, 10, 12}},
      // A chapter past the book's end, or 0.
      {"Gen 51", {1, {}, true, 4, 6}},
      {"Gen 51:1", {1, {}, true, 4, 6}},
      {"Gen 0:1", {1, {}, true, 4, 5}},
      {"Gen 3-51", {1, {}, true, 6, 8}},
      // A range that does not go forward: the span of its to part.
      {"Gen 3:7-5", {1, {}, true, 8, 9}},
      {"Gen 5-3", {1, {}, true, 6, 7}},
      {"Gen 3:7-3:7", {1, {}, true, 8, 11}},
      {"Gen 3:24-4", {1, {}, true, 9, 10}},
      {"Gen 1:1; 3:7-5", {0, {{false, 1, 1, 1, 1, 1}}, true, 13, 14}},
      // References of a group ascend; the group goes, the ones before stay.
      {"Gen 3:5, 4", {1, {}, true, 9, 10}},
      {"Gen 3, 2", {1, {}, true, 7, 8}},
      {"Gen 1:1; Exodus 41; Jude 2", {0, {{false, 1, 1, 1, 1, 1}}, true, 16, 18}},
      // One chapter: no chapter but 1, strictly ascending verses.
      {"Jude 2:3", {1, {}, true, 5, 8}},
      {"Jude 1:26", {1, {}, true, 5, 9}},
      {"Jude 1:3, 1:3", {1, {}, true, 10, 13}},
      {"Jude 3, 3", {1, {}, true, 8, 9}},
      {"Jude 5-3", {1, {}, true, 7, 8}},
      {"Jude 26", {1, {}, true, 5, 7}},
      // No book at all: the group's own span (its first number's start).
      {"3:16", {1, {}, true, 0, 0}},
  };
  for (const SCase& c : cases) Expect(c);
}

TEST_F(ELQBibleCitationParserTest, PsalmsWithASuperscriptionStartAtVerseZero) {
  const SCase cases[] = {
      // Psalm 3 (8 verses) has a superscription, Psalm 1 (6 verses) none.
      {"Ps 3", {0, {{true, 19, 3, 0, 3, 8}}, false, kNone, kNone}},
      {"Ps 1", {0, {{true, 19, 1, 1, 1, 6}}, false, kNone, kNone}},
      {"Psalm 3:0-2", {0, {{true, 19, 3, 0, 3, 2}}, false, kNone, kNone}},
      {"Psalms 3:0, 1", {0, {{true, 19, 3, 0, 3, 1}}, false, kNone, kNone}},
      {"Ps 2-3", {0, {{true, 19, 2, 1, 3, 8}}, false, kNone, kNone}},
      {"Ps 1:0", {1, {}, true, 5, 6}},
      {"Gen 1:0", {1, {}, true, 6, 7}},
      {"Ps 3:1, 0", {1, {}, true, 8, 9}},
  };
  for (const SCase& c : cases) Expect(c);
}

TEST_F(ELQBibleCitationParserTest, ReportsTheEndOfTheLastAcceptedReference) {
  bool failed = true;
  int errorStart = -1;
  int errorEnd = -1;
  int lastEnd = -1;
  const CFENKString text = CitationText("Gen 3:3,4,5; 7");
  EXPECT_EQ(parser->Parse(text.data(), text.data() + text.size(), failed, errorStart, errorEnd,
                          lastEnd, nullptr),
            0);
  EXPECT_FALSE(failed);
  EXPECT_EQ(lastEnd, 14);
  EXPECT_EQ(errorStart, -1);
  EXPECT_EQ(parser->ParseString(CitationText("Gen 3:7-5"), failed, errorStart, errorEnd, lastEnd,
                                nullptr),
            1);
  EXPECT_TRUE(failed);
  EXPECT_EQ(lastEnd, 0);
}

class ELQBibleCitationValidatorTest : public ELQBibleCitationParserTest {
 protected:
  fenk::CELQBibleCitationValidator validator{standard.System().GetSession(), kEnglish};
};

TEST_F(ELQBibleCitationValidatorTest, AnswersTheLexersQuestionsForTheLanguage) {
  EXPECT_EQ(validator.GetBookNumber(CitationText("song of songs")), 22);
  EXPECT_EQ(validator.GetBookNumber(CitationText("Gen ")), 0);
  EXPECT_GE(validator.GetMaxBookNameLength(), 13);  // "Song of Songs"
  EXPECT_FALSE(validator.IsRightToLeft());
  EXPECT_TRUE(validator.IsWhiteSpace(citationtest::kOtherBlank));
  EXPECT_TRUE(validator.IsDigit(CitationText("7")[0]));
  EXPECT_FALSE(validator.IsDigit(CitationText("x")[0]));
  // Separators by their code names in the script, and by the clues ('.').
  const char16_t colon = citationtest::kColon;
  const char16_t period = CitationText(".")[0];
  EXPECT_TRUE(validator.IsChapterVerseSeparator(colon));
  EXPECT_TRUE(validator.IsChapterVerseSeparator(period));
  EXPECT_FALSE(validator.IsChapterVerseSeparator(citationtest::kComma));
  EXPECT_TRUE(validator.IsListSeparator(citationtest::kComma));
  EXPECT_TRUE(validator.IsRangeSeparator(citationtest::kHyphen));
  EXPECT_TRUE(validator.IsCitationSeparator(citationtest::kSemicolon));
  EXPECT_FALSE(validator.IsCitationSeparator(colon));
}

TEST_F(ELQBibleCitationValidatorTest, KnowsWhichChaptersAndVersesExist) {
  EXPECT_TRUE(validator.IsSingleChapterBook(65));
  EXPECT_FALSE(validator.IsSingleChapterBook(1));
  EXPECT_FALSE(validator.IsSingleChapterBook(67));
  EXPECT_FALSE(validator.IsSingleChapterBook(0));
  const struct {
    int book;
    int chapter;
    int verse;
    bool valid;
  } verses[] = {
      {1, 50, 26, true}, {1, 50, 27, false}, {1, 51, 1, false}, {0, 1, 1, false},
      {67, 1, 1, false}, {-1, 1, 1, false},  {1, -1, 1, false}, {1, 1, -1, false},
      {19, 3, 0, true},  {19, 1, 0, false},  {1, 1, 0, false},  {19, 0, 0, false},
  };
  for (const auto& v : verses) {
    SCOPED_TRACE(testing::Message() << v.book << " " << v.chapter << ":" << v.verse);
    EXPECT_EQ(validator.IsValidVerse(v.book, v.chapter, v.verse), v.valid);
  }
  EXPECT_TRUE(fenk::CELQBibleCitationValidator::IsBefore(1, 2, 3, 1, 2, 4));
  EXPECT_FALSE(fenk::CELQBibleCitationValidator::IsBefore(1, 2, 3, 1, 2, 3));
  EXPECT_FALSE(fenk::CELQBibleCitationValidator::IsBefore(1, 3, 0, 1, 2, 9));
}

TEST_F(ELQBibleCitationValidatorTest, ALanguageWithoutBibleDataCannotMakeAValidator) {
  // German has character data but no book names or clues in the unit.
  EXPECT_THROW(fenk::CELQBibleCitationValidator(standard.System().GetSession(), 1),
               sgutil::CException);
  EXPECT_THROW(fenk::CELQBibleCitationValidator(standard.System().GetSession(), 8),
               sgutil::CException);
}

}  // namespace elqbiblecitationparser_test
