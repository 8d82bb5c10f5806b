/*
 * Pins down how a value is looked up in a raw query string: names match exactly, the first
 * occurrence wins, and a parameter that is absent or has no value gives an empty string.
 */
#include "sgutil/text/querystring.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/utf.h"

namespace sgutil {
namespace {

TEST(QueryString, GetParameterFindsTheFirstValueOfAName) {
  struct Row {
    const char16_t* query;
    const char16_t* name;
    const char16_t* value;
  };
  // An empty name stops the scan wherever it stands: in a=1&=2&b=3 the search for b ends at =2 and
  // does not reach b=3.
  const Row rows[] = {
      {u"lang=E&rsconfigid=12", u"lang", u"E"},
      {u"lang=E&rsconfigid=12", u"rsconfigid", u"12"},
      {u"lang=E&rsconfigid=12", u"x", u""},
      {u"lang=E&rsconfigid=12", u"LANG", u""},  // names compare exactly
      {u"lang=E&rsconfigid=12", u"rs", u""},
      {u"a=1&a=2", u"a", u"1"},
      {u"=1&a=2", u"a", u""},  // an empty first name ends the search
      {u"a=1&=2&b=3", u"b", u""},
      {u"a&b=2", u"a", u""},  // a parameter without '=' has no value
      {u"a&b=2", u"b", u"2"},
      {u"a=1&", u"b", u""},
      {u"a=", u"a", u""},
      {u"a=x=y&b", u"a", u"x=y"},
      {u"a=%41+b", u"a", u"%41+b"},  // nothing is decoded
      {u"", u"a", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::ToUtf8(std::u16string(row.query) + u" / " + row.name));
    EXPECT_EQ(CQueryString(row.query).GetParameter(row.name), row.value);
  }
}

TEST(QueryString, TheVariableIsTheWholeQueryStringByItsNameOnly) {
  const CQueryString query(u"a=1");
  EXPECT_EQ(query.GetVariable(u"QUERY_STRING"), u"a=1");
  // The variable's name is compared with its case, and another spelling gives an empty string.
  EXPECT_EQ(query.GetVariable(u"query_string"), u"");
}

}  // namespace
}  // namespace sgutil
