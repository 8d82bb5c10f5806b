// String files written by the test writer, read whole and split into
// fields.

#include "fenkbase/parsing/stringfilereader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "documenttestutil.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/stringfilewriter.h"
#include "sgutil/streams/memstreambuffer.h"

namespace stringfilereader_test {

using fenk::CFENKString;
using fenk::CStringFileReader;

// Builds string files in memory, opens them with the split flag off or on, and compares what comes
// back with what was written. Entries can be read whole in both modes. With split on, entry 0
// supplies the separator and the entries after it are records cut into fields, so the first record
// is entry 1. Damaged or foreign bytes must end in an exception, either on opening or on reading
// an entry.
constexpr char16_t kBar = 0x0260;
const std::u16string kA = u"\u081A";
const std::u16string kB = u"\u081B";

// release() hands the stream from its first owner to the managed pointer, so it is not freed
// twice.
sgutil::TMngPointer<sgutil::TIStream<char>> Storage(const std::string& bytes) {
  return sgutil::TMngPointer<sgutil::TIStream<char>>(documenttest::MemoryStorage(bytes).release());
}

CStringFileReader Open(const std::string& bytes, bool split) {
  return CStringFileReader(Storage(bytes), split);
}

// The message is compared whole, so an out_of_range with other wording fails the test too.
auto ThrowsOutOfRange() {
  return testing::Throws<std::out_of_range>(
      testing::Property(&std::exception::what, testing::StrEq("invalid vector<T> subscript")));
}

TEST(StringFileReader, ReadsEveryEntryWhole) {
  const std::vector<std::optional<std::u16string>> entries = {u"\u0800\u0801", std::u16string(),
                                                              kA + kB + kA, std::nullopt,
                                                              std::u16string(300, u'\u0805')};
  const CStringFileReader reader = Open(fenkdocument::StringFile(entries), false);
  ASSERT_EQ(reader.GetEntryCount(), entries.size());
  for (uint32_t i = 0; i < entries.size(); ++i) {
    // An absent entry is expected to read back as an empty string, just like the entry written
    // empty.
    EXPECT_EQ(reader.GetEntry(i), CFENKString(entries[i].value_or(u""))) << i;
  }
  // The five entries are numbered 0 to 4, so 5 is the first number past the end.
  EXPECT_THROW(reader.GetEntry(5), fenk::CDocumentStringEntryNumberInvalidException);
  // Without split there are no fields.
  EXPECT_THAT([&] { reader.GetField(1, 0); }, ThrowsOutOfRange());
  EXPECT_THAT([&] { reader.GetFieldCount(2); }, ThrowsOutOfRange());
}

TEST(StringFileReader, SplitsRecordsAtTheSeparator) {
  const std::u16string bar(1, kBar);
  struct SCase {
    const char* what;
    std::u16string entry;
    std::vector<std::u16string> fields;
  };
  // A record with n separators has n + 1 fields: the first case has two separators and gives A, B
  // and an empty last field.
  const std::vector<SCase> cases = {
      {"ends with the separator", kA + bar + kB + bar, {kA, kB, u""}},
      {"no separator", kA + kB, {kA + kB}},
      {"starts with the separator", bar + kA, {u"", kA}},
      {"separators side by side", kA + bar + bar + kB, {kA, u"", kB}},
      {"separator alone", bar, {u"", u""}},
  };
  // The separator goes in first, which is why cases[i] is read back as entry i + 1.
  std::vector<std::optional<std::u16string>> entries{bar};
  for (const SCase& test : cases) entries.emplace_back(test.entry);
  const CStringFileReader reader = Open(fenkdocument::StringFile(entries), true);

  for (uint32_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const uint32_t entry = i + 1;
    ASSERT_EQ(reader.GetFieldCount(entry), cases[i].fields.size());
    for (uint32_t column = 0; column < cases[i].fields.size(); ++column) {
      EXPECT_EQ(reader.GetField(entry, column), CFENKString(cases[i].fields[column])) << column;
    }
    // Columns count from 0, so the field count is itself the first column that must throw.
    const auto past = static_cast<uint32_t>(cases[i].fields.size());
    EXPECT_THAT([&] { reader.GetField(entry, past); }, ThrowsOutOfRange());
  }
  // Entry 0 is the separator, not a record.
  EXPECT_EQ(reader.GetEntry(0), CFENKString(bar));
  EXPECT_THAT([&] { reader.GetField(0, 0); }, ThrowsOutOfRange());
}

TEST(StringFileReader, FindsALongerSeparatorWithoutOverlaps) {
  const std::u16string separator = {kBar, kBar};
  // Three bars stand between A and B. The search from the left takes the first two as the
  // separator, and the third stays at the front of the second field.
  const CStringFileReader reader =
      Open(fenkdocument::StringFile({separator, kA + u"\u0260\u0260\u0260" + kB}), true);
  ASSERT_EQ(reader.GetFieldCount(1), 2u);
  EXPECT_EQ(reader.GetField(1, 0), CFENKString(kA));
  EXPECT_EQ(reader.GetField(1, 1), CFENKString(u"\u0260" + kB));
}

TEST(StringFileReader, EmptyRecordHasNoFieldsButAnEmptyFirstOne) {
  const CStringFileReader reader =
      Open(fenkdocument::StringFile({std::u16string(1, kBar), std::u16string(), kA}), true);
  EXPECT_EQ(reader.GetFieldCount(1), 0u);
  // Column 0 answers an empty string although the count is 0, so a zero count does not mean that
  // this call throws.
  EXPECT_EQ(reader.GetField(1, 0), CFENKString());
  EXPECT_EQ(reader.GetFieldCount(2), 1u);
}

TEST(StringFileReader, EmptySeparatorLeavesEveryRecordWithoutFields) {
  const CStringFileReader reader =
      Open(fenkdocument::StringFile({std::u16string(), kA + kB}), true);
  EXPECT_EQ(reader.GetEntry(1), CFENKString(kA + kB));
  EXPECT_THAT([&] { reader.GetField(1, 0); }, ThrowsOutOfRange());
  // The count throws here, whereas an empty record under a real separator has a count of 0.
  EXPECT_THAT([&] { reader.GetFieldCount(1); }, ThrowsOutOfRange());
}

TEST(StringFileReader, OpensOverAStreamBuffer) {
  const std::string bytes = fenkdocument::SplitStringFile(u"\u0260", {{kA, kB}, {kB}});
  sgutil::TMngPointer<sgutil::IStreamBuffer> buffer(new sgutil::CMemStreamBuffer());
  buffer->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Reading must begin at the first byte, not where the write ended.
  buffer->Seek(0, 0);
  const CStringFileReader reader(buffer, true);
  // The separator counts as an entry beside the two records.
  EXPECT_EQ(reader.GetEntryCount(), 3u);
  EXPECT_EQ(reader.GetField(1, 1), CFENKString(kB));
  EXPECT_EQ(reader.GetFieldCount(2), 1u);
}

TEST(StringFileReader, RefusesWhatIsNoStringFile) {
  EXPECT_THROW(Open(std::string(600, 'x'), false), fenk::CFENKInvalidHeaderFormatException);
  EXPECT_THROW(Open(std::string(), true), fenk::CFENKInvalidHeaderFormatException);
  // String data whose entry runs past the area: the file is refused while
  // it is indexed.
  std::string data = fenkdocument::StringData({u"\u0260", kA + kB});
  // Two bytes are one char16_t, enough to leave the last entry short.
  data.resize(data.size() - 2);
  const std::string bytes = fenkdocument::CDocumentWriter().SetArea(26, data).Build();
  EXPECT_THROW(Open(bytes, true), fenk::CDocumentStringDataInvalidException);
  // Without split the same bytes open, and the damage shows when entry 1 is read.
  const CStringFileReader unsplit = Open(bytes, false);
  EXPECT_THROW(unsplit.GetEntry(1), fenk::CDocumentStringDataInvalidException);
}

}  // namespace stringfilereader_test
