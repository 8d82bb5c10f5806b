// The collation dictionary: choosing among a key's variants by the text
// around it, over dictionaries made by the test writer.

#include "fenkboimp/internal/diccontext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkunit/collationdictionarywriter.h"
#include "sgutil/streams/memstreambuffer.h"

namespace diccontext_test {

using fenk::CCollationDictionaryFormatException;
using fenkunit::SAttribute;
using fenkunit::SDictionary;
using fenkunit::SEntry;
using fenkunit::SVariant;
using Dictionary = fenk::CStringCompare::diccontext;

// A context string that ends in this code matches only where the context reaches the edge of the
// text: the start for a left context, the end for a right one.
constexpr char16_t kAnchor = 0x180;

void LoadBytes(Dictionary& dictionary, const std::vector<uint8_t>& bytes) {
  sgutil::CMemStreamBuffer buffer;
  buffer.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  buffer.Seek(0, 0);
  dictionary.Load(buffer);
}

// Segment must return true even for a dictionary that did not load, as a test below relies on. The
// codes are copied into a string, so the result does not depend on how long the returned pointer
// stays valid.
std::u16string Segment(Dictionary& dictionary, std::u16string_view text) {
  const char16_t* out = nullptr;
  uint32_t count = 0;
  EXPECT_TRUE(dictionary.Segment(text.data(), static_cast<uint32_t>(text.size()), out, count));
  return std::u16string(out, count);
}

// With no context on either side this matches anywhere, but a variant whose context matches scores
// higher.
SAttribute Always() { return {}; }
// The strings run from the key outwards, so they are the reverse of the text: u"cb" matches before
// the a in "bca".
SAttribute Left(std::vector<std::u16string> strings) {
  return {true, std::move(strings), false, {}};
}
SAttribute Right(std::vector<std::u16string> strings) {
  return {false, {}, true, std::move(strings)};
}
std::u16string Anchored(std::u16string s) { return s + kAnchor; }

struct SCase {
  const char* name;
  SDictionary dictionary;
  std::vector<std::pair<std::u16string, std::u16string>> texts;  // text, rewritten
};

// A longestKey of 0 does not shut out longer keys, as two-code keys still match with it. The range
// set here runs from a to p, and the marked code in the cases below, 'z' - 10, is p as well.
SDictionary With(std::vector<SEntry> entries, uint32_t longestKey = 0,
                 std::vector<char16_t> marked = {}) {
  SDictionary d;
  d.entries = std::move(entries);
  d.longestKey = longestKey;
  d.lowest = u'a';
  d.highest = u'a' + 15;
  d.marked = std::move(marked);
  return d;
}

TEST(DicContextTest, RewritesEachPositionByTheBestVariantOfItsKeys) {
  // A position's best variant replaces one code only: with the keys a and ab, "ab" gives 2 for the
  // a, and the b is then looked up by itself and stays. In the last case, "cab" matches b on the
  // right for R and c on the left for 2. A tie would keep the earlier R, so the expected 2 means
  // that one left code outscores one right code. In "abb" the two codes of bb beat the single b.
  const std::vector<SCase> cases = {
      {"a key without context",
       With({{u"a", {{u"X", {Always()}}}}}),
       {{u"bab", u"bXb"}, {u"", u""}, {u"c", u"c"}}},
      {"a marked code leaves the whole text as it is",
       With({{u"a", {{u"X", {Always()}}}}}, 0, {u'z' - 10}),
       {{u"ab", u"Xb"}, {u"ap", u"ap"}}},
      {"a two-code key needs a one-code key at its position",
       With({{u"ab", {{u"2", {Always()}}}}}),
       {{u"ab", u"ab"}}},
      {"the longer key wins, and every position advances by one code",
       With({{u"a", {{u"1", {Always()}}}}, {u"ab", {{u"2", {Always()}}}}}),
       {{u"ab", u"2b"}, {u"ac", u"1c"}}},
      {"keys longer than the longest key are never tried",
       With({{u"a", {{u"1", {Always()}}}}, {u"ab", {{u"2", {Always()}}}}}, 1),
       {{u"ab", u"1b"}}},
      {"a variant without attributes is never taken", With({{u"a", {{u"X", {}}}}}), {{u"a", u"a"}}},
      {"with equal scores the earlier variant stays",
       With({{u"a", {{u"1", {Always()}}, {u"2", {Always()}}}}}),
       {{u"a", u"1"}}},
      {"a right context raises the score when it matches",
       With({{u"a", {{u"N", {Always()}}, {u"R", {Right({u"b", u"bc"})}}}}}),
       {{u"ab", u"Rb"}, {u"abc", u"Rbc"}, {u"ac", u"Nc"}}},
      {"left contexts read from the key outwards",
       With({{u"a", {{u"N", {Always()}}, {u"L", {Left({u"cb"})}}}}}),
       {{u"bca", u"bcL"}, {u"cba", u"cbN"}}},
      {"an anchored left context that meets the text's start beats a longer free one",
       With({{u"a", {{u"U", {Left({u"cb"})}}, {u"A", {Left({Anchored(u"cbd")})}}}}}),
       {{u"dbca", u"dbcA"}, {u"xdbca", u"xdbcU"}}},
      {"an anchored right context must meet the text's end",
       With({{u"a", {{u"N", {Always()}}, {u"E", {Right({Anchored(u"b")})}}}}}),
       {{u"ab", u"Eb"}, {u"abb", u"Nbb"}}},
      {"each attribute of a variant is scored on its own",
       With({{u"a", {{u"R", {Right({u"b"})}}, {u"2", {Left({u"c"}), Right({u"bb"})}}}}}),
       {{u"cab", u"c2b"}, {u"abb", u"2bb"}}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    Dictionary dictionary;
    LoadBytes(dictionary, fenkunit::WriteCollationDictionary(c.dictionary));
    ASSERT_TRUE(dictionary.IsLoaded());
    for (const auto& [text, expected] : c.texts) {
      EXPECT_EQ(Segment(dictionary, text), expected);
    }
  }
}

TEST(DicContextTest, ContextListsWithSharedPrefixesAndManyBucketsAreWalkedWhole) {
  SDictionary d = With({});
  d.bucketCount = 1;  // every key in one bucket's list
  // Each key gets 0 as its fallback and its capital, k - 32, for the right contexts. In the list x
  // is a prefix of xy, xyz and xz, while "cyz" needs y, which is listed after all of these. No
  // string starts with z, so "bz" falls back to 0.
  for (char16_t k = u'a'; k <= u'h'; ++k) {
    d.entries.push_back(
        {std::u16string(1, k),
         {{u"0", {Always()}},
          {std::u16string(1, k - 32), {Right({u"x", u"xy", Anchored(u"xyz"), u"xz", u"y"})}}}});
  }
  Dictionary dictionary;
  LoadBytes(dictionary, fenkunit::WriteCollationDictionary(d));
  ASSERT_TRUE(dictionary.IsLoaded());
  EXPECT_EQ(Segment(dictionary, u"hxy"), u"Hxy");
  EXPECT_EQ(Segment(dictionary, u"cyz"), u"Cyz");
  EXPECT_EQ(Segment(dictionary, u"dxyz"), u"Dxyz");
  EXPECT_EQ(Segment(dictionary, u"bz"), u"0z");
}

TEST(DicContextTest, FilesThatAreNotUsableDictionariesLeaveTextsUnchanged) {
  SDictionary good = With({{u"a", {{u"X", {Always()}}}}});
  // Neither change makes Load throw: another version or a nonzero reserved field only leaves the
  // dictionary unloaded, and Segment then gives back the text as it was.
  auto version = good;
  version.version = 2000;
  auto reserved = good;
  reserved.reserved = 1;
  for (const auto& d : {version, reserved}) {
    Dictionary dictionary;
    LoadBytes(dictionary, fenkunit::WriteCollationDictionary(d));
    EXPECT_FALSE(dictionary.IsLoaded());
    EXPECT_EQ(Segment(dictionary, u"a"), u"a");
  }
  Dictionary empty;
  LoadBytes(empty, {});
  EXPECT_FALSE(empty.IsLoaded());
}

TEST(DicContextTest, ManyBucketsOfNoBitsAreAllEmpty) {
  SDictionary d = With({{u"a", {{u"X", {Always()}}}}});
  // These 4294967280 buckets of zero bits take no room in the file. The dictionary still loads,
  // but the key a is not found through them.
  d.bucketCount = 0xFFFFFFF0;
  d.bucketWidth = 0;
  Dictionary dictionary;
  LoadBytes(dictionary, fenkunit::WriteCollationDictionary(d));
  ASSERT_TRUE(dictionary.IsLoaded());
  EXPECT_EQ(Segment(dictionary, u"a"), u"a");
}

TEST(DicContextTest, InconsistentDictionariesAreRefused) {
  SDictionary d = With({{u"a", {{u"X", {Left({u"b"})}}}}});
  d.bucketCount = 0;
  Dictionary dictionary;
  EXPECT_THAT([&] { LoadBytes(dictionary, fenkunit::WriteCollationDictionary(d)); },
              testing::ThrowsMessage<CCollationDictionaryFormatException>(
                  testing::HasSubstr("no buckets")));
  EXPECT_FALSE(dictionary.IsLoaded());

  // The bucket count is usable again, so the key length of 33 is the only cause of the next
  // exception.
  d.bucketCount = 7;
  d.longestKey = 33;
  EXPECT_THROW(LoadBytes(dictionary, fenkunit::WriteCollationDictionary(d)),
               CCollationDictionaryFormatException);

  // A cut header is no dictionary; past it, the header's total length
  // tells that the file is cut, before anything else is read.
  d.longestKey = 0;
  const auto bytes = fenkunit::WriteCollationDictionary(d);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    Dictionary partial;
    // Below 18 bytes the header is incomplete and Load returns without an exception; from 18 bytes
    // on it throws. The loop ends one byte short of the whole file, so each length tried is a cut
    // one.
    if (n < 18) {
      LoadBytes(partial, cut);
    } else {
      EXPECT_THROW(LoadBytes(partial, cut), CCollationDictionaryFormatException);
    }
    EXPECT_FALSE(partial.IsLoaded());
  }
}

}  // namespace diccontext_test
