/*
 * Exercises a table of numbered strings and 16-bit values kept in a stream, and the edit history
 * that a document stores as such a table in its area 9. Changes to the table go straight to its
 * stream, where they move the bytes behind them. Changes to the history stay pending until Commit
 * or a Flush of the document writes them to the area, and Reload discards them. Most history tests
 * therefore set fields, flush, and then read the result from the area or from a document reopened
 * on the same storage.
 */
#include "fenkbase/document/documentehistory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "documenttestutil.h"
#include "fenkbase/document/documentareadatatable.h"
#include "fenkdocument/areabuilders.h"

namespace {

using documenttest::Bytes;
using documenttest::MemoryStorage;
using documenttest::SOpenDocument;
using fenk::CDocumentAreaDataTable;
using fenk::CFENKString;
using fenkdocument::CDocumentWriter;
using testing::HasSubstr;

// A braced GUID text in FENK codes: braces, upper-case hexadecimal digits
// and hyphens of the Latin script.
const CFENKString kGuid =
    u"\x021A\x0834\x0835\x0836\x0837\x0838\x0839\x083A\x083B\x084E\x0800\x0801\x0802\x0803"
    u"\x084E\x0804\x0805\x083D\x0834\x084E\x0835\x0836\x0837\x0838\x084E\x0839\x083A\x083B"
    u"\x083C\x083D\x0800\x0801\x0802\x0803\x0804\x0805\x0834\x021B";

TEST(DocumentAreaDataTable, RefusesTooFewBytes) {
  // The table starts at offset 2, behind "xx", which leaves it 23 bytes: one less than its header
  // of 24.
  auto stream = MemoryStorage("xx" + std::string(23, '\0'));
  EXPECT_THAT([&] { CDocumentAreaDataTable(*stream, 2); },
              testing::ThrowsMessage<fenk::CDocumentAreaDataTableInvalidFormatException>(
                  HasSubstr("The data table size was too small to be valid.")));
  // A directory or strings past the end.
  const std::string table = fenkdocument::DataTable({.strings = {u"ab", u"cd"}});
  // The header alone without the directory it announces, a directory cut short, and a last string
  // that lacks its final byte.
  for (const std::size_t size : {24ul, 30ul, table.size() - 1}) {
    auto cut = MemoryStorage(table.substr(0, size));
    EXPECT_THROW(CDocumentAreaDataTable(*cut, 0),
                 fenk::CDocumentAreaDataTableInvalidFormatException);
  }
  // A header of zeros is a valid table without strings or values.
  auto empty = MemoryStorage(std::string(24, '\0'));
  CDocumentAreaDataTable loaded(*empty, 0);
  EXPECT_EQ(loaded.GetStringCount(), 0u);
  EXPECT_EQ(loaded.GetValueCount(), 0u);
}

TEST(DocumentAreaDataTable, GrowsItsSlotsInSteps) {
  auto stream = MemoryStorage(std::string(24, '\0'));
  CDocumentAreaDataTable table(*stream, 0);
  // Index 10 needs eleven slots, and the table makes twelve. The size is 24 bytes of header, 12
  // directory entries of 4 bytes and one code of 2 bytes: 24 + 48 + 2 = 74.
  table.SetString(10, u"\x0800");
  EXPECT_EQ(table.GetStringCount(), 12u);
  EXPECT_EQ(table.GetTableSize(), 74u);
  EXPECT_EQ(stream->GetLength(), 74u);
  EXPECT_EQ(table.GetString(9), u"");
  EXPECT_EQ(table.GetString(11), u"");
  EXPECT_EQ(table.GetString(10), u"\x0800");

  table.SetValue(6, 1);
  EXPECT_EQ(table.GetValueCount(), 8u);
  uint16_t value = 0;
  // Slots that exist only because the table grew hold no value: the call returns false and sets
  // the output to 0xFFFF.
  EXPECT_FALSE(table.GetValue(5, value));
  EXPECT_EQ(value, 0xFFFF);
  EXPECT_FALSE(table.GetValue(7, value));
  EXPECT_TRUE(table.GetValue(6, value));
  EXPECT_EQ(value, 1);
  // The values grew by 16 bytes, moving the directory and the string.
  EXPECT_EQ(stream->GetLength(), 90u);
  EXPECT_EQ(table.GetString(10), u"\x0800");
  // Index 8 is the first beyond the eight slots, so another eight are added, which takes 16 more
  // bytes.
  table.SetValue(8, 2);
  EXPECT_EQ(table.GetValueCount(), 16u);

  EXPECT_THAT([&] { table.GetValue(16, value); },
              testing::ThrowsMessage<fenk::CDocumentAreaDataTableInvalidIndexException>(
                  HasSubstr("Value index 16 is invalid.")));
  EXPECT_THAT([&] { table.GetString(12); },
              testing::ThrowsMessage<fenk::CDocumentAreaDataTableInvalidIndexException>(
                  HasSubstr("String index 12 is invalid.")));
  // Counts are 16-bit.
  EXPECT_THROW(table.SetString(65534, u"x"), fenk::CDocumentAreaDataTableInvalidIndexException);
  // The index itself would fit. It is the slot count, rounded up from 65531 to 65536, that exceeds
  // 16 bits.
  EXPECT_THROW(table.SetValue(65530, 1), fenk::CDocumentAreaDataTableInvalidIndexException);
  // 0x8000 codes are 65536 bytes, one more than a 16-bit byte length can express.
  EXPECT_THROW(table.SetString(0, std::u16string(0x8000, u'x')),
               fenk::CDocumentAreaDataTableInvalidFormatException);
  // 90 bytes plus 16 for the second growth of the values. The refused calls before this line have
  // left the stream as it was.
  EXPECT_EQ(stream->GetLength(), 106u);
}

TEST(DocumentAreaDataTable, ReplacesStringsInPlace) {
  const std::string before = "before";
  auto stream =
      MemoryStorage(before + fenkdocument::DataTable({.strings = {u"abc", u"de", u"f"}}) + "after");
  // The table begins behind the six bytes of "before", so edits have to work relative to that
  // offset.
  CDocumentAreaDataTable table(*stream, 6);
  const uint32_t length = stream->GetLength();
  table.SetString(0, u"z");
  // Going from three codes to one removes 4 bytes. The strings behind must move up with their
  // directory entries, and the bytes around the table must survive.
  EXPECT_EQ(stream->GetLength(), length - 4);
  EXPECT_EQ(table.GetString(0), u"z");
  EXPECT_EQ(table.GetString(1), u"de");
  EXPECT_EQ(table.GetString(2), u"f");
  const std::string bytes = Bytes(*stream);
  EXPECT_EQ(bytes.substr(0, 6), before);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "after");
}

TEST(DocumentAreaDataTable, AgreesWithAModelAfterRandomChanges) {
  // A fixed seed gives the same sequence of changes on every run, so a failure can be repeated.
  std::mt19937 random(15);
  auto stream = MemoryStorage(std::string(24, '\0'));
  auto table = std::make_unique<CDocumentAreaDataTable>(*stream, 0);
  std::map<uint32_t, std::u16string> strings;
  std::map<uint32_t, uint16_t> values;
  for (int step = 0; step < 400; ++step) {
    const uint32_t index = random() % 20;
    if (random() % 2 == 0) {
      // Lengths from 0 to 5 make strings grow, shrink and become empty. The code depends on the
      // step, so a string left over from an earlier step does not pass for the new one.
      const std::u16string text(random() % 6, static_cast<char16_t>(0x0800 + step));
      table->SetString(index, text);
      strings[index] = text;
    } else {
      // Stays below 100 and so never meets 0xFFFF, which stands for a slot without a value.
      const auto value = static_cast<uint16_t>(random() % 100);
      table->SetValue(index, value);
      values[index] = value;
    }
    // Reading the table anew from the stream shows that the stored bytes alone carry the state,
    // and that later changes work on a table that was loaded.
    if (step % 50 == 0) table = std::make_unique<CDocumentAreaDataTable>(*stream, 0);
  }
  table = std::make_unique<CDocumentAreaDataTable>(*stream, 0);
  // The stream holds nothing but the table, so equal sizes mean that no change left stray bytes
  // behind.
  EXPECT_EQ(table->GetTableSize(), stream->GetLength());
  for (uint32_t index = 0; index < table->GetStringCount(); ++index) {
    const auto found = strings.find(index);
    // A slot the model does not know was made by growth and reads as an empty string.
    EXPECT_EQ(table->GetString(index), found == strings.end() ? u"" : found->second);
  }
  for (uint32_t index = 0; index < table->GetValueCount(); ++index) {
    uint16_t value = 0;
    const auto found = values.find(index);
    EXPECT_EQ(table->GetValue(index, value), found != values.end());
    if (found != values.end()) {
      EXPECT_EQ(value, found->second);
    }
  }
}

TEST(DocumentEHistory, AnEmptyAreaIsAnEmptyHistory) {
  SOpenDocument document(CDocumentWriter().Build());
  fenk::IDocumentEHistory& history = document.stream->GetEditHistory();
  for (const CFENKString& text :
       {history.GetTitle(), history.GetDescription(), history.GetStatus(), history.GetWriter(),
        history.GetRewriter(), history.GetSecretary(), history.GetLanguageSymbol(),
        history.GetContentID(), history.GetFileID()}) {
    EXPECT_TRUE(text.empty());
  }
  EXPECT_FALSE(history.IsReadOnly());
  // Committing nothing leaves the area alone.
  history.Commit();
  // A length of 0 shows that a commit without changes does not write even an empty table of 24
  // bytes.
  EXPECT_EQ(document.stream->GetAreaLength(9), 0u);

  history.SetTitle(u"\x0800\x0801");
  history.Commit();
  sgutil::TMemStream<char> area;
  document.stream->CopyAreaTo(area, 9);
  CDocumentAreaDataTable table(area, 0);
  // The title lives in string slot 10, so setting it on an empty area creates twelve slots.
  EXPECT_EQ(table.GetStringCount(), 12u);
  EXPECT_EQ(table.GetString(10), u"\x0800\x0801");
}

TEST(DocumentEHistory, ReadsAndWritesEveryField) {
  SOpenDocument document(CDocumentWriter()
                             .SetArea(9, fenkdocument::EditHistory({.languageSymbol = u"l",
                                                                    .writer = u"w",
                                                                    .status = u"s",
                                                                    .rewriter = u"r",
                                                                    .secretary = u"y",
                                                                    .description = u"d",
                                                                    .title = u"t",
                                                                    .contentId = kGuid,
                                                                    .fileId = kGuid + kGuid,
                                                                    .readOnly = true}))
                             .Build());
  {
    fenk::IDocumentEHistory& history = document.stream->GetEditHistory();
    EXPECT_EQ(history.GetLanguageSymbol(), u"l");
    EXPECT_EQ(history.GetWriter(), u"w");
    EXPECT_EQ(history.GetStatus(), u"s");
    EXPECT_EQ(history.GetRewriter(), u"r");
    EXPECT_EQ(history.GetSecretary(), u"y");
    EXPECT_EQ(history.GetDescription(), u"d");
    EXPECT_EQ(history.GetTitle(), u"t");
    EXPECT_EQ(history.GetContentID(), kGuid);
    EXPECT_EQ(history.GetFileID(), kGuid + kGuid);
    EXPECT_TRUE(history.IsReadOnly());

    // Each field gets a value different from the stored one, and two are set to empty. The file ID
    // is left out on purpose of the comparison below, which expects its stored value.
    history.SetTitle(u"title");
    history.SetDescription(u"description");
    history.SetStatus(u"");
    history.SetWriter(u"writer");
    history.SetRewriter(u"rewriter");
    history.SetSecretary(u"secretary");
    history.SetLanguageSymbol(u"EN");
    history.SetReadOnly(false);
    history.SetContentID(u"");
  }
  // No Commit comes before this: flushing the document writes the pending history by itself.
  document.stream->Flush();
  // Opens a second document on the same storage, so the values come from the stored bytes and not
  // from the object that was changed.
  auto reopened = documenttest::OpenStandAlone(*document.storage);
  fenk::IDocumentEHistory& history = reopened->GetEditHistory();
  EXPECT_EQ(history.GetTitle(), u"title");
  EXPECT_EQ(history.GetDescription(), u"description");
  EXPECT_EQ(history.GetStatus(), u"");
  EXPECT_EQ(history.GetWriter(), u"writer");
  EXPECT_EQ(history.GetRewriter(), u"rewriter");
  EXPECT_EQ(history.GetSecretary(), u"secretary");
  EXPECT_EQ(history.GetLanguageSymbol(), u"EN");
  EXPECT_FALSE(history.IsReadOnly());
  EXPECT_EQ(history.GetContentID(), u"");
  EXPECT_EQ(history.GetFileID(), kGuid + kGuid);
}

TEST(DocumentEHistory, CarriesTheSlotsOfOthersAlong) {
  // Strings 0, 1, 3 and 9 and values 0 to 5 belong to others.
  fenkdocument::SDataTable stored{
      .strings = {u"s0", u"s1", u"", u"s3", u"", u"", u"", u"", u"", u"s9"},
      .values = {0, 1, 2, 3, 4, 5, std::nullopt, 7}};
  SOpenDocument document(CDocumentWriter().SetArea(9, fenkdocument::DataTable(stored)).Build());
  // Slot 10 lies beyond the ten stored strings, so the table has to grow while it keeps the
  // others.
  document.stream->GetEditHistory().SetTitle(u"t");
  document.stream->GetEditHistory().SetReadOnly(true);
  document.stream->Flush();

  sgutil::TMemStream<char> area;
  document.stream->CopyAreaTo(area, 9);
  CDocumentAreaDataTable table(area, 0);
  for (const uint32_t slot : {0u, 1u, 3u, 9u}) {
    EXPECT_EQ(table.GetString(slot), stored.strings[slot]) << "string " << slot;
  }
  for (uint32_t slot = 0; slot < 8; ++slot) {
    uint16_t value = 0;
    table.GetValue(slot, value);
    // Slot 6 is the read-only flag, stored without a value and now 1. The other slots keep what
    // they had, such as 7 in slot 7.
    EXPECT_EQ(value, slot == 6 ? 1 : stored.values[slot].value_or(0xFFFF)) << "value " << slot;
  }
  EXPECT_EQ(table.GetString(10), u"t");
}

TEST(DocumentEHistory, CommitsATableOfOddSizeOrWithBytesAfterIt) {
  // A string of 3 bytes leaves the table odd, its area padded by a byte.
  std::string odd = fenkdocument::DataTable({.strings = {u"ab"}});
  // Without values the directory starts at byte 24. The second half of its first entry is the
  // length in bytes, here lowered from 4 to 3.
  odd.replace(24 + 2, 2, fenkdocument::U16(3));
  const struct {
    const char* name;
    std::string area;
    uint32_t committed;
  } cases[] = {
      // 24 + 12 * 4 + 3 + 2 bytes, padded to even.
      {"odd", odd, 78},
      {"bytes after", std::string(24, '\0') + "junk", 24 + 12 * 4 + 2},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    SOpenDocument document(CDocumentWriter().SetArea(9, test.area).Build());
    document.stream->GetEditHistory().SetTitle(u"t");
    document.stream->Flush();
    EXPECT_EQ(document.stream->GetAreaLength(9), test.committed);
    auto reopened = documenttest::OpenStandAlone(*document.storage);
    EXPECT_EQ(reopened->GetEditHistory().GetTitle(), u"t");
  }
}

TEST(DocumentEHistory, TakesOnlyWellFormedIdentifiers) {
  SOpenDocument document(CDocumentWriter().Build());
  fenk::IDocumentEHistory& history = document.stream->GetEditHistory();
  CFENKString hyphenMissing = kGuid;
  // Index 9 is the first hyphen, after the brace and eight digits.
  hyphenMissing[9] = 0x0800;
  CFENKString lowerCase = kGuid;
  // Replaces 0x0800, the upper-case A, by the lower-case letter.
  lowerCase[10] = 0x081A;
  // The first text lacks the closing brace and the last has one code too many, so both miss the 38
  // codes of an identifier.
  const std::vector<CFENKString> malformed = {kGuid.substr(0, 37), hyphenMissing, lowerCase,
                                              kGuid + u"x"};
  for (const CFENKString& text : malformed) {
    EXPECT_THAT([&] { history.SetContentID(text); },
                testing::ThrowsMessage<fenk::CDocumentEHistoryInvalidException>(
                    HasSubstr("Malformed Content ID")));
    EXPECT_THAT([&] { history.SetFileID(text); },
                testing::ThrowsMessage<fenk::CDocumentEHistoryInvalidException>(
                    HasSubstr("Malformed File ID")));
  }
  // The refused texts must not have been kept as pending changes, otherwise this commit would fill
  // the area.
  history.Commit();
  EXPECT_EQ(document.stream->GetAreaLength(9), 0u);
  // Two identifiers joined are one.
  history.SetFileID(kGuid + kGuid);
  EXPECT_EQ(history.GetFileID(), kGuid + kGuid);

  history.CreateAndSetUUIDs();
  const CFENKString made = history.GetFileID();
  EXPECT_EQ(made.size(), 38u);
  // One new identifier serves both fields, and it passes the same check as a text given from
  // outside.
  EXPECT_EQ(history.GetContentID(), made);
  EXPECT_NO_THROW(history.SetContentID(made));
}

TEST(DocumentEHistory, ReloadDropsUncommittedChanges) {
  SOpenDocument document(
      CDocumentWriter().SetArea(9, fenkdocument::EditHistory({.title = u"old"})).Build());
  fenk::IDocumentEHistory& history = document.stream->GetEditHistory();
  history.SetTitle(u"new");
  history.Reload();
  EXPECT_EQ(history.GetTitle(), u"old");
  // After Reload there is nothing pending, so the flush must not bring the dropped title back.
  document.stream->Flush();
  EXPECT_EQ(documenttest::OpenStandAlone(*document.storage)->GetEditHistory().GetTitle(), u"old");
}

TEST(DocumentEHistory, RefusesAnAreaThatHoldsNoTable) {
  // An area of length 0 counts as an empty history, but 10 bytes are too few for a header. The
  // error already comes from GetEditHistory, as the history's own exception type with the table's
  // message.
  SOpenDocument document(CDocumentWriter().SetArea(9, std::string(10, '\0')).Build());
  EXPECT_THAT([&] { document.stream->GetEditHistory(); },
              testing::ThrowsMessage<fenk::CDocumentEHistoryInvalidException>(
                  HasSubstr("The data table size was too small to be valid.")));
}

TEST(DocumentEHistory, KeepsChangesThatDoNotFitArea9Pending) {
  SOpenDocument document(CDocumentWriter().Build());
  fenk::IDocumentEHistory& history = document.stream->GetEditHistory();
  // 0x7FF0 codes are 65504 bytes. With the header and twelve directory entries that makes 65576
  // bytes, more than the area takes.
  history.SetTitle(std::u16string(0x7FF0, u'x'));
  EXPECT_THROW(history.Commit(), fenk::CDocumentAreaLengthException);
  // The failed commit leaves the history usable: a shorter title replaces the pending one, and the
  // next commit succeeds.
  history.SetTitle(u"fits");
  history.Commit();
  document.stream->Flush();
  EXPECT_EQ(documenttest::OpenStandAlone(*document.storage)->GetEditHistory().GetTitle(), u"fits");
}

TEST(WriteEditHistoryTable, WritesACompleteTable) {
  auto stream = MemoryStorage("head");
  // The last argument is the offset in the stream, so the table goes behind "head". The first,
  // third and sixth texts land in slots 10, 5 and 7, and the flag becomes value 6.
  fenk::WriteEditHistoryTable(*stream, u"t", u"", u"s", u"", u"", u"y", u"", true, 4);
  CDocumentAreaDataTable table(*stream, 4);
  EXPECT_EQ(table.GetString(10), u"t");
  EXPECT_EQ(table.GetString(5), u"s");
  EXPECT_EQ(table.GetString(7), u"y");
  EXPECT_EQ(table.GetString(8), u"");
  uint16_t value = 0;
  EXPECT_TRUE(table.GetValue(6, value));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(Bytes(*stream).substr(0, 4), "head");
}

}  // namespace
