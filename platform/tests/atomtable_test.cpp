/*
 * Checks how the atom table's text is parsed and how names get their numbers from it. One test
 * feeds ReadAtomTable literal strings; the other works on the atoms file in the runtime folder,
 * reading it to predict the next number, appending lines directly and then asking AddSessionAtom
 * for that name.
 */
#include "platform/internal/atomtable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/internal/runtimefolder.h"

namespace {

using platform::internal::ReadAtomTable;

TEST(AtomTable, ReadsTheNamesOfWholeLines) {
  const std::string header = "quillan atoms 1\n";
  const struct {
    std::string text;
    bool ours;
    std::vector<std::string_view> names;
    // Offset just past the last whole line, 0 when the header is refused; "A\n" and "B%20C\n" add
    // 2 + 6 = 8.
    std::size_t end;
  } cases[] = {
      {header, true, {}, header.size()},
      {header + "A\nB%20C\n", true, {"A", "B%20C"}, header.size() + 8},
      // A line cut short by a writer that died is no name.
      {header + "A\nHALF", true, {"A"}, header.size() + 2},
      {header + "\n", true, {""}, header.size() + 1},
      {"", false, {}, 0},
      {"quillan atoms 2\nA\n", false, {}, 0},
      {"quillan atoms 1", false, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    std::vector<std::string_view> names;
    // No case expects 99, so a call that left end untouched would fail.
    std::size_t end = 99;
    EXPECT_EQ(ReadAtomTable(c.text, names, end), c.ours);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(end, c.end);
  }
}

TEST(AtomTable, ANameStoredTwiceHasTheNumberOfItsFirstLine) {
  // Writers never store a name twice; a damaged table may. Every process
  // must still give the name one number, that of its first line.
  ASSERT_NE(platform::internal::AddSessionAtom(u"AtomTableTestFirst"), 0);
  std::string folder;
  ASSERT_EQ(platform::internal::RuntimeFolder(true, folder), 0u);
  const std::string path = folder + "/atoms";
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string_view> names;
  std::size_t end = 0;
  ASSERT_TRUE(ReadAtomTable(text, names, end));
  // Numbers count lines from 0xC000: with three names present, the next line gets 0xC003.
  const auto expected = static_cast<uint16_t>(0xC000 + names.size());
  // The temporary stream closes with this statement, so both lines are written before
  // AddSessionAtom runs.
  std::ofstream(path, std::ios::binary | std::ios::app)
      << "ATOMTABLETESTTWICE\nATOMTABLETESTTWICE\n";
  EXPECT_EQ(platform::internal::AddSessionAtom(u"AtomTableTestTwice"), expected);
  EXPECT_EQ(platform::internal::AddSessionAtom(u"atomtabletesttwice"), expected);
}

}  // namespace
