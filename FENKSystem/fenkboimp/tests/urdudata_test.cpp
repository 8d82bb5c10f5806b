// The Urdu letter-run table over a test unit whose script 40 has letters and
// marks: loading its document and finding the run that ends a word.

#include "fenkboimp/text/urdudata.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkbase/document/documentareadatatable.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"

namespace urdudata_test {

using fenk::CDocumentAreaDataTableInvalidFormatException;
using fenk::CUrduData;
using testing::HasSubstr;
using testing::ThrowsMessage;

// Script 40 of the test unit is 0x6E80-0x6FFF; its codes 0x6EE0 on are
// made marks here.
constexpr char16_t kA = 0x6E81, kB = 0x6E82, kC = 0x6E83, kD = 0x6E84, kE = 0x6E85, kF = 0x6E86;
constexpr char16_t kMark = 0x6EE0;
constexpr char16_t kG1 = 0x6F01, kG2 = 0x6F02, kG3 = 0x6F03;
// A table line is a G code, kSep, the run and kEnd. kSpace plays the code that follows a word in
// the searched texts.
constexpr char16_t kSep = 0x185, kEnd = 0xFB68, kSpace = 0xFB61;

// Line(kG2, {kC, kD}) gives 0x6F02 0x0185 0x6E83 0x6E84 0xFB68: the run C D is to be replaced by
// G2.
std::u16string Line(char16_t g, std::u16string run) { return std::u16string{g, kSep} + run + kEnd; }

class UrduDataTest : public testing::Test {
 protected:
  // The system is already built when this body runs, so the changed scripts file takes effect only
  // through the Reload after it. Without that, the marks in the tables below would not be known as
  // marks.
  UrduDataTest() {
    auto scripts = fenkunit::StandardScripts();
    scripts[40].diacritics = {{0x61, 0x0808, 0x6F}};
    standard.Unit().WriteSystemFile(u"SCRIPTS", fenkunit::ScriptsFile(scripts));
    standard.Reload();
  }

  // The initial letters are A, C and E. C also ends the run of G1, which lets the cases tell a
  // search from the end of the text from one that looks for the longest run.
  static std::u16string Table() {
    return Line(kG1, {kA, kB, kC}) + Line(kG2, {kC, kD}) + Line(kG3, {kE, kMark, kF}) + u'\xFB6A';
  }

  fenksystem::CStandardFENKSystem standard;
};

// The replaced count runs from the start of the run to the end of the text, tail included. For C D
// space it is 3, and the replacement G2 space carries the tail along. With A before E, mark, F and
// space it is 4, because A lies before the run. In A B C space the search meets C first, and C
// alone is no listed run, so A B C is not found.
TEST_F(UrduDataTest, FindsTheRunThatEndsTheTextUnderTheFirstInitialLetterFromTheEnd) {
  CUrduData table(Table());
  struct SCase {
    const char* name;
    std::u16string text;
    std::u16string replacement;  // empty: no run
    uint32_t replaced = 0;
  };
  // The last code of a text (the space after a word) is never part of
  // the run.
  const std::vector<SCase> cases = {
      {"one code is all tail", {kC}, {}},
      {"a word without the code after it", {kC, kD}, {}},
      {"a run whose first letter ends another run", {kC, kD, kSpace}, {kG2, kSpace}, 3},
      {"marks after the last letter stay behind G",
       {kC, kD, kMark, kSpace},
       {kG2, kMark, kSpace},
       4},
      {"the search stops at the first initial letter from the end", {kA, kB, kC, kSpace}, {}},
      {"a mark of a letter is part of the run", {kA, kE, kMark, kF, kSpace}, {kG3, kSpace}, 4},
      {"FENK codes in a cluster are not part of the run",
       {kE, kMark, 0xFC50, kF, kSpace},
       {kG3, kSpace},
       5},
      {"the first letter's presentation mark is kept",
       {0xFC41, kE, kMark, kF, kSpace},
       {0xFC41, kG3, kSpace},
       5},
      {"the neutral presentation mark is dropped",
       {0xFC40, kE, kMark, kF, kSpace},
       {kG3, kSpace},
       5},
      {"a last letter that ends no run", {kC, kE, kSpace}, {}},
      {"no initial letter before the start of the text", {kB, kF, kSpace}, {}},
      {"a run of the right letters but unlisted", {kC, kB, kD, kSpace}, {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both results are new for each case, so no value of an earlier case can pass for an answer.
    uint32_t replaced = 0;
    fenk::CFENKString replacement;
    const bool found = table.FindReplacement(c.text.data(), static_cast<uint32_t>(c.text.size()),
                                             nullptr, 0, replaced, replacement);
    // The outputs count only when a run was found. Otherwise the case expects an empty replacement
    // and a count of 0.
    EXPECT_EQ(found ? std::u16string(replacement) : u"", c.replacement);
    EXPECT_EQ(found ? replaced : 0, c.replaced);
  }
}

TEST_F(UrduDataTest, ReadsTheDocumentFromTheLanguageFolderAndItsHeaderSpan) {
  // The span from 0xFB50 to 0xFB51 and the line end after it stand before the first table line and
  // must be skipped as a whole. Its letter A is not a G code with a separator.
  const std::u16string text = std::u16string{0xFB50, kA, 0xFB51, kEnd} + Table();
  standard.Unit().WriteLanguageFile(u"ENG", u"NASKH-TA.BLE",
                                    fenkdocument::CDocumentWriter().SetText(text).Build());
  // Language 0 reads from the ENG folder written above, while the other tests hand the table text
  // straight to the constructor.
  CUrduData table(0);
  uint32_t replaced = 0;
  fenk::CFENKString replacement;
  const std::u16string word = {kC, kD, kSpace};
  EXPECT_TRUE(table.FindReplacement(word.data(), 3, nullptr, 0, replaced, replacement));
  EXPECT_EQ(replacement, (std::u16string{kG2, kSpace}));

  // A language without the document has an empty table.
  CUrduData none(1);
  // Only the return value is checked, since both output variables still hold the results of the
  // first lookup.
  EXPECT_FALSE(none.FindReplacement(word.data(), 3, nullptr, 0, replaced, replacement));
}

// All cases but the last put a well-formed line for G2 after the bad part, so one good line does
// not save a document: the constructor throws instead of keeping what it could read.
TEST_F(UrduDataTest, MalformedDocumentsAreInvalidData) {
  const std::vector<std::pair<const char*, std::u16string>> cases = {
      {"a run of ten codes", Line(kG1, std::u16string(10, kA)) + Line(kG2, {kC, kD})},
      {"a code outside script 40", Line(kG1, {kA, 0x0841, kC}) + Line(kG2, {kC, kD})},
      {"G outside script 40", Line(0x0841, {kA, kB}) + Line(kG2, {kC, kD})},
      {"no separator after G", std::u16string{kG1, kA, kB, kEnd} + Line(kG2, {kC, kD})},
      {"an empty run", Line(kG1, {}) + Line(kG2, {kC, kD})},
      {"a run of marks only", Line(kG1, {kMark, kMark}) + Line(kG2, {kC, kD})},
      {"a header span without its end", std::u16string{0xFB50, kA, kB} + Line(kG2, {kC, kD})},
      {"a header span not followed by a line end",
       std::u16string{0xFB50, 0xFB51, kA} + Line(kG2, {kC, kD})},
      {"a last line without its end code",
       Line(kG1, {kA, kB}) + std::u16string{kG2, kSep, kC, kD, kE}},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    // The matcher needs something it can call, hence the lambda. It checks the exception's type
    // and its message together.
    EXPECT_THAT(
        [&] { CUrduData table(text); },
        ThrowsMessage<CDocumentAreaDataTableInvalidFormatException>(HasSubstr("Invalid data.")));
  }
  // 81 different initial letters do not fit the table.
  std::u16string many;
  // The letters run from 0x6E87 to 0x6ED7, inside script 40 and below the marks at 0x6EE0. Each
  // line is well formed on its own, so the number of initial letters is what fails. The sum is an
  // int, and the braces would refuse it without the cast.
  for (char16_t i = 0; i < 81; ++i) many += Line(kG1, {static_cast<char16_t>(0x6E87 + i), kA});
  // The object needs its name: CUrduData(many); as a statement would declare a variable called
  // many and not pass the string.
  EXPECT_THROW(CUrduData table(many), CDocumentAreaDataTableInvalidFormatException);
}

}  // namespace urdudata_test
