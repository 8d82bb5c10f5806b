/*
 * Checks the functions that clean text for searching, from single filters through the entry
 * normalizer to the entry cleaners that try one level after another, and also the tracking of open
 * markup elements and the numbering of sentences around markup. The language data come from small
 * fakes whose few special characters let each expected result be traced by hand. The fixtures lend
 * these fakes to the test system in SetUp and take them back in TearDown. Positions count codes in
 * the element stack test but bytes, two to a code, in the sentence tests.
 */
#include "ure/search/textcleaning.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbase/document/indexsentences.h"
#include "fenkbase/strings/fenktextcase.h"
#include "fenkbase/system/fenkconfiguration.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkdocument/fenkxmltext.h"
#include "fenksystem/testcharacterinfo.h"
#include "fenksystem/testfenksystem.h"
#include "sgutil/sessions/sessionmanager.h"
#include "ure/search/entrycleaners.h"
#include "ure/search/entrynormalizer.h"

namespace textcleaning_test {

constexpr uint16_t kLanguage = 7;

constexpr char16_t kAcute = 0x0301;
constexpr char16_t kCircumflex = 0x0302;
constexpr char16_t kLigature = 0x00C6;       // decomposes into A, E
constexpr char16_t kWholeLigature = 0x0152;  // splits into O, E, yet the language keeps it whole
constexpr char16_t kScriptMark = 0x05B0;     // a mark of script class 2

// Diacritics come before the code they sit on; a character ends with its
// first code that is no diacritic.
class CDiacriticScripts : public fenk::IScriptsInfo {
 public:
  int GetScriptCount() override { return 3; }
  bool IsNotExtensionScript(int) override { return true; }
  bool IsExtensionScript29(int) override { return false; }
  bool IsExtensionScript43(int) override { return false; }
  int GetBaseScriptNumber(int script) override { return script; }
  bool FindScriptNumber(const std::u16string&, int&) override { return false; }
  bool FindScriptNumber(const fenk::CFENKString&, int&) override { return false; }
  // Reports the length of the first character but produces no codes, so a caller gets the extent
  // of a character and no rewritten form of it.
  uint32_t AnalyzeCharacter(const char16_t* codes, uint32_t count, fenk::SCharacterAttributes&,
                            char16_t*, uint32_t, uint32_t& produced) override {
    produced = 0;
    return GetFirstCharacterLength(codes, count);
  }
  uint32_t AnalyzeCharacter(const char16_t* codes, uint32_t count,
                            fenk::SCharacterAttributes&) override {
    return GetFirstCharacterLength(codes, count);
  }
  uint32_t CountCharacters(const char16_t* codes, uint32_t count) override {
    uint32_t ends = 0;
    // Counting the ends leaves out trailing diacritics: acute, 'a', 'b', circumflex is two
    // characters, and the circumflex belongs to neither.
    for (uint32_t i = 0; i < count; ++i) ends += IsCharacterEnd(codes[i]) ? 1 : 0;
    return ends;
  }
  // The length includes the leading diacritics, so acute followed by 'a' gives 2. A result of 0
  // means that there is no complete character, either because the text is empty or because it
  // holds nothing but diacritics.
  uint32_t GetFirstCharacterLength(const char16_t* codes, uint32_t count) override {
    for (uint32_t i = 0; i < count; ++i) {
      if (IsCharacterEnd(codes[i])) return i + 1;
    }
    return 0;
  }
  uint32_t GetLastCharacterLength(const char16_t*, uint32_t count) override {
    return count == 0 ? 0 : 1;
  }
  void SortCharacterCodes(char16_t*, uint32_t) override {}
  int GetBaseScriptOfCode(char16_t code) override { return code == kScriptMark ? 2 : 1; }
  int GetScriptOfCode(char16_t code) override { return GetBaseScriptOfCode(code); }
  bool IsCodeMappedTo(char16_t, char16_t) override { return false; }
  bool IsCharacterEnd(char16_t code) override { return !IsDiacritic(code); }
  bool GetDiacriticKind(char16_t code, int& kind) override {
    // Both diacritics report kind 0, so the kind cannot tell them apart; only their codes can.
    kind = 0;
    return IsDiacritic(code);
  }
  bool IsDiacritic(char16_t code) override { return code == kAcute || code == kCircumflex; }
  bool IsDigitCode(char16_t code) override { return code >= u'0' && code <= u'9'; }
  bool IsRangeMarkCode(char16_t) override { return false; }
  // The blanks and markup codes in these tests, such as 0xFA10 and 0xFB61, lie at or above the
  // limit and so have no script.
  bool HasScript(char16_t code) override { return code < 0xFA00; }
  sgutil::TMngPointer<fenk::IScriptCodeRange> GetScriptCodeRange(int) override { return {}; }
  sgutil::TMngPointer<fenk::IScript> GetScript(int) override { return {}; }
};

// 'x' is of the ignored class (0x40), 'y' and 'z' carry flagged classes.
class CClassedCharacterInfo : public fenksystem::CTestCharacterInfo {
 public:
  CClassedCharacterInfo() : CTestCharacterInfo(kLanguage) {}
  uint32_t GetCharacterProperties(char16_t code) override {
    switch (code) {
      case u'x':
        return 0x40;
      case u'y':
        return 0x800;
      case u'z':
        return 0x10000;
      default:
        return 0x1;
    }
  }
  // This ligature also has a split on offer below. The answer here sets it apart from kLigature,
  // and the normal form test expects it to come through unsplit.
  bool IsEntry25Code(char16_t code) override { return code == kWholeLigature; }
  bool HasLigatureSplit(char16_t code) override {
    return code == kLigature || code == kWholeLigature;
  }
  bool GetLigatureSplit(char16_t code, char16_t* output, uint32_t capacity,
                        uint32_t& produced) override {
    if (!HasLigatureSplit(code)) {
      return CTestCharacterInfo::GetLigatureSplit(code, output, capacity, produced);
    }
    // With room for fewer than two codes nothing is written and produced keeps its old value, so
    // callers must look at the return value first.
    if (capacity < 2) return false;
    output[0] = code == kLigature ? u'A' : u'O';
    output[1] = u'E';
    produced = 2;
    return true;
  }
};

class TextCleaningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenksystem::CTestFENKSystem& system = fenksystem::CTestFENKSystem::Install();
    // The system receives the addresses of fixture members. TearDown has to put null back before
    // the fixture is destroyed, or the system would keep dangling pointers.
    system.SetCharacterInfo(kLanguage, &m_info);
    system.SetScriptsInfo(&m_scripts);
  }
  void TearDown() override {
    fenksystem::CTestFENKSystem& system = fenksystem::CTestFENKSystem::Install();
    system.SetCharacterInfo(kLanguage, nullptr);
    system.SetScriptsInfo(nullptr);
  }

  CClassedCharacterInfo m_info;
  CDiacriticScripts m_scripts;
};

// In the first case the outer blanks 0xFB57 and 0xFB6C go and the inner 0xFB5A becomes 0xFB61. In
// the second, the three codes vanish without leaving a blank. The literals are split because a hex
// escape takes in every hex digit after it: an 'a' directly behind \xFB57 would become part of the
// number.
TEST_F(TextCleaningTest, PlainTextHasOneBlankKindNoMarkupAndNoOuterBlanks) {
  const struct {
    std::u16string text;
    std::u16string plain;
  } cases[] = {
      {u"\xFB57"
       u"a\xFB5A"
       u"b\xFB6C",
       u"a\xFB61"
       u"b"},
      {u"a\xFB50"
       u"b\xFB51"
       u"c\xFA10",
       u"abc"},
      {u"\xFB61\xFB61", u""},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fenk::ToPlainFENKText(fenk::CFENKString(c.text)), fenk::CFENKString(c.plain));
  }
}

TEST_F(TextCleaningTest, CaseChangesWithoutACaseServiceAreRefusedNotReadThroughIt) {
  // The test system hands out no case conversion; a default session is all
  // the text functions need besides.
  sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
  // Null stands for no earlier default session, and is what the last line then puts back. The
  // EXPECT macros let the test run on after a failure, so a failed check does not skip that
  // cleanup.
  sgutil::CSession* const previous =
      sessions.HasDefaultSession() ? sessions.GetDefaultSession() : nullptr;
  sessions.SetDefaultSession(sessions.GetSession(u"case-service-test"));
  fenksystem::CTestFENKSystem::Install().SetLanguage(kLanguage, fenk::CFENKString(u"TST"));
  EXPECT_THROW(fenk::ToLowerFENK(fenk::CFENKString(u"\u0841"), kLanguage),
               fenk::CFENKConfigurationInvalidException);
  EXPECT_THROW(fenk::ToUpperFENK(fenk::CFENKString(u"\u0841"), kLanguage),
               fenk::CFENKConfigurationInvalidException);
  // Empty text comes back empty without the exception, although the case service is just as absent
  // as for the calls above.
  EXPECT_EQ(fenk::ToLowerFENK(fenk::CFENKString(), kLanguage), fenk::CFENKString());
  fenksystem::CTestFENKSystem::Install().ClearLanguages();
  sessions.SetDefaultSession(previous);
}

TEST_F(TextCleaningTest, ClassFiltersDropOnlyTheirClasses) {
  const fenk::CFENKString text(u"axbycz");
  EXPECT_EQ(fenk::RemoveCharactersOfClass(kLanguage, text), fenk::CFENKString(u"abycz"));
  // The two filters split the work: the class filter above takes 'x' and leaves 'y' and 'z', while
  // this one takes 'y' and 'z' and leaves 'x'.
  EXPECT_EQ(ure::CEntryNormalizer(kLanguage).RemoveFlaggedCharacters(text),
            fenk::CFENKString(u"axbc"));
  // Texts longer than any small working buffer come out whole.
  const fenk::CFENKString longText(std::u16string(3000, u'a') + u"x" + std::u16string(3000, u'b'));
  EXPECT_EQ(fenk::RemoveCharactersOfClass(kLanguage, longText),
            fenk::CFENKString(std::u16string(3000, u'a') + std::u16string(3000, u'b')));
}

TEST_F(TextCleaningTest, LanguageThatKeepsComposedSequencesGetsItsTextBack) {
  const fenk::CFENKString text(
      u"a\x0301"
      u"b");
  // The fixture sets character info for kLanguage alone, so the result for language 53 owes
  // nothing to m_info.
  EXPECT_EQ(fenk::ReduceComposedSequences(53, text), text);
}

// Of the input, 'a' and 'b' pass as they are and the ligature becomes "AE". The blanks, the code
// 0xFA10, the classed letters "xyz" and the mark of script class 2 all go, which leaves "aAEb".
TEST_F(TextCleaningTest, SimplifiedTextKeepsOnlyPlainCharactersSpelledOut) {
  const std::u16string text =
      u"\xFB57"
      u"a" +
      std::u16string(1, kLigature) + u"xyz" + std::u16string(1, kScriptMark) + u"b\xFA10\xFB5A";
  EXPECT_EQ(fenk::SimplifyText(kLanguage, fenk::CFENKString(text)), fenk::CFENKString(u"aAEb"));
}

TEST_F(TextCleaningTest, DecompositionsAreExpandedOnceWhereverTheyStand) {
  // The second ligature follows a mark inside its segment: it is spelt out
  // like the first, and the codes before it are not written again.
  const std::u16string text = std::u16string{kLigature, kAcute, kLigature} + u"a";
  EXPECT_EQ(fenk::ExpandDecompositions(kLanguage, fenk::CFENKString(text)),
            fenk::CFENKString(std::u16string{u'A', u'E', kAcute, u'A', u'E', u'a'}));
}

// The text divides into acute with 'a', then 'b' alone. The circumflex at the end has no code
// after it to sit on, so it is the part that is dropped.
TEST_F(TextCleaningTest, ComposedSequencesWithoutABaseAreDropped) {
  // Without a collation every full sequence is kept as it stands.
  const std::u16string text = std::u16string{kAcute, u'a', u'b', kCircumflex};
  EXPECT_EQ(fenk::ReduceComposedSequences(kLanguage, fenk::CFENKString(text)),
            fenk::CFENKString(std::u16string{kAcute, u'a', u'b'}));
}

TEST_F(TextCleaningTest, LegacyNormalFormSortsDiacriticsAndDropsTrailingOnes) {
  const std::u16string text = std::u16string{kCircumflex, kAcute} + u"aX\xFB57" +
                              std::u16string(1, kLigature) +
                              u"x\xFA10"
                              u"b" +
                              kWholeLigature + kAcute;
  // Both names must lead to the same rules. The circumflex and acute swap into code order, the
  // blank 0xFB57 becomes 0xFB61, the first ligature splits, and the small 'x', the code 0xFA10 and
  // the final acute disappear.
  for (const std::u16string name : {u".legacy", u"indexedword.legacy"}) {
    const ure::CEntryNormalizer normalizer(name, kLanguage);
    EXPECT_EQ(normalizer.Normalize(fenk::CFENKString(text), false),
              fenk::CFENKString(std::u16string{kAcute, kCircumflex} +
                                u"aX\xFB61"
                                u"AEb" +
                                kWholeLigature));
    // With true the result is also in lower case. The capital 'X' survives as 'x' although a small
    // 'x' in the input is dropped, so the ignored class has to be removed before the case is
    // changed.
    EXPECT_EQ(normalizer.Normalize(fenk::CFENKString(text), true),
              fenk::CFENKString(std::u16string{kAcute, kCircumflex} +
                                u"ax\xFB61"
                                u"aeb" +
                                kWholeLigature));
  }
}

// Search threads clean texts while the user-interface thread does: no
// cleaning function may share a working buffer between them.
TEST_F(TextCleaningTest, ThreadsCleaningAtOnceEachGetTheirOwnResult) {
  // A single normalizer serves all the threads, so state kept inside it would show up as well as a
  // shared buffer.
  const ure::CEntryNormalizer normalizer(u".legacy", kLanguage);
  std::vector<fenk::CFENKString> texts;
  for (int i = 0; i < 4; ++i) {
    // The texts begin with 40, 190, 340 and 490 copies of 'a', 'b', 'c' and 'd'. Since both length
    // and letter differ, codes or a size taken from another thread's text change the result.
    texts.emplace_back(
        std::u16string(static_cast<size_t>(40 + 150 * i), static_cast<char16_t>(u'a' + i)) +
        u"x\xFB57" + std::u16string(1, kLigature) + kAcute);
  }
  // The expected results are computed on this thread before any other starts, so they cannot
  // suffer from the interference the test looks for.
  std::vector<fenk::CFENKString> expected;
  for (const fenk::CFENKString& text : texts) {
    expected.push_back(normalizer.Normalize(fenk::RemoveCharactersOfClass(kLanguage, text), false) +
                       fenk::ToPlainFENKText(text));
  }
  // Each thread writes to its own element and the vector is never resized while they run, so
  // counting needs no lock. The joins below come before the counts are read.
  std::vector<int> mismatches(texts.size(), 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < texts.size(); ++t) {
    // The index is captured by value because the loop goes on changing t while the thread runs;
    // the vectors and the normalizer are captured by reference and outlive the joins.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        const fenk::CFENKString result =
            normalizer.Normalize(fenk::RemoveCharactersOfClass(kLanguage, texts[t]), false) +
            fenk::ToPlainFENKText(texts[t]);
        if (result != expected[t]) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(texts.size(), 0));
}

TEST(ElementStack, FollowsTheFragmentsThatBeginInTheRange) {
  using fenkdocument::FENKXMLText;
  const std::u16string open = u"\xFBE4" + FENKXMLText("[note][b]") + u"\xFBE5";
  const std::u16string close = u"\xFBE4" + FENKXMLText("[/b]") + u"\xFBE5";
  const fenk::CFENKString text(u"ab" + open + u"cd" + close + u"efghij");
  // The position just after "cd", where the closing fragment begins: two codes of "ab", the
  // opening fragment, and two more codes.
  const uint32_t middle = static_cast<uint32_t>(2 + open.size() + 2);

  std::vector<std::u16string> stack;
  EXPECT_TRUE(fenk::UpdateElementStack(text, 0, middle, stack));
  EXPECT_EQ(stack, (std::vector<std::u16string>{u"note", u"b"}));
  // The same stack is passed on, since a range knows only its own fragments: "[/b]" can take "b"
  // off only because the first call left it there.
  EXPECT_TRUE(fenk::UpdateElementStack(text, middle, static_cast<uint32_t>(text.size()), stack));
  EXPECT_EQ(stack, (std::vector<std::u16string>{u"note"}));

  // A fragment opened within the range's last five codes is left to the next range.
  std::vector<std::u16string> late;
  // The opener stands at code 2, and the last five codes of the range 0 to 6 are 1 to 5, so the
  // fragment is not read and the call still succeeds.
  EXPECT_TRUE(fenk::UpdateElementStack(text, 0, 6, late));
  EXPECT_TRUE(late.empty());

  // An opener not followed by markup is no fragment; one never closed fails.
  std::vector<std::u16string> other;
  // The end 11 is the length of the whole text: the opener, three letters, the closing code and
  // six letters.
  EXPECT_TRUE(fenk::UpdateElementStack(fenk::CFENKString(u"\xFBE4"
                                                         u"xyz\xFBE5"
                                                         u"abcdef"),
                                       0, 11, other));
  EXPECT_TRUE(other.empty());
  const fenk::CFENKString unclosed(u"\xFBE4" + FENKXMLText("[b]abcdef"));
  EXPECT_FALSE(
      fenk::UpdateElementStack(unclosed, 0, static_cast<uint32_t>(unclosed.size()), other));
}

constexpr uint16_t kCleanerLanguage = 9;

// Equivalent spellings write 'q' as "kw"; the variant forms write 'v' as
// 'u'. A language whose tables are empty answers no codes, as a language
// without the tables does.
class CRewritingCharacterInfo : public fenksystem::CTestCharacterInfo {
 public:
  CRewritingCharacterInfo() : CTestCharacterInfo(kCleanerLanguage) {}
  bool SubstituteSequences(const char16_t* text, uint32_t count, char16_t* output,
                           uint32_t capacity, uint32_t& produced) override {
    produced = 0;
    // Success with no codes is how an empty table answers. The caller has to tell this apart from
    // a title that was rewritten to nothing.
    if (m_empty) return true;
    for (uint32_t k = 0; k < count; ++k) {
      const std::u16string part = text[k] == u'q' ? u"kw" : std::u16string(1, text[k]);
      // The output can grow to twice the input, as each 'q' takes two codes. Since produced never
      // exceeds capacity, the unsigned subtraction cannot wrap. On failure, produced counts the
      // codes already written.
      if (capacity - produced < part.size()) return false;
      for (const char16_t code : part) output[produced++] = code;
    }
    return true;
  }
  bool StripListedCharacters(const char16_t* text, uint32_t count, char16_t* output,
                             uint32_t capacity, uint32_t& produced) override {
    produced = 0;
    if (m_empty) return true;
    // One code is written for each code read, so the room can be checked once before the loop.
    if (capacity < count) return false;
    for (uint32_t k = 0; k < count; ++k) output[produced++] = text[k] == u'v' ? u'u' : text[k];
    return true;
  }
  bool m_empty = false;
};

// Accepts the listed spellings and records every one it was asked about.
class CRecordingNotifier : public ure::IEntryCleaner::ICleanEnoughNotifier {
 public:
  explicit CRecordingNotifier(std::set<std::u16string> known) : m_known(std::move(known)) {}
  bool IsCleanEnough(const fenk::CFENKString& entry) override {
    // Recorded before the answer is known, so m_asked also holds refused spellings, in order and
    // with repeats.
    m_asked.push_back(entry);
    return m_known.count(entry) != 0;
  }
  std::vector<std::u16string> m_asked;

 private:
  std::set<std::u16string> m_known;
};

class EntryCleanersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenksystem::CTestFENKSystem& system = fenksystem::CTestFENKSystem::Install();
    system.SetCharacterInfo(kCleanerLanguage, &m_info);
    system.SetCharacterLanguagesAvailable(true);
    system.SetScriptsInfo(&m_scripts);
  }
  // Takes back all three settings of SetUp, so that no pointer to the fixture's fakes is left in
  // the system.
  void TearDown() override {
    fenksystem::CTestFENKSystem& system = fenksystem::CTestFENKSystem::Install();
    system.SetCharacterLanguagesAvailable(false);
    system.SetCharacterInfo(kCleanerLanguage, nullptr);
    system.SetScriptsInfo(nullptr);
  }

  CRewritingCharacterInfo m_info;
  CDiacriticScripts m_scripts;
};

// In the last case "v" is asked about twice. An unchanged level 1 result is not offered again, but
// the level 2 result is offered even when it equals the entry.
TEST_F(EntryCleanersTest, TitleLookupTriesTheEntryThenLevelOneThenLevelTwo) {
  const struct {
    std::u16string entry;
    std::set<std::u16string> known;
    bool found;
    std::vector<std::u16string> asked;
  } cases[] = {
      // Found as typed: nothing is cleaned.
      {u"\xFB61q\xFB61", {u"\xFB61q\xFB61"}, true, {u"\xFB61q\xFB61"}},
      // Level 1 trims the blanks; level 2 then spells 'q' out.
      {u"\xFB61q\xFB61", {u"kw"}, true, {u"\xFB61q\xFB61", u"q", u"kw"}},
      // Level 1 changes nothing: straight to level 2.
      {u"aq", {}, false, {u"aq", u"akw"}},
      // Level 3 ('v' to 'u') is never tried by a look-up.
      {u"v", {u"u"}, false, {u"v", u"v"}},
  };
  for (const auto& c : cases) {
    // Each code is narrowed to one char, so a blank such as 0xFB61 shows as 'a' in the trace. That
    // affects only the label of a failure, not the comparison.
    SCOPED_TRACE(std::string(c.entry.begin(), c.entry.end()));
    const ure::CTitleEntryCleaner cleaner(kCleanerLanguage);
    CRecordingNotifier notifier(c.known);
    fenk::CFENKString last;
    EXPECT_EQ(cleaner.CleanUntilEnough(fenk::CFENKString(c.entry), notifier, last), c.found);
    EXPECT_EQ(notifier.m_asked, c.asked);
    // The last spelling tried is handed back whether or not it was accepted.
    EXPECT_EQ(last, fenk::CFENKString(c.asked.back()));
    // A new notifier keeps the second call's questions out of the list checked above. The shorter
    // call must reach the same verdict.
    CRecordingNotifier again(c.known);
    EXPECT_EQ(cleaner.IsCleanEnough(fenk::CFENKString(c.entry), again), c.found);
  }
}

TEST_F(EntryCleanersTest, TitleLevelsAndTheirChangeFlags) {
  const ure::CTopicEntryCleaner cleaner(kCleanerLanguage);
  EXPECT_EQ(cleaner.GetLevelCount(), 3u);
  fenk::CFENKString out;
  // A title of nothing but blanks becomes empty at level 1, and this counts as a change.
  EXPECT_TRUE(cleaner.CleanLevel(fenk::CFENKString(u"\xFB57\xFB61"), 1, out));
  EXPECT_TRUE(out.empty());
  // There is no level 4. The entry is copied to the output and no change is reported, so the
  // output can be used whatever the level.
  EXPECT_FALSE(cleaner.CleanLevel(fenk::CFENKString(u"ab"), 4, out));
  EXPECT_EQ(out, fenk::CFENKString(u"ab"));
  // A level count of 0 copies the entry.
  EXPECT_FALSE(cleaner.CleanAll(fenk::CFENKString(u"Vq"), 0, out));
  EXPECT_EQ(out, fenk::CFENKString(u"Vq"));
  // Through all three: equivalents, then lower case and variants.
  EXPECT_TRUE(cleaner.CleanAll(fenk::CFENKString(u"Vq"), 3, out));
  EXPECT_EQ(out, fenk::CFENKString(u"ukw"));
  // Level 3 of a one-code text gives exactly the codes rewritten.
  EXPECT_TRUE(cleaner.CleanLevel(fenk::CFENKString(u"V"), 3, out));
  EXPECT_EQ(out, fenk::CFENKString(u"u"));
  // The flag tells whether the text changed, not whether the level ran: 'a' is already in lower
  // case and has no variant.
  EXPECT_FALSE(cleaner.CleanLevel(fenk::CFENKString(u"a"), 3, out));
}

TEST_F(EntryCleanersTest, LongTitlesAreRewrittenWhole) {
  const ure::CTitleEntryCleaner cleaner(kCleanerLanguage);
  const std::u16string entry = std::u16string(300, u'q') + std::u16string(300, u'V');
  fenk::CFENKString out;
  // The 600 codes grow to 900 here, and the fake refuses an output that is too small, so a buffer
  // of the input's length is not enough.
  EXPECT_TRUE(cleaner.CleanLevel(fenk::CFENKString(entry), 2, out));
  std::u16string spelled;
  for (int k = 0; k < 300; ++k) spelled += u"kw";
  EXPECT_EQ(out, fenk::CFENKString(spelled + std::u16string(300, u'V')));
  // CleanLevel applies its own level alone: each 'q' stays unspelled here, just as each 'V' stayed
  // a capital at level 2. CleanAll is the call that builds one level on another.
  EXPECT_TRUE(cleaner.CleanLevel(fenk::CFENKString(entry), 3, out));
  EXPECT_EQ(out, fenk::CFENKString(std::u16string(300, u'q') + std::u16string(300, u'u')));
}

TEST_F(EntryCleanersTest, EmptyRewritesLeaveTheTitleAlone) {
  m_info.m_empty = true;
  const ure::CTOCEntryCleaner cleaner(kCleanerLanguage);
  fenk::CFENKString out;
  // Both tables succeed with no codes, which must not empty the title. At level 3 even the capital
  // 'V' stays, so the lower-case form is given up along with the missing variants.
  EXPECT_FALSE(cleaner.CleanLevel(fenk::CFENKString(u"Vq"), 2, out));
  EXPECT_EQ(out, fenk::CFENKString(u"Vq"));
  EXPECT_FALSE(cleaner.CleanLevel(fenk::CFENKString(u"Vq"), 3, out));
  EXPECT_EQ(out, fenk::CFENKString(u"Vq"));
}

TEST_F(EntryCleanersTest, WordCleanerNormalisesAndDropsFlaggedCharacters) {
  // The legacy rules run although the FENK system is up.
  const ure::CWordSetWordCleaner cleaner(u"indexedword.legacy", kCleanerLanguage, 0);
  EXPECT_EQ(cleaner.GetLevelCount(), 2u);
  fenk::CFENKString out;
  EXPECT_TRUE(cleaner.CleanLevel(fenk::CFENKString(u"W\xFA10ord"), 1, out));
  EXPECT_EQ(out, fenk::CFENKString(u"word"));
  // The output comes first in this call, unlike in CleanLevel.
  cleaner.CleanWord(out, fenk::CFENKString(u"WORD"));
  EXPECT_EQ(out, fenk::CFENKString(u"word"));
  EXPECT_FALSE(cleaner.CleanLevel(fenk::CFENKString(u"word"), 2, out));

  CRecordingNotifier notifier({u"word"});
  EXPECT_TRUE(cleaner.IsCleanEnough(fenk::CFENKString(u"Word"), notifier));
  // The raw entry is asked about first and its level 1 form second, which is accepted.
  EXPECT_EQ(notifier.m_asked, (std::vector<std::u16string>{u"Word", u"word"}));

  // A cleaner told not to offer the raw entry starts with level 1.
  const ure::CWordSetWordCleaner cleanFirst(u".legacy", kCleanerLanguage, 1);
  CRecordingNotifier skipping({u"Word"});
  // The notifier would accept "Word", but that spelling is never offered. Level 2 leaves "word"
  // unchanged, so there is no second question either.
  EXPECT_FALSE(cleanFirst.IsCleanEnough(fenk::CFENKString(u"Word"), skipping));
  EXPECT_EQ(skipping.m_asked, (std::vector<std::u16string>{u"word"}));
}

}  // namespace textcleaning_test

namespace textcleaning_test {

// A document whose sentences end after each "." and whose paragraphs end
// after each "\n" (which also ends a sentence).
class CSentenceDocument : public fenk::IDocument {
 public:
  explicit CSentenceDocument(std::u16string text) : m_text(std::move(text)) {}
  fenk::IDocumentProperties* GetProperties() override { return nullptr; }
  void SetProperties(const fenk::IDocumentProperties&) override {}
  // Lengths and positions are in bytes, two to a code, so they are doubled on the way out and
  // halved on the way in.
  uint32_t GetTextLength() override { return static_cast<uint32_t>(m_text.size() * 2); }
  // The count is in codes although the position is in bytes. At the end of the text nothing is
  // copied and 0 is returned; a position beyond it makes copy throw. No terminating zero is
  // written.
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    return static_cast<uint32_t>(m_text.copy(buffer, count, position / 2));
  }
  uint32_t ReadBytes(void*, uint32_t, uint32_t) override { return 0; }
  bool GetPreviousCharacter(uint32_t, uint32_t&, uint32_t&, char16_t&) override { return false; }
  bool GetNextCharacter(uint32_t, uint32_t&, uint32_t&, char16_t&) override { return false; }
  int GetParagraphStyle(uint32_t) override { return 27; }
  uint32_t GetBlockStart(uint32_t) override { return 0; }
  uint32_t GetBlockEnd(uint32_t) override { return GetTextLength(); }
  uint32_t GetParagraphStart(uint32_t position) override { return Before(position, u"\n"); }
  uint32_t GetParagraphEnd(uint32_t position) override { return After(position, u"\n"); }
  uint32_t GetSentenceStart(uint32_t position) override { return Before(position, u".\n"); }
  uint32_t GetSentenceEnd(uint32_t position) override { return After(position, u".\n"); }
  uint32_t GetPageStart(uint32_t) override { return 0; }
  uint32_t GetPageEnd(uint32_t) override { return GetTextLength(); }

 private:
  uint32_t Before(uint32_t position, const char16_t* marks) const {
    const std::size_t code = std::min<std::size_t>(position / 2, m_text.size());
    // Searching from the code before the position makes a mark belong to the sentence it ends. In
    // "Ab. Cd." position 4, the first full stop, gives 0, while position 6, the blank after it,
    // gives 6. At code 0 the subtraction would wrap and search the whole text, hence the check.
    const std::size_t mark =
        code == 0 ? std::u16string::npos : m_text.find_last_of(marks, code - 1);
    return mark == std::u16string::npos ? 0 : static_cast<uint32_t>(mark + 1) * 2;
  }
  uint32_t After(uint32_t position, const char16_t* marks) const {
    // A mark at the position itself counts, and the end lies just past it: in "Ab. Cd." position 6
    // gives 14. Without a further mark the end is that of the text.
    const std::size_t mark = m_text.find_first_of(marks, position / 2);
    return static_cast<uint32_t>(mark == std::u16string::npos ? m_text.size() : mark + 1) * 2;
  }

  std::u16string m_text;
};

TEST(LogicalSentences, WithoutMarkupTheyAreThePlainSentences) {
  CSentenceDocument document(u"x\nAb. Cd. Ef\nGh.");
  // Bytes 4 to 22 run from the 'A' to the 'f', all within the second paragraph.
  for (uint32_t position = 4; position < 24; position += 2) {
    EXPECT_EQ(fenk::GetLogicalSentenceNumber(document, position),
              fenk::FindIndexSentenceNumber(document, position))
        << position;
  }
  // That paragraph has three sentences, so the numbers 0 to 3 go one past its count, and both
  // functions must agree there too.
  for (uint32_t sentence = 0; sentence < 4; ++sentence) {
    uint32_t plain = 0;
    uint32_t logical = 0;
    EXPECT_EQ(fenk::FindLogicalSentence(document, 4, sentence, false, logical),
              fenk::GetIndexSentenceExtent(document, 4, sentence, plain))
        << sentence;
    EXPECT_EQ(logical, plain);
  }
}

// Sentences 1 and 2 lie partly inside a note, so they count as one.
TEST(LogicalSentences, SentencesInsideAnElementJoinTheSentenceBeforeThem) {
  using fenkdocument::FENKXMLText;
  const std::u16string open = u"\xFBE4" + FENKXMLText("[note]") + u"\xFBE5";
  const std::u16string close = u"\xFBE4" + FENKXMLText("[/note]") + u"\xFBE5";
  const std::u16string s0 = u"Ab.";
  const std::u16string s1 = u" C" + open + u"d.";
  const std::u16string s2 = u" E" + close + u"f.";
  const std::u16string s3 = u" Gh.";
  const std::u16string s4 = u" Ij\n";
  CSentenceDocument document(s0 + s1 + s2 + s3 + s4);
  const auto bytes = [](const std::u16string& text) {
    return static_cast<uint32_t>(text.size() * 2);
  };
  // Only the starts of sentences 1, 3 and 4 are needed, since the start of sentence 2 is no
  // boundary once it is joined to sentence 1.
  const uint32_t start1 = bytes(s0);
  const uint32_t start3 = bytes(s0 + s1 + s2);
  const uint32_t start4 = bytes(s0 + s1 + s2 + s3);

  EXPECT_EQ(fenk::GetLogicalSentenceNumber(document, 0), 0u);
  EXPECT_EQ(fenk::GetLogicalSentenceNumber(document, start1 + 2), 1u);
  // Two bytes before start3 is the full stop that ends sentence 2, still number 1. From there on
  // the numbers are one lower than the plain ones: sentence 3 is 2 and sentence 4 is 3.
  EXPECT_EQ(fenk::GetLogicalSentenceNumber(document, start3 - 2), 1u);
  EXPECT_EQ(fenk::GetLogicalSentenceNumber(document, start3), 2u);
  EXPECT_EQ(fenk::GetLogicalSentenceNumber(document, start4 + 2), 3u);

  const struct {
    uint32_t sentence;
    bool nearest;
    int64_t start;
    uint32_t length;
  } cases[] = {
      {0, false, 0, start1},
      {1, false, start1, start3 - start1},
      {2, false, start3, bytes(s3)},
      {3, false, start4, bytes(s4)},
      {4, false, -1, 99},
      // Past the last sentence, the nearest is the last one.
      {4, true, start4, bytes(s4)},
  };
  for (const auto& c : cases) {
    // A value that no sentence has: the case that returns -1 expects 99 back, so a failed search
    // must leave the length untouched.
    uint32_t length = 99;
    EXPECT_EQ(fenk::FindLogicalSentence(document, 0, c.sentence, c.nearest, length), c.start)
        << c.sentence;
    EXPECT_EQ(length, c.length) << c.sentence;
  }
}

}  // namespace textcleaning_test
