/*
 * Checks how an image assistant turns mouse events on a picture into link events. A mapper stands
 * in for the owner and hands out a picture with its scale, a recorder turns each event it hears
 * into a string, and the tests compare those strings in order. An owner point has the origin
 * subtracted, is multiplied by the first scale pair and divided by the second, and is then tested
 * against the picture's regions. Hover and pressed state carries over from one call to the next,
 * so the order of calls in each test matters.
 */
#include "urectls/imageassistant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "urectls/tests/picturefixtures.h"

namespace urectls {
namespace {

using tests::MapBlock;
using tests::MapEntry;

// Owner of one picture, id 7, at the scale it is told; counts its look-ups.
class CPictureMapper : public CImageAssistant::IGraphicIDToGraphicMapper {
 public:
  sgutil::TMngPointer<CImageAdornment> picture;
  // Multipliers for x and y, then divisors for x and y: with {60, 60, 30, 30} an offset of 20
  // becomes 20 * 60 / 30 = 40.
  uint32_t scale[4] = {60, 60, 60, 60};
  int lookups = 0;

  sgutil::TMngPointer<fenk::IGraphicAdornment> GetGraphic(int32_t) override { return picture; }
  // The scale is written even for an unknown id; only the null picture tells the caller that there
  // is nothing to hit.
  sgutil::TMngPointer<CImageAdornment> GetGraphicAtPosition(int32_t id, uint32_t& mx, uint32_t& my,
                                                            uint32_t& dx, uint32_t& dy) override {
    ++lookups;
    mx = scale[0];
    my = scale[1];
    dx = scale[2];
    dy = scale[3];
    return id == 7 ? picture : sgutil::TMngPointer<CImageAdornment>();
  }
};

// Writes each event as "Name region (x, y)".
class CRecorder : public ureapputil::IImageLinkEventListener {
 public:
  std::vector<std::string> events;
  void LinkEntered(int32_t, const ureapputil::CMultimediaMapLinkInfo& l,
                   const sggui::CPoint& p) override {
    Add("Entered", l, &p);
  }
  void LinkExited(int32_t, const ureapputil::CMultimediaMapLinkInfo& l,
                  const sggui::CPoint& p) override {
    Add("Exited", l, &p);
  }
  void LinkSelected(int32_t, const ureapputil::CMultimediaMapLinkInfo& l) override {
    Add("Selected", l, nullptr);
  }
  void LinkMouseMoved(int32_t, const ureapputil::CMultimediaMapLinkInfo& l,
                      const sggui::CPoint& p) override {
    Add("Moved", l, &p);
  }
  void LinkMouseDown(int32_t, const ureapputil::CMultimediaMapLinkInfo& l,
                     const sggui::CPoint& p) override {
    Add("Down", l, &p);
  }

 private:
  // The number written is the link's zero-based place in the map, not the item number given last
  // in its MapEntry: "Round" is 1 here although its item is 2. A null point leaves the coordinates
  // out, as for selection.
  void Add(const char* name, const ureapputil::CMultimediaMapLinkInfo& link,
           const sggui::CPoint* point) {
    std::string text = std::string(name) + " " + std::to_string(link.GetMapValue());
    if (point != nullptr)
      text += " (" + std::to_string(point->x) + ", " + std::to_string(point->y) + ")";
    events.push_back(text);
  }
};

using Events = std::vector<std::string>;

class ImageAssistantTest : public testing::Test {
 protected:
  void SetUp() override {
    // Rectangle (0, 0, 20, 20), circle (40, 40, 10), a rectangle over the
    // circle's lower right, and entries too short for their shapes.
    m_data.items.push_back(
        {1,
         1,
         2,
         tests::MakeJpeg(60, 60).bytes,
         MapBlock({MapEntry(u"Square", u"", CImageAdornment::kRectangle, {0, 0, 20, 20}, 1),
                   MapEntry(u"Round", u"", CImageAdornment::kCircle, {40, 40, 10}, 2),
                   MapEntry(u"Over", u"", CImageAdornment::kRectangle, {40, 40, 60, 60}, 3),
                   MapEntry(u"Short", u"", CImageAdornment::kCircle, {5, 5}, 4),
                   MapEntry(u"Short", u"", CImageAdornment::kPolygon, {0, 0, 50, 50}, 4)}),
         {}});
    m_mapper.picture =
        sgutil::TMngPointer<CImageAdornment>(new CImageAdornment(&m_data, 0, false, {}, true));
    m_assistant.AddImageLinkEventListener(&m_recorder);
  }

  // Members are destroyed in reverse order, so the assistant goes before the recorder and the
  // mapper whose addresses it holds, and the mapper's picture goes before the data it was built
  // on.
  tests::CFakeMultimediaData m_data;
  CPictureMapper m_mapper;
  CRecorder m_recorder;
  CImageAssistant m_assistant{&m_mapper, nullptr};
};

TEST_F(ImageAssistantTest, MouseDownThenSelectionOnARegionEntersPressesAndSelectsIt) {
  const sggui::CPoint origin(0, 0);
  m_assistant.GraphicMouseDown(7, origin, {40, 40});
  m_assistant.GraphicSelected(7, origin, {40, 40});
  // No move came first, so the mouse down itself enters the region before it reports the press.
  EXPECT_EQ(m_recorder.events, (Events{"Entered 1 (40, 40)", "Down 1 (40, 40)", "Selected 1"}));
  ureapputil::CMultimediaMapLinkInfo link;
  bool pressed = false;
  ASSERT_TRUE(m_mapper.picture->GetCurrentLink(link, pressed));
  EXPECT_EQ(link.GetMapValue(), 1);
  EXPECT_TRUE(pressed);
  // Both calls name the same graphic, so the mapper is asked once.
  EXPECT_EQ(m_mapper.lookups, 1);
}

TEST_F(ImageAssistantTest, MovesEnterLeaveAndFollowRegionsTheLowerIndexWinning) {
  // Owner points are offset by the origin; (45, 45) is in the circle and in
  // the rectangle over it, and the circle comes first.
  const sggui::CPoint origin(100, 50);
  EXPECT_EQ(m_assistant.RegionAt(origin, {145, 95}), -1);  // no picture yet
  m_assistant.GraphicEntered(7, origin, {105, 55});
  m_assistant.GraphicMouseMoved(7, origin, {106, 56});
  m_assistant.GraphicMouseMoved(7, origin, {145, 95});
  m_assistant.GraphicMouseMoved(7, origin, {158, 108});
  m_assistant.GraphicMouseMoved(7, origin, {99, 49});
  m_assistant.GraphicExited(7, origin, {99, 49});
  // Crossing into another region reports the exit and then the entry, both at the new point, and
  // no move. (158, 108) less the origin is (58, 58), outside the circle but inside the rectangle.
  // The last move has already left region 2, so GraphicExited adds nothing.
  EXPECT_EQ(m_recorder.events,
            (Events{"Entered 0 (5, 5)", "Moved 0 (6, 6)", "Exited 0 (45, 45)", "Entered 1 (45, 45)",
                    "Exited 1 (58, 58)", "Entered 2 (58, 58)", "Exited 2 (-1, -1)"}));
  // The picture stays known after the exit, so a query still finds the circle.
  EXPECT_EQ(m_assistant.RegionAt(origin, {145, 95}), 1);
  // The short entries are listed but never hit.
  EXPECT_EQ(m_mapper.picture->GetLinkCount(), 5);
  // Less the origin this is (5, 55), which lies in none of the three complete shapes.
  EXPECT_EQ(m_assistant.RegionAt(origin, {105, 105}), -1);
  EXPECT_EQ(m_mapper.lookups, 1);
}

TEST_F(ImageAssistantTest, RemovingAListenerWhileARegionIsHotTellsEveryListenerItWasLeft) {
  CRecorder second;
  m_assistant.AddImageLinkEventListener(&second);
  m_assistant.GraphicEntered(7, {0, 0}, {10, 10});
  m_assistant.RemoveImageLinkEventListener(&m_recorder);
  // Removal brings no mouse position, so the exit carries (-1, -1). It goes out while the removed
  // listener is still registered; the next entry reaches only the second one.
  EXPECT_EQ(m_recorder.events, (Events{"Entered 0 (10, 10)", "Exited 0 (-1, -1)"}));
  EXPECT_EQ(second.events, m_recorder.events);
  m_assistant.GraphicEntered(7, {0, 0}, {40, 40});
  EXPECT_EQ(m_recorder.events.size(), 2u);
  EXPECT_EQ(second.events.back(), "Entered 1 (40, 40)");
}

TEST_F(ImageAssistantTest, AfterAMouseDownMovingOffThePressedRegionDropsItsHighlight) {
  m_assistant.GraphicMouseDown(7, {0, 0}, {10, 10});
  m_assistant.GraphicMouseMoved(7, {0, 0}, {12, 12});
  ureapputil::CMultimediaMapLinkInfo link;
  bool pressed = false;
  EXPECT_TRUE(m_mapper.picture->GetCurrentLink(link, pressed));
  EXPECT_TRUE(pressed);
  m_assistant.GraphicMouseMoved(7, {0, 0}, {40, 40});
  // While the press lasts, moves fire no events: leaving region 0 clears the current link, yet
  // neither an exit nor an entry into the circle is reported.
  EXPECT_FALSE(m_mapper.picture->GetCurrentLink(link, pressed));
  EXPECT_EQ(m_recorder.events, (Events{"Entered 0 (10, 10)", "Down 0 (10, 10)"}));
}

// A picture that is not laid out has divisors of 0: nothing maps, nothing
// fires, nothing traps; another graphic id names no picture at all.
TEST_F(ImageAssistantTest, DivisorsOfZeroAndUnknownGraphicsFireNothing) {
  // Id 7 has a picture but no usable divisor, while id 8 has no picture, so both ways of failing
  // go through the same calls.
  m_mapper.scale[2] = 0;
  m_mapper.scale[3] = 0;
  for (int32_t id : {7, 8}) {
    SCOPED_TRACE(id);
    m_assistant.GraphicEntered(id, {0, 0}, {40, 40});
    m_assistant.GraphicMouseMoved(id, {0, 0}, {41, 41});
    m_assistant.GraphicMouseDown(id, {0, 0}, {41, 41});
    m_assistant.GraphicSelected(id, {0, 0}, {41, 41});
    m_assistant.GraphicExited(id, {0, 0}, {41, 41});
    EXPECT_EQ(m_assistant.RegionAt({0, 0}, {40, 40}), -1);
  }
  EXPECT_TRUE(m_recorder.events.empty());
}

TEST_F(ImageAssistantTest, ScaleValuesTakeOwnerPixelsToPicturePixels) {
  // The picture shown at half its size: the owner's (20, 20) is the
  // picture's (40, 40), in the circle.
  m_mapper.scale[2] = 30;
  m_mapper.scale[3] = 30;
  m_assistant.GraphicEntered(7, {0, 0}, {20, 20});
  m_assistant.GraphicMouseMoved(7, {0, 0}, {21, 20});
  // An entry reports the offset in owner pixels, (20, 20), but a move reports picture pixels: (21,
  // 20) doubled is (42, 40).
  EXPECT_EQ(m_recorder.events, (Events{"Entered 1 (20, 20)", "Moved 1 (42, 40)"}));
}

// The widest offsets times the widest multipliers overflow 63 bits: such a
// point maps beyond every region, without a trap.
TEST_F(ImageAssistantTest, TheWidestScaleValuesAndOffsetsMapWithoutOverflow) {
  for (uint32_t& value : m_mapper.scale) value = UINT32_MAX;
  const sggui::CPoint farOrigin(INT32_MIN, INT32_MIN);
  // This call comes before the queries because RegionAt does not look a picture up by itself;
  // without it both would answer -1.
  EXPECT_EQ(m_assistant.HasImageMap(7), true);
  // The offset is 2^32 - 1 on each axis, and multiplied by 2^32 - 1 it comes close to 2^64, past
  // the signed 64-bit range.
  EXPECT_EQ(m_assistant.RegionAt(farOrigin, {INT32_MAX, INT32_MAX}), -1);
  // Equal multiplier and divisor cancel, so (40, 40) maps to itself and hits the circle.
  EXPECT_EQ(m_assistant.RegionAt({0, 0}, {40, 40}), 1);
}

}  // namespace
}  // namespace urectls
