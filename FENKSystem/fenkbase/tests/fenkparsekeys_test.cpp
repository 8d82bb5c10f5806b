/*
 * Looks up parse keys, values and options by index after loading them from the files of a test
 * system. Keys and values stay loaded for the process, while each options object reads its file
 * anew. The tests show the difference by replacing or deleting files between two constructions,
 * which they do through the fixture's standard system.
 */
#include "fenkbase/parsing/fenkparsekeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fenkbase/document/documentstringdata.h"
#include "fenkbase/parsing/parsetable.h"
#include "fenkbase/parsing/stringfilereader.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"
#include "sgdas/istreambuffercreator.h"

namespace {

using fenkunit::LatinCodes;

class ParseKeysTest : public testing::Test {
 protected:
  void WriteSystemFile(const char16_t* name, const std::string& bytes) {
    standard.Unit().WriteSystemFile(name, bytes);
  }
  void Remove(const char* name) {
    // std::filesystem::remove does not fail on a file that is absent, so a misspelt name would go
    // unnoticed here.
    std::filesystem::remove(standard.Unit().GetRoot() / "unit/SYSTEM_TEXT" / name);
  }

  fenksystem::CStandardFENKSystem standard;
};

TEST_F(ParseKeysTest, KeysAndValuesComeFromTheSystemFiles) {
  const fenk::CFENKParseKeys keys;
  EXPECT_EQ(keys.GetKey(0), LatinCodes("Language"));
  EXPECT_EQ(keys.GetKey(11), LatinCodes("Range"));
  // Key 11 is the last one. An index past the end throws and does not give an empty string.
  EXPECT_THROW(keys.GetKey(12), std::out_of_range);
  const fenk::CFENKParseValues values;
  EXPECT_EQ(values.GetValue(1), LatinCodes("Unicode to FENK"));
  EXPECT_EQ(values.GetValue(9), LatinCodes("1252 to FENK"));
  EXPECT_THROW(values.GetValue(32), std::out_of_range);

  // Loaded once per process: a later object does not read the file.
  Remove("FENKPARSEKEYS");
  Remove("FENKPARSEVALUES");
  EXPECT_EQ(fenk::CFENKParseKeys().GetKey(4), LatinCodes("Section"));
  EXPECT_EQ(fenk::CFENKParseValues().GetValue(0), LatinCodes("FENK to Unicode"));
}

// The tables behind the parse keys: a failed load leaves nothing behind,
// so that the words of the next load keep their positions.
TEST_F(ParseKeysTest, AFailedLoadLeavesTheTableEmptyForTheNext) {
  fenk::CParseTable table(u"TESTPARSEKEYS", 3);
  EXPECT_THROW(table.Get(), sgdas::CStreamBufferCreatorBufferNotAvailableException);
  // Two words for a table of three: the load fails for want of the third, although two words were
  // there to read.
  WriteSystemFile(u"TESTPARSEKEYS", fenkunit::ParseTableFile({LatinCodes("a"), LatinCodes("b")}));
  EXPECT_THROW(table.Get(), fenk::CDocumentStringEntryNumberInvalidException);
  EXPECT_FALSE(table.IsLoaded());
  // Four words for a table of three: the fourth is left out. Had "a" and "b" stayed from the
  // failed load, "x" would stand at position 2 and not at 0.
  WriteSystemFile(u"TESTPARSEKEYS", fenkunit::ParseTableFile({LatinCodes("x"), LatinCodes("y"),
                                                              LatinCodes("z"), LatinCodes("w")}));
  const std::vector<fenk::CFENKString> expected{LatinCodes("x"), LatinCodes("y"), LatinCodes("z")};
  EXPECT_EQ(table.Get(), expected);
  EXPECT_TRUE(table.IsLoaded());
}

TEST_F(ParseKeysTest, OptionsAreReadByEachObject) {
  const fenk::CFENKParseOptions options;
  EXPECT_EQ(options.GetValue(1), LatinCodes("1"));
  EXPECT_EQ(options.GetValue(3), LatinCodes("No"));
  // Options are numbered 1 to 3, unlike keys and values, which start at 0, so both 0 and 4 are
  // outside.
  EXPECT_THROW(options.GetValue(0), std::out_of_range);
  EXPECT_THROW(options.GetValue(4), std::out_of_range);

  WriteSystemFile(u"FENKPARSEOPTIONS",
                  fenkunit::ParseOptionsFile({{LatinCodes("A"), LatinCodes("one")},
                                              {LatinCodes("B"), LatinCodes("two")},
                                              {LatinCodes("C"), LatinCodes("three")}}));
  EXPECT_EQ(fenk::CFENKParseOptions().GetValue(2), LatinCodes("two"));

  // A record without value, and too few records.
  WriteSystemFile(u"FENKPARSEOPTIONS",
                  fenkunit::ParseOptionsFile({{LatinCodes("A"), LatinCodes("one")},
                                              {LatinCodes("B")},
                                              {LatinCodes("C"), LatinCodes("three")}}));
  // The constructor itself throws, before any lookup. A record that lacks its value gives
  // std::out_of_range, while a file with fewer than three records gives the entry number exception
  // below.
  EXPECT_THROW(fenk::CFENKParseOptions(), std::out_of_range);
  WriteSystemFile(u"FENKPARSEOPTIONS",
                  fenkunit::ParseOptionsFile({{LatinCodes("A"), LatinCodes("one")}}));
  EXPECT_THROW(fenk::CFENKParseOptions(), fenk::CDocumentStringEntryNumberInvalidException);
  Remove("FENKPARSEOPTIONS");
  EXPECT_THROW(fenk::CFENKParseOptions(), sgdas::CStreamBufferCreatorBufferNotAvailableException);
}

}  // namespace
