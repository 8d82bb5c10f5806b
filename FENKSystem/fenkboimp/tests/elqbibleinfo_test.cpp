/*
 * Checks two readers of Bible data: one for the counts of books, chapters and verses and the
 * psalms with a superscription, one for the preface text of a book. The fixture writes a standard
 * set of data files, a test may overwrite or remove one of them, and the helpers then build a
 * reader from the session. The readers take in their file while being constructed, so the file
 * must be in its final state before the reader is built, and bad data shows as an exception from
 * the construction itself.
 */
#include "fenkboimp/bible/elqbibleinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fenkbase/document/documentstringdata.h"
#include "fenkboimp/bible/elqbiblebookprefaceinfo.h"
#include "fenkboimp/languageexceptions.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/biblefiles.h"
#include "fenkunit/systemfiles.h"
#include "sgdas/istreambuffercreator.h"

namespace elqbibleinfo_test {

using fenkunit::LatinCodes;

constexpr uint16_t kEnglish = 0;

class BibleInfoTest : public testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so a test starts from the standard files
  // whatever the one before it wrote.
  BibleInfoTest() { standard.Unit().WriteStandardBibleFiles(); }

  void WriteEBible(const std::string& bytes) {
    standard.Unit().WriteFile(u"CONSTANTS\\EBIBLE", bytes);
  }
  fenk::CELQBibleInfo Load() { return fenk::CELQBibleInfo(standard.System().GetSession()); }
  // Replaces the file that LoadPrefaces reads, so it has to run before it.
  void WritePrefaces(const fenkunit::TextEntries& entries) {
    standard.Unit().WriteLanguageFile(u"ENG", u"BIBLE_IN.TRO", fenkunit::TextEntriesFile(entries));
  }
  fenk::CELQBibleBookPrefaceInfo LoadPrefaces() {
    return fenk::CELQBibleBookPrefaceInfo(standard.System().GetSession(), kEnglish);
  }

  fenksystem::CStandardFENKSystem standard;
};

TEST_F(BibleInfoTest, KnowsTheShapeOfEveryBook) {
  const fenk::CELQBibleInfo bible = Load();
  EXPECT_EQ(bible.GetBookCount(), 66u);
  uint32_t chapters = 0;
  uint32_t verses = 0;
  // Books and chapters count from 1. The totals catch a shift between books that the few spot
  // checks below could miss.
  for (uint32_t book = 1; book <= 66; ++book) {
    chapters += bible.GetChapterCount(book);
    for (uint32_t chapter = 1; chapter <= bible.GetChapterCount(book); ++chapter) {
      verses += bible.GetVerseCount(book, chapter);
    }
  }
  EXPECT_EQ(chapters, 1189u);
  EXPECT_EQ(verses, 31102u);

  // A chapter outside the book gives 0 verses, while a book outside 1 to 66 throws. Book 65 has
  // one chapter, so {65, 1} gives 25 and {65, 2} gives 0.
  struct {
    uint32_t book, chapter, verses;
  } const cases[] = {
      {1, 1, 31},
      {19, 117, 2},
      {19, 119, 176},
      {43, 3, 36},
      {65, 1, 25},
      {66, 22, 21},
      // No such chapter.
      {1, 0, 0},
      {1, 51, 0},
      {65, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.book << ' ' << c.chapter);
    EXPECT_EQ(bible.GetVerseCount(c.book, c.chapter), c.verses);
  }
  EXPECT_EQ(bible.GetChapterCount(19), 150u);
  EXPECT_EQ(bible.GetChapterCount(65), 1u);
  // Zero would wrap around if 1 were subtracted before the range check, and 0xFFFFFFFF would wrap
  // to 0 if 1 were added.
  for (const uint32_t book : {0u, 67u, 0xFFFFFFFFu}) {
    EXPECT_THROW(bible.GetChapterCount(book), fenk::CBibleBookInvalidNumberException);
    EXPECT_THROW(bible.GetVerseCount(book, 1), fenk::CBibleBookInvalidNumberException);
  }
}

TEST_F(BibleInfoTest, PsalmsWithATitleHaveASuperscription) {
  const fenk::CELQBibleInfo bible = Load();
  EXPECT_EQ(bible.GetSuperscriptionBook(), 19u);
  EXPECT_TRUE(bible.HasSuperscription(3));
  EXPECT_TRUE(bible.HasSuperscription(51));
  EXPECT_FALSE(bible.HasSuperscription(1));
  EXPECT_FALSE(bible.HasSuperscription(119));
  EXPECT_FALSE(bible.HasSuperscription(0));

  fenkunit::SBibleShape shape = fenkunit::StandardBibleShape();
  // An empty list is valid data: the load succeeds and no psalm has a superscription.
  shape.superscriptions.clear();
  WriteEBible(fenkunit::EBibleFile(shape));
  const fenk::CELQBibleInfo none = Load();
  for (uint32_t psalm = 1; psalm <= 150; ++psalm) EXPECT_FALSE(none.HasSuperscription(psalm));
}

TEST_F(BibleInfoTest, TakesTheChapterCountFromTheEntryLength) {
  fenkunit::SBibleShape shape = fenkunit::StandardBibleShape();
  // The array counts from 0 and the reader from 1, so index 18 is book 19. Its three numbers
  // become three chapters: chapter 3 has 9 verses and chapter 4 does not exist. The empty entry
  // leaves book 65 without chapters, which is not an error.
  shape.books[18] = {7, 8, 9};
  shape.books[64] = {};
  WriteEBible(fenkunit::EBibleFile(shape));
  const fenk::CELQBibleInfo bible = Load();
  EXPECT_EQ(bible.GetChapterCount(19), 3u);
  EXPECT_EQ(bible.GetVerseCount(19, 3), 9u);
  EXPECT_EQ(bible.GetVerseCount(19, 4), 0u);
  EXPECT_EQ(bible.GetChapterCount(65), 0u);
  EXPECT_EQ(bible.GetVerseCount(65, 1), 0u);
}

TEST_F(BibleInfoTest, RefusesFilesThatAreNoBible) {
  fenkunit::SBibleShape shape = fenkunit::StandardBibleShape();
  shape.books.pop_back();
  WriteEBible(fenkunit::EBibleFile(shape));
  EXPECT_THROW(Load(), sgutil::CFormatException);

  shape = fenkunit::StandardBibleShape();
  // The number 3 is a valid psalm by itself; the list is refused for having 151 entries where the
  // book has 150 chapters.
  shape.superscriptions.assign(151, 3);
  WriteEBible(fenkunit::EBibleFile(shape));
  EXPECT_THROW(Load(), sgutil::CFormatException);

  // An absent file fails in the data access, with another exception type than a file with wrong
  // content.
  std::filesystem::remove(standard.Unit().GetRoot() / "unit/CONSTANTS/EBIBLE");
  EXPECT_THROW(Load(), sgdas::CStreamBufferCreatorBufferNotAvailableException);
}

TEST_F(BibleInfoTest, ACutFileNeverReadsPastItsEnd) {
  const std::string file = fenkunit::EBibleFile(fenkunit::StandardBibleShape());
  // The loop stops short of the full size, as the whole file would load. Length 0 covers the empty
  // file.
  for (std::size_t length = 0; length < file.size(); length += 37) {
    SCOPED_TRACE(length);
    WriteEBible(file.substr(0, length));
    EXPECT_THROW(Load(), sgutil::CException);
  }
}

TEST_F(BibleInfoTest, GivesEachBookItsPreface) {
  const fenk::CELQBibleBookPrefaceInfo prefaces = LoadPrefaces();
  EXPECT_EQ(prefaces.GetBookPreface(1), LatinCodes("The book of Genesis"));
  EXPECT_EQ(prefaces.GetBookPreface(66), LatinCodes("The book of Revelation"));
  for (const uint32_t book : {0u, 67u}) {
    EXPECT_THROW(prefaces.GetBookPreface(book), fenk::CBibleBookInvalidNumberException);
  }
}

TEST_F(BibleInfoTest, BooksPastTheFileHaveAnEmptyPreface) {
  fenkunit::TextEntries entries = fenkunit::EnglishBookPrefaces();
  // Entry numbers equal book numbers. Entries 0 to 9 remain after the cut, so book 9 keeps its
  // text and book 10 is the first without one.
  entries.resize(10);
  entries[4] = std::u16string();
  entries[5] = std::nullopt;  // past the stored length: no data
  WritePrefaces(entries);
  const fenk::CELQBibleBookPrefaceInfo prefaces = LoadPrefaces();
  EXPECT_EQ(prefaces.GetBookPreface(9), LatinCodes("The book of 1 Samuel"));
  EXPECT_EQ(prefaces.GetBookPreface(4), u"");
  for (uint32_t book = 10; book <= 66; ++book) EXPECT_EQ(prefaces.GetBookPreface(book), u"");
  // The upper limit stays 66 however few entries the file has: a book without an entry is empty, a
  // book that does not exist throws.
  EXPECT_THROW(prefaces.GetBookPreface(67), fenk::CBibleBookInvalidNumberException);
}

TEST_F(BibleInfoTest, PrefacesOfALanguageWithoutOneFail) {
  // Language 1 is known but has no preface file, so the data access fails; language 2 is refused
  // by its index.
  EXPECT_THROW(fenk::CELQBibleBookPrefaceInfo(standard.System().GetSession(), 1),
               sgdas::CStreamBufferCreatorBufferNotAvailableException);
  EXPECT_THROW(fenk::CELQBibleBookPrefaceInfo(standard.System().GetSession(), 2),
               fenk::CInvalidLanguageIndexException);
}

}  // namespace elqbibleinfo_test
