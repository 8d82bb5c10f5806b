/*
 * Checks two readers of a language's Bible citation files: one splits numbered entries into items,
 * the other gives out the texts and codes of the verse format. A test that needs special content
 * writes the file first and then constructs the reader, because a reader keeps what it found at
 * construction. The remaining tests use the standard files written by the fixture. One test joins
 * the clues with book names to show that they make up complete citations.
 */
#include "fenkboimp/bible/biblecluesinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fenkbase/document/documentstringdata.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/elqbiblebooknameinfo.h"
#include "fenkboimp/bible/elqbibleverseformatinfo.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/biblefiles.h"
#include "fenkunit/systemfiles.h"

namespace biblecluesinfo_test {

using fenkunit::ClueEntries;
using fenkunit::LatinCodes;

constexpr uint16_t kEnglish = 0;
constexpr char16_t kSeparator = fenkunit::kClueItemSeparator;

std::u16string L(const char* ascii) { return LatinCodes(ascii); }

class BibleCluesInfoTest : public testing::Test {
 protected:
  // Runs before each test body, so a test that writes no file of its own loads the standard ones,
  // and WriteClues or WriteVerseFormat replaces just one of them.
  BibleCluesInfoTest() { standard.Unit().WriteStandardBibleFiles(); }

  // Element n - 1 is entry n, because entry 0 of the file holds the item separator. Nine elements
  // therefore make a file of ten entries, 0 to 9.
  void WriteClues(const ClueEntries& entries) {
    standard.Unit().WriteLanguageFile(u"ENG", u"BIBLE_CL.UES",
                                      fenkunit::BibleCluesFile(kSeparator, entries));
  }
  fenk::CBibleCluesInfo Load() {
    return fenk::CBibleCluesInfo(standard.System().GetSession(), kEnglish);
  }
  // No separator entry is added here, so element n is entry n itself, unlike in WriteClues.
  void WriteVerseFormat(const fenkunit::TextEntries& entries) {
    standard.Unit().WriteLanguageFile(u"ENG", u"GV_PUNCT", fenkunit::TextEntriesFile(entries));
  }
  fenk::CELQBibleVerseFormatInfo LoadVerseFormat() {
    return fenk::CELQBibleVerseFormatInfo(standard.System().GetSession(), kEnglish);
  }

  fenksystem::CStandardFENKSystem standard;
};

TEST_F(BibleCluesInfoTest, SplitsEntriesIntoItems) {
  ClueEntries entries(9);
  entries[1 - 1] = {L("a"), L("b"), L("c")};
  entries[8 - 1] = {L(":"), L("."), L("vs")};
  // The empty text after the separator counts as an item, so this entry has two, while an entry
  // that is empty as a whole has none.
  entries[9 - 1] = {L(";"), L("")};
  WriteClues(entries);
  const fenk::CBibleCluesInfo clues = Load();
  EXPECT_EQ(clues.GetEntry1ItemCount(), 3u);
  EXPECT_EQ(clues.GetEntry1Item(1), L("b"));
  EXPECT_EQ(clues.GetEntry1Item(2), L("c"));
  EXPECT_EQ(clues.GetEntry9ItemCount(), 2u);
  EXPECT_EQ(clues.GetEntry2ItemCount(), 0u) << "an empty entry has no items";
  EXPECT_EQ(clues.GetEntry11ItemCount(), 0u) << "the file has 10 entries";
  EXPECT_EQ(clues.GetEntry8FirstCode(0), L(":")[0]);
  EXPECT_EQ(clues.GetEntry8FirstCode(2), L("v")[0]);
  for (const char* code : {":", ".", "v"}) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(clues.IsEntry8FirstCode(L(code)[0]));
  }
  // Only the first code of an item counts: "vs" adds v to the set but not s.
  EXPECT_FALSE(clues.IsEntry8FirstCode(L("s")[0]));
  EXPECT_FALSE(clues.IsEntry7FirstCode(L(":")[0]));
  // Counts and membership tests answer 0 or false for an entry past the end of the file. Only
  // access to an item throws there, as the next test shows.
  EXPECT_FALSE(clues.IsEntry5FirstCode(L(":")[0])) << "past the file";
}

TEST_F(BibleCluesInfoTest, ReportsMisuseAsTheStringDataWould) {
  ClueEntries entries(9);
  entries[9 - 1] = {L(";"), L("")};
  WriteClues(entries);
  const fenk::CBibleCluesInfo clues = Load();
  // Two kinds of misuse are told apart. A bad item or code index within an existing entry gives
  // std::out_of_range, and an entry number that the file does not have gives the document's own
  // exception.
  EXPECT_THROW(clues.GetEntry9FirstCode(2), std::out_of_range);
  EXPECT_THROW(clues.GetEntry9FirstCode(1), std::out_of_range) << "an empty item";
  // Entry 2 exists but is empty, so even index 0 is out of range.
  EXPECT_THROW(clues.GetEntry2Item(0), std::out_of_range);
  EXPECT_THROW(clues.GetEntry11Item(0), fenk::CDocumentStringEntryNumberInvalidException);
  EXPECT_THROW(clues.GetEntry13Item(0), fenk::CDocumentStringEntryNumberInvalidException);
}

TEST_F(BibleCluesInfoTest, TestsEntry23AgainstTheCheckText) {
  const std::u16string check{0x080D, 0x0828, 0x0811, 0x0828, 0x0826, 0x081A, 0x0827, 0x080D,
                             0x082E, 0x0826, 0x081E, 0x082B, 0x081A, 0x0825, 0x082C};
  // With entry 0 for the separator, 22 elements make 23 entries, numbered 0 to 22.
  ClueEntries entries(22);
  WriteClues(entries);
  EXPECT_TRUE(Load().TestEntry23()) << "23 entries: entry 23 does not exist";
  entries.resize(23);
  entries[23 - 1] = {check, L("x")};
  WriteClues(entries);
  // The result is false when an item equals the check text, even though a second item follows it.
  EXPECT_FALSE(Load().TestEntry23());
  // One more code makes the item differ, so the comparison is for the whole item and not for its
  // beginning.
  entries[23 - 1] = {check + L("x")};
  WriteClues(entries);
  EXPECT_TRUE(Load().TestEntry23());
}

TEST_F(BibleCluesInfoTest, RefusesAFileWithoutItemSeparator) {
  // Entry 0 exists but is empty, so there is no code to split by. The second file below has no
  // entries at all and is refused in the same way.
  standard.Unit().WriteLanguageFile(u"ENG", u"BIBLE_CL.UES",
                                    fenkunit::TextEntriesFile({std::u16string(), L("a")}));
  EXPECT_THROW(Load(), sgutil::CFormatException);
  standard.Unit().WriteLanguageFile(u"ENG", u"BIBLE_CL.UES", fenkunit::TextEntriesFile({}));
  EXPECT_THROW(Load(), sgutil::CFormatException);
}

// The clues are shared by every thread of a session: answering must not
// touch the file, which is read whole at construction.
TEST_F(BibleCluesInfoTest, AnswersWithoutTheFileAndFromManyThreads) {
  const fenk::CBibleCluesInfo clues = Load();
  // With the file gone, an answer that tried to read it again could not succeed.
  std::filesystem::remove(standard.Unit().GetRoot() / "unit/LANGUAGE/ENG/BIBLE_CL.UES");
  // Each thread counts in an element of its own, so the counting needs no lock. The vector is not
  // resized while the threads run, and it is compared only after all of them have been joined.
  std::vector<int> failures(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < failures.size(); ++t) {
    // The index is captured by value because the loop changes t while earlier threads are still
    // running.
    threads.emplace_back([&clues, &failures, t] {
      for (int round = 0; round < 200; ++round) {
        if (clues.GetEntry8FirstCode(1) != fenkunit::kLatinPeriod ||
            clues.GetEntry11Item(0) != LatinCodes("Superscription") ||
            !clues.IsEntry9FirstCode(fenkunit::kLatinSemicolon)) {
          ++failures[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// A citation within one chapter: the book's name, a blank, the chapter, the
// chapter-verse separator and the verse.
TEST_F(BibleCluesInfoTest, GiveWhatAChapterAndVerseAreWrittenWith) {
  const fenk::CBibleCluesInfo clues = Load();
  const fenk::CELQBibleBookNameInfo names(standard.System().GetSession(), kEnglish);
  fenk::CFENKString citation;
  // The second argument selects the form of the name: form 3 of book 43 is "John", and form 4 of
  // book 1 below is the short "Gen".
  ASSERT_TRUE(names.GetBookName(43, 3, citation));
  citation += fenk::kRegularSpaceCode + L("3") + clues.GetEntry8FirstCode(0) + L("16");
  EXPECT_EQ(citation, L("John 3:16"));
  fenk::CFENKString range;
  ASSERT_TRUE(names.GetBookName(1, 4, range));
  // Entry 8 gives the colon, entry 7 the hyphen, entry 9 the semicolon and entry 5 the comma. The
  // clues hold the bare marks, so the blanks after the semicolon and the comma have to be added by
  // the caller.
  range += fenk::kRegularSpaceCode + L("1") + clues.GetEntry8FirstCode(0) + L("1") +
           clues.GetEntry7FirstCode(0) + L("5") + clues.GetEntry9FirstCode(0) + L(" 2") +
           clues.GetEntry8FirstCode(0) + L("1") + clues.GetEntry5FirstCode(0) + L(" 3");
  EXPECT_EQ(range, L("Gen 1:1-5; 2:1, 3"));
  EXPECT_EQ(clues.GetEntry11Item(0), L("Superscription"));
}

TEST_F(BibleCluesInfoTest, VerseFormatServesItsEntries) {
  const fenk::CELQBibleVerseFormatInfo standardFormat = LoadVerseFormat();
  EXPECT_EQ(standardFormat.GetOmissionMark(), L("..."));
  EXPECT_EQ(standardFormat.GetCitationOpeningMark(0),
            std::u16string(1, fenkunit::kLatinOpeningParenthesis));
  EXPECT_EQ(standardFormat.GetCitationClosingMark(1),
            std::u16string(1, fenkunit::kLatinClosingParenthesis));
  EXPECT_EQ(standardFormat.GetEntry2Text(), std::u16string(1, fenkunit::kLatinOpeningQuote));
  EXPECT_EQ(standardFormat.GetEntry3Text(), std::u16string(1, fenkunit::kLatinClosingQuote));

  // Twelve elements are entries 0 to 11. Those not set below stay empty, which differs from being
  // absent.
  fenkunit::TextEntries entries(12, std::u16string());
  entries[1] = L("abc");
  entries[2] = L("two");
  entries[3] = L("three");
  entries[7] = L("xy");
  entries[8] = L("z");
  entries[9] = L(";,");
  entries[10] = L("ten");
  entries[11] = L("open");
  WriteVerseFormat(entries);
  const fenk::CELQBibleVerseFormatInfo format = LoadVerseFormat();
  // Opening mark 0 is entry 11, the last one in this file, and opening mark 1 is entry 13.
  EXPECT_EQ(format.GetCitationOpeningMark(0), L("open"));
  // A missing text entry reads as an empty text and does not throw, unlike the clue items.
  EXPECT_EQ(format.GetCitationOpeningMark(1), u"") << "entry 13 is past the file";
  EXPECT_EQ(format.GetCitationClosingMark(0), u"");
  EXPECT_EQ(format.GetOmissionMark(), u"");
  EXPECT_EQ(format.GetEntry2Text(), L("two"));
  EXPECT_EQ(format.GetEntry3Text(), L("three"));
  // The entry is a set of single codes, so b is found in the middle of "abc".
  EXPECT_TRUE(format.IsInEntry1(L("b")[0]));
  EXPECT_FALSE(format.IsInEntry1(L("d")[0]));
  EXPECT_TRUE(format.IsInEntry9(fenkunit::kLatinComma));
  EXPECT_EQ(format.GetEntry10Length(), 3u);
  EXPECT_EQ(format.GetEntry10Code(2), L("n")[0]);
  EXPECT_EQ(format.GetEntry7Length(), 2u);
  EXPECT_EQ(format.GetEntry7Code(1), L("y")[0]);
  EXPECT_EQ(format.GetEntry8Code(0), L("z")[0]);
  // Access by code is checked against the length: "z" has only index 0, and "ten" only 0 to 2.
  EXPECT_THROW(format.GetEntry8Code(1), std::out_of_range);
  EXPECT_THROW(format.GetEntry10Code(3), std::out_of_range);
}

}  // namespace biblecluesinfo_test
