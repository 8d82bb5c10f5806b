/*
 * Exercises the string data held in area 26 of a document, both as a binary area and as the text
 * form that EncodeStringDataText turns into one. Areas built by hand or by the StringData builder
 * are read through GetStringData, and the same builder supplies the expected bytes when writing.
 * Changes made with SetEntry and RemoveEntry stay pending in the open stream until Commit, Flush
 * or the stream's destruction puts them into the area, so the order of these calls decides what a
 * reopened document shows. The last test runs random steps against CStringDataModel, which
 * restates these rules in plain containers.
 */
#include "fenkbase/document/documentstringdata.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "documenttestutil.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"

namespace {

using documenttest::Bytes;
using documenttest::SOpenDocument;
using fenk::CFENKString;
using fenkdocument::CDocumentWriter;
using fenkdocument::U16;
using fenkdocument::U32;
using testing::HasSubstr;

// In hexadecimal this is 0x0185, the form in which the string literals further down contain it.
constexpr char16_t kEquals = 389;
constexpr char16_t kReturn = 0xFB68;
// An entry may hold at most ten of these, and none beyond character position 255; the tests use
// both limits.
constexpr char16_t kPlaceholder = 2300;

// Latin digit codes: 1-9 are 0x0834-0x083C, 0 is 0x083D.
std::u16string Digits(uint32_t value) {
  std::u16string digits;
  // The loop body runs before the check, so that 0 still yields one digit instead of an empty key.
  do {
    const uint32_t digit = value % 10;
    // Digits are taken from the right and inserted at the front: 65 first gives 0x0838 for the 5,
    // then 0x0839 for the 6 before it.
    digits.insert(digits.begin(), digit == 0 ? u'\x083D' : static_cast<char16_t>(0x0833 + digit));
    value /= 10;
  } while (value != 0);
  return digits;
}

// Builds one line of the text form. The value goes in unescaped, so a test can place chevrons,
// comments or line ends inside it on purpose.
std::u16string Line(uint32_t key, std::u16string_view value) {
  return Digits(key) + kEquals + std::u16string(value) + kReturn;
}

std::string WithStringData(const std::string& area) {
  return CDocumentWriter().SetArea(26, area).Build();
}

// Suits only text that yields at least one entry, since the encoder returns false for text without
// any and the expectation here would fail.
std::string Encoded(std::u16string_view text) {
  sgutil::TMemStream<char> out;
  EXPECT_TRUE(fenk::EncodeStringDataText(text, out));
  return Bytes(out);
}

// GetEntry answers an unknown number with an empty text, whereas GetEntryLength throws for it, so
// only the first may be called without checking.
TEST(DocumentStringData, AnEmptyAreaHasNoEntries) {
  SOpenDocument document(CDocumentWriter().Build());
  fenk::IDocumentStringData& data = document.stream->GetStringData();
  EXPECT_EQ(data.GetEntryCount(), 0u);
  EXPECT_FALSE(data.HasEntry(0));
  EXPECT_EQ(data.GetEntry(0), u"");
  EXPECT_EQ(data.GetMaxEntryLength(), 0u);
  EXPECT_THROW(data.GetEntryLength(0), fenk::CDocumentStringEntryNumberInvalidException);
}

// Covers the kinds of entry an area can hold: plain, absent, present but empty, and one with the
// full ten placeholders. HasEntry is what tells absent from empty, since GetEntry returns an empty
// text for both.
TEST(DocumentStringData, ReadsStoredEntries) {
  const std::u16string withPlaceholders = u"x" + std::u16string(10, kPlaceholder) + u"y";
  SOpenDocument document(
      WithStringData(fenkdocument::StringData({u"ab", std::nullopt, u"", withPlaceholders})));
  fenk::IDocumentStringData& data = document.stream->GetStringData();
  EXPECT_EQ(data.GetEntryCount(), 4u);
  EXPECT_TRUE(data.HasEntry(0));
  EXPECT_FALSE(data.HasEntry(1));
  EXPECT_TRUE(data.HasEntry(2));
  EXPECT_TRUE(data.HasEntry(3));
  EXPECT_FALSE(data.HasEntry(4));
  EXPECT_EQ(data.GetEntry(0), u"ab");
  EXPECT_EQ(data.GetEntry(1), u"");
  EXPECT_EQ(data.GetEntry(2), u"");
  EXPECT_EQ(data.GetEntry(3), withPlaceholders);
  EXPECT_EQ(data.GetEntry(4), u"");
  // Lengths are in bytes: 1 + 10 + 1 characters of two bytes each make 24, which is also the size
  // of the buffer below.
  EXPECT_EQ(data.GetEntryLength(3), 24u);
  EXPECT_EQ(data.GetMaxEntryLength(), 24u);

  char16_t buffer[12] = {};
  data.ReadEntry(0, buffer, sizeof buffer);
  EXPECT_EQ(std::u16string(buffer, 2), u"ab");
  // The entry needs 24 bytes and is offered 22, one character too few; it is refused rather than
  // cut off.
  EXPECT_THAT([&] { data.ReadEntry(3, buffer, 22); },
              testing::ThrowsMessage<sgutil::CLogicException>(
                  HasSubstr("Invalid table entry buffer length.")));
  // Unlike GetEntry, ReadEntry throws for an entry it cannot deliver, with one exception for an
  // absent entry and another for a number past the count.
  EXPECT_THROW(data.ReadEntry(1, buffer, sizeof buffer),
               fenk::CDocumentStringEntryMissingException);
  EXPECT_THROW(data.ReadEntry(4, buffer, sizeof buffer),
               fenk::CDocumentStringEntryNumberInvalidException);
}

// The directory's length field counts characters, here 2, while the leading total counts bytes: 4
// + 2 + 2 + 2 for the header and directory, 1 filler, 1 zero byte and 4 of text make 16. Text at
// 12 follows the zero byte at 11.
TEST(DocumentStringData, ReadsAnEntryAtAnOddOffset) {
  // The data of entry 0 starts at 11, after a filler byte.
  const std::string area =
      U32(16) + U16(1) + U16(11) + U16(2) + "\xEE" + '\0' + fenkdocument::CodeBytes(u"ab");
  SOpenDocument document(WithStringData(area));
  EXPECT_EQ(document.stream->GetStringData().GetEntry(0), u"ab");
}

// Damage inside one entry shows up only when that entry is read, while a damaged count or
// directory already makes GetStringData throw.
TEST(DocumentStringData, RefusesMalformedEntries) {
  const std::string valid = fenkdocument::StringData({u"ab", std::nullopt});
  const auto patched = [&](uint32_t at, const std::string& value) {
    // Works on a copy and overwrites bytes in place, so a patched area differs from the valid one
    // in that field alone and keeps its length.
    std::string bytes = valid;
    bytes.replace(at, value.size(), value);
    return bytes;
  };
  const uint32_t data0 = fenkdocument::StringEntryDataOffset(valid, 0);
  {
    // Offset 0 with a length: no entry, and no data to read.
    SOpenDocument document(
        WithStringData(patched(fenkdocument::StringDirectoryEntryOffset(1) + 2, U16(3))));
    fenk::IDocumentStringData& data = document.stream->GetStringData();
    EXPECT_FALSE(data.HasEntry(1));
    // A plain absent entry reads as an empty text; it is the length of 3 beside the zero offset
    // that turns the read into an exception.
    EXPECT_THROW(data.GetEntry(1), fenk::CDocumentStringEntryMissingException);
  }
  {
    // The first data byte is the number of placeholders. 11 is over the limit of ten and has its
    // own exception, whereas 10 is allowed and fails below because the area is too short for it.
    SOpenDocument document(WithStringData(patched(data0, "\x0B")));
    EXPECT_THROW(document.stream->GetStringData().GetEntry(0),
                 fenk::CDocumentStringEntryParameterOverflowException);
  }
  // The text runs past the area's end, or the data starts beyond it.
  for (const std::string& area :
       {patched(fenkdocument::StringDirectoryEntryOffset(0) + 2, U16(100)),
        patched(fenkdocument::StringDirectoryEntryOffset(0), U16(0x2000)),
        patched(data0, "\x0A")}) {
    SOpenDocument document(WithStringData(area));
    EXPECT_THROW(document.stream->GetStringData().GetEntry(0),
                 fenk::CDocumentStringDataInvalidException);
  }
  // The count or the directory is cut short.
  for (const std::string& area : {valid.substr(0, 4), valid.substr(0, 12), patched(4, U16(500))}) {
    // The first four bytes hold no count, twelve bytes end inside the directory of two entries,
    // which runs to 14, and a count of 500 asks for far more directory than there is.
    SOpenDocument document(WithStringData(area));
    EXPECT_THROW(document.stream->GetStringData(), fenk::CDocumentStringDataInvalidException);
  }
}

// Expected areas come from the builder, so the encoder must match it byte for byte, gaps between
// keys included.
TEST(StringDataText, EncodesTheBinaryForm) {
  // Keys without a line become present, empty entries.
  EXPECT_EQ(Encoded(Line(0, u"a") + Line(2, u"b")), fenkdocument::StringData({u"a", u"", u"b"}));
  // Key 1 is the only line, so entry 0 is filled in as empty. The code 0xFB6A after the last line
  // adds nothing.
  const std::u16string placeholders = u"p" + std::u16string(2, kPlaceholder);
  EXPECT_EQ(Encoded(Line(1, placeholders) + u"\xFB6A"),
            fenkdocument::StringData({u"", placeholders}));
  // Blank lines, alternative line ends and comments change nothing.
  EXPECT_EQ(Encoded(u"\xFB68\xFB68" + Line(0, u"a") + u"\xFB50 note \xFB51\xFB93" + Line(2, u"b") +
                    u"\xFB68"),
            fenkdocument::StringData({u"a", u"", u"b"}));
  // Escapes: decimal, and hexadecimal with either mark.
  EXPECT_EQ(Encoded(Line(0,
                         u"\x0874\x0839\x0838\x0875\x0874\x0837\x0834\x0807\x0875"
                         u"\x0874\x0837\x0800\x0821\x0875")),
            fenkdocument::StringData({u"AAJ"}));
  // Only the low 16 bits of an escaped number count: 65601 is 0x10041.
  EXPECT_EQ(Encoded(Line(0, u"\x0874" + Digits(65601) + u"\x0875")),
            fenkdocument::StringData({u"A"}));
  // A later line of the same key wins.
  EXPECT_EQ(Encoded(Line(0, u"a") + Line(0, u"b")), fenkdocument::StringData({u"b"}));
}

TEST(StringDataText, RefusesSyntaxErrors) {
  // Key 12345 fails for its five digits. An escaped 65536 is refused like an escaped 0, because
  // its low 16 bits are 0.
  const struct {
    std::u16string text;
    const char* error;
  } cases[] = {
      {Digits(0) + kEquals + u"a", "At least one Return symbol is required..."},
      {Line(12345, u"a"), "Invalid number length..."},
      {Line(0, u"a") + u"b" + kReturn, "Equals sign expected..."},
      {Line(0, u"a") + Digits(1) + kEquals + u"b", "Return symbol expected..."},
      {Line(0, u"\x0874\x083D\x0875"), "Fenkcode is invalid..."},
      {Line(0, u"\x0874" + Digits(65536) + u"\x0875"), "Fenkcode is invalid..."},
      {Line(0, u"\x0874\x0839\x0838"), "No matching right chevron..."},
      {Line(0, u"\x0875\x0874\x0839\x0838\x0875"), "Mismatching chevrons..."},
      {Line(0, u"a\xFB50"), "Commend End symbol expected..."},
      {Line(0, u"a\xFB51\xFB50"), "Commend End symbol expected after Comment Begin symbol..."},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.error);
    sgutil::TMemStream<char> out;
    EXPECT_THAT([&] { fenk::EncodeStringDataText(test.text, out); },
                testing::ThrowsMessage<fenk::CDocumentStringDataEncodingException>(
                    HasSubstr(std::string("Syntax error. ") + test.error)));
    // A syntax error must leave the output untouched, even where a correct line came before the
    // wrong one.
    EXPECT_EQ(out.GetLength(), 0u);
  }
  sgutil::TMemStream<char> out;
  // Having no entries is not an error: the encoder returns false and writes nothing, for empty
  // text as well as for a lone 0xFB6A.
  EXPECT_FALSE(fenk::EncodeStringDataText(u"", out));
  EXPECT_FALSE(fenk::EncodeStringDataText(u"\xFB6A", out));
  EXPECT_EQ(out.GetLength(), 0u);
}

// Nothing here calls Commit or Flush; leaving the inner scope destroys the stream, and that alone
// must bring the entries into the storage.
TEST(DocumentStringData, WritesSetEntriesBackWhenDestroyed) {
  // Contains the codes that have a meaning in the text form: equals sign, chevrons, comment marks
  // and both line ends. They must come back as ordinary characters.
  const std::u16string withSyntax = u"a\x0185\x0874\x0875\xFB50\xFB51\xFB68\xFB93z";
  auto storage = documenttest::MemoryStorage(CDocumentWriter().Build());
  {
    auto stream = documenttest::OpenStandAlone(*storage);
    fenk::IDocumentStringData& data = stream->GetStringData();
    data.SetEntry(2, u"x");
    data.SetEntry(3, withSyntax);
    EXPECT_EQ(data.GetEntryCount(), 4u);
    EXPECT_TRUE(data.HasEntry(2));
    // While the change is pending the gap at 1 counts as absent; after the write and reopening the
    // same entry is present and empty.
    EXPECT_FALSE(data.HasEntry(1));
    EXPECT_EQ(data.GetEntry(3), withSyntax);
  }
  auto reopened = documenttest::OpenStandAlone(*storage);
  // Entries below the highest one without a line are written present and
  // empty.
  EXPECT_EQ(Bytes(*reopened->GetAreaStream(26)),
            fenkdocument::StringData({u"", u"", u"x", withSyntax}));
  fenk::IDocumentStringData& data = reopened->GetStringData();
  EXPECT_EQ(data.GetEntryCount(), 4u);
  EXPECT_EQ(data.GetEntry(2), u"x");
  EXPECT_EQ(data.GetEntry(3), withSyntax);
  EXPECT_TRUE(data.HasEntry(1));
  EXPECT_EQ(data.GetEntry(1), u"");
}

// Limits on the text are checked at Commit, not at SetEntry, and before the area is touched. Only
// the entry number is checked at once, with 10000 being too high.
TEST(DocumentStringData, RefusesEntriesThatDoNotFitBeforeWritingAnything) {
  const std::string area = fenkdocument::StringData({u"a"});
  SOpenDocument document(WithStringData(area));
  fenk::IDocumentStringData& data = document.stream->GetStringData();
  EXPECT_THROW(data.SetEntry(10000, u"x"), fenk::CDocumentStringEntryNumberInvalidException);
  const struct {
    std::u16string text;
    bool overflow;
  } cases[] = {
      {std::u16string(11, kPlaceholder), true},
      {std::u16string(256, u'x') + kPlaceholder, true},
      {std::u16string(0x8000, u'x'), false},
  };
  // Setting entry 1 again replaces the refused text still pending from the previous round, so one
  // case does not disturb the next.
  for (const auto& test : cases) {
    data.SetEntry(1, test.text);
    if (test.overflow) {
      EXPECT_THROW(data.Commit(), fenk::CDocumentStringEntryParameterOverflowException);
    } else {
      EXPECT_THROW(data.Commit(), fenk::CDocumentStringDataEncodingException);
    }
    EXPECT_EQ(Bytes(*document.stream->GetAreaStream(26)), area);
  }
  // Eleven placeholders again, this time not in one run, so the limit is on their total number.
  data.SetEntry(1, std::u16string(10, kPlaceholder) + u"x" + kPlaceholder);
  EXPECT_THROW(data.Commit(), fenk::CDocumentStringEntryParameterOverflowException);
  // The placeholder stands at position 255, the last one accepted; with one more character before
  // it, as in the case above, Commit throws.
  data.SetEntry(1, std::u16string(255, u'x') + kPlaceholder);
  data.Commit();
  EXPECT_EQ(data.GetEntry(1).size(), 256u);
}

TEST(DocumentStringData, RemovingTheHighestSetEntryKeepsTheStoredOnes) {
  SOpenDocument document(WithStringData(fenkdocument::StringData({u"a", u"b", u"c"})));
  fenk::IDocumentStringData& data = document.stream->GetStringData();
  data.SetEntry(5, u"x");
  EXPECT_EQ(data.GetEntryCount(), 6u);
  data.RemoveEntry(5);
  EXPECT_EQ(data.GetEntryCount(), 3u);
  EXPECT_TRUE(data.HasEntry(2));
  // Only entries set since opening can be removed.
  data.RemoveEntry(0);
  EXPECT_TRUE(data.HasEntry(0));
  data.SetEntry(1, u"y");
  // Removing a set entry does not bring back the stored text it covered: the entry becomes absent,
  // and Commit writes it as empty because entry 2 lies above it.
  data.RemoveEntry(1);
  EXPECT_FALSE(data.HasEntry(1));
  data.Commit();
  EXPECT_EQ(data.GetEntryCount(), 3u);
  EXPECT_EQ(data.GetEntry(0), u"a");
  EXPECT_EQ(data.GetEntry(1), u"");
  EXPECT_EQ(data.GetEntry(2), u"c");
}

// Setting and then removing entry 0 also takes away the stored one. With no entry left the area
// shrinks to length 0 instead of keeping a header with a count of zero.
TEST(DocumentStringData, EmptiesTheAreaWhenNoEntryIsLeft) {
  SOpenDocument document(WithStringData(fenkdocument::StringData({u"a"})));
  fenk::IDocumentStringData& data = document.stream->GetStringData();
  data.SetEntry(0, u"b");
  data.RemoveEntry(0);
  document.stream->Flush();
  EXPECT_EQ(document.stream->GetAreaLength(26), 0u);
  EXPECT_EQ(data.GetEntryCount(), 0u);
}

TEST(DocumentStringData, KeepsAnEntrySetAfterTheAreaWasReduced) {
  auto storage = documenttest::MemoryStorage(
      CDocumentWriter().SetLevel(80).SetArea(26, fenkdocument::StringData({u"a", u"b"})).Build());
  {
    auto stream = documenttest::OpenStandAlone(*storage);
    fenk::IDocumentStringData& data = stream->GetStringData();
    EXPECT_EQ(data.GetEntryCount(), 2u);
    // Reduce drops the stored a and b, so the entry set afterwards must be written over an empty
    // area, and 0 to 3 come out empty.
    EXPECT_TRUE(stream->Reduce());
    data.SetEntry(4, u"x");
    stream->Flush();
  }
  auto reopened = documenttest::OpenStandAlone(*storage);
  EXPECT_EQ(Bytes(*reopened->GetAreaStream(26)),
            fenkdocument::StringData({u"", u"", u"", u"", u"x"}));
}

// What the string data of a document should hold: the entries written to
// area 26 and the changes made since, which a flush writes over them.
class CStringDataModel {
 public:
  // A removed entry does not extend the count, but it does not lower a count given by stored
  // entries either until the next commit.
  uint32_t Count() const {
    uint32_t count = static_cast<uint32_t>(m_stored.size());
    for (const auto& [index, text] : m_pending) {
      if (text) count = std::max(count, index + 1);
    }
    return count;
  }
  bool Has(uint32_t index) const {
    if (index >= Count()) return false;
    if (const auto found = m_pending.find(index); found != m_pending.end()) {
      return found->second.has_value();
    }
    return index < m_stored.size();
  }
  // A removed entry falls through to the stored text, so Get can return text for an index where
  // Has is false.
  std::u16string Get(uint32_t index) const {
    if (const auto found = m_pending.find(index); found != m_pending.end() && found->second) {
      return *found->second;
    }
    return index < m_stored.size() ? m_stored[index] : std::u16string();
  }
  void Set(uint32_t index, const std::u16string& text) { m_pending[index] = text; }
  // Acts only on an entry set since the last commit. It leaves an empty mark instead of erasing,
  // because the mark hides the stored entry from Has.
  void Remove(uint32_t index) {
    if (const auto found = m_pending.find(index); found != m_pending.end() && found->second) {
      found->second.reset();
    }
  }
  // The entries below the highest are written, those without a value empty.
  void Commit() {
    // Without changes the stored entries stay as they are, even after a replacement.
    if (m_pending.empty()) return;
    // Collected first, since Get still reads the old stored entries. From a, b, c with 1 removed
    // and x set at 5, the result is a, empty, c, empty, empty, x; with only 2 removed it shrinks
    // to a, b.
    std::map<uint32_t, std::u16string> kept;
    for (uint32_t i = 0; i < Count(); ++i) {
      if (Has(i)) kept[i] = Get(i);
    }
    m_stored.assign(kept.empty() ? 0 : kept.rbegin()->first + 1, std::u16string());
    for (const auto& [index, text] : kept) m_stored[index] = text;
    m_pending.clear();
  }
  void Reduce() {
    // Only the first reduction clears, so entries put in by a later Replace survive another
    // Reduce. Pending changes survive in either case.
    if (!m_reduced) m_stored.clear();
    m_reduced = true;
  }
  void Replace(std::vector<std::u16string> stored) { m_stored = std::move(stored); }

 private:
  std::vector<std::u16string> m_stored;
  std::map<uint32_t, std::optional<std::u16string>> m_pending;
  bool m_reduced = false;
};

// Random sequences of entry changes, flushes, reductions, replacements of
// area 26 and reopenings, checked against the model after every step.
TEST(DocumentStringData, AgreesWithAModelOverRandomSequences) {
  const std::u16string texts[] = {u"", u"x", u"ab", u"a\x0185\x0874z\xFB68"};
  // The fixed seed repeats the same engine output on each run, though the standard library decides
  // how the distribution maps it to numbers.
  std::mt19937 random(35);
  const auto pick = [&random](uint32_t bound) {
    // The bound must be at least 1, as 0 would wrap around to the largest 32-bit value.
    return std::uniform_int_distribution<uint32_t>(0, bound - 1)(random);
  };
  for (int sequence = 0; sequence < 150; ++sequence) {
    SCOPED_TRACE(sequence);
    CStringDataModel model;
    model.Replace({u"a", u"b", u"c"});
    auto storage =
        documenttest::MemoryStorage(CDocumentWriter()
                                        .SetLevel(80)
                                        .SetArea(26, fenkdocument::StringData({u"a", u"b", u"c"}))
                                        .Build());
    auto stream = documenttest::OpenStandAlone(*storage);
    std::string steps;
    for (int step = 0; step < 25; ++step) {
      const uint32_t index = pick(7);
      switch (pick(8)) {
        case 0:
        case 1: {
          const std::u16string& text = texts[pick(std::size(texts))];
          stream->GetStringData().SetEntry(index, text);
          model.Set(index, text);
          steps += "set ";
          break;
        }
        case 2:
          stream->GetStringData().RemoveEntry(index);
          model.Remove(index);
          steps += "remove ";
          break;
        case 3:
          stream->Flush();
          model.Commit();
          steps += "flush ";
          break;
        case 4:
          EXPECT_TRUE(stream->Reduce());
          model.Reduce();
          steps += "reduce ";
          break;
        case 5: {
          std::vector<std::u16string> stored(pick(4), u"r");
          auto area = documenttest::MemoryStorage(
              stored.empty() ? std::string()
                             : fenkdocument::StringData(std::vector<std::optional<std::u16string>>(
                                   stored.begin(), stored.end())));
          stream->ReplaceArea(*area, 26);
          model.Replace(stored);
          steps += "replace ";
          break;
        }
        case 6:
          // The old stream has to go first, since its destruction writes the pending changes that
          // the new one must read.
          stream.reset();
          model.Commit();
          stream = documenttest::OpenStandAlone(*storage);
          steps += "reopen ";
          break;
        default:
          steps += "look ";
          break;
      }
      SCOPED_TRACE(steps);
      // Fetched anew after each step, because a reopening replaces the stream that owned the
      // previous object.
      fenk::IDocumentStringData& data = stream->GetStringData();
      ASSERT_EQ(data.GetEntryCount(), model.Count());
      // Indexes are drawn from 0 to 6, so 7 lies past the count in any state and checks the
      // answers beyond the end.
      for (uint32_t i = 0; i < 8; ++i) {
        ASSERT_EQ(data.HasEntry(i), model.Has(i)) << i;
        ASSERT_EQ(data.GetEntry(i), model.Get(i)) << i;
      }
    }
    stream.reset();
    model.Commit();
    auto reopened = documenttest::OpenStandAlone(*storage);
    fenk::IDocumentStringData& data = reopened->GetStringData();
    ASSERT_EQ(data.GetEntryCount(), model.Count());
    for (uint32_t i = 0; i < model.Count(); ++i) EXPECT_EQ(data.GetEntry(i), model.Get(i)) << i;
  }
}

}  // namespace
