// The characters virtual keys type without modifiers, as the window advisor
// compares Alt keys with its navigation characters.

#include <gtest/gtest.h>

#include "platform/windows/screen.h"

namespace {

TEST(MapVirtualKeyToChar, GivesTheUnshiftedCharacterOrNone) {
  const struct {
    uint32_t key;
    char16_t character;
  } cases[] = {
      {'A', u'A'},
      {'Z', u'Z'},
      {'0', u'0'},
      {0x60, u'0'},
      {0x69, u'9'},
      {platform::kVkAdd, u'+'},
      {platform::kVkSubtract, u'-'},
      {platform::kVkOemPlus, u'='},
      {platform::kVkOemMinus, u'-'},
      {platform::kVkOemComma, u','},
      {platform::kVkOemPeriod, u'.'},
      {0x20, u' '},
      {0x0D, u'\r'},
      // Keys that type nothing: Shift, the arrows, F1.
      {0x10, 0},
      {0x25, 0},
      {0x70, 0},
      {0xFFFF, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(platform::MapVirtualKeyToChar(c.key), c.character);
  }
}

}  // namespace
