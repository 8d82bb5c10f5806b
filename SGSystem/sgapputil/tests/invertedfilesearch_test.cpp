/*
 * Exercises the word search on small hand-built files, on damaged ones, and against a slow second
 * implementation. The tests turn verses or hand-made places into file bytes with WritePostings,
 * keep those bytes in a CFile, build a search over them, parse a list of tokens and compare the
 * verses, places or tree shape with what is expected. The search reads the buffer through a raw
 * pointer, so a file has to be declared before its search. Damaged files are good ones with bytes
 * cut off or overwritten. The final test draws queries from a seeded generator and lets
 * CBruteForce answer them straight from the verses' words.
 */
#include "sgapputil/invertedfilesearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "bibleindexwriter/bibleindexwriter.h"
#include "sgapputil/iquerytokenizer.h"
#include "sgapputil/tests/postingsfuzzing.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/littleendian.h"

namespace sgapputil {
namespace {

using bibleindexwriter::PostingsOfVerses;
using bibleindexwriter::WritePostings;

using fuzzing::CListTokenizer;

// The file in an allocation of its exact size, so that reads past it show.
struct CFile {
  explicit CFile(const std::string& bytes)
      : data(std::make_unique<char[]>(bytes.size() + 1)), size(uint32_t(bytes.size())) {
    std::memcpy(data.get(), bytes.data(), bytes.size());
  }
  // The search is handed only this pointer and the size, so the buffer must stay alive for as long
  // as the search or a tree parsed by it is in use.
  std::unique_ptr<char[]> data;
  uint32_t size;
};

// Returns 0xFFFFFFFF as the single verse when Parse refuses the query, which keeps a refused query
// apart from one that parses and matches nothing.
std::vector<uint32_t> Search(const CInvertedFileSearch& search, std::vector<std::string> query,
                             int32_t distance = -1) {
  CListTokenizer tokens(std::move(query));
  CInvertedFileSearch::NodePointer root;
  // The 999 is a stale entry that Evaluate has to remove even when nothing matches; if it appended
  // instead, the rows that expect an empty list would fail.
  std::vector<uint32_t> verses{999};
  if (!search.Parse(tokens, false, distance, root)) return {0xFFFFFFFF};
  search.Evaluate(root, verses);
  return verses;
}

// The base is 100, so the first verse is 100 and the last 104. The distance is the largest allowed
// gap between neighbouring places: "rise" and "sun" are 2 apart in 101 (3 and 1) and in 102 (2 and
// 0), but 5 apart in 104, so distance 2 gives 101 and 102 and distance 1 gives nothing.
TEST(InvertedFileSearchTest, WordsPhrasesAndNearness) {
  const CFile file(
      WritePostings(PostingsOfVerses({"in the beginning god", "the sun did rise", "sun the rise",
                                      "sunrise", "rise a b c the sun"}),
                    100));
  const CInvertedFileSearch search(file.data.get(), file.size);
  const uint32_t none = 0xFFFFFFFF;
  struct Row {
    std::vector<std::string> query;
    int32_t distance;
    std::vector<uint32_t> verses;
  };
  // Three terms nest to the right: for rise, the, sun the pair (the, sun) is joined first, then
  // rise. At distance 5, verse 104 matches because rise at 0 is 4 from the at 4, and sun follows
  // at 5. At distance 1 only 102 remains, with its words at 0, 1 and 2.
  const Row rows[] = {
      {{"the"}, -1, {100, 101, 102, 104}},
      {{"the", "sun"}, -1, {101, 102, 104}},
      {{"\"", "the", "sun", "\""}, -1, {101, 104}},
      {{"\"", "sun", "the", "\""}, -1, {102}},
      {{"the", "\"", "sun", "did", "\""}, -1, {101}},
      {{"rise", "sun"}, 1, {}},
      {{"rise", "sun"}, 2, {101, 102}},
      {{"rise", "the", "sun"}, 5, {101, 102, 104}},
      {{"rise", "the", "sun"}, 1, {102}},
      {{"moon"}, -1, {}},
      {{"the", "moon"}, -1, {}},
      {{"\"", "\""}, -1, {}},
      {{}, -1, {none}},
      {{"\"", "the"}, -1, {none}},
      // An unclosed quote ends the query; the terms before it stand.
      {{"sunrise", "\"", "moon"}, -1, {103}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.query) + " " + std::to_string(row.distance));
    EXPECT_EQ(Search(search, row.query, row.distance), row.verses);
  }
}

// GetWordPositions appends, so the three calls leave one place of a, two of b and one of c in the
// same list, in call order. Verse 13 is the file's verse 3 plus the base of 10.
TEST(InvertedFileSearchTest, PlacesComeFromTheWordOrTheVarints) {
  bibleindexwriter::Postings postings;
  postings["a"][3] = {7};
  postings["b"][3] = {5, 138};
  postings["c"][3] = {};  // a count of 0: the place word is taken as it is
  // Places are asked for by absolute verse number, the base added.
  const CFile file(WritePostings(postings, 10));
  const CInvertedFileSearch search(file.data.get(), file.size);
  std::vector<CInvertedFileSearch::CPosition> places;
  ASSERT_TRUE(search.GetWordPositions(13, "a", places));
  ASSERT_TRUE(search.GetWordPositions(13, "b", places));
  ASSERT_TRUE(search.GetWordPositions(13, "c", places));
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places[0].position, 7u);
  EXPECT_EQ(places[1].position, 5u);
  EXPECT_EQ(places[2].position, 138u);
  EXPECT_EQ(places[3].position, 0u);
  // 3 is the relative number, which must not be accepted as an absolute one; 14 is a verse that
  // the word does not occur in.
  EXPECT_FALSE(search.GetWordPositions(3, "a", places));
  EXPECT_FALSE(search.GetWordPositions(14, "a", places));
  // A varint holds seven bits a byte, lowest first, and the high bit marks its last byte. 5 fits
  // in one byte, 0x85; 133 is 5 + 1 * 128, so it takes 0x05 and then 0x81. 133 is also the gap
  // between b's places 5 and 138.
  EXPECT_EQ(bibleindexwriter::Varint(5), "\x85");
  EXPECT_EQ(bibleindexwriter::Varint(133), std::string("\x05\x81"));
}

// The results are ignored here: what counts is that each damaged file either gives some answer or
// throws CFormatException. Another exception type is not caught and fails the test.
TEST(InvertedFileSearchTest, DamagedFilesFindNothingOrThrow) {
  const std::string good = WritePostings(PostingsOfVerses({"a b a", "b c", "a c c c", "c a b"}));
  // Every proper prefix, and every byte flipped.
  for (size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE(length);
    const CFile file(good.substr(0, length));
    try {
      const CInvertedFileSearch search(file.data.get(), file.size);
      // A phrase joined to a word, then a NEAR query, so that the damaged bytes are read both as
      // verse lists and as places.
      Search(search, {"\"", "a", "b", "\"", "c"});
      Search(search, {"a", "c"}, 1);
    } catch (const sgutil::CFormatException&) {
    }
  }
  for (size_t at = 0; at < good.size(); ++at) {
    // 0x01 changes a value slightly, 0x80 turns a varint's last byte into one that goes on or the
    // reverse, and 0xFF inverts the whole byte.
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::string bad = good;
      bad[at] = static_cast<char>(bad[at] ^ flip);
      const CFile file(bad);
      try {
        const CInvertedFileSearch search(file.data.get(), file.size);
        Search(search, {"\"", "a", "b", "\"", "c"});
        Search(search, {"a", "c"}, 1);
      } catch (const sgutil::CFormatException&) {
      }
    }
  }
  // The buffer itself is longer; only the size passed in is too short, so the constructor must go
  // by the size before it reads the header.
  EXPECT_THROW(CInvertedFileSearch(good.data(), 11), sgutil::CFormatException);
}

// Damages the two parts of a word's postings separately: the count at their front, which the verse
// list depends on, and the varints at their end, which only the places depend on.
TEST(InvertedFileSearchTest, OverlongVarintsAndHugeCountsFindNothing) {
  bibleindexwriter::Postings postings;
  postings["a"][0] = {1, 2};
  // With no base given the verse is number 0, so it can be asked for as 0 below.
  std::string file = WritePostings(postings);
  // The word's postings are the area's whole tail: count 1, verse, count,
  // place, then the varints of the places.
  const size_t area = file.size() - (1 + 12 + 2);
  std::string huge = file;
  huge[area] = 0x0F;  // a count that goes on: more verses than bytes
  std::string longVarint = file;
  longVarint[file.size() - 2] = 0x01;  // the places' varints never end
  longVarint[file.size() - 1] = 0x01;
  const CFile hugeFile(huge);
  const CInvertedFileSearch hugeSearch(hugeFile.data.get(), hugeFile.size);
  std::vector<uint32_t> verses;
  EXPECT_FALSE(hugeSearch.GetWordVerses("a", verses));
  const CFile longFile(longVarint);
  const CInvertedFileSearch longSearch(longFile.data.get(), longFile.size);
  std::vector<CInvertedFileSearch::CPosition> places;
  // The verse list stands before the varints and is intact, so the word is still found; only
  // reading its places runs off the end and fails.
  EXPECT_TRUE(longSearch.GetWordVerses("a", verses));
  EXPECT_FALSE(longSearch.GetWordPositions(0, "a", places));
}

using Places = std::vector<CInvertedFileSearch::CPosition>;

// Returns an empty pointer when Parse refuses the query. The tokenizer is destroyed on return
// while the tree lives on, so nodes must hold their own copies of the words.
CInvertedFileSearch::NodePointer ParseQuery(const CInvertedFileSearch& search,
                                            std::vector<std::string> query, bool segment,
                                            int32_t distance = -1) {
  CListTokenizer tokens(std::move(query));
  CInvertedFileSearch::NodePointer root;
  if (!search.Parse(tokens, segment, distance, root)) return {};
  return root;
}

// One word "a" whose end offset and postings are given as they stand.
TEST(InvertedFileSearchTest, DamagedPostingsOfOneWordFindNothing) {
  // Indexing alone creates the entry, which puts the word in the vocabulary with no verses.
  bibleindexwriter::Postings postings;
  postings["a"];
  const std::string file = WritePostings(postings);
  // The end table (4 bytes) and the postings: a count of 0 (one byte).
  const std::string front = file.substr(0, file.size() - 5);
  const auto u32 = [](uint32_t value) {
    std::string bytes;
    sgutil::AppendLittleEndian(bytes, value, 4);
    return bytes;
  };
  // Room for one verse's entry: verse, count and place, four bytes each. Most rows append it so
  // that the count is damaged while bytes still follow it.
  const std::string twelve(12, '\0');
  struct Row {
    const char* what;
    std::string endAndPostings;
  };
  // Except in the last row, the end offset equals the bytes that follow it: 18 is a six-byte count
  // plus 12. In the second row the fifth byte adds 0x10 << 28, which is 2^32, so 32-bit arithmetic
  // would drop it and see 0x0FFFFFFF. In the third row the count is a valid 32-bit number, but at
  // 12 bytes a verse it would need 3,221,225,460 bytes where 12 are present. Strings containing
  // zero bytes need the explicit length.
  const Row rows[] = {
      {"a count of six bytes", u32(18) + std::string("\0\0\0\0\0\x80", 6) + twelve},
      {"a count past 32 bits", u32(17) + std::string("\x7F\x7F\x7F\x7F\x90") + twelve},
      {"a count of 0x0FFFFFFF", u32(16) + std::string("\x7F\x7F\x7F\xFF") + twelve},
      {"a count with no end", u32(1) + std::string("\x01")},
      {"an end past the area", u32(1000) + std::string("\x80")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const CFile bad(front + row.endAndPostings);
    const CInvertedFileSearch search(bad.data.get(), bad.size);
    std::vector<uint32_t> verses;
    EXPECT_FALSE(search.GetWordVerses("a", verses));
    // One query sends the damaged word through a NEAR node and a phrase node as well as its own
    // word node.
    EXPECT_FALSE(search.Evaluate(ParseQuery(search, {"a", "\"", "a", "a", "\""}, true, 2), verses));
  }
  // The trie's word number must be below the header's word count.
  std::string noWords = file;
  // With the count at 0 no word number can be below it, so the word the trie leads to has to be
  // rejected.
  noWords[8] = 0;
  const CFile bad(noWords);
  const CInvertedFileSearch search(bad.data.get(), bad.size);
  std::vector<uint32_t> verses;
  EXPECT_FALSE(search.GetWordVerses("a", verses));
  // The control case: the same front with sound postings, 13 bytes made of a count of 1, verse 5,
  // one place, at 2. It shows that the rows above fail because of their damage and not because the
  // file was put together wrongly.
  const CFile good(front + u32(13) + "\x81" + u32(5) + u32(1) + u32(2));
  const CInvertedFileSearch goodSearch(good.data.get(), good.size);
  EXPECT_TRUE(goodSearch.Evaluate(ParseQuery(goodSearch, {"a"}, false), verses));
  EXPECT_EQ(verses, std::vector<uint32_t>{5});
}

// The tree as text: a word as itself, the others as KIND(children).
std::string Describe(const CInvertedFileSearch::NodePointer& node) {
  if (node.Get() == nullptr) return "-";
  // Only word nodes have a text, so this test has to come before the type is looked at.
  if (!node->GetText().empty()) return node->GetText();
  // The header does not declare the concrete node classes, so they are told apart by the dynamic
  // type's name. Its spelling depends on the compiler, hence the search for a part of it instead
  // of a comparison. Renaming a node class would turn its kind into "?" here.
  const std::string type = typeid(*node).name();
  std::string text = type.find("CBoolExpAdjacent") != std::string::npos ? "ADJ"
                     : type.find("CBoolExpNear") != std::string::npos   ? "NEAR"
                     : type.find("CBoolExpOr") != std::string::npos     ? "OR"
                                                                        : "?";
  text += "(";
  for (uint32_t i = 0; i < node->GetChildCount(); ++i) {
    text += (i == 0 ? "" : ", ") + Describe(node->GetChild(i));
  }
  return text + ")";
}

// The base is 1, so the verses are 1, 2 and 3. With segmentation on, "sunrise" also finds verse 2,
// where sun and rise stand side by side.
TEST(InvertedFileSearchTest, ThreeVersesWithAndWithoutSegmentation) {
  const CFile file(
      WritePostings(PostingsOfVerses({"in the beginning", "the sun rise", "sunrise"}), 1));
  const CInvertedFileSearch search(file.data.get(), file.size);
  std::vector<uint32_t> verses;
  EXPECT_TRUE(search.Evaluate(ParseQuery(search, {"\"", "the", "sun", "\""}, true), verses));
  EXPECT_EQ(verses, std::vector<uint32_t>{2});
  EXPECT_FALSE(search.Evaluate(ParseQuery(search, {"\"", "sun", "the", "\""}, true), verses));

  struct Row {
    std::vector<std::string> query;
    bool segment;
    std::string tree;
    std::vector<uint32_t> verses;
  };
  // A tree of "-" means that the query was refused, while ADJ() is a phrase that was accepted and
  // has no words. Cut ways come before the whole word in the OR node.
  const Row rows[] = {
      {{"sunrise"}, true, "OR(ADJ(sun, rise), sunrise)", {2, 3}},
      {{"sunrise"}, false, "sunrise", {3}},
      {{"in", "the", "beginning"}, false, "NEAR(in, NEAR(the, beginning))", {1}},
      {{"\"", "in", "the", "beginning", "\""}, false, "ADJ(in, the, beginning)", {1}},
      // Only ASCII letters and digits are cut; what cannot be cut stays whole.
      {{"sun-rise"}, true, "sun-rise", {}},
      {{"sunr\xC3\xADse"}, true, "sunr\xC3\xADse", {}},
      {{"sunx"}, true, "sunx", {}},
      // Quoted words are never cut.
      {{"\"", "sunrise", "\""}, true, "ADJ(sunrise)", {3}},
      // An unclosed quote ends the query; the terms before it stand.
      {{"the", "\"", "sun"}, true, "the", {1, 2}},
      {{"\"", "the"}, true, "-", {}},
      // An empty phrase finds nothing, alone or beside a word.
      {{"\"", "\""}, false, "ADJ()", {}},
      {{"sun", "\"", "\""}, false, "NEAR(sun, ADJ())", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.query));
    const CInvertedFileSearch::NodePointer root = ParseQuery(search, row.query, row.segment);
    EXPECT_EQ(Describe(root), row.tree);
    // The list is shared by all rows. The row with the unclosed first quote follows one that found
    // 1 and 2, so its empty result also shows that Evaluate clears the list for an empty root.
    search.Evaluate(root, verses);
    EXPECT_EQ(verses, row.verses);
  }
}

// Checks places inside a verse and not only verse numbers. The base is 7, so the relative verses 0
// and 1 are asked for as 7 and 8.
TEST(InvertedFileSearchTest, PhrasesAndChainsInOneVerse) {
  bibleindexwriter::Postings postings;
  // b has the fewer places, so its places are the candidates; the one at 0
  // is too early to follow an a, which must not end the search.
  postings["a"][0] = {2, 4, 9};
  postings["b"][0] = {0, 5};
  postings["x"][1] = {1, 10, 12};
  postings["y"][1] = {3};
  postings["empty"];
  const CFile file(WritePostings(postings, 7));
  const CInvertedFileSearch search(file.data.get(), file.size);
  // One pool serves several queries in turn, so lists given back by one are taken again by the
  // next and must not carry old places over.
  CInvertedFileSearch::CPositionPool pool;
  const auto placesOf = [&](const std::vector<std::string>& query, int32_t distance,
                            uint32_t verse) {
    Places places;
    // The result of GetPositions is not looked at: a query without places simply leaves the list
    // empty. The temporary tree lives until the end of this statement.
    ParseQuery(search, query, false, distance)->GetPositions(pool, verse, places);
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (const auto& place : places) pairs.emplace_back(place.position, place.length);
    return pairs;
  };
  using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
  // The b at 5 needs an a at 4, which exists, so the phrase starts at 4 and is 2 long. The b at 0
  // would need an a before the verse's start.
  EXPECT_EQ(placesOf({"\"", "a", "b", "\""}, -1, 7), (Pairs{{4, 2}}));
  EXPECT_EQ(placesOf({"\"", "b", "a", "\""}, -1, 7), (Pairs{}));
  // Distance 2 makes the chains {1, 3} and {10, 12}; only the first holds y.
  EXPECT_EQ(placesOf({"x", "y"}, 2, 8), (Pairs{{1, 1}, {3, 1}}));
  // At distance 1 the gap of 2 between x at 1 and y at 3 already parts them, so no chain holds
  // both words.
  EXPECT_EQ(placesOf({"x", "y"}, 1, 8), (Pairs{}));
  std::vector<uint32_t> verses;
  EXPECT_TRUE(search.Evaluate(ParseQuery(search, {"\"", "a", "b", "\""}, false), verses));
  EXPECT_EQ(verses, std::vector<uint32_t>{7});
  EXPECT_FALSE(search.Evaluate(ParseQuery(search, {"x", "y"}, false, 1), verses));
  // A word of the vocabulary in no verse: the AND holds, with no verses.
  std::vector<uint32_t> relative;
  // The node's own Evaluate returns true with an empty list here, while the search's Evaluate
  // reports false when no verse is found. The node also gives relative numbers, without the base.
  EXPECT_TRUE(ParseQuery(search, {"x", "empty"}, false)->Evaluate(search, pool, relative));
  EXPECT_TRUE(relative.empty());
}

TEST(InvertedFileSearchTest, NodesOfAWordCutInSeveralWays) {
  bibleindexwriter::Postings postings;
  // Hand-made places: three ways of writing "abcd" all start at 0, with
  // lengths 2, 3 and 1; a second "a bcd" starts at 5.
  postings["a"][0] = {0, 5};
  postings["bcd"][0] = {1, 6};
  postings["ab"][0] = {0};
  postings["c"][0] = {1};
  postings["d"][0] = {2};
  postings["abcd"][0] = {0};
  const CFile file(WritePostings(postings, 3));
  const CInvertedFileSearch search(file.data.get(), file.size);

  const CInvertedFileSearch::NodePointer ways = ParseQuery(search, {"abcd"}, true);
  ASSERT_EQ(Describe(ways), "OR(ADJ(a, bcd), ADJ(ab, c, d), abcd)");
  CInvertedFileSearch::CPositionPool pool;
  Places places;
  // At place 0 the three ways have lengths 2, 3 and 1, so 3 is kept; at 5 only "a bcd" matches,
  // with length 2.
  ASSERT_TRUE(ways->GetPositions(pool, 3, places));
  // One entry a position, with the longest length found there.
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].position, 0u);
  EXPECT_EQ(places[0].length, 3u);
  EXPECT_EQ(places[1].position, 5u);
  EXPECT_EQ(places[1].length, 2u);
  // Verse 4 is relative verse 1, in which none of the words occur.
  EXPECT_FALSE(ways->GetPositions(pool, 4, places));
  // An index past the children throws on a node that has children, but a word node answers any
  // index with an empty pointer, as the last check shows.
  EXPECT_THROW(ways->GetChild(3), std::out_of_range);
  EXPECT_EQ(ways->GetChild(2)->GetChildCount(), 0u);
  EXPECT_EQ(ways->GetChild(2)->GetChild(0).Get(), nullptr);

  // Words are lower-cased when their nodes are made, whoever cut the query.
  std::vector<uint32_t> verses;
  const CInvertedFileSearch::NodePointer phrase =
      ParseQuery(search, {"\"", "A", "Bcd", "\""}, false);
  EXPECT_EQ(Describe(phrase), "ADJ(a, bcd)");
  EXPECT_TRUE(search.Evaluate(phrase, verses));
  EXPECT_EQ(verses, std::vector<uint32_t>{3});
}

// Holds the limits on ways, pieces and terms from both sides: the largest input that still works
// and one that goes beyond it.
TEST(InvertedFileSearchTest, SegmentationAndLongQueriesAreBounded) {
  bibleindexwriter::Postings postings;
  postings["a"][0] = {0};
  postings["aa"][0] = {1};
  const CFile file(WritePostings(postings));
  const CInvertedFileSearch search(file.data.get(), file.size);
  // Forty a's can be cut in 165,580,141 ways; the first ones are kept.
  const CInvertedFileSearch::NodePointer many = ParseQuery(search, {std::string(40, 'a')}, true);
  // Exactly the limit is reached, so the walk stops at 64 ways instead of failing or going on.
  ASSERT_EQ(many->GetChildCount(), CInvertedFileSearch::kMaxSegmentWays);
  // "a" comes before "aa" in the vocabulary, so the first way found takes one letter at a time and
  // has 40 pieces.
  EXPECT_EQ(many->GetChild(0)->GetChildCount(), 40u);
  // No way ends at the b: the walk must not try them all to find that out.
  EXPECT_EQ(Describe(ParseQuery(search, {std::string(40, 'a') + "b"}, true)),
            std::string(40, 'a') + "b");
  // Too many pieces for any way, however it is cut.
  const std::string longWord(2 * CInvertedFileSearch::kMaxSegmentPieces + 2, 'a');
  EXPECT_EQ(Describe(ParseQuery(search, {longWord}, true)), longWord);
  // 128 letters fit only as 64 times "aa". That leaves a single way, which stands as a phrase node
  // of its own without an OR node around it, so the children counted below are its pieces.
  const std::string justFits(2 * CInvertedFileSearch::kMaxSegmentPieces, 'a');
  const CInvertedFileSearch::NodePointer one = ParseQuery(search, {justFits}, true);
  ASSERT_EQ(one->GetChildCount(), CInvertedFileSearch::kMaxSegmentPieces);
  EXPECT_EQ(one->GetChild(0)->GetText(), "aa");
  // Even the shortest cut would take 50,000 pieces, so the word has to come back whole, and
  // without the time or stack depth that a plain walk over its letters would cost.
  EXPECT_EQ(Describe(ParseQuery(search, {std::string(100000, 'a')}, true)),
            std::string(100000, 'a'));

  std::vector<uint32_t> verses;
  // 256 is kMaxTerms itself and still parses. Without a distance the terms need only occur
  // somewhere in the verse, so one "a" satisfies all of them.
  EXPECT_TRUE(
      search.Evaluate(ParseQuery(search, std::vector<std::string>(256, "a"), false), verses));
  // Beyond the limit Parse refuses the query, which ParseQuery turns into an empty pointer; no
  // deeply nested tree is built.
  EXPECT_EQ(ParseQuery(search, std::vector<std::string>(100000, "a"), false).Get(), nullptr);
}

// The verses of a query worked out from the verses' words, term by term.
class CBruteForce {
 public:
  // Splits the verses at white space, so an index into m_verses is a relative verse number and an
  // index into a verse is a word's place. The vocabulary is used only for cutting words.
  CBruteForce(const std::vector<std::string>& verses, const std::set<std::string>& vocabulary)
      : m_vocabulary(vocabulary) {
    for (const std::string& verse : verses) {
      std::istringstream in(verse);
      m_verses.emplace_back(std::istream_iterator<std::string>(in),
                            std::istream_iterator<std::string>());
    }
  }

  // Terms are words, or phrases given with their words between quotes.
  std::vector<uint32_t> Search(const std::vector<std::string>& query, bool segment,
                               int32_t distance, uint32_t base) const {
    std::vector<std::vector<std::string>> terms;
    for (size_t i = 0; i < query.size(); ++i) {
      if (query[i] != "\"") {
        terms.push_back({query[i]});
        continue;
      }
      // The leading quote mark tags the term as a phrase for PlacesOf, which drops it again.
      terms.push_back({"\""});
      // Runs to the closing quote without checking the query's end, so callers must pass quotes in
      // pairs. The outer loop then steps over the closing one.
      for (++i; query[i] != "\""; ++i) terms.back().push_back(query[i]);
    }
    std::vector<uint32_t> found;
    for (uint32_t v = 0; v < m_verses.size(); ++v) {
      std::vector<Pairs> places;
      for (const auto& term : terms) places.push_back(PlacesOf(m_verses[v], term, segment));
      // Joins the terms from the last to the first, as the parser nests them to the right; another
      // order could give other chains.
      Pairs rest = places.back();
      bool all = !rest.empty();
      for (size_t i = places.size() - 1; i-- > 0;) {
        all = all && !places[i].empty();
        // Without a distance the places are not joined, and it is enough that each term has some
        // place in the verse. With one, an empty result stays empty through the remaining terms,
        // since a chain needs both sides.
        if (distance >= 0) rest = Chains(places[i], rest, distance);
      }
      if (all && !rest.empty()) found.push_back(v + base);
    }
    return found;
  }

 private:
  using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

  static Pairs PhraseAt(const std::vector<std::string>& verse,
                        const std::vector<std::string>& words) {
    Pairs places;
    // Adding the phrase's length to p, instead of subtracting it from the verse's size, avoids
    // unsigned wrap-around when the phrase is longer than the verse. An empty phrase has no
    // places.
    for (size_t p = 0; !words.empty() && p + words.size() <= verse.size(); ++p) {
      if (std::equal(words.begin(), words.end(), verse.begin() + p)) {
        places.emplace_back(p, words.size());
      }
    }
    return places;
  }

  // Collects every way of cutting the word from the given offset on, by trying each vocabulary
  // word that starts there and undoing the choice afterwards. Unlike the search it has no limit on
  // ways, so it suits only short words: "sunrise" gives sun + rise and then sunrise.
  void Cuts(const std::string& word, size_t from, std::vector<std::string>& pieces,
            std::vector<std::vector<std::string>>& ways) const {
    if (from == word.size()) {
      ways.push_back(pieces);
      return;
    }
    for (size_t size = 1; from + size <= word.size(); ++size) {
      if (!m_vocabulary.count(word.substr(from, size))) continue;
      pieces.push_back(word.substr(from, size));
      Cuts(word, from + size, pieces, ways);
      pieces.pop_back();
    }
  }

  Pairs PlacesOf(const std::vector<std::string>& verse, const std::vector<std::string>& term,
                 bool segment) const {
    if (term[0] == "\"") return PhraseAt(verse, {term.begin() + 1, term.end()});
    std::vector<std::vector<std::string>> ways;
    std::vector<std::string> pieces;
    if (segment) Cuts(term[0], 0, pieces, ways);
    // A word that cannot be cut, or need not be, is looked up whole.
    if (ways.empty()) return PhraseAt(verse, term);
    std::map<uint32_t, uint32_t> longest;
    for (const auto& way : ways) {
      for (const auto& [position, length] : PhraseAt(verse, way)) {
        // Indexing creates a length of 0 for a new place, so the first way sets it and later ones
        // can only raise it. The map also puts the places in ascending order, with one entry each.
        longest[position] = std::max(longest[position], length);
      }
    }
    return Pairs(longest.begin(), longest.end());
  }

  // The places of the runs, parted where the gap exceeds the distance, that
  // hold places of both sides.
  static Pairs Chains(const Pairs& left, const Pairs& right, int32_t distance) {
    // Each place is tagged with its side, 0 for left and 1 for right, so that both can be sorted
    // into one sequence and walked together.
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, int>> all;
    for (const auto& place : left) all.push_back({place, 0});
    for (const auto& place : right) all.push_back({place, 1});
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first.first < b.first.first; });
    Pairs chains;
    for (size_t start = 0, end = 0; start < all.size(); start = end) {
      int sides = 0;
      // The test for end == start admits the first place of a run without looking at the one
      // before it, and so makes sure that the loop advances. The gap is taken between starting
      // places, whatever the phrase lengths; as the list is sorted, the unsigned difference cannot
      // wrap.
      for (end = start;
           end < all.size() && (end == start || all[end].first.first - all[end - 1].first.first <=
                                                    static_cast<uint32_t>(distance));
           ++end) {
        sides |= 1 << all[end].second;
      }
      // Bit 0 stands for the left side and bit 1 for the right, so 3 means both are present. With
      // places 1, 10, 12 on the left, 3 on the right and distance 2, the run {1, 3} gives 3 and is
      // kept, while {10, 12} gives 1 and is dropped.
      if (sides == 3) {
        for (size_t i = start; i < end; ++i) chains.push_back(all[i].first);
      }
    }
    return chains;
  }

  std::set<std::string> m_vocabulary;
  std::vector<std::vector<std::string>> m_verses;
};

// The fixed seed makes a failure repeatable with the same standard library. Both sides use base
// 1000, and SCOPED_TRACE prints the query that disagrees.
TEST(InvertedFileSearchTest, GeneratedQueriesEqualABruteForceSearch) {
  std::vector<std::string> words{"sun",      "rise", "sunrise", "day",  "light",
                                 "daylight", "the",  "and",     "of",   "in",
                                 "god",      "land", "man",     "fire", "son"};
  for (int i = 0; i < 60; ++i) words.push_back("w" + std::to_string(i));
  std::mt19937 random(59);
  std::vector<double> weights;
  // The integer division puts the words in groups of three with falling weight: 1 for the first
  // three, 1/2 for the next, down to 1/25 for the last of the 75. The common words make matches
  // likely, the rare ones keep short lists in play.
  for (size_t i = 0; i < words.size(); ++i) weights.push_back(1.0 / double(i / 3 + 1));
  std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
  std::vector<std::string> verses(3000);
  for (std::string& verse : verses) {
    const int length = 4 + int(random() % 12);
    for (int w = 0; w < length; ++w) verse += words[pick(random)] + " ";
  }
  const CFile file(WritePostings(PostingsOfVerses(verses), 1000));
  const CInvertedFileSearch search(file.data.get(), file.size);
  const CBruteForce model(verses, std::set<std::string>(words.begin(), words.end()));

  size_t matched = 0;
  for (int q = 0; q < 20; ++q) {
    std::vector<std::string> query;
    bool segment = false;
    int32_t distance = -1;
    const auto word = [&] { return words[pick(random)]; };
    switch (q % 5) {
      case 0:  // two or three words anywhere
        for (int i = 0, n = 2 + q % 2; i < n; ++i) query.push_back(word());
        break;
      case 1: {  // a phrase out of a verse, and a word
        std::istringstream in(verses[random() % verses.size()]);
        std::vector<std::string> verse{std::istream_iterator<std::string>(in), {}};
        // A verse has at least 4 words, so the subtraction cannot wrap, and at + 2 stays inside
        // the verse.
        const size_t at = random() % (verse.size() - 2);
        query = {"\"", verse[at], verse[at + 1], verse[at + 2], "\"", word()};
        break;
      }
      case 2:  // words near each other
        // q is 2, 7, 12 and 17 here, which gives the distances 3, 4, 1 and 2.
        distance = 1 + q % 4;
        for (int i = 0; i < 3; ++i) query.push_back(word());
        break;
      case 3:  // words written together
        segment = true;
        distance = q % 2 == 0 ? -1 : 3;
        // Two vocabulary words run together can always be cut again, so this reaches the
        // segmentation both with a distance and without.
        query = {word() + word(), word()};
        break;
      case 4:
        segment = true;
        query = {q % 2 == 0 ? "sunrise" : "daylight", "\"", word(), word(), "\""};
        break;
    }
    SCOPED_TRACE(testing::PrintToString(query) + " " + std::to_string(distance));
    // Hides the generated verses of the same name for the rest of the loop body; the model holds
    // its own copy of their words.
    std::vector<uint32_t> verses;
    search.Evaluate(ParseQuery(search, query, segment, distance), verses);
    EXPECT_EQ(verses, model.Search(query, segment, distance, 1000));
    matched += verses.empty() ? 0 : 1;
  }
  // Two empty answers also agree, so at least half of the 20 queries must find something for the
  // comparison to mean much.
  EXPECT_GE(matched, 10u);
}

}  // namespace
}  // namespace sgapputil
