// The address under which a file item opens: the path of its reference,
// the PDF open parameters in their order, and the map records read from a
// stored block. Paths and destinations come from library data: a "#", "%",
// "?" or "&" in them stays inside the address.

#include "researchbrowserplugin/pdfopenaddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "librarywriter/contentblockwriter.h"

namespace researchbrowserplugin {
namespace {

// Each UTF-16 unit is cut down to one char, which keeps the text only while it is ASCII. The paths
// and addresses in these tables stay within ASCII for that reason.
std::string AddressText(const std::u16string& text) {
  return std::string(text.begin(), text.end());
}

// One switch sets both toolbar and navpanes, then come nameddest and page, whatever the order of
// the record's fields. A page of 0 or an empty destination drops its parameter, so {7, ""} adds
// only page=7. A record with neither still leaves the "&" after navpanes, while no record at all
// leaves none.
TEST(PdfOpenAddress, ParametersFollowTheToolBarAndTheRecordInTheirOrder) {
  struct Case {
    const char* name;
    std::u16string path;
    bool toolbar;
    std::optional<SPdfMapRecord> record;
    const char* expected;
  };
  const Case cases[] = {
      {"page and destination", u"/lib/a.pdf", false, SPdfMapRecord{12, u"ch3"},
       "file:///lib/a.pdf#toolbar=0&navpanes=0&nameddest=ch3&page=12"},
      {"no record", u"/lib/a.pdf", true, std::nullopt, "file:///lib/a.pdf#toolbar=1&navpanes=1"},
      {"destination alone", u"/lib/a.pdf", false, SPdfMapRecord{0, u"ch3"},
       "file:///lib/a.pdf#toolbar=0&navpanes=0&nameddest=ch3"},
      {"page alone", u"/lib/a.pdf", false, SPdfMapRecord{7, u""},
       "file:///lib/a.pdf#toolbar=0&navpanes=0&page=7"},
      {"neither", u"/lib/a.pdf", false, SPdfMapRecord{0, u""},
       "file:///lib/a.pdf#toolbar=0&navpanes=0&"},
      // One file and one destination, however they are spelt.
      {"escaped", u"/lib/a#b %.pdf", false, SPdfMapRecord{0, u"x&page=9"},
       "file:///lib/a%23b%20%25.pdf#toolbar=0&navpanes=0&nameddest=x%26page%3D9"},
      {"question mark", u"/lib/why?.pdf", true, SPdfMapRecord{4294967295u, u"#top"},
       "file:///lib/why%3F.pdf#toolbar=1&navpanes=1&nameddest=%23top&page=4294967295"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    EXPECT_EQ(AddressText(PdfOpenAddress(each.path, each.toolbar, each.record)), each.expected);
  }
}

// The expected path has its percent escapes decoded, its query cut off and its slashes turned to
// backslashes. The slash before a drive letter goes, but "/lib" keeps its leading one. Another
// scheme or an empty path gives no value rather than an empty string.
TEST(PdfOpenAddress, AReferenceNamesThePathBeforeItsQuery) {
  struct Case {
    std::u16string reference;
    std::optional<std::u16string> path;
  };
  const Case cases[] = {
      {u"file:///C:/Lib/a.pdf?x=1", u"C:\\Lib\\a.pdf"},
      {u"file:///lib/a%23b%20%25.pdf", u"\\lib\\a#b %.pdf"},
      {u"http://example.org/a.pdf", std::nullopt},
      {u"file://", std::nullopt},
      {u"file://?only=query", std::nullopt},
      {u"", std::nullopt},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(AddressText(each.reference));
    EXPECT_EQ(FilePathOfReference(each.reference), each.path);
  }
}

// Field 3 stands before the list in field 0, so a reader has to pass over a field it does not use.
// The two items differ in the kind of their target, which leaves no trace in the records read
// back.
std::string MapBlock() {
  using namespace librarywriter;
  return ContentBlock(
      1, {{3, "zz"},
          {0, ItemList({StyledTextFields(u"Chapter 3", u"", 12, u"ch3", NumberTarget(1)),
                        StyledTextFields(u"Odd", u"", 0, u"x&page=9", TextTarget(u"t"))})}});
}

TEST(PdfOpenAddress, MapRecordsGivePagesAndDestinations) {
  const std::string block = MapBlock();
  EXPECT_EQ(ReadPdfMapRecords(block.data(), uint32_t(block.size())),
            (std::vector<SPdfMapRecord>{{12, u"ch3"}, {0, u"x&page=9"}}));
  EXPECT_TRUE(ReadPdfMapRecords(nullptr, 0).empty());
  const std::string noList = librarywriter::ContentBlock(1, {{3, "zz"}});
  EXPECT_TRUE(ReadPdfMapRecords(noList.data(), uint32_t(noList.size())).empty());
}

TEST(PdfOpenAddress, ADamagedMapGivesAllRecordsOrNone) {
  const std::string block = MapBlock();
  // The full result is the yardstick for each shortened read. The test before this one fixes its
  // contents, so an empty yardstick would not go unnoticed.
  const std::vector<SPdfMapRecord> whole = ReadPdfMapRecords(block.data(), uint32_t(block.size()));
  for (size_t length = 0; length < block.size(); ++length) {
    SCOPED_TRACE(length);
    // The pointer stays on the full block and only the length shrinks, so the reader has to go by
    // the length it is given. A cut that handed out the first record without the second would fail
    // the check.
    const std::vector<SPdfMapRecord> records = ReadPdfMapRecords(block.data(), uint32_t(length));
    EXPECT_TRUE(records.empty() || records == whole);
  }
  // A record count far beyond the bytes.
  const std::string inflated = librarywriter::ContentBlock(
      1, {{0, std::string("\xFF\xFF\xFF\x7F", 4) +
                  librarywriter::StyledTextFields(u"A", u"", 1, u"a",
                                                  librarywriter::NumberTarget(1))}});
  // One complete record does follow the count, yet it must not be handed out alone.
  EXPECT_TRUE(ReadPdfMapRecords(inflated.data(), uint32_t(inflated.size())).empty());
}

}  // namespace
}  // namespace researchbrowserplugin
