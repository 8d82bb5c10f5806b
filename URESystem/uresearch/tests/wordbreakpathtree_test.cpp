/*
 * Checks how paths of word choices merge into a tree, and how that tree is written to bytes and
 * read back. Path turns a short string into the choices for AddPath, and Words builds a list whose
 * word numbers have predictable texts. The tests then compare the tree's description, its bytes or
 * its size with fixed expectations. Clear must leave a tree that can be filled again.
 */
#include "uresearch/wordbreak/wordbreakpathtree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "miniindex/miniindex.h"
#include "wordbreakfixture.h"

namespace {

using ure::CWordbreakPathTree;
using ure::SWordbreakChoice;

// A path written as words separated by spaces; "{3,5}" is a candidate set.
std::vector<SWordbreakChoice> Path(const std::string& text) {
  std::vector<SWordbreakChoice> choices;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string piece = text.substr(at, end - at);
    SWordbreakChoice choice;
    if (piece[0] == '{') {
      // Reading starts behind the opening brace. For "{3,5}" the numbers begin at 1 and 3, and
      // after the closing brace the position is 5, past the limit of 4, so the loop ends.
      size_t from = 1;
      while (from < piece.size() - 1) {
        size_t next = piece.find_first_of(",}", from);
        choice.candidates.Insert(
            static_cast<uint32_t>(std::stoul(piece.substr(from, next - from))));
        from = next + 1;
      }
    } else {
      choice.word = static_cast<uint32_t>(std::stoul(piece));
    }
    choices.push_back(std::move(choice));
    at = end + 1;
  }
  return choices;
}

// Word i is spelled with the letters i / 26 and i % 26, so 1 is "ab", 7 is "ah" and 26 is "ba".
// Added in ascending order, the words have numbers that tests can predict.
std::unique_ptr<miniindex::CMiniIndex> Words(int count) {
  miniindex::CMiniIndexBuilder builder;
  for (int i = 0; i < count; ++i) {
    std::u16string word(1, static_cast<char16_t>(u'a' + i / 26));
    word += static_cast<char16_t>(u'a' + i % 26);
    builder.AddSentence(word);
  }
  return builder.Build();
}

// The paths are added in the order listed, which matters because the expected description depends
// on it. The flag goes to AddPath for each path of the case.
struct SMergeCase {
  std::vector<std::string> paths;
  bool phrase;
  std::string tree;
};

TEST(WordbreakPathTreeTest, MergesPathsFactoringSharedEnds) {
  const std::vector<SMergeCase> cases = {
      {{"7"}, false, "7"},
      {{"7", "8"}, false, "(8|7)"},
      {{"7", "7"}, false, "7"},
      {{"1 2 3", "1 2 3"}, false, "[1 2 3]"},
      {{"1 2 3", "1 4 3"}, false, "[1 (2|4) 3]"},
      {{"1 2 3", "1 4 3", "1 5 3"}, false, "[1 (2|4|5) 3]"},
      {{"1 2 3 4", "1 5 6 4"}, false, "[1 ([2 3]|[5 6]) 4]"},
      {{"1 2", "3 4"}, false, "([1 2]|[3 4])"},
      {{"1 2", "3 4", "1 5 6"}, false, "([1 (2|[5 6])]|[3 4])"},
      {{"9", "1 2"}, false, "([1 2]|9)"},
      {{"1 {4,5}", "1 {4,5}"}, false, "([1 (4|5)]|[1 (4|5)])"},
      {{"{4,5}", "5", "6"}, false, "(6|4|5)"},
      {{"5", "{4,5}"}, false, "(5|4)"},
      {{"1 2", "1 3"}, true, "[1' (2'|3')]"},
      {{"1 {2}", "1 {3,4}"}, true, "([1' (3|4)]|[1' 2'])"},
  };
  auto index = Words(10);
  for (const SMergeCase& test : cases) {
    // A fresh tree for each case keeps the paths of one from merging with those of the next.
    CWordbreakPathTree tree(*index);
    std::string trace;
    for (const std::string& path : test.paths) trace += path + "; ";
    SCOPED_TRACE(trace);
    for (const std::string& path : test.paths) {
      const std::vector<SWordbreakChoice> choices = Path(path);
      tree.AddPath(choices.data(), static_cast<uint32_t>(choices.size()), test.phrase);
    }
    EXPECT_EQ(tree.Describe(), test.tree);
  }
}

TEST(WordbreakPathTreeTest, ByteFormRoundTripsAndRefusesDamage) {
  auto index = Words(40);
  CWordbreakPathTree tree(*index);
  for (const char* path : {"7", "1 2 3"}) {
    const std::vector<SWordbreakChoice> choices = Path(path);
    tree.AddPath(choices.data(), static_cast<uint32_t>(choices.size()), false);
  }
  ASSERT_EQ(tree.Describe(), "([1 2 3]|7)");
  std::vector<uint8_t> bytes(tree.GetSerializedSize());
  tree.Serialize(bytes.data());
  const std::vector<uint8_t> expected = {0x11, 0, 0,    0x1A, 0, 0x20, 0,    0, 0, 0x40, 0,
                                         0,    0, 0x60, 0,    0, 0,    0xE0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);

  const uint8_t* position = bytes.data();
  ure::TExpressionPointer expression =
      CWordbreakPathTree::Deserialize(position, bytes.data() + bytes.size(), *index);
  ASSERT_NE(expression, nullptr);
  // The reader advances the position it was given, and here it must have used up the whole buffer.
  EXPECT_EQ(position, bytes.data() + bytes.size());
  EXPECT_EQ(wordbreaktest::Show(*expression), "([ab ac ad]|ah)");

  // Every proper prefix is refused without reading past it.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    // The prefix gets its own vector so that its end is also the end of the data handed over, not
    // a point inside a longer valid form.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
    const uint8_t* at = cut.data();
    EXPECT_EQ(CWordbreakPathTree::Deserialize(at, cut.data() + cut.size(), *index), nullptr);
  }
  // A word outside the list and an unknown node kind.
  const std::vector<std::vector<uint8_t>> damaged = {{0x00, 0x05, 0, 0}, {0x03, 0, 0, 0}};
  for (const std::vector<uint8_t>& bad : damaged) {
    const uint8_t* at = bad.data();
    EXPECT_EQ(CWordbreakPathTree::Deserialize(at, bad.data() + bad.size(), *index), nullptr);
  }
}

TEST(WordbreakPathTreeTest, ByteFormKeepsPlainWordsAndRefusesHugeWordNumbers) {
  auto index = Words(10);
  CWordbreakPathTree tree(*index);
  std::vector<SWordbreakChoice> choices = Path("7");
  tree.AddPath(choices.data(), 1, true);
  std::vector<uint8_t> bytes(tree.GetSerializedSize());
  tree.Serialize(bytes.data());
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xF8, 0, 0, 0}));

  tree.Clear();
  EXPECT_TRUE(tree.IsEmpty());
  // This number is 2 to the power 27, far outside the ten-word list. AddPath takes it all the
  // same, and it is the size query that reports that the tree can't be written.
  choices = Path("134217728");
  tree.AddPath(choices.data(), 1, false);
  EXPECT_EQ(tree.GetSerializedSize(), CWordbreakPathTree::kNotSerializable);
}

TEST(WordbreakPathTreeTest, LargeTreesSpanBlocksAndClearKeepsWorking) {
  auto index = Words(600);
  CWordbreakPathTree tree(*index);
  // The second round repeats the first on the cleared tree and must reach the same size, so
  // nothing of the first may remain.
  for (int round = 0; round < 2; ++round) {
    for (uint32_t word = 0; word < 600; ++word) {
      // Distinct two-word paths: an OR of 600 phrases, several blocks.
      std::vector<SWordbreakChoice> choices(2);
      choices[0].word = word;
      // Since 7 and 600 share no factor, the second words are all different, as the first words
      // are. No two paths then share an end that could be factored out, and the size stays 3 + 600
      // * 10 = 6003 bytes.
      choices[1].word = (word * 7) % 600;
      tree.AddPath(choices.data(), 2, false);
    }
    EXPECT_EQ(tree.GetSerializedSize(), 3 + 600 * (2 + 8));
    tree.Clear();
  }
}

}  // namespace
