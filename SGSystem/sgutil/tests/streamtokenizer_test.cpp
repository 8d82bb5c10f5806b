// The stream tokenizer: tokens end at the first delimiter (in the order
// added) that matches whole, and the input is left behind it.

#include "sgutil/streams/streamtokenizer.h"

#include <gtest/gtest.h>

#include <string>

#include "sgutil/streams/memstream.h"

namespace streamtokenizer_test {

struct Input {
  explicit Input(const std::string& bytes) {
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Writing leaves the position behind the last byte, so without the rewind the tokenizer would
    // begin at the end of its input.
    stream.SeekToBegin();
  }
  std::string Token(sgutil::TStreamTokenizer<char>& tokenizer, std::string& found) {
    // Each token gets a fresh output stream, so its length is that of this token alone and can be
    // checked against the returned count.
    sgutil::TMemStream<char> out;
    const uint32_t written = tokenizer.NextToken(out, found);
    std::string text(out.GetLength(), '\0');
    out.SeekToBegin();
    out.Read(text.data(), out.GetLength());
    EXPECT_EQ(written, text.size());
    return text;
  }
  sgutil::TMemStream<char> stream;
};

TEST(StreamTokenizer, SplitsAtTheDelimiterAndLeavesTheInputBehindIt) {
  Input input("ab\r\ncd");
  sgutil::TStreamTokenizer<char> tokenizer(input.stream);
  tokenizer.AddDelimiter("\r\n");
  std::string found;
  EXPECT_EQ(input.Token(tokenizer, found), "ab");
  EXPECT_EQ(found, "\r\n");
  // Two bytes of text and two of delimiter have been consumed.
  EXPECT_EQ(input.stream.GetPosition(), 4u);
  EXPECT_EQ(input.Token(tokenizer, found), "cd");
  EXPECT_EQ(found, "");
  EXPECT_TRUE(input.stream.IsEnd());
}

TEST(StreamTokenizer, ACutDelimiterAtTheEndIsText) {
  Input input("ab\r");
  sgutil::TStreamTokenizer<char> tokenizer(input.stream);
  tokenizer.AddDelimiter("\r\n");
  // The old value shows that found is cleared when the data ends without a delimiter.
  std::string found = "x";
  EXPECT_EQ(input.Token(tokenizer, found), "ab\r");
  EXPECT_EQ(found, "");
}

TEST(StreamTokenizer, TheFirstAddedDelimiterWinsAndDuplicatesAreRefused) {
  Input input("a;;b;c");
  sgutil::TStreamTokenizer<char> tokenizer(input.stream);
  // Successful adds give 1 and then 2; 0 means refused, as for a repeated or an empty delimiter.
  EXPECT_EQ(tokenizer.AddDelimiter(";"), 1u);
  EXPECT_EQ(tokenizer.AddDelimiter(";;"), 2u);
  EXPECT_EQ(tokenizer.AddDelimiter(";"), 0u);
  EXPECT_EQ(tokenizer.AddDelimiter(""), 0u);
  std::string found;
  // Both delimiters match at offset 1, and the shorter one wins because it was added first. The
  // second semicolon stays in the input and begins the next token.
  EXPECT_EQ(input.Token(tokenizer, found), "a");
  EXPECT_EQ(found, ";");
  EXPECT_TRUE(tokenizer.RemoveDelimiter(";"));
  EXPECT_FALSE(tokenizer.RemoveDelimiter(";"));
  // Only ";;" is left: the single ";" before b is now text.
  EXPECT_EQ(input.Token(tokenizer, found), ";b;c");
  EXPECT_EQ(found, "");
}

}  // namespace streamtokenizer_test
