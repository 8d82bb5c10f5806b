/*
 * Tests SplitFields, which cuts a text at a separator and appends a begin/end pointer pair per
 * field to the caller's vector. The pairs point into the text itself, so Texts copies them into
 * strings for comparison. Each table row runs the std::string form first, and its result is then
 * the reference for the pointer forms.
 */
#include "sgutil/text/splitfields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sgutil {
namespace splitfields_test {

std::vector<std::string> Texts(const std::vector<TFieldSpan>& fields) {
  std::vector<std::string> texts;
  for (const auto& [begin, end] : fields) texts.emplace_back(begin, end);
  return texts;
}

TEST(SplitFieldsTest, SplitsAtEverySeparator) {
  const struct {
    std::string text;
    char separator;
    bool trim;
    std::vector<std::string> expected;
  } rows[] = {
      {"a; b ;c", ';', true, {"a", "b", "c"}},
      {"a; b ;c", ';', false, {"a", " b ", "c"}},
      {";", ';', true, {"", ""}},
      {"", ';', true, {}},
      {"a;", ';', false, {"a", ""}},
      {"abc", ';', false, {"abc"}},
      {"   ", ';', true, {""}},
      {" \tx\t ", ';', true, {"\tx\t"}},
      {"de:ch", ':', false, {"de", "ch"}},
      {"1,2,,3", ',', false, {"1", "2", "", "3"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE('"' + row.text + '"');
    std::vector<TFieldSpan> fields;
    SplitFields(row.text, fields, row.separator, row.trim);
    EXPECT_EQ(Texts(fields), row.expected);
    // The three call forms agree.
    std::vector<TFieldSpan> byLength, byEnd, toNul;
    SplitFields(row.text.c_str(), row.text.size(), byLength, row.separator, row.trim);
    SplitFields(row.text.c_str(), row.text.c_str() + row.text.size(), byEnd, row.separator,
                row.trim);
    SplitFields(row.text.c_str(), nullptr, toNul, row.separator, row.trim);
    // The pairs compare as pointers, so equality means the same places in the text, not merely
    // equal characters.
    EXPECT_EQ(byLength, fields);
    EXPECT_EQ(byEnd, fields);
    EXPECT_EQ(toNul, fields);
  }
}

TEST(SplitFieldsTest, AppendsAndStaysInsideTheGivenEnd) {
  const std::string text = "x;  ;y";
  std::vector<TFieldSpan> fields = {{nullptr, nullptr}};
  // The end cuts the text inside the spaces: trimming must not pass it.
  SplitFields(text.data(), text.data() + 3, fields, ';', true);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(Texts({fields[1], fields[2]}), (std::vector<std::string>{"x", ""}));
  // The cut text is "x; ", so the second field is the one space from 2 to 3. Trimming moves its
  // start up to the given end and no further.
  EXPECT_EQ(fields[2].first, text.data() + 3);
  EXPECT_EQ(fields[2].second, text.data() + 3);
}

TEST(SplitFieldsTest, EmbeddedNulInAStdStringIsText) {
  // Without the explicit length the literal would end at its NUL and the string would be just "a".
  const std::string text("a\0b;c", 5);
  std::vector<TFieldSpan> fields;
  SplitFields(text, fields, ';', false);
  EXPECT_EQ(Texts(fields), (std::vector<std::string>{std::string("a\0b", 3), "c"}));
}

}  // namespace splitfields_test
}  // namespace sgutil
