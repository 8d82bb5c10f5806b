/*
 * Writes small theme files into the research data, reads them back as themes, and checks what a
 * maintainer of the format must keep. P makes one paragraph, Put joins a list of them into a file,
 * Load runs the loader on it, and StyleOf asks the finished theme which style path a document key
 * leads to. The later tests add the factories, which name a theme or create it from its file, and
 * the opening of the style files themselves. The fixture's session is shared by the data access,
 * the loader, the themes and the factories.
 */
#include "ure/views/librarytheme.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/listfilewriter.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "testenvironment/messageof.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/views/libraryitemcollections.h"
#include "ure/views/librarythemefactory.h"
#include "ure/views/librarythemefileloader.h"
#include "ureformats/publication/parsekeys.h"

namespace ure::tests {
namespace librarytheme_test {

using librarywriter::EThemeKeyword;
using librarywriter::ThemeParagraph;
using T = EThemeKeyword;

fenk::CFENKString L(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }
// The value defaults to empty because a keyword with nothing after it is a case of its own: an
// empty file name is accepted, an empty document ID is refused.
std::u16string P(T keyword, const std::string& value = "") {
  return ThemeParagraph(keyword, L(value));
}

// Theme files in the folder "Lib\THEMES" of the research data.
class LibraryThemeTest : public testing::Test {
 protected:
  // Parse keys are unloaded before and after a test, so that keys loaded in one test do not carry
  // over into the next.
  LibraryThemeTest() : m_research(Session()) { internal::UnloadParseKeys(); }
  ~LibraryThemeTest() override { internal::UnloadParseKeys(); }

  sgutil::CSession* Session() { return m_system.Standard().System().GetSession(); }
  // The name is relative to the themes folder, so tests pass just "a.theme" here but the full
  // "Lib\THEMES\a.theme" to a factory.
  void Put(const std::string& name, const std::vector<std::u16string>& paragraphs) {
    m_research.Put("RESEARCH", "Lib/THEMES/" + name, librarywriter::ListFile(paragraphs));
  }
  // The theme read from the file by the loader alone.
  sgutil::TMngPointer<CLibraryTheme> Load(const std::vector<std::u16string>& paragraphs) {
    // The same file name serves each call, so a test that loads several lists relies on the new
    // file replacing the previous one.
    Put("t.theme", paragraphs);
    // The theme starts empty and is filled by reference; when the loader throws, the caller gets
    // the exception and no half-filled theme.
    sgutil::TMngPointer<CLibraryTheme> theme(new CLibraryTheme(Session()));
    // The folder is passed apart from the stream because the loader puts it before the file names
    // it reads: "year.style" becomes "Lib\THEMES\year.style".
    LoadLibraryThemeFile(Session(), u"Lib\\THEMES",
                         sgdas::GetRedirector(Session())->CreateStreamBuffer(
                             u"RESEARCH", u"Lib\\THEMES\\t.theme", 1),
                         *theme);
    return theme;
  }
  // A null result means that no rule matched. "(default)" marks just that, and does not show
  // whether the theme has a default style file.
  static std::u16string StyleOf(CLibraryTheme& theme, const SThemeDocumentKey& key) {
    const std::u16string* path = theme.FindStyleFile(key);
    return path == nullptr ? u"(default)" : *path;
  }
  std::string MessageOf(const std::vector<std::u16string>& paragraphs) {
    return testenvironment::MessageOf<CLibraryThemeFileFormatException>([&] { Load(paragraphs); });
  }

  // Must stay declared before m_research: members are built in declaration order, and the
  // constructor hands m_research the session taken from this system.
  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
  testenvironment::CResearchDataAccess m_research;
};

TEST_F(LibraryThemeTest, RulesChooseTheStyleFileInTheirOrderOfPrecedence) {
  // A File name paragraph closes the rule begun before it, so this list holds eight rules after
  // the default. Three of them use the symbol nwt: with year 1984, with classification 9, and
  // alone.
  const auto theme = Load({P(T::kThemeTitle, "Study"),     P(T::kDefault, "plain.style"),
                           P(T::kSymbol, "nwt"),           P(T::kYear, "1984"),
                           P(T::kFileName, "year.style"),  P(T::kDocumentId, "3-5"),
                           P(T::kFileName, "ids.style"),   P(T::kCategory, "bi"),
                           P(T::kFileName, "bible.style"), P(T::kCategory, "dx"),
                           P(T::kFileName, "index.style"), P(T::kClassification, "7"),
                           P(T::kFileName, "seven.style"), P(T::kSymbol, "nwt"),
                           P(T::kClassification, "9"),     P(T::kFileName, "nine.style"),
                           P(T::kStyleName, "note"),       P(T::kFileName, "note.style"),
                           P(T::kSymbol, "nwt"),           P(T::kFileName, "any.style")});
  EXPECT_EQ(theme->GetTitle(), L("Study"));
  // Several rules match some of these keys, which fixes their rank. For nwt of 1984 with
  // classification 7, seven.style beats year.style; for nwt of 1985 in category bi, any.style
  // beats bible.style, so a plain symbol goes before a category.
  const struct {
    const char* symbol;
    int32_t year;
    uint32_t id;
    uint16_t classification;
    std::vector<std::string> categories;
    const char16_t* style;
  } cases[] = {
      {"nwt", 1984, 0, 0, {}, u"Lib\\THEMES\\year.style"},
      {"nwt", 1984, 4, 0, {}, u"Lib\\THEMES\\ids.style"},  // the id wins over all
      {"xx", 0, 5, 9, {}, u"Lib\\THEMES\\ids.style"},
      {"xx", 0, 6, 0, {}, u"(default)"},
      {"nwt", 1984, 0, 9, {}, u"Lib\\THEMES\\nine.style"},  // symbol and classification
      {"nwt", 1984, 0, 7, {}, u"Lib\\THEMES\\seven.style"},
      {"NWT", 1984, 0, 0, {"bi"}, u"Lib\\THEMES\\bible.style"},  // exact keys only
      {"nwt", 1985, 0, 0, {"bi"}, u"Lib\\THEMES\\any.style"},
      {"xx", 0, 0, 0, {"dx", "bi"}, u"Lib\\THEMES\\index.style"},  // publication's order
      {"xx", 0, 0, 0, {"g"}, u"(default)"},
  };
  for (const auto& c : cases) {
    // The key takes id and classification first, while the table lists symbol and year first; keep
    // the two orders in mind when adding a case.
    SThemeDocumentKey key{c.id, c.classification, L(c.symbol), c.year, {}};
    // The order of insertion matters: with dx before bi the result is index.style, although the
    // rule for bi stands earlier in the file.
    for (const std::string& category : c.categories) key.categories.push_back(L(category));
    EXPECT_EQ(StyleOf(*theme, key), c.style) << c.symbol << " " << c.year << " " << c.id;
  }
}

TEST_F(LibraryThemeTest, RulesAreCompletedByFileNameOnly) {
  // Parts given before Theme title stay pending; unknown paragraphs are
  // skipped; a symbol with classification 0 is a plain symbol rule, a
  // classification after the symbol makes one of both; a reversed range
  // adds nothing; an empty file name is the theme folder; a last rule
  // without file name is dropped.
  const auto theme = Load({P(T::kThemeSymbol, "S"), P(T::kClassification, "0"), L("Unknown words"),
                           P(T::kThemeTitle, "t"), P(T::kSymbol, "a"), P(T::kFileName, ""),
                           P(T::kSymbol, "b"), P(T::kYear, "2000"), P(T::kClassification, "3"),
                           P(T::kFileName, "b.style"), P(T::kDocumentId, "5-3"),
                           P(T::kFileName, "none.style"), P(T::kDocumentId, "1-2000000000"),
                           P(T::kFileName, "all.style"), P(T::kCategory, "late")});
  EXPECT_EQ(theme->GetSymbol(), L("S"));
  // The rule for "a" names no year, so 1990 matches it too. The empty file name yields the folder
  // without a trailing backslash.
  EXPECT_EQ(StyleOf(*theme, {0, 0, L("a"), 1990, {}}), u"Lib\\THEMES");
  EXPECT_EQ(StyleOf(*theme, {0, 3, L("b"), 2000, {}}), u"Lib\\THEMES\\b.style");
  // Symbol and year agree with the rule for "b", but its classification 3 is part of the rule and
  // the key has 0.
  EXPECT_EQ(StyleOf(*theme, {0, 0, L("b"), 2000, {}}), u"(default)");
  // Id 0 lies below the range 1-2000000000, so the document rule cannot hide the missing category
  // rule.
  EXPECT_EQ(StyleOf(*theme, {0, 0, L("x"), 0, {L("late")}}), u"(default)");
  // A range of two thousand million documents is one rule.
  EXPECT_EQ(StyleOf(*theme, {77, 0, L("x"), 0, {}}), u"Lib\\THEMES\\all.style");
  // The upper end of a range belongs to it.
  EXPECT_EQ(StyleOf(*theme, {2000000000u, 0, L("x"), 0, {}}), u"Lib\\THEMES\\all.style");
}

TEST_F(LibraryThemeTest, MisplacedKeywordsStopTheFileWithTheirMessage) {
  // The last paragraph of each list is the one refused. Texts are compared whole, so their
  // spelling and spacing must match the loader's exactly.
  const struct {
    // Place is checked before value: an empty Document ID gives the location message at the start
    // of a file, but the missing number message after a title. Order within a rule counts as well,
    // since Year is refused after Classification, while the test above accepts Classification
    // after Year.
    std::vector<std::u16string> paragraphs;
    const char* message;
  } cases[] = {
      {{P(T::kCategory, "c")},
       "The Category keyword is in an invalid location in the libary themes file"},
      {{P(T::kFileName, "f")},
       "The File name keyword is in an invalid location in the library theme file"},
      {{P(T::kThemeSymbol, "y"), P(T::kSymbol, "s"), P(T::kThemeTitle, "t"), P(T::kFileName, "f")},
       "The File name keyword is in an invalid location in the library theme file"},
      {{P(T::kThemeSymbol, "y"), P(T::kSymbol, "s"), P(T::kClassification, "2"),
        P(T::kYear, "1990")},
       "The Year keyword is in an invalid location in the libary themes file"},
      {{P(T::kDefault, "a"), P(T::kSymbol, "s"), P(T::kFileName, "f"), P(T::kDefault, "b")},
       "The Default keyword is in an invalid location inthe libary themes file"},
      {{P(T::kThemeTitle, "t"), P(T::kDocumentId, "")},
       "The Document ID keyword is missing the document ID number"},
      {{P(T::kYear, "")}, "The Year keyword is in an invalid location in the libary themes file"},
      {{P(T::kDocumentId, "")},
       "The Document ID keyword is in an invalid location in the libary themes file"},
      {{P(T::kStyleName, "n")},
       "The Style name keyword is in an invalid location in the libary themes file"},
      {{P(T::kSymbol, "s")},
       "The Symbol keyword is in an invalid location in the libary themes file"},
      {{P(T::kCategory, "c")},
       "The Category keyword is in an invalid location in the libary themes file"},
      {{P(T::kThemeTitle, "t"), P(T::kDocumentId, "1"), P(T::kClassification, "1")},
       "The Document classification keyword is in an invalid location in the libary themes file"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf(c.paragraphs), c.message) << c.message;
  EXPECT_EQ(testenvironment::SourceOf<CLibraryThemeFileFormatException>(
                [&] { Load({P(T::kYear, "1")}); }),
            u"librarythemefileloader");
}

TEST_F(LibraryThemeTest, FactoriesNameThemesCheaplyAndReportFailuresAsNotAvailable) {
  // The repeated title shows that the last one counts, and the theme symbol is put behind a
  // complete rule to show how far the naming reads.
  Put("a.theme", {P(T::kThemeTitle, "First"), P(T::kThemeTitle, "Second"), P(T::kSymbol, "s"),
                  P(T::kFileName, "f"), P(T::kThemeSymbol, "Late")});
  CLibraryThemeFactory factory(Session(), u"RESEARCH", u"Lib\\THEMES\\a.theme");
  EXPECT_EQ(factory.GetName(), L("Second"));
  EXPECT_EQ(factory.GetDisplayName(), L("Second"));  // the symbol stands after the first rule
  // Creating the theme reads the whole file, so it finds the symbol that the display name did not.
  EXPECT_EQ(factory.Create()->GetSymbol(), L("Late"));
  // Both temporary themes live until the comparison ends, so the second cannot reuse the address
  // of the first.
  EXPECT_NE(factory.Create().Get(), factory.Create().Get());

  Put("bad.theme", {P(T::kThemeTitle, "Bad"), P(T::kThemeSymbol, "B"), P(T::kYear, "1")});
  CLibraryThemeFactory bad(Session(), u"RESEARCH", u"Lib\\THEMES\\bad.theme");
  // The display name prefers the symbol to the title, and it can be had although the misplaced
  // Year further down makes Create fail.
  EXPECT_EQ(bad.GetDisplayName(), L("B"));
  // The factory throws its own exception type but keeps the loader's text inside the message,
  // hence the substring match.
  EXPECT_THAT([&] { bad.Create(); },
              testing::ThrowsMessage<CFactoryLibraryThemeNotAvailable>(testing::HasSubstr(
                  "The Year keyword is in an invalid location in the libary themes file")));
  EXPECT_EQ(testenvironment::SourceOf<CFactoryLibraryThemeNotAvailable>([&] { bad.Create(); }),
            u"librarythemefactory");
  // Constructing a factory for an absent file succeeds; the failure appears on Create.
  CLibraryThemeFactory missing(Session(), u"RESEARCH", u"Lib\\THEMES\\missing.theme");
  EXPECT_THROW(missing.Create(), CFactoryLibraryThemeNotAvailable);
  CLibraryThemeFactory unserved(Session(), u"NOWHERE", u"x.theme");
  EXPECT_THAT([&] { unserved.Create(); },
              testing::ThrowsMessage<CFactoryLibraryThemeNotAvailable>(
                  testing::HasSubstr("A library theme could not be returned")));

  CSystemLibraryThemeFactory system(Session());
  const auto builtIn = system.Create();
  EXPECT_EQ(builtIn->GetTitle(), L("SYSTEM"));
  EXPECT_EQ(builtIn->GetSymbol(), L("SYSTEM"));
  EXPECT_TRUE(builtIn->GetStyle(u"any") == nullptr);
}

TEST_F(LibraryThemeTest, StyleFilesAreOpenedWhereTheirPathPoints) {
  // Goes to m_research directly because Put would write a list file, and a style file is a keyword
  // file.
  m_research.Put("RESEARCH", "Lib/THEMES/note.style", fenkunit::KeywordFileOfText(L("x")));
  // Neither missing.style nor gone.style is written, yet loading succeeds: the theme just keeps
  // the paths until a style is asked for.
  const auto theme = Load({P(T::kDefault, "missing.style"), P(T::kStyleName, "note"),
                           P(T::kFileName, "note.style"), P(T::kStyleName, "gone"),
                           P(T::kFileName, "gone.style")});
  EXPECT_FALSE(theme->GetStyle(L("note")) == nullptr);
  // A name without a rule gives null, whereas a rule whose file cannot be opened throws, as the
  // next check shows.
  EXPECT_TRUE(theme->GetStyle(L("other")) == nullptr);
  EXPECT_THROW(theme->GetStyle(L("gone")), sgutil::CException);
  EXPECT_THROW(theme->GetDefaultStyle(), sgutil::CException);
  // A default that failed is tried again, and a new default file replaces it.
  theme->SetDefaultStyleFile(u"Lib\\THEMES\\note.style");
  EXPECT_FALSE(theme->GetDefaultStyle() == nullptr);
}

}  // namespace librarytheme_test
}  // namespace ure::tests
