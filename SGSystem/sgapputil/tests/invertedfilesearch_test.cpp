#include "sgapputil/invertedfilesearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "bibleindexwriter/bibleindexwriter.h"
#include "sgapputil/iquerytokenizer.h"
#include "sgutil/core/exception.h"

namespace sgapputil {
namespace {

using bibleindexwriter::PostingsOfVerses;
using bibleindexwriter::WritePostings;

// Tokens given in place: words, and "\"" for a quote mark.
class CListTokenizer : public IQueryTokenizer {
 public:
  explicit CListTokenizer(std::vector<std::string> tokens) : m_tokens(std::move(tokens)) {}
  bool NextToken(CQueryToken& token) override {
    if (m_next == m_tokens.size()) return false;
    token.text = m_tokens[m_next++];
    token.kind = token.text == "\"" ? CQueryToken::kQuote : CQueryToken::kWord;
    return true;
  }

 private:
  std::vector<std::string> m_tokens;
  size_t m_next = 0;
};

// The file in an allocation of its exact size, so that reads past it show.
struct CFile {
  explicit CFile(const std::string& bytes)
      : data(std::make_unique<char[]>(bytes.size() + 1)), size(uint32_t(bytes.size())) {
    std::memcpy(data.get(), bytes.data(), bytes.size());
  }
  std::unique_ptr<char[]> data;
  uint32_t size;
};

std::vector<uint32_t> Search(const CInvertedFileSearch& search, std::vector<std::string> query,
                             int32_t distance = -1) {
  CListTokenizer tokens(std::move(query));
  CInvertedFileSearch::NodePointer root;
  std::vector<uint32_t> verses{999};
  if (!search.Parse(tokens, false, distance, root)) return {0xFFFFFFFF};
  search.Evaluate(root, verses);
  return verses;
}

TEST(InvertedFileSearchTest, WordsPhrasesAndNearness) {
  const CFile file(WritePostings(PostingsOfVerses({"in the beginning god", "the sun did rise",
                                                   "sun the rise", "sunrise", "rise a b c the sun"}),
                                 100));
  const CInvertedFileSearch search(file.data.get(), file.size);
  const uint32_t none = 0xFFFFFFFF;
  struct Row {
    std::vector<std::string> query;
    int32_t distance;
    std::vector<uint32_t> verses;
  };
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

TEST(InvertedFileSearchTest, PlacesComeFromTheWordOrTheVarints) {
  bibleindexwriter::Postings postings;
  postings["a"][3] = {7};
  postings["b"][3] = {5, 138};
  const CFile file(WritePostings(postings));
  const CInvertedFileSearch search(file.data.get(), file.size);
  std::vector<CInvertedFileSearch::CPosition> places;
  ASSERT_TRUE(search.GetWordPositions(3, "a", places));
  ASSERT_TRUE(search.GetWordPositions(3, "b", places));
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0].position, 7u);
  EXPECT_EQ(places[1].position, 5u);
  EXPECT_EQ(places[2].position, 138u);
  EXPECT_FALSE(search.GetWordPositions(4, "a", places));
  EXPECT_EQ(bibleindexwriter::Varint(5), "\x85");
  EXPECT_EQ(bibleindexwriter::Varint(133), std::string("\x05\x81"));
}

TEST(InvertedFileSearchTest, DamagedFilesFindNothingOrThrow) {
  const std::string good =
      WritePostings(PostingsOfVerses({"a b a", "b c", "a c c c", "c a b"}));
  // Every proper prefix, and every byte flipped.
  for (size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE(length);
    const CFile file(good.substr(0, length));
    try {
      const CInvertedFileSearch search(file.data.get(), file.size);
      Search(search, {"\"", "a", "b", "\"", "c"});
      Search(search, {"a", "c"}, 1);
    } catch (const sgutil::CFormatException&) {
    }
  }
  for (size_t at = 0; at < good.size(); ++at) {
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
  EXPECT_THROW(CInvertedFileSearch(good.data(), 11), sgutil::CFormatException);
}

TEST(InvertedFileSearchTest, OverlongVarintsAndHugeCountsFindNothing) {
  bibleindexwriter::Postings postings;
  postings["a"][0] = {1, 2};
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
  EXPECT_TRUE(longSearch.GetWordVerses("a", verses));
  EXPECT_FALSE(longSearch.GetWordPositions(0, "a", places));
}

}  // namespace
}  // namespace sgapputil
