// The citations found in lines of the reference works, in the sample unit
// (whose English book names hold the works' short forms), and the index
// entries they make.

#include "samplelibrary/textcitations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "platform/system/utf.h"
#include "samplelibrary/citationcheck.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/sessions/sessionmanager.h"

namespace samplelibrary {
namespace {

// The session name of the builder's tests: once that session has run in
// the process, a sample unit installed under another name is not found.
constexpr char16_t kSessionName[] = u"SampleLibraryTest";

class TextCitationsTest : public testing::Test {
 protected:
  TextCitationsTest() {
    fenkunit::InstallSampleUnit(m_unit, kSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSessionName);
    m_finder = std::make_unique<CTextCitationFinder>(Session(), 0);
  }
  ~TextCitationsTest() override {
    m_finder.reset();
    sgutil::CSession* session = Session();
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }
  static sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
  }

  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  std::unique_ptr<CTextCitationFinder> m_finder;
};

std::string Shown(const std::vector<STextCitation>& citations) {
  std::ostringstream out;
  for (const STextCitation& c : citations) {
    out << "[" << c.word << "] " << c.book << " " << c.startChapter << ":" << c.startVerse << "-"
        << c.endChapter << ":" << c.endVerse << "; ";
  }
  return out.str();
}

TEST_F(TextCitationsTest, FindsTheCitationsOfTheReferenceWorksAtTheirFirstWords) {
  struct SCase {
    const char16_t* text;
    std::vector<STextCitation> expected;
  };
  const SCase cases[] = {
      // Continuations after ',' and ';' start at their own numbers.
      {u"Lineage of Ex 6:16-20; Jos 21:4,10; 1Ch 6:2,3; 23:13",
       {{2, 2, 6, 16, 6, 20},
        {6, 6, 21, 4, 21, 4},
        {9, 6, 21, 10, 21, 10},
        {10, 13, 6, 2, 6, 3},
        {14, 13, 23, 13, 23, 13}}},
      // A whole chapter, and a book after the citation separator.
      {u"Rod of, buds Nu 17; Heb 9:4", {{3, 4, 17, 1, 17, 13}, {5, 58, 9, 4, 9, 4}}},
      {u"Abba Mr 14:36; Ro 8:15; Ga 4:6",
       {{1, 41, 14, 36, 14, 36}, {4, 45, 8, 15, 8, 15}, {7, 48, 4, 6, 4, 6}}},
      // The full stop after 51 ends the sentence: "2." is a numbered point.
      {u"the Tree of life, Re 2:7; 22:2; and the Bread of life, Joh 6:48, 51. 2. There was",
       {{4, 66, 2, 7, 2, 7},
        {7, 66, 22, 2, 22, 2},
        {14, 43, 6, 48, 6, 48},
        {17, 43, 6, 51, 6, 51}}},
      // Across chapters; a Psalm's whole chapter starts at its title.
      {u"See Ge 1:1-2:3 and Psa 23", {{1, 1, 1, 1, 2, 3}, {7, 19, 23, 0, 23, 6}}},
      {u"Jud 12:13-15 Re 9:11 Es 1:10 2Ki 5:12",
       {{0, 7, 12, 13, 12, 15},
        {4, 66, 9, 11, 9, 11},
        {7, 17, 1, 10, 1, 10},
        {10, 12, 5, 12, 5, 12}}},
      {u"Le 10:6,19 Mic 6:4 Ac 7:40 De 9:20,21 Ps 106:16",
       {{0, 3, 10, 6, 10, 6},
        {3, 3, 10, 19, 10, 19},
        {4, 33, 6, 4, 6, 4},
        {7, 44, 7, 40, 7, 40},
        {10, 5, 9, 20, 9, 21},
        {14, 19, 106, 16, 106, 16}}},
      {u"1Jo 5:20, Ec 7:29, 2Th 3:10, He 11:7, Am 3:3",
       {{0, 62, 5, 20, 5, 20},
        {3, 21, 7, 29, 7, 29},
        {6, 53, 3, 10, 3, 10},
        {9, 58, 11, 7, 11, 7},
        {12, 30, 3, 3, 3, 3}}},
      {u"(Is. 53:5; 1 John 4:8; Song 1:2-6)",
       {{0, 23, 53, 5, 53, 5}, {3, 62, 4, 8, 4, 8}, {7, 22, 1, 2, 1, 6}}},
      // A capitalised name before a numbered book name is no citation.
      {u"Son of DANIEL 1Ch 3:1", {{3, 13, 3, 1, 3, 1}}},
      // A verse the chapter lacks ends the citation before it.
      {u"Ro 8:15, 3 times", {{0, 45, 8, 15, 8, 15}}},
      // The groups after it are read under the book's name; prose after
      // it ends the list.
      {u"Ex 3:19,29; 4:2-9; 7:5,17",
       {{0, 2, 3, 19, 3, 19}, {4, 2, 4, 2, 4, 9}, {7, 2, 7, 5, 7, 5}, {9, 2, 7, 17, 7, 17}}},
      {u"Ge 1:1; Ex 3:19,29; 4:2; 1Ch 25:1",
       {{0, 1, 1, 1, 1, 1}, {3, 2, 3, 19, 3, 19}, {7, 2, 4, 2, 4, 2}, {9, 13, 25, 1, 25, 1}}},
      {u"Ro 8:15, 3 times; 4:1", {{0, 45, 8, 15, 8, 15}}},
      // A book of one chapter written with its chapter; elsewhere "1:" stays.
      {u"Jude 1:14,15; 2Jo 1:8; Ob 1:1",
       {{0, 65, 1, 14, 1, 15}, {4, 63, 1, 8, 1, 8}, {7, 31, 1, 1, 1, 1}}},
      // A name's number written apart belongs to it: no John 1:8 there.
      {u"2 John 1:8; 3 John 1:4; 1 John 1:8",
       {{0, 63, 1, 8, 1, 8}, {4, 64, 1, 4, 1, 4}, {8, 62, 1, 8, 1, 8}}},
      {u"Ge 1:40", {}},
      // Prose.
      {u"Chapter 2", {}},
      {u"Verses 3-5", {}},
      {u"1. A judge of Israel", {}},
      {u"in 1 day and 12:30 hours; I am 3 years old, he 2 times", {}},
      {u"He went to Job and 1 John, Genesis", {}},
      {u"", {}},
  };
  for (const SCase& c : cases) {
    const std::u16string text = c.text;
    SCOPED_TRACE(platform::ToUtf8(text));
    EXPECT_EQ(Shown(m_finder->Find(text)), Shown(c.expected));
  }
}

// A group is what one link shows: the citations written one after another
// with only blanks and commas between them, from the first one's first
// word to the last one's last digit.
TEST_F(TextCitationsTest, CitationsAreGroupedAsTheyAreWrittenBetweenSemicolons) {
  struct SCase {
    const char16_t* text;
    // Each group's text and the books of its citations.
    std::vector<std::pair<std::u16string, std::vector<uint32_t>>> expected;
  };
  const SCase cases[] = {
      {u"Ge 1:3; Joh 1:5", {{u"Ge 1:3", {1}}, {u"Joh 1:5", {43}}}},
      // A verse the chapter lacks stays in its group's text.
      {u"Ex 3:19,29", {{u"Ex 3:19,29", {2}}}},
      {u"Lineage of Ex 6:16-20; Jos 21:4,10; 1Ch 6:2,3; 23:13.",
       {{u"Ex 6:16-20", {2}}, {u"Jos 21:4,10", {6, 6}}, {u"1Ch 6:2,3", {13}}, {u"23:13", {13}}}},
      // Commas join books too; a word or a full stop between citations parts them.
      {u"1Jo 5:20, Ec 7:29", {{u"1Jo 5:20, Ec 7:29", {62, 21}}}},
      {u"See Ge 1:1-2:3 and Psa 23", {{u"Ge 1:1-2:3", {1}}, {u"Psa 23", {19}}}},
      {u"Bread of life, Joh 6:48, 51. 2. There was", {{u"Joh 6:48, 51", {43, 43}}}},
      {u"(Is. 53:5; 1 John 4:8)", {{u"Is. 53:5", {23}}, {u"1 John 4:8", {62}}}},
      {u"Chapter 2", {}},
  };
  for (const SCase& c : cases) {
    const std::u16string text = c.text;
    SCOPED_TRACE(platform::ToUtf8(text));
    std::vector<std::pair<std::u16string, std::vector<uint32_t>>> groups;
    for (const SCitationGroup& group :
         GroupCitations(text, VerseWords(text), m_finder->Find(text))) {
      ASSERT_LE(group.start, group.end);
      ASSERT_LE(group.end, text.size());
      std::vector<uint32_t> books;
      for (const STextCitation& citation : group.citations) books.push_back(citation.book);
      groups.emplace_back(text.substr(group.start, group.end - group.start), books);
    }
    EXPECT_EQ(groups, c.expected);
  }
  // A citation whose word the text lacks makes no group.
  EXPECT_TRUE(GroupCitations(u"Ge 1:3", VerseWords(u"Ge 1:3"), {{7, 1, 1, 3, 1, 3}}).empty());
}

TEST_F(TextCitationsTest, EntriesListEveryVerseARangeOrChapterCoversAtItsCitation) {
  const std::u16string text = u"Ge 1:30-2:1. Nu 17; Ps 3:8; 4:1; Ro 8:14-16; 8:15";
  const std::vector<SVerseWord> words = VerseWords(text);
  const auto entries = m_finder->CitationEntries(m_finder->Find(text), words, 3, 4, 5);
  std::ostringstream shown;
  for (const SCitationEntry& e : entries) {
    EXPECT_EQ(e.place.publication, 3u);
    EXPECT_EQ(e.place.document, 4u);
    EXPECT_EQ(e.place.paragraph, 5u);
    shown << e.book << " " << e.chapter << ":" << e.verse << " @" << e.place.sentence << "."
          << e.place.word << "; ";
  }
  std::string expected = "1 1:30 @0.0; 1 1:31 @0.0; 1 2:1 @0.0; ";
  for (int verse = 1; verse <= 13; ++verse) expected += "4 17:" + std::to_string(verse) + " @1.0; ";
  expected += "19 3:8 @1.2; 19 4:1 @1.5; ";
  expected += "45 8:14 @1.7; 45 8:15 @1.7; 45 8:15 @1.11; 45 8:16 @1.7; ";
  EXPECT_EQ(shown.str(), expected);

  // A Psalm's whole chapter starts at its title, verse 0.
  const auto psalm =
      m_finder->CitationEntries(m_finder->Find(u"Ps 3"), VerseWords(u"Ps 3"), 0, 0, 0);
  ASSERT_EQ(psalm.size(), 9u);
  EXPECT_EQ(psalm.front().verse, 0u);
  EXPECT_EQ(psalm.back().verse, 8u);
}

TEST_F(TextCitationsTest, TheCheckComparesFoundCitationsWithTheMarkedOnes) {
  std::istringstream marked(
      "$$$AARON\n"
      "<entryFree><def> Of <ref osisRef=\"Exod.6.16-Exod.6.20\">Ex 6:16-20</ref>; "
      "<ref osisRef=\"1Chr.6.2\">1Ch 6:2</ref>,<ref osisRef=\"1Chr.6.3\">3</ref>"
      "<lb/> See <ref target=\"Nave:PRIEST\">PRIEST</ref> and Nu 17"
      "<lb/> <ref osisRef=\"Rom.8.15\">Ro 8:15</ref>. <ref osisRef=\"2Cor.8.2\">2</ref>. Chapter 2"
      "<lb/> (Song <ref osisRef=\"Song.1.7\">1:7</ref>,<ref osisRef=\"1Cor.1.8\">8</ref>)"
      "<lb/> <ref osisRef=\"Gen.1.1\">Ge 1:1</ref>, 2 and <ref osisRef=\"Jude.1.1\">Jude "
      "1</ref>:7\n");
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  const SCitationCheckResult result = CheckCitations(*m_finder, marked, out);
  std::fclose(out);
  EXPECT_EQ(result.paragraphs, 5u);
  // Ex, 1Ch 6:2 and 3 (found as one range), Ro, Song 1:7 and 1:8 (given
  // the book before), Ge 1:1 (found wider: 1:1-2); "2" after Ro 8:15 is a
  // numbered point and "Jude 1" stops before its verse.
  EXPECT_EQ(result.marked, 7u);
  EXPECT_EQ(result.matched, 6u);
  EXPECT_EQ(result.misplaced, 2u);
  EXPECT_EQ(result.rebooked, 1u);
  EXPECT_EQ(result.inexact, 1u);
  // Nu 17 and Jude 1:7 are written but not marked.
  EXPECT_EQ(result.unmarked, 2u);
  EXPECT_EQ(result.found, 7u);
}

}  // namespace
}  // namespace samplelibrary
