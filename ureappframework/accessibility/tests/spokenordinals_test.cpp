// Numbered book names spoken with ordinals, over an ordinals file of a
// standard test unit.

#include "ureappframework/accessibility/spokenordinals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fenkboimp/internal/languagetextfile.h"
#include "fenkdocument/stringfilewriter.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"

namespace ureappframework::accessibility {
namespace {

using fenkunit::LatinCodes;

TEST(SpokenOrdinalsTest, DigitRunsWithAnOrdinalBecomeWordsWithBlanksAround) {
  // The language texts are cached for the process: start without others'.
  fenk::internal::ForgetSharedLanguageTexts();
  fenksystem::CStandardFENKSystem system;
  system.Unit().WriteLanguageFile(
      u"ENG", u"ORDINALS",
      fenkdocument::StringFile(std::vector<std::optional<std::u16string>>{
          std::u16string(1, char16_t{0x021C}), LatinCodes("First"), LatinCodes("Second")}));
  const struct {
    const char* name;
    const char* spoken;
  } cases[] = {
      {"1 John", "First John"},
      {"2John", "Second John"},
      {"John 1", "John First"},
      {"12 Kings", "12 Kings"},  // no ordinal for 12: the digits stay
      {"Acts", "Acts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceDigitRunsWithOrdinals(system.System().GetSession(), LatinCodes(c.name), 0, 0),
              LatinCodes(c.spoken));
  }
  fenk::internal::ForgetSharedLanguageTexts();
}

}  // namespace
}  // namespace ureappframework::accessibility
