/*
 * Checks which icon each media marker draws for a given state, by drawing the marker and the
 * expected icon on separate surfaces and comparing them. One table pairs each adornment with its
 * icon numbers, and a single loop runs every row through GetExtent and Draw. The shared icon and
 * cursor loaders are checked after it, and a second test covers the entry list of
 * CMultimediaAdornment.
 */
#include "urectls/mediaadornments.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/devicecontext.h"
#include "sggui/nativewindow/win32graphics.h"
#include "surfacecheck/surfacecheck.h"
#include "urectls/documentadornment.h"
#include "urectls/iconresources.h"

namespace urectls {
namespace {

// The icons each marker shows in the states 0, 1, 2 and 5.
TEST(MediaAdornments, IconsFollowClassSubtypeHighlightAndState) {
  // The icons array runs parallel to states below. The adornment pointer owns nothing and refers
  // to the locals declared next.
  struct Case {
    const char* name;
    fenk::IGraphicAdornment* adornment;
    uint16_t icons[4];
  };
  CMultimediaAdornment multimedia;
  CAudioAdornment audio(true);
  CAudioAdornment silent(false);
  CRepresentativeImageAdornment kinds[] = {
      CRepresentativeImageAdornment(1), CRepresentativeImageAdornment(2),
      CRepresentativeImageAdornment(3), CRepresentativeImageAdornment(4)};
  CDocumentAdornment plain(false);
  CDocumentAdornment subtype1(false, 1);
  CDocumentAdornment subtype2(false, 2);
  CDocumentAdornment highlighted(true);
  CDocumentAdornment highlighted2(true, 2);
  const Case cases[] = {
      {"multimedia", &multimedia, {1221, 1220, 1221, 1220}},
      {"audio", &audio, {1202, 1201, 1203, 1201}},
      {"audio-without-device", &silent, {1201, 1201, 1201, 1201}},
      {"representative-1", &kinds[0], {1202, 1201, 1203, 1203}},
      {"representative-2", &kinds[1], {1208, 1208, 1209, 1209}},
      {"representative-3", &kinds[2], {1210, 1210, 1211, 1211}},
      {"representative-4", &kinds[3], {1222, 1222, 1223, 1223}},
      {"document", &plain, {1222, 1222, 1223, 1223}},
      {"document-subtype-1", &subtype1, {1222, 1222, 1223, 1223}},
      {"document-subtype-2", &subtype2, {1245, 1245, 1246, 1246}},
      {"document-highlighted", &highlighted, {1223, 1223, 1223, 1223}},
      {"document-highlighted-2", &highlighted2, {1246, 1246, 1246, 1246}},
  };
  // State 5 has to be listed separately because the classes treat it differently: audio shows 1201
  // as in state 1, while representative-1 shows 1203 as in state 2.
  const int32_t states[] = {0, 1, 2, 5};
  platform::DeviceContext screen(4, 4);
  sggui::win32::CWin32Graphics measure(&screen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fenk::CAdornmentExtent extent;
    c.adornment->GetExtent(extent, measure);
    EXPECT_EQ(extent.width, 121);
    EXPECT_EQ(extent.height, 121);
    // Each state's drawing is its icon at 16 × 16 and nothing else.
    for (int k = 0; k < 4; ++k) {
      // Fresh surfaces for each state keep earlier drawing out of the comparison. The icon spans
      // (2, 3)-(18, 19) of 20 × 20, so stray pixels around it count as differences too.
      platform::DeviceContext expected(20, 20);
      const std::shared_ptr<const platform::Image> icon = LoadSharedIcon(c.icons[k]);
      ASSERT_NE(icon, nullptr) << c.icons[k];
      platform::DrawIconEx(expected, 2, 3, *icon, 16, 16);
      platform::DeviceContext actual(20, 20);
      sggui::win32::CWin32Graphics graphics(&actual);
      c.adornment->Draw(graphics, sggui::CRect(2, 3, 16, 16), states[k], 0);
      // Draw must leave the graphics origin as it found it.
      EXPECT_EQ(graphics.GetOriginX(), 0);
      const std::string name =
          std::string("marker-") + c.name + "-state" + std::to_string(states[k]);
      EXPECT_TRUE(testsupport::SurfacesEqual(name, actual.surface, expected.surface))
          << "state " << states[k];
      // In each row state 5 repeats the icon of an earlier state, so its picture is not saved.
      if (k < 3) testsupport::SaveSurface(name, actual.surface);
    }
  }
  // The icon is loaded once and shared.
  EXPECT_EQ(LoadSharedIcon(1201).get(), LoadSharedIcon(1201).get());
  // An unknown number yields null, not an exception.
  EXPECT_EQ(LoadSharedIcon(4711), nullptr);
  const std::shared_ptr<const SCursorPicture> hand = LoadSharedCursor(1200);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->hotSpot.x, 7);
  for (uint16_t cursor : {1212, 1213}) EXPECT_NE(LoadSharedCursor(cursor), nullptr);
}

TEST(MediaAdornments, AMultimediaListKeepsItsEntriesInOrder) {
  CMultimediaAdornment list;
  // The ids 2 and 4 differ from the positions 0 and 1, so mixing up id and index would show.
  list.AddEntry(sgutil::TMngPointer<fenk::IGraphicAdornment>(new CAudioAdornment(true)), 2);
  list.AddEntry(sgutil::TMngPointer<fenk::IGraphicAdornment>(new CAudioAdornment(true)), 4);
  EXPECT_EQ(list.GetEntryCount(), 2);
  EXPECT_EQ(list.GetEntryId(0), 2);
  EXPECT_EQ(list.GetEntryId(1), 4);
  EXPECT_THROW(list.GetEntryId(2), std::out_of_range);
  EXPECT_THROW(list.GetEntryId(-1), std::out_of_range);
  EXPECT_EQ(list.GetPartCount(), 0);
}

}  // namespace
}  // namespace urectls
