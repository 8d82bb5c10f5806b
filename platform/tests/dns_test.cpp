/*
 * Checks which DNS suffixes are read from resolver configuration text: those of domain and search
 * lines, in the order they stand, without comments and with keywords matched exactly.
 */
#include "platform/system/dns.h"

#include <gtest/gtest.h>

namespace {

TEST(Dns, SuffixesComeFromDomainAndSearchLines) {
  const struct {
    const char* configuration;
    std::vector<std::u16string> expected;
  } cases[] = {
      {"", {}},
      {"nameserver 10.0.0.1\n", {}},
      {"domain corp.example\n", {u"corp.example"}},
      {"search a.example b.example\nnameserver 1.1.1.1\n", {u"a.example", u"b.example"}},
      {"domain one.example\r\nsearch two.example\r\n", {u"one.example", u"two.example"}},
      {"  search\ta.example  # b.example\n", {u"a.example"}},
      {"search a.example;b.example\n", {u"a.example"}},
      {"# search hidden.example\n; domain hidden.example\n", {}},
      {"searchx a.example\nSEARCH b.example\n", {}},
      {"search", {}},
      {"search last.example", {u"last.example"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configuration);
    EXPECT_EQ(platform::DnsSuffixesOf(c.configuration), c.expected);
  }
}

TEST(Dns, OnlyTheHeadOfAHugeFileIsRead) {
  // These characters form a single comment line. The search line after it is well formed, so it
  // can be missed only because reading stops before reaching it.
  std::string configuration(70000, '#');
  configuration += "\nsearch late.example\n";
  EXPECT_TRUE(platform::DnsSuffixesOf(configuration).empty());
}

}  // namespace
