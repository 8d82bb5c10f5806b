/*
 * Checks which font families CSGFontComboBox lists and how it draws them. FakeFamilies feeds
 * FillFontList a fixed set, so the filtering can be compared exactly. The other test uses the
 * fonts installed on the machine, opens the drop-down list and compares its pixels with the same
 * names drawn directly in their own faces.
 */
#include "sgctls/fontcombobox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace fontcombobox_test {

class Owner : public controls::CControl {
 public:
  Owner() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 300, 60},
                  platform::kNoWindow, 0);
  }
};

// Replaces the enumeration of installed fonts, which makes the expected list independent of the
// machine. The families must be set before FillFontList is called.
class FakeFamilies : public CSGFontComboBox {
 public:
  using CSGFontComboBox::CSGFontComboBox;
  std::vector<platform::SFontFamily> families;

 protected:
  std::vector<platform::SFontFamily> EnumerateFamilies() override { return families; }
};

// Reads the rows in list order, so comparisons also cover the order and not just the set of names.
std::vector<std::u16string> Listed(const controls::CComboBox& combo) {
  std::vector<std::u16string> listed(static_cast<size_t>(combo.GetCount()));
  for (int32_t i = 0; i < combo.GetCount(); ++i) combo.GetLBText(i, listed[static_cast<size_t>(i)]);
  return listed;
}

TEST(FontComboBoxTest, ListsEachFamilyOnceLeavingOutOwnVerticalAndNonOutlineFaces) {
  Owner owner;
  for (const bool trueTypeOnly : {true, false}) {
    FakeFamilies combo(trueTypeOnly, 0);
    combo.Create(0, {0, 0, 200, 24}, owner.GetHandle(), 5);
    // "Sg Reader" falls to its prefix, while "S" is too short for it and "sg lower" differs in
    // case, so both stay. "@Mincho" is a vertical face, the second "Serif One" a duplicate, and
    // "Fixed" is no outline font, which matters only if trueTypeOnly is set.
    combo.families = {{u"Serif One", true}, {u"Sg Reader", true}, {u"S", true},
                      {u"@Mincho", true},   {u"Serif One", true}, {u"Fixed", false},
                      {u"sg lower", true}};
    // Must be gone afterwards: filling replaces the old content instead of adding to it.
    combo.AddString(u"left over");
    combo.FillFontList();
    if (trueTypeOnly) {
      EXPECT_EQ(Listed(combo), (std::vector<std::u16string>{u"Serif One", u"S", u"sg lower"}));
    } else {
      EXPECT_EQ(Listed(combo),
                (std::vector<std::u16string>{u"Serif One", u"S", u"Fixed", u"sg lower"}));
    }
  }
}

TEST(FontComboBoxTest, ListsInstalledFamiliesInTheirOwnFaces) {
  Owner owner;
  CSGFontComboBox combo(true, 0);
  ASSERT_TRUE(combo.Create(0, {0, 0, 200, 24}, owner.GetHandle(), 5));
  combo.FillFontList();
  const std::vector<std::u16string> listed = Listed(combo);
  // Needs DejaVu Sans on the machine; without it the test stops here.
  ASSERT_NE(std::find(listed.begin(), listed.end(), u"DejaVu Sans"), listed.end());
  for (const std::u16string& name : listed) EXPECT_FALSE(name.starts_with(u"Sg"));

  // Two families of the list shown in the open list: each row as the name
  // drawn in its own face.
  combo.ResetContent();
  combo.AddString(u"DejaVu Serif");
  combo.AddString(u"DejaVu Sans Mono");
  combo.ShowDropDown(true);
  platform::Rect rect;
  platform::GetWindowRect(combo.GetHandle(), rect);
  // The open list is a window of its own, so it is looked up by a screen point 5 pixels below the
  // combo box. Getting the combo box back would mean that the list did not open there.
  const platform::WindowHandle list = platform::WindowFromPoint({rect.left + 5, rect.bottom + 5});
  ASSERT_NE(list, combo.GetHandle());
  platform::UpdateWindow(list);
  const platform::Image shown = platform::CaptureWindow(list);
  testsupport::SaveSurface("fontcombobox-list", shown);
  combo.ShowDropDown(false);

  int32_t differing = 0;
  // The list has a border of 1 pixel at the top and bottom; what remains is shared by the two
  // rows. This is also why the pixel rows below start at 1.
  const int32_t rowHeight = static_cast<int32_t>(shown.height - 2) / 2;
  for (int32_t row = 0; row < 2; ++row) {
    platform::LogFont request;
    request.faceName = row == 0 ? u"DejaVu Serif" : u"DejaVu Sans Mono";
    // Takes the height of the combo box's font, so that the face is the only thing that changes
    // between the rows.
    request.height = combo.GetFont()->GetRequest().height;
    platform::DeviceContext expected(static_cast<int32_t>(shown.width), rowHeight);
    controls::FillSolid(expected, {0, 0, static_cast<int32_t>(shown.width), rowHeight},
                        controls::GetControlColor(controls::kColorWindow));
    expected.SelectFont(platform::Font::Create(request, 96));
    controls::DrawTextLine(expected, {3, 0, static_cast<int32_t>(shown.width) - 3, rowHeight},
                           request.faceName, 0, controls::ETextAlign::kLeft, true);
    for (int32_t y = 0; y < rowHeight; ++y) {
      // Starts where the text does, at x = 3, which leaves out the border, and covers the first
      // part of each name. Differences are counted so that a failure gives one message and not one
      // per pixel.
      for (int32_t x = 3; x < 100; ++x) {
        const uint32_t got =
            shown.At(static_cast<uint32_t>(x), static_cast<uint32_t>(1 + row * rowHeight + y));
        const uint32_t want =
            expected.surface.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        if ((got & 0xFFFFFF) != (want & 0xFFFFFF)) ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace fontcombobox_test
}  // namespace sgctls
