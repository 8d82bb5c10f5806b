/*
 * Checks the expansion of %NAME%, $(NAME) and ${NAME} in CMacroUtil, which asks an IMacroLookup
 * for the values. A table runs through a fixed map first; a second test uses the lookup over the
 * process environment.
 */
#include "sgutil/core/macroutil.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/system/utf.h"
#include "sgutil/registry/environmentvariablelookup.h"

namespace sgutil {
namespace {

class CMapLookup : public IMacroLookup {
 public:
  // Throws for a name the map lacks, so the expansion has to ask IsDefined before it fetches a
  // value.
  std::u16string GetValue(const std::u16string& name) override { return m_values.at(name); }
  bool IsDefined(const std::u16string& name) override { return m_values.contains(name); }

  std::map<std::u16string, std::u16string> m_values = {
      {u"PATH", u"/bin"}, {u"A B", u"spaced"}, {u"LOOP", u"%PATH%"}, {u"E", u""}};
};

TEST(MacroUtil, ExpandsKnownMacrosAndKeepsEverythingElse) {
  struct Row {
    const char16_t* text;
    const char16_t* expanded;
    // True only when a macro gave way to its value. Turning "%%" into "%" changes the text but
    // does not count.
    bool replaced;
  };
  const Row rows[] = {
      {u"a%PATH%b", u"a/binb", true},
      {u"$(PATH)${PATH}", u"/bin/bin", true},
      {u"%NOPE%", u"%NOPE%", false},
      {u"${NOPE}", u"${NOPE}", false},
      {u"$(NOPE)", u"$(NOPE)", false},
      {u"$()", u"$()", false},
      {u"${}", u"${}", false},
      {u"a$b", u"a$b", false},
      {u"%PATH", u"%PATH", false},  // never closed
      {u"$(PATH", u"$(PATH", false},
      {u"100%%PATH%", u"100%/bin", true},
      {u"%%", u"%", false},
      {u"100%%", u"100%", false},
      {u"$$", u"$", false},
      {u"$%", u"$%", false},
      {u"$$(PATH)", u"$/bin", true},
      {u"$%PATH%", u"$/bin", true},
      {u"%A B%", u"spaced", true},
      {u"%LOOP%", u"%PATH%", true},  // values are not expanded again
      {u"%E%x", u"x", true},
      {u"end%", u"end%", false},  // opening characters at the end stay
      {u"end$", u"end$", false},
      {u"end$(", u"end$(", false},
      {u"end${", u"end${", false},
      {u"", u"", false},
  };
  CMapLookup lookup;
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::ToUtf8(row.text));
    // Starts with other text to show that the result is overwritten, even by an empty one or when
    // nothing is replaced.
    std::u16string expanded = u"old";
    EXPECT_EQ(CMacroUtil::ExpandMacros(row.text, lookup, expanded), row.replaced);
    EXPECT_EQ(expanded, row.expanded);
    // Must agree with what ExpandMacros returned for the same text.
    EXPECT_EQ(CMacroUtil::ContainsMacros(row.text, lookup), row.replaced);
  }
}

TEST(MacroUtil, EnvironmentVariablesAreLookedUpIgnoringCase) {
  // The process id keeps the name apart from variables that are already set.
  const std::string name = "SG_MACRO_TEST_" + std::to_string(getpid());
  const std::u16string wide(name.begin(), name.end());
  // The value is UTF-8 and must come back as UTF-16.
  ASSERT_EQ(setenv(name.c_str(), "\xC3\xA9t\xC3\xA9", 1), 0);
  CEnvironmentVariableLookup lookup;
  std::u16string lower = wide;
  // The variable was set in capitals, so finding it by this name shows that case is ignored.
  for (auto& unit : lower) unit = static_cast<char16_t>(std::tolower(unit));
  EXPECT_TRUE(lookup.IsDefined(wide));
  EXPECT_EQ(lookup.GetValue(lower), u"\u00E9t\u00E9");
  std::u16string expanded;
  EXPECT_TRUE(CMacroUtil::ExpandMacros(u"<%" + lower + u"%>", lookup, expanded));
  EXPECT_EQ(expanded, u"<\u00E9t\u00E9>");

  // Set to nothing counts as not defined.
  ASSERT_EQ(setenv(name.c_str(), "", 1), 0);
  EXPECT_FALSE(lookup.IsDefined(wide));
  ASSERT_EQ(unsetenv(name.c_str()), 0);
  EXPECT_FALSE(lookup.IsDefined(wide));
  // Asking for an undefined variable gives an empty string and does not throw.
  EXPECT_EQ(lookup.GetValue(wide), u"");
}

}  // namespace
}  // namespace sgutil
