/*
 * Checks the two readers of strings that follow a 16-bit count, lowest byte first. The count is in
 * bytes for both widths, and a stream that ends too early must throw.
 */
#include "sgutil/streams/lengthprefixedstring.h"

#include <gtest/gtest.h>

#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"

namespace sgutil {
namespace {

// A stream holding the bytes, positioned at the start.
class CBytes : public TMemStream<char> {
 public:
  explicit CBytes(const std::string& bytes) {
    Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Writing leaves the position at the end, where a reader would find nothing.
    SeekToBegin();
  }
};

TEST(LengthPrefixedString, ReadsTheCountedBytes) {
  CBytes wide(
      std::string("\x06\x00"
                  "A\x00"
                  "\xE9\x00"
                  "\xAC\x20"
                  "rest",
                  12));
  EXPECT_EQ(ReadLengthPrefixedWideString(wide), u"A\u00E9\u20AC");
  // The count of 6 bytes gives three UTF-16 units; 2 + 6 = 8 leaves "rest" unread.
  EXPECT_EQ(wide.GetPosition(), 8u);

  CBytes odd(
      std::string("\x03\x00"
                  "A\x00Z"
                  "x",
                  6));
  EXPECT_EQ(ReadLengthPrefixedWideString(odd), u"A");  // the odd byte is read and dropped
  // All 3 counted bytes are consumed, so the stream stands at the "x".
  EXPECT_EQ(odd.GetPosition(), 5u);

  CBytes narrow(
      std::string("\x03\x00"
                  "abcd",
                  6));
  EXPECT_EQ(ReadLengthPrefixedString(narrow), "abc");
  CBytes empty(std::string("\x00\x00", 2));
  EXPECT_EQ(ReadLengthPrefixedString(empty), "");
}

TEST(LengthPrefixedString, AStreamEndingEarlyThrowsInsteadOfInventingBytes) {
  const std::string whole(
      "\x04\x00"
      "abcd",
      6);
  // Lengths 0 and 1 cut the count itself, 2 to 5 cut the text.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    CBytes wide(whole.substr(0, length));
    EXPECT_THROW(ReadLengthPrefixedWideString(wide), CUnexpectedEndOfDataException);
    CBytes narrow(whole.substr(0, length));
    EXPECT_THROW(ReadLengthPrefixedString(narrow), CUnexpectedEndOfDataException);
  }
}

}  // namespace
}  // namespace sgutil
