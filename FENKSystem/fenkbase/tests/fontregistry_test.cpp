/*
 * Covers the path from a font database file to the question whether a font can show a text and
 * what stands in for it when it cannot. Code helpers and the database come first, then the
 * registry that gives faces their numbers, CFontInfo as a handle on such a number, and the
 * transforms that replace characters during a conversion. The database and the registry are shared
 * by the whole process, so tests load their own files and choose faces that others have not asked
 * about. Several tests run threads against that shared state.
 */
#include "fenkbase/fonts/fontregistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/fonts/substitutechardatatransform.h"
#include "fenkbase/strings/codepagestringdatasource.h"
#include "fenkbase/strings/fenkcodes.h"
#include "fenkbase/strings/unicodestringcharacterdatasource.h"
#include "fenkunit/fontdatabasewriter.h"
#include "sgutil/core/exception.h"
#include "tablesystem.h"

namespace fenk {
namespace {

using fenk::testkit::CTableSystem;
using fenkunit::FontDatabaseFile;
using fenkunit::SFontRecord;

// Only a view of the string's bytes, so the string must outlive the call that reads them. A
// temporary passed in the same expression does.
std::span<const uint8_t> Bytes(const std::string& file) {
  return {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
}

// Turns a null answer into a visible text, so it can be compared and printed like any other
// result.
std::u16string Text(const char16_t* text) { return text == nullptr ? u"<null>" : text; }
std::string Text(const char* bytes) { return bytes == nullptr ? "<null>" : bytes; }

// The process-wide registry keeps what it learnt about a face for good, so
// each test asks about faces of its own: fontconfig finds them all in the
// DejaVu Sans family, whatever their case.
constexpr char16_t kSubstituteFace[] = u"DEJAVU SANS";
constexpr char16_t kCodePageFace[] = u"dejavu Sans";
constexpr char16_t kThreadFace[] = u"DejaVu SANS";
constexpr char16_t kTransformFace[] = u"DEJAVU sans";
constexpr char16_t kCodePageTransformFace[] = u"dejavu SANS";

TEST(CodePageSlots, FollowTheTableOrder) {
  // Code pages without a slot of their own, such as 437, 0 and 65001, share slot 6 with 1252.
  // Pages 28591 to 28599 run from slot 15 to 23, and 28600 just behind them falls back to 6 again.
  const std::pair<uint32_t, int> cases[] = {
      {874, 0},  {932, 1},   {936, 2},   {950, 3},    {949, 4},    {1361, 5},
      {1252, 6}, {437, 6},   {0, 6},     {65001, 6},  {1258, 7},   {1250, 8},
      {1251, 9}, {1253, 10}, {1257, 14}, {28591, 15}, {28599, 23}, {28600, 6}};
  for (const auto& [codePage, slot] : cases) {
    SCOPED_TRACE(codePage);
    EXPECT_EQ(GetCodePageSlot(codePage), slot);
  }
}

TEST(FENKCodes, ParseNumbersAndCompareCodeStrings) {
  uint32_t value = 7;
  // The first two codes read as the digits 2 and 0. The third is not a digit, so parsing ends
  // there even though the count would allow it.
  const char16_t twenty[] = {0xFA35, 0xFA3D, 0xFB61};
  EXPECT_EQ(ParseFENKNumber(twenty, 3, value), 2u);
  EXPECT_EQ(value, 20u);
  EXPECT_EQ(ParseFENKNumber(twenty, 1, value), 1u) << "stops after count codes";
  EXPECT_EQ(value, 2u);
  // Without a digit the function reports 0 codes and sets the value to 0; it does not leave the 2
  // from the call before.
  EXPECT_EQ(ParseFENKNumber(twenty + 2, 1, value), 0u);
  EXPECT_EQ(value, 0u);

  EXPECT_EQ(GetSpecialCodeValue(0), 27);
  EXPECT_EQ(GetSpecialCodeValue(9), 43);
  // An index behind the last special code answers 0 and does not read past the table.
  EXPECT_EQ(GetSpecialCodeValue(10), 0);

  // Taken as signed 16-bit numbers 0xFB61 would be negative and sort first, which would reverse
  // the order.
  EXPECT_EQ(CompareCodes(u"\xFB61", u"\x0800"), 1) << "units compare unsigned";
  EXPECT_EQ(CompareCodes(u"ab", u"abc"), -1);
  EXPECT_EQ(CompareCodes(u"ab", u"ab"), 0);
  EXPECT_EQ(CompareCodesN(u"abX", u"abY", 2), 0);
  EXPECT_EQ(GetCodesLength(u"abc"), 3u);
  // The buffer is filled with ones, so the end of the string can only come from the terminator
  // that the copy writes. The returned pointer is the place of that terminator.
  char16_t target[4] = {1, 1, 1, 1};
  EXPECT_EQ(CopyCodesTerminated(target, u"xyz", 2), target + 2);
  EXPECT_EQ(std::u16string(target), u"xy");
}

TEST(FENKFontDatabase, ReadsWholeRecordsAfterTheHeader) {
  CTableSystem system;
  CFENKFontDatabase& database = CFENKFontDatabase::GetInstance();

  // A file with a header and no records is valid. An unknown id then answers -1 for IsSystemFont,
  // which keeps it apart from 0, a known font that is not a system font.
  database.LoadFromBytes(Bytes(FontDatabaseFile({})));
  EXPECT_EQ(database.IsSystemFont(0), -1);
  EXPECT_EQ(database.GetStyleVariant(0), 0);
  EXPECT_EQ(database.FindFontId(u"", 0), 0);

  // Three records and 100 bytes of a fourth, which are ignored; id 4 twice.
  database.LoadFromBytes(Bytes(
      FontDatabaseFile({{.id = 4, .faceName = u"First"},
                        {.id = 5, .systemFont = false, .faceName = u"Fenk Face", .styleCode = 5},
                        {.id = 4, .faceName = u"Second", .styleCode = 7}},
                       std::string(100, '\x01'))));
  std::u16string face = u"untouched";
  database.GetFaceName(4, face);
  EXPECT_EQ(face, u"Second") << "the later record of an id wins";
  EXPECT_EQ(database.IsSystemFont(4), 1);
  EXPECT_EQ(database.IsSystemFont(5), 0);
  // The leftover bytes are all 1, so a partial record that was read by mistake would show up under
  // the id 0x0101.
  EXPECT_EQ(database.IsSystemFont(0x0101), -1) << "the partial record is not read";
  // Style codes come in pairs that share a variant: 7 gives variant 3 and 5 gives variant 1.
  EXPECT_EQ(database.GetStyleVariant(4), 3);
  EXPECT_EQ(database.GetStyleVariant(5), 1);
  EXPECT_EQ(database.FindFontId(u"Second", 3), 4);
  EXPECT_EQ(database.FindFontId(u"Fenk Face", 1), 5);
  // The face exists only in variant 1. Asking for it in variant 0 finds nothing and does not fall
  // back to the other style.
  EXPECT_EQ(database.FindFontId(u"Fenk Face", 0), 0);
  face = u"untouched";
  database.GetFaceName(6, face);
  EXPECT_EQ(face, u"untouched");

  // A face name that fills its field without a 0 ends at the field.
  database.LoadFromBytes(
      Bytes(FontDatabaseFile({{.id = 9, .faceName = std::u16string(120, u'x')}})));
  // The name was written with 120 units but only 99 are read, so a missing terminator cannot carry
  // the name into the next field.
  database.GetFaceName(9, face);
  EXPECT_EQ(face, std::u16string(99, u'x'));

  // 31 bytes are too few to load. The check has to come before the old content is dropped, since
  // font 9 must still be found.
  EXPECT_THROW(database.LoadFromBytes(Bytes(std::string(31, '\0'))), sgutil::CFormatException);
  EXPECT_EQ(database.FindFontId(std::u16string(99, u'x'), 0), 9) << "a failed load changes nothing";
}

TEST(FENKFontDatabase, LoadsTheDefaultSessionsFileAfterAReset) {
  CTableSystem system;
  system.WriteFontDatabase({{.id = 12, .faceName = u"Unit Face"}});
  EXPECT_EQ(CFENKFontDatabase::GetInstance().FindFontId(u"Unit Face", 0), 12);
  // The face keeps its name and only the id changes, so the answer 13 shows that the new file was
  // read.
  system.WriteFontDatabase({{.id = 13, .faceName = u"Unit Face"}});
  EXPECT_EQ(CFENKFontDatabase::GetInstance().FindFontId(u"Unit Face", 0), 13);

  system.Unit().WriteFile(u"FONTINFO\\FENKFONT.DAT", "short");
  // This file is written directly, so the loaded database has to be dropped by hand. Otherwise the
  // next call would go on answering from the old one.
  CFENKFontDatabase::Reset();
  EXPECT_THROW(CFENKFontDatabase::GetInstance(), sgutil::CFormatException);
}

TEST(FENKFontDatabase, ALoadThatAResetOvertakesDoesNotOutliveIt) {
  CTableSystem system;
  // Files of many fonts, made beforehand, so that a load lasts longer than
  // writing the next file.
  std::vector<std::string> files;
  for (uint16_t id = 1; id <= 8; ++id) {
    // Each file holds 2000 records, and only the last has the face that is asked for. Its id, 1 to
    // 8, tells which file an answer came from.
    std::vector<SFontRecord> records(2000, {.id = 1000, .faceName = u"Other Face"});
    records.back() = {.id = id, .faceName = u"Reset Face"};
    files.push_back(FontDatabaseFile(records));
  }
  int stale = 0;
  for (int round = 0; round < 10; ++round) {
    // Another thread loads whenever a reset asks for it; after the last
    // reset the file written before it must answer, not what a load begun
    // earlier read.
    std::atomic<bool> done{false};
    // Calls GetInstance without pause, so a load is likely to be running when a reset comes.
    // Exceptions have to be caught inside the thread, because one that left it would end the whole
    // program.
    std::thread loader([&] {
      while (!done) {
        try {
          CFENKFontDatabase::GetInstance();
        } catch (const sgutil::CException&) {
          // The file was caught half written.
        }
      }
    });
    for (const std::string& file : files) {
      system.Unit().WriteFile(u"FONTINFO\\FENKFONT.DAT", file);
      // The reset must follow the write. In the other order a load between the two could read the
      // old file and be kept as current.
      CFENKFontDatabase::Reset();
    }
    done = true;
    // The loader is joined before the final question, so whatever it loaded last has been stored
    // or dropped by then.
    loader.join();
    // The eighth file was written last, so only id 8 is current. Lower ids mean that an older load
    // survived. The race does not occur in each round, hence the repeats.
    if (CFENKFontDatabase::GetInstance().FindFontId(u"Reset Face", 0) != 8) ++stale;
  }
  EXPECT_EQ(stale, 0);
}

TEST(FontRegistry, NumbersFacesByDatabaseIdOrInTheOrderMet) {
  CTableSystem system;
  system.WriteFontDatabase({{.id = 21, .faceName = u"DejaVu Sans", .styleCode = 2}});
  CFontRegistry& registry = CFontRegistry::GetInstance();

  // A face that the database knows in this style keeps its database id, so no run-time number is
  // given out.
  EXPECT_EQ(registry.GetFontIndex(u"DejaVu Sans", 2), 21);
  // fonts-dejavu-core's configuration stands DejaVu Sans in for this face.
  EXPECT_EQ(registry.GetFontIndex(u"Bitstream Vera Sans", 2), 21);
  std::u16string substitute;
  registry.GetSubstituteFaceName(u"Bitstream Vera Sans", substitute);
  EXPECT_EQ(substitute, u"DejaVu Sans");

  const int32_t first = registry.GetFontIndex(u"Quillan Face Met Once", 0);
  // Faces outside the database are numbered from kFirstRunTimeFontIndex up, and asking again gives
  // the same number.
  EXPECT_GE(first, kFirstRunTimeFontIndex);
  EXPECT_EQ(registry.GetFontIndex(u"Quillan Face Met Once", 0), first);
  // Face and style together make a font, so the bold style gets a number of its own. It is the
  // next one because no other new font was asked for in between.
  const int32_t bold = registry.GetFontIndex(u"Quillan Face Met Once", 2);
  EXPECT_EQ(bold, first + 1);

  std::u16string face;
  int32_t style = -1;
  // The way back works for run-time numbers and for database ids alike and returns both parts of
  // the key.
  ASSERT_TRUE(registry.GetFaceName(bold, face, style));
  EXPECT_EQ(face, u"Quillan Face Met Once");
  EXPECT_EQ(style, 2);
  ASSERT_TRUE(registry.GetFaceName(21, face, style));
  EXPECT_EQ(face, u"DejaVu Sans");
  EXPECT_EQ(style, 2);
  EXPECT_FALSE(registry.GetFaceName(22, face, style)) << "not in the database";
  EXPECT_FALSE(registry.GetFaceName(bold + 1000, face, style)) << "not met yet";
}

TEST(FontRegistry, TellsWhetherAFontShowsEveryUnit) {
  CTableSystem system;
  CFontRegistry& registry = CFontRegistry::GetInstance();
  const int32_t sans = registry.GetFontIndex(u"DejaVu Sans", 0);
  // The font has to show each unit of the text. An empty or null text is refused as well, although
  // nothing in it would be missing.
  EXPECT_TRUE(registry.CanDisplayText(sans, u"Ab\u0101"));
  EXPECT_FALSE(registry.CanDisplayText(sans, u""));
  EXPECT_FALSE(registry.CanDisplayText(sans, nullptr));
  // No font has an unassigned code point.
  EXPECT_FALSE(registry.CanDisplayText(sans, u"A\u0378"));
  // The byte is converted through the given code page first. A byte that is undefined there has no
  // character to look for, so the answer is false.
  EXPECT_TRUE(registry.CanDisplayCodePageText(sans, "\xE9", 1252));
  EXPECT_FALSE(registry.CanDisplayCodePageText(sans, "\x81", 1252)) << "undefined in 1252";
  EXPECT_FALSE(registry.CanDisplayCodePageText(sans, "", 1252));
}

TEST(FontRegistry, SubstitutesOnlyWhatTheFontCanShow) {
  CTableSystem system;
  // The second number, 99, comes back as the value when the substitute is not from the map. It
  // tells the two sources apart in the cases below.
  system.tables->SetUnicodeSubstituteHeader(1, 99);
  system.tables->AddUnicodeSubstitute(u"\u0378", u"A", 7);
  system.tables->AddUnicodeSubstitute(u"\u0378", u"B", 8);       // the first record wins
  // This text has a record, but the substitute is itself a character the font lacks. The result
  // must be null and not a text that cannot be shown.
  system.tables->AddUnicodeSubstitute(u"\u0379", u"\u0378", 9);  // cannot be shown
  CFontRegistry& registry = CFontRegistry::GetInstance();
  const int32_t font = registry.GetFontIndex(kSubstituteFace, 0);

  struct SCase {
    const char16_t* text;
    const char16_t* substitute;
    uint16_t value;
  };
  const SCase cases[] = {
      {u"\u0378", u"A", 7},
      // Not in the map: one character that stands for the text, when the
      // font shows it. A single unit stands by its base letter...
      {u"\u0101", u"a", 99},
      {u"\u0379", nullptr, 0},
      // ... a longer text by its first unit.
      {u"xy", u"x", 99},
      {u"\u0378\u0301", nullptr, 0},
      {u"", nullptr, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::u16string(c.text)));
    // Starts at a number no case expects, so the 0 that goes with a null answer must have been
    // written by the call.
    uint16_t value = 12345;
    EXPECT_EQ(Text(registry.GetSubstituteText(font, c.text, value)), Text(c.substitute));
    EXPECT_EQ(value, c.value);
  }
}

TEST(FontRegistry, CodePageSubstitutesAreKeptPerCodePage) {
  CTableSystem system;
  // The byte 0x80 has a different substitute in each code page, so an answer kept for the wrong
  // page shows up at once.
  system.tables->AddCodePageSubstitute(1250, "\x80", "C");
  system.tables->AddCodePageSubstitute(1252, "\x80", "E");
  system.tables->AddCodePageSubstitute(1252, "\x82", "\x81");  // does not convert
  CFontRegistry& registry = CFontRegistry::GetInstance();
  const int32_t font = registry.GetFontIndex(kCodePageFace, 0);
  // The code page asked first does not decide the face's substitutes for
  // the others.
  EXPECT_EQ(Text(registry.GetCodePageSubstitute(font, "\x80", 1250)), "C");
  EXPECT_EQ(Text(registry.GetCodePageSubstitute(font, "\x80", 1252)), "E");
  // Asks 1250 once more after 1252, since the later question must not replace what was kept for
  // the first page.
  EXPECT_EQ(Text(registry.GetCodePageSubstitute(font, "\x80", 1250)), "C");
  // A substitute is judged after conversion. The byte 0x81 stands for no character in 1252, so it
  // is not offered.
  EXPECT_EQ(Text(registry.GetCodePageSubstitute(font, "\x82", 1252)), "<null>");
  EXPECT_EQ(Text(registry.GetCodePageSubstitute(font, "", 1252)), "<null>");
}

TEST(FontRegistry, AnswersEachThreadItsOwnSubstitute) {
  CTableSystem system;
  // No records are added, so each letter has to go through the fallback to its base letter.
  system.tables->SetUnicodeSubstituteHeader(1, 1);
  CFontRegistry& registry = CFontRegistry::GetInstance();
  const int32_t font = registry.GetFontIndex(kThreadFace, 0);
  // Letters of Latin Extended-A with their base letters.
  const std::vector<std::pair<char16_t, char16_t>> letters = {
      {0x0100, u'A'}, {0x0103, u'a'}, {0x0106, u'C'}, {0x010F, u'd'},
      {0x0112, u'E'}, {0x011D, u'g'}, {0x0124, u'H'}, {0x012B, u'i'}};
  std::vector<std::thread> threads;
  // Each thread counts in an element of its own, so the counters need no lock.
  std::vector<int> wrong(letters.size(), 0);
  for (std::size_t index = 0; index < letters.size(); ++index) {
    // The index is captured by value because the loop goes on changing it. The rest is captured by
    // reference and stays valid, as the threads are joined before the function ends.
    threads.emplace_back([&, index] {
      const char16_t text[] = {letters[index].first, 0};
      for (int round = 0; round < 300; ++round) {
        uint16_t value = 0;
        const char16_t* substitute = registry.GetSubstituteText(font, text, value);
        // The returned text is read after the call, while other threads are asking about other
        // letters. A buffer common to all threads could hold one of their answers by now.
        if (substitute == nullptr || substitute[0] != letters[index].second) ++wrong[index];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(letters.size(), 0));
}

TEST(FontInfo, StatesAndEquality) {
  CTableSystem system;
  system.WriteFontDatabase({{.id = 0, .faceName = u"DejaVu Sans", .styleCode = 4},
                            {.id = 3, .systemFont = false, .faceName = u"Fenk Face"}});
  const CFontInfo unset;
  EXPECT_EQ(unset.GetState(), CFontInfo::kUnset);
  EXPECT_EQ(unset, CFontInfo());

  // Index 0 is a real font in this file, so it must not be taken for "no font".
  const CFontInfo zero(0);
  EXPECT_EQ(zero.GetState(), CFontInfo::kValid);
  // The style comes from the record: code 4 is variant 1.
  EXPECT_EQ(zero.GetStyle(), 1) << "the database's style variant";
  EXPECT_FALSE(zero == unset) << "index 0 is valid, so the states differ";

  // Font 3 is in the database but not a system font, and 77 is in no record. Both keep their
  // index, get style 0 and still equal another CFontInfo of the same index.
  for (const int32_t unknown : {3, 77}) {
    SCOPED_TRACE(unknown);
    const CFontInfo font(unknown);
    EXPECT_EQ(font.GetState(), CFontInfo::kUnknown) << "a FENK font or no font at all";
    EXPECT_EQ(font.GetFontIndex(), unknown);
    EXPECT_EQ(font.GetStyle(), 0);
    EXPECT_EQ(font, CFontInfo(unknown));
  }

  CFontInfo runTime;
  // The name is not in the database, so the registry gives it a run-time index, and the style
  // asked for is kept with it.
  const int32_t index = runTime.SetFontByName(u"Quillan Font Info Face", 3);
  EXPECT_GE(index, kFirstRunTimeFontIndex);
  EXPECT_EQ(runTime.GetState(), CFontInfo::kValid);
  EXPECT_EQ(runTime.GetStyle(), 3);
  EXPECT_EQ(CFontInfo(index), runTime) << "the registry gives the style of a run-time index";
  // No face was met under this number in the test, yet the state is valid. The state of a run-time
  // index therefore does not prove that a face can be found for it.
  EXPECT_EQ(CFontInfo(index + 500).GetState(), CFontInfo::kValid);

  std::u16string face;
  int32_t style = 0;
  ASSERT_TRUE(runTime.GetFaceName(face, style));
  EXPECT_EQ(face, u"Quillan Font Info Face");
  // An unknown font gives no name, although a record with the face name exists for id 3.
  EXPECT_FALSE(CFontInfo(3).GetFaceName(face, style));
}

TEST(FontInfo, ForwardsDisplayAndSubstituteQuestions) {
  CTableSystem system;
  system.tables->AddCodePageSubstitute(1252, "\x80", "E");
  CFontInfo font;
  // This spelling is used by no other test here, so the substitutes kept for the face come from
  // this test's tables.
  font.SetFontByName(u"DejaVu sans", 0);
  EXPECT_TRUE(font.CanDisplayText(u"Quillan"));
  EXPECT_FALSE(font.CanDisplayText(u""));
  EXPECT_TRUE(font.CanDisplayCodePageText("\x80", 1252)) << "the euro sign";
  EXPECT_FALSE(font.CanDisplayCodePageText("\x81", 1252));
  uint16_t value = 5;
  EXPECT_EQ(font.GetSubstituteText(u"", value), nullptr);
  EXPECT_EQ(value, 0);
  // The font can show this character, as checked above, and still a substitute is given. Callers
  // have to ask first whether one is needed.
  EXPECT_EQ(Text(font.GetCodePageSubstitute("\x80", 1252)), "E");
}

// Runs the transform over the whole text as a conversion does, keeping a
// character it offers nothing for; "|" separates the characters.
template <class Transform, class Source, class Text>
Text TransformEach(Transform& transform, Source& source) {
  Text result;
  const uint32_t length = source.GetLength();
  for (uint32_t position = 0; position < length;) {
    // Both are output parameters. The transform has to move end past the character even when it
    // offers nothing, since the loop continues from there and would otherwise never finish.
    uint32_t end = position;
    uint32_t count = 99;
    const auto* units = transform.Transform(source, position, length, end, count);
    if (!result.empty()) result += '|';
    // A null result means that the character is to be kept, so its original units are copied from
    // the source. The count is used only when units were returned.
    if (units != nullptr) {
      result.append(units, count);
    } else {
      for (uint32_t at = position; at < end; ++at) result += source.GetAt(at);
    }
    position = end;
  }
  return result;
}

TEST(SubstituteTransforms, ReplaceWhatTheFontCannotShow) {
  CTableSystem system;
  // One unit is replaced by three, so a substitute may be longer than what it stands for. The
  // record below goes the other way and replaces a base and its mark by a single unit.
  system.tables->AddUnicodeSubstitute(u"\u0378", u"[?]", 1);
  system.tables->AddUnicodeSubstitute(u"\u0379\u0301", u"x", 2);
  CFontInfo font;
  font.SetFontByName(kTransformFace, 0);
  CUnicodeSubstituteCharDataTransform transform(font);
  // A base and its marks are one character; what the font shows stays.
  const std::u16string text = u"a\u0378\u0379\u0301\u037A\u0301b";
  CUnicodeStringCharacterDataSource source(text.data(), static_cast<uint32_t>(text.size()), 0xFFFF,
                                           true);
  // The "a" and "b" can be shown and stay. The pair of U+037A and its mark has no record and is
  // kept whole, mark included.
  EXPECT_EQ((TransformEach<CUnicodeSubstituteCharDataTransform, decltype(source), std::u16string>(
                transform, source)),
            u"a|[?]|x|\u037A\u0301|b");

  // A character longer than the stack buffer.
  const std::u16string marks = u"\u0378" + std::u16string(80, u'\u0301');
  CUnicodeStringCharacterDataSource longSource(marks.data(), static_cast<uint32_t>(marks.size()),
                                               0xFFFF, true);
  uint32_t end = 0;
  uint32_t count = 7;
  // The base and its 80 marks form one character of 81 units. Nothing is offered for it, but end
  // still passes the whole character and count is set to 0, so a caller can move on.
  EXPECT_EQ(transform.Transform(longSource, 0, longSource.GetLength(), end, count), nullptr);
  EXPECT_EQ(end, 81u);
  EXPECT_EQ(count, 0u);
}

TEST(SubstituteTransforms, DropSingleHighBytesOnDoubleByteSystems) {
  CTableSystem system;
  // The substitute is the single high byte 0xC8. It is a letter in 1250, but in a double-byte code
  // page it can be read as the first half of a character.
  system.tables->AddCodePageSubstitute(1250, "\x81", "\xC8");  // 0x81 is no 1250 character
  system.tables->AddCodePageSubstitute(1250, "\x83", "E");
  CFontInfo font;
  font.SetFontByName(kCodePageTransformFace, 0);
  const std::string text = "a\x81\x83";
  const auto run = [&] {
    // The transform is made anew in each run, so the second run starts under the changed locale
    // with nothing left from the first.
    CCodePageSubstituteCharDataTransform transform(font, 1250);
    // Czech, so that the source reads 1250 whatever the thread's code page.
    CCodePageStringDataSource source(system.Session(), text, 11, true);
    std::string result;
    for (uint32_t position = 0; position < source.GetLength();) {
      uint32_t end = position;
      uint32_t count = 0;
      const char* bytes = transform.Transform(source, position, source.GetLength(), end, count);
      // Angle brackets mark a character that the transform left alone, and substitutes appear
      // bare. A dropped character is a non-null result with a count of 0 and adds nothing.
      result += bytes == nullptr ? "<" + text.substr(position, end - position) + ">"
                                 : std::string(bytes, count);
      position = end;
    }
    return result;
  };
  // The expected text is split into two literals because E is a hexadecimal digit and would be
  // read as part of the escape. The "a" is kept, 0x81 becomes 0xC8 and 0x83 becomes "E".
  EXPECT_EQ(run(),
            "<a>\xC8"
            "E");
  // Changes the locale for this thread only after the first run, so the same text and tables are
  // tried under both kinds of system.
  const testkit::CThreadLocale japanese(0x0411);  // ANSI code page 932
  // The substitute "E" is below 0x80 and stays. Only the high byte is dropped, and 0x81 itself
  // does not come back in its place.
  EXPECT_EQ(run(), "<a>E") << "the lone 0xC8 would start a double-byte character";
}

}  // namespace
}  // namespace fenk
