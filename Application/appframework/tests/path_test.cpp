/*
 * Checks CPath by example. Edits such as Append hand back a new path held by a pointer and leave
 * the receiver alone, while the validity checks judge a text passed in, not the path they are
 * called on. The second test runs one table of texts through both checks.
 */
#include "appframework/preferences/path.h"

#include <gtest/gtest.h>

namespace appframework {
namespace {

TEST(PathTest, TextOperationsMakeNewPaths) {
  CPath root(u"", u"/");
  EXPECT_EQ(root.ToString(), u"/");
  EXPECT_TRUE(root.IsRoot());
  EXPECT_TRUE(root.HasTrailingSeparator());
  EXPECT_FALSE(root.IsAbsolute());  // too short for a drive or a leading backslash
  EXPECT_FALSE(CPath(u"/instance/").IsAbsolute());
  EXPECT_TRUE(CPath(u"C:\\x").IsAbsolute());
  EXPECT_EQ(CPath(u"C:", u"\\x").ToString(), u"C:\\x");

  CPath a(u"a");
  // Append joins with a backslash, while AddTrailingSeparator below adds a forward slash.
  EXPECT_EQ(a.Append(u"b")->ToString(), u"a\\b");
  EXPECT_EQ(a.Append(CPath(u"b"))->ToString(), u"a\\b");
  EXPECT_EQ(a.AddTrailingSeparator()->ToString(), u"a/");
  EXPECT_EQ(CPath(u"a/").AddTrailingSeparator()->ToString(), u"a/");
  EXPECT_EQ(CPath(u"a/").RemoveTrailingSeparator()->ToString(), u"a");
  // A trailing backslash stays: removal takes off the forward slash only.
  EXPECT_EQ(CPath(u"a\\").RemoveTrailingSeparator()->ToString(), u"a\\");
  EXPECT_EQ(CPath(u"x.txt").AddFileExtension(u"bak")->ToString(), u"x.txt.bak");
  // Still the one-letter text after two appends and an added separator, so those calls changed
  // copies.
  EXPECT_EQ(a.ToString(), u"a");
  EXPECT_FALSE(CPath(u"Ab").Equals(CPath(u"ab")));
  EXPECT_TRUE(CPath(u"ab").Equals(*CPath(u"ab").Clone()));
  EXPECT_EQ(CPath(u"C:\\f\\name.ext").GetFileExtension(), u".ext");
  EXPECT_EQ(CPath(u"C:\\f\\name\\\\").LastSegment(), u"name");
  EXPECT_EQ(CPath(u"C:\\f").GetDevice(), u"C:");
  EXPECT_TRUE(CPath(u"\\\\host\\share").IsUnc());
  EXPECT_TRUE(CPath(u"").IsEmpty());
}

TEST(PathTest, SegmentAndPathValidity) {
  CPath any(u"x");
  const struct {
    const char16_t* text;
    bool segment;
    bool path;
  } rows[] = {{u"", false, false},
              {u"word", true, true},
              {u"a/b", false, false},
              {u"a\\b", false, true},
              {u"a:b", false, true},  // "a:" is a drive
              {u"/instance/", false, false},
              {u"C:\\f\\g.txt", false, true},
              {u"C:\\f\\g?.txt", false, false}};
  for (const auto& row : rows) {
    // Copies UTF-16 units to char one by one, which keeps the text readable because the rows are
    // plain ASCII.
    SCOPED_TRACE(std::string(row.text, row.text + std::char_traits<char16_t>::length(row.text)));
    EXPECT_EQ(any.IsValidSegment(row.text), row.segment);
    EXPECT_EQ(any.IsValidPath(row.text), row.path);
  }
}

}  // namespace
}  // namespace appframework
