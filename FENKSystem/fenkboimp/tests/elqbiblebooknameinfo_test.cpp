/*
 * Checks the lookup of Bible book names in both directions: from a written name to a book number,
 * and from a book number and a kind to one form of its name. The names come from three files of
 * the language folder: a main file, a standard file whose forms take precedence, and an additional
 * file that serves only the search by name. Tests first replace or remove files and then call the
 * loader, because malformed content is already refused while the lookup object is being built.
 */
#include "fenkboimp/bible/elqbiblebooknameinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fenkbase/document/documentstringdata.h"
#include "fenkboimp/languageexceptions.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/biblefiles.h"
#include "fenkunit/systemfiles.h"

namespace elqbiblebooknameinfo_test {

using fenkunit::BookForms;
using fenkunit::LatinCodes;

// Language number 0 reads the files that the helpers below write to the ENG folder.
constexpr uint16_t kEnglish = 0;
constexpr char16_t kSeparator = fenkunit::kBookNameSeparator;

std::u16string L(const char* ascii) { return LatinCodes(ascii); }

// The constructor writes the full set of files again for every test, so a test may overwrite or
// delete them freely.
class BibleBookNameInfoTest : public testing::Test {
 protected:
  BibleBookNameInfoTest() { standard.Unit().WriteStandardBibleFiles(); }

  fenk::CELQBibleBookNameInfo Load() {
    return fenk::CELQBibleBookNameInfo(standard.System().GetSession(), kEnglish);
  }
  void Write(const char16_t* file, const BookForms& books, char16_t separator = kSeparator) {
    standard.Unit().WriteLanguageFile(u"ENG", file, fenkunit::BookNamesFile(separator, books));
  }
  void Remove(const char* file) {
    std::filesystem::remove(standard.Unit().GetRoot() / "unit/LANGUAGE/ENG" / file);
  }
  // Only the main file, with these forms for the first books.
  void WriteMainOnly(const BookForms& books) {
    // Without the other two files, no standard form can take precedence and no additional name can
    // be found, so results depend on the given forms alone.
    Remove("BIBLE_BO.OKSSTD");
    Remove("BIBLE_BO.OKSADD");
    Write(u"BIBLE_BO.OKS", books);
  }
  static std::optional<std::u16string> Name(const fenk::CELQBibleBookNameInfo& names, uint32_t book,
                                            uint32_t kind) {
    // The output starts filled, so a failed lookup that leaves the old text behind is noticed.
    fenk::CFENKString name = L("stale");
    const bool found = names.GetBookName(book, kind, name);
    EXPECT_TRUE(found || name.empty()) << "a missing name leaves the output empty";
    return found ? std::optional<std::u16string>(name) : std::nullopt;
  }

  fenksystem::CStandardFENKSystem standard;
};

TEST_F(BibleBookNameInfoTest, FindsTheBookOfEveryKnownForm) {
  const fenk::CELQBibleBookNameInfo names = Load();
  struct {
    const char* name;
    uint32_t book;
  } const cases[] = {
      {"Gen", 1},     {"Genesis", 1}, {"GENESIS", 1},        {"gEn", 1},
      {"1 John", 62}, {"1Jo", 62},    {"1Jn", 62},           {"3 John", 64},
      {"Psalm", 19},  {"Ps", 19},     {"Song of Songs", 22}, {"Apocalypse", 66},
      {"Rev", 66},    {"Genesi", 0},  {"1John", 0},          {"", 0},
      {"John 3", 0},
  };
  // Case is ignored, but the whole name must match: "Genesi" is no prefix match, and "1John" fails
  // although "1 John" and "1Jo" are known.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(names.GetBookNumber(L(c.name)), c.book);
  }
  // "Song of Solomon", "1 Thessalonians" and "2 Thessalonians".
  EXPECT_EQ(names.GetMaxNameLength(), 15u);
}

TEST_F(BibleBookNameInfoTest, KindsChooseFormsOfTheMainFile) {
  WriteMainOnly({{L("Full"), L("Abbr"), L("Sh")}});
  const fenk::CELQBibleBookNameInfo names = Load();
  // With the main file alone the kinds repeat in threes: kind 4 gives form 4 % 3 = 1, "Abbr", and
  // kind 9 gives form 0, "Full".
  const char* const expected[] = {"Full", "Abbr", "Sh",   "Full", "Abbr",
                                  "Sh",   "Full", "Abbr", "Sh",   "Full"};
  for (uint32_t kind = 0; kind <= 9; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(Name(names, 1, kind), L(expected[kind]));
  }
  // A book the file gives no entry has no name.
  EXPECT_EQ(Name(names, 2, 3), std::nullopt);
  EXPECT_EQ(Name(names, 66, 1), std::nullopt);
}

TEST_F(BibleBookNameInfoTest, StandardFormsComeFirstAndFallBackOnTheMainFile) {
  // A kind is not an index into the standard forms: kind 3 reads S2 and kind 4 reads S3. Kind 2
  // finds no standard form among these four and falls back to the main file's "Ge".
  Write(u"BIBLE_BO.OKSSTD", {{L("S0"), L("S1"), L("S2"), L("S3")}});
  const fenk::CELQBibleBookNameInfo names = Load();
  EXPECT_EQ(Name(names, 1, 4), L("S3"));
  EXPECT_EQ(Name(names, 1, 3), L("S2"));
  EXPECT_EQ(Name(names, 1, 1), L("S1"));
  // Standard forms 4 to 8 are missing: the main file's forms stand in.
  EXPECT_EQ(Name(names, 1, 5), L("Ge"));
  EXPECT_EQ(Name(names, 1, 6), L("Genesis"));
  EXPECT_EQ(Name(names, 1, 2), L("Ge"));
  // Books the standard file does not name use the main file alone.
  EXPECT_EQ(Name(names, 2, 4), L("Ex"));
}

TEST_F(BibleBookNameInfoTest, StandardNamesTellASingleChapterFromSeveral) {
  const fenk::CELQBibleBookNameInfo names = Load();
  // The main file would answer kinds 3 and 6 with the same form, since both are multiples of
  // three, so the difference between "Psalm" and "Psalms" has to come from the standard file.
  EXPECT_EQ(Name(names, 19, 3), L("Psalm"));
  EXPECT_EQ(Name(names, 19, 6), L("Psalms"));
  EXPECT_EQ(Name(names, 19, 4), L("Ps"));
  EXPECT_EQ(Name(names, 62, 3), L("1 John"));
}

TEST_F(BibleBookNameInfoTest, AnEmptyFormIsMissing) {
  WriteMainOnly({{L("Full"), L(""), L("Sh")}, {L(""), L("Two")}});
  const fenk::CELQBibleBookNameInfo names = Load();
  // An empty form keeps its place: kind 1 finds nothing instead of sliding on to "Sh", which stays
  // at kind 2.
  EXPECT_EQ(Name(names, 1, 1), std::nullopt);
  EXPECT_EQ(Name(names, 1, 2), L("Sh"));
  EXPECT_EQ(Name(names, 2, 3), std::nullopt);
  EXPECT_EQ(Name(names, 2, 1), L("Two"));
  EXPECT_EQ(names.GetBookNumber(L("")), 0u) << "an empty form names no book";
}

TEST_F(BibleBookNameInfoTest, AFormSharedByTwoBooksNamesTheFirst) {
  WriteMainOnly({{L("One"), L("Same")}, {L("Two"), L("Same"), L("Twice")}});
  // Position decides the book, so the two empty entries move these forms to book 3.
  Write(u"BIBLE_BO.OKSADD", {{}, {}, {L("Twice"), L("Three")}});
  const fenk::CELQBibleBookNameInfo names = Load();
  EXPECT_EQ(names.GetBookNumber(L("same")), 1u);
  EXPECT_EQ(names.GetBookNumber(L("Twice")), 2u);
  EXPECT_EQ(names.GetBookNumber(L("Three")), 3u);
  // The additional names are only looked up.
  EXPECT_EQ(Name(names, 3, 0), std::nullopt);
}

TEST_F(BibleBookNameInfoTest, BlanksInNamesBecomeRegularSpaces) {
  std::u16string wide = L("Song") + u'\xFB57' + L("of") + u'\xFB6C' + L("Songs");
  WriteMainOnly({{wide}});
  const fenk::CELQBibleBookNameInfo names = Load();
  EXPECT_EQ(Name(names, 1, 0), L("Song of Songs"));
  EXPECT_EQ(names.GetBookNumber(L("song of songs")), 1u);
}

TEST_F(BibleBookNameInfoTest, WithoutSeparatorANameIsOneForm) {
  standard.Unit().WriteLanguageFile(
      u"ENG", u"BIBLE_BO.OKS",
      fenkunit::TextEntriesFile({std::u16string(), L("Genesis") + kSeparator + L("Gen")}));
  Remove("BIBLE_BO.OKSSTD");
  const fenk::CELQBibleBookNameInfo names = Load();
  EXPECT_EQ(Name(names, 1, 0), L("Genesis") + kSeparator + L("Gen"));
  EXPECT_EQ(Name(names, 1, 1), std::nullopt);
}

TEST_F(BibleBookNameInfoTest, RefusesBookNumbersOutsideTheBible) {
  const fenk::CELQBibleBookNameInfo names = Load();
  fenk::CFENKString name;
  // These are the nearest numbers outside 1 to 66; they throw, whereas a valid book without a name
  // only returns false.
  for (const uint32_t book : {0u, 67u}) {
    EXPECT_THROW(names.GetBookName(book, 1, name), fenk::CBibleBookInvalidNumberException);
  }
}

TEST_F(BibleBookNameInfoTest, OnlyTheMainFileMayBeMissingWithoutHarm) {
  Remove("BIBLE_BO.OKS");
  Remove("BIBLE_BO.OKSSTD");
  const fenk::CELQBibleBookNameInfo names = Load();
  EXPECT_EQ(Name(names, 1, 0), std::nullopt);
  // "Gn" is still found, through the additional file, which was not removed.
  EXPECT_EQ(names.GetBookNumber(L("Gn")), 1u);

  // A missing file is tolerated, but one that is present without entries, or is no document at
  // all, makes loading fail.
  standard.Unit().WriteLanguageFile(u"ENG", u"BIBLE_BO.OKS", fenkunit::TextEntriesFile({}));
  EXPECT_THROW(Load(), fenk::CDocumentStringDataInvalidException);
  standard.Unit().WriteLanguageFile(u"ENG", u"BIBLE_BO.OKS", "not a FENK document");
  EXPECT_THROW(Load(), sgutil::CException);
}

}  // namespace elqbiblebooknameinfo_test
