/*
 * Checks three small browser pieces without opening a browser: the bookkeeping and notifications
 * of the annotation model, the emptiness test of a range selection, and the two lines a line
 * adornment draws. The model tests attach a counting listener and compare its count after a
 * change, so a notification too many or too few fails the test. The adornment is drawn twice:
 * through a recorder of drawing calls, where exact coordinates are compared, and into a pixel
 * surface, where the inked rows are held to bounds.
 */
#include "ureappframework/browser/researchannotationmodel.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "guiwindow/nullgraphics.h"
#include "platform/graphics/devicecontext.h"
#include "sggui/nativewindow/win32graphics.h"
#include "ureappframework/browser/lineadornment.h"
#include "ureappframework/browser/rangeselection.h"

namespace ureappframework {
namespace research_annotation_model_test {
namespace {

PositionPointer At(int32_t offset, int32_t length) {
  return PositionPointer(new appframework::CPosition(offset, length));
}

// The count goes up before the callback runs, so a callback that changes the model and causes a
// nested notification finds the outer one already counted. An unset callback is skipped.
class CCountingListener : public IResearchAnnotationModelListener {
 public:
  void AnnotationModelChanged(IResearchAnnotationModel* model) override {
    ++told;
    if (onTold) onTold(*model);
  }
  int told = 0;
  std::function<void(IResearchAnnotationModel&)> onTold;
};

// Sorted, so the result does not depend on the order in which the model walks its entries.
// Duplicates stay in, which lets a test see how many annotations of a type are left.
std::vector<std::u16string> Types(const IResearchAnnotationModel& model) {
  std::vector<std::u16string> types;
  for (auto at = model.GetAnnotationsBegin(); at != model.GetAnnotationsEnd(); ++at) {
    types.push_back(at->second.first->GetType());
  }
  std::sort(types.begin(), types.end());
  return types;
}

TEST(ResearchAnnotationModel, AnAnnotationIsHeldOnceWithItsLastPositionAndOnlyChangesNotify) {
  CResearchAnnotationModel model;
  CCountingListener listener;
  model.AddAnnotationModelListener(&listener);
  model.AddAnnotationModelListener(&listener);
  const AnnotationPointer citation = CreateCitationAnnotation();
  model.AddAnnotation(citation, At(40, 10));
  // The same annotation object again: its position goes from (40, 10) to (60, 4) while the count
  // stays 1. Both calls notify, which gives the 2 expected below.
  model.AddAnnotation(citation, At(60, 4));
  EXPECT_EQ(model.GetAnnotationCount(), 1u);
  EXPECT_EQ(model.GetPosition(citation)->GetOffset(), 60);
  EXPECT_EQ(listener.told, 2) << "a listener added twice is told once";

  // Absent annotations and an empty model send nothing.
  model.RemoveAnnotation(CreateSearchAnnotation());
  EXPECT_EQ(listener.told, 2);
  EXPECT_EQ(model.GetPosition(CreateSearchAnnotation()), nullptr);
  model.ModifyAnnotation(citation, PositionPointer(), true);
  EXPECT_EQ(model.GetAnnotationCount(), 0u) << "an empty position removes";
  EXPECT_EQ(listener.told, 3);
  model.RemoveAllAnnotations();
  EXPECT_EQ(listener.told, 3);
  // The trailing false asks for silence; without it the add and the removal would bring the count
  // to 5 instead of leaving it at 3.
  model.AddAnnotation(citation, At(8, 2), false);
  model.ModifyAnnotation(citation, PositionPointer(), false);
  EXPECT_EQ(model.GetAnnotationCount(), 0u);
  EXPECT_EQ(listener.told, 3) << "a removal asked not to notify does not";

  model.RemoveAnnotationModelListener(&listener);
  model.AddAnnotation(citation, At(0, 2));
  EXPECT_EQ(listener.told, 3);
  EXPECT_EQ(citation->GetType(), u"sg.ui.text.annotation.citation");
  EXPECT_FALSE(citation->IsMarked());
  EXPECT_FALSE(citation->IsPersistent());
}

TEST(ResearchAnnotationModel, ListenersThatChangeTheListWhileToldDoNotDisturbTheOthers) {
  CResearchAnnotationModel model;
  CCountingListener first;
  CCountingListener second;
  // The listener takes itself off the list during its first notification. The second listener must
  // still hear that same change and the next one, hence 1 against 2.
  first.onTold = [&](IResearchAnnotationModel& changed) {
    changed.RemoveAnnotationModelListener(&first);
  };
  model.AddAnnotationModelListener(&first);
  model.AddAnnotationModelListener(&second);
  model.AddAnnotation(CreateSearchAnnotation(), At(0, 2));
  model.AddAnnotation(CreateSearchAnnotation(), At(4, 2));
  EXPECT_EQ(first.told, 1);
  EXPECT_EQ(second.told, 2);
}

TEST(ResearchAnnotationModel, RemovingATypeKeepsTheOthersAndNotifiesOnce) {
  CResearchAnnotationModel model;
  for (int32_t hit = 0; hit < 5000; ++hit)
    model.AddAnnotation(CreateSearchAnnotation(), At(hit * 2, 2), false);
  model.AddAnnotation(CreateCitationAnnotation(), At(10, 4), false);
  model.AddAnnotation(CreateSynchronizationAnnotation(), At(20, 4), false);
  CCountingListener listener;
  // A listener that adds an annotation while told does not upset the walk.
  bool added = false;
  // The addition made here notifies this listener again, so the flag has to be set before it;
  // otherwise the callback would add annotations without end.
  listener.onTold = [&added](IResearchAnnotationModel& changed) {
    if (added) return;
    added = true;
    changed.AddAnnotation(CreateSearchAnnotation(), At(0, 2));
  };
  model.AddAnnotationModelListener(&listener);
  RemoveAnnotationsOfType(kSearchAnnotationType, model);
  EXPECT_EQ(listener.told, 2) << "one for the removal, one for the listener's own addition";
  // The 5000 search annotations are gone. The one still listed is the annotation the listener
  // added during the notification, so the removal must not sweep up what is added while it
  // notifies.
  EXPECT_EQ(Types(model), (std::vector<std::u16string>{u"sg.ui.text.annotation.citation",
                                                       u"sg.ui.text.annotation.search",
                                                       u"sg.ui.text.annotation.synchronization"}));

  // Nothing of the type: nothing told.
  listener.onTold = nullptr;
  const int before = listener.told;
  RemoveAnnotationsOfType(u"sg.ui.text.annotation.other", model);
  EXPECT_EQ(listener.told, before);
}

TEST(ResearchAnnotationModel, RemovingAtAnIteratorGivesTheNextPair) {
  CResearchAnnotationModel model;
  CCountingListener listener;
  model.AddAnnotationModelListener(&listener);
  for (int32_t k = 0; k < 3; ++k) model.AddAnnotation(CreateSearchAnnotation(), At(k, 1), false);
  AnnotationIterator next = model.GetAnnotationsBegin();
  // The first argument receives the entry after the removed one, because the iterator passed for
  // removal no longer stands for an entry. Of three entries two remain, and the next one is the
  // new beginning.
  model.RemoveAnnotationAt(next, model.GetAnnotationsBegin());
  EXPECT_EQ(next, model.GetAnnotationsBegin());
  EXPECT_EQ(model.GetAnnotationCount(), 2u);
  EXPECT_EQ(listener.told, 1);
}

TEST(RangeSelection, EmptyWhenStartEqualsEnd) {
  EXPECT_TRUE(CRangeSelection(5, 5).IsEmpty());
  EXPECT_FALSE(CRangeSelection(5, 9).IsEmpty());
  EXPECT_EQ(CRangeSelection(5, 9).GetEnd(), 9);
}

// Rows of the pixels that are not white in column x.
std::vector<int32_t> InkedRows(const platform::DeviceContext& context, uint32_t x) {
  std::vector<int32_t> rows;
  for (uint32_t y = 0; y < context.surface.height; ++y) {
    // The mask drops the top byte, so a pixel counts as white by its three colour bytes alone.
    if ((context.surface.At(x, y) & 0xFFFFFF) != 0xFFFFFF) rows.push_back(static_cast<int32_t>(y));
  }
  return rows;
}

// Records the lines drawn, in the coordinates of the rectangle's origin.
class CLineRecorder : public testsupport::CNullGraphics {
 public:
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    lines.push_back({x1, y1, x2, y2});
  }
  void SetPen(const sggui::CPen& pen) override { widths.push_back(pen.GetWidth()); }
  int32_t PointsToPixelsY(double points) const override {
    // Adding 0.5 before the cast rounds a non-negative value to the nearest pixel: 180 gives 23.9
    // and becomes 24.
    return static_cast<int32_t>(points * 96 / 723 + 0.5);
  }
  void SetOrigin(int32_t x, int32_t y) override { origins.push_back({x, y, 0, 0}); }
  std::vector<std::array<int32_t, 4>> lines;
  std::vector<std::array<int32_t, 4>> origins;
  std::vector<int32_t> widths;
};

TEST(LineAdornment, ARectangle20UnitsHighGetsItsLinesAt9And9PlusHalfTheThickness) {
  CLineRecorder graphics;
  // The rectangle is x, y, width and height. Drawing moves the origin to (7, 30), draws in local
  // coordinates from x 0 to 50, and has to put the origin back to (0, 0), which the second
  // recorded origin proves.
  CLineAdornment().Draw(graphics, sggui::CRect(7, 30, 50, 20), fenk::kDrawNormal, 0);
  const int32_t thickness = 3;
  ASSERT_EQ(graphics.lines.size(), 2u);
  EXPECT_EQ(graphics.lines[0], (std::array<int32_t, 4>{0, 9, 50, 9}));
  // Integer division: 9 + 3 / 2 is 10, so the two lines, three pixels thick, overlap.
  EXPECT_EQ(graphics.lines[1],
            (std::array<int32_t, 4>{0, 9 + thickness / 2, 50, 9 + thickness / 2}));
  EXPECT_EQ(graphics.widths, (std::vector<int32_t>{thickness, thickness}));
  ASSERT_EQ(graphics.origins.size(), 2u);
  EXPECT_EQ(graphics.origins[0], (std::array<int32_t, 4>{7, 30, 0, 0}));
  EXPECT_EQ(graphics.origins[1], (std::array<int32_t, 4>{0, 0, 0, 0}));
}

TEST(LineAdornment, DrawsTwoEtchedLinesAcrossTheMiddleOfItsRectangle) {
  platform::DeviceContext context(60, 40);
  sggui::win32::CWin32Graphics graphics(&context);
  CLineAdornment line;
  fenk::CAdornmentExtent extent;
  line.GetExtent(extent, graphics);
  EXPECT_EQ(graphics.PointsToPixelsY(extent.height), 24);
  EXPECT_EQ(extent.width, 0);
  // A rectangle 20 units high at (0, 10): the lines lie at 9 and 9 +
  // thickness / 2 inside it, three pixels thick each.
  line.Draw(graphics, sggui::CRect(0, 10, 60, 20), fenk::kDrawNormal, 0);
  const int32_t thickness = 3;
  const std::vector<int32_t> rows = InkedRows(context, 30);
  ASSERT_FALSE(rows.empty());
  // Rows here are those of the surface, so the rectangle's y of 10 is added: ink starts at row 19
  // or above, reaches at least row 20 and spans at most 3 + 1 + 1 = 5 rows.
  EXPECT_LE(rows.front(), 10 + 9);
  EXPECT_GE(rows.back(), 10 + 9 + thickness / 2);
  EXPECT_LE(rows.back() - rows.front() + 1, thickness + thickness / 2 + 1);
  EXPECT_EQ(graphics.GetOriginX(), 0);
  EXPECT_EQ(graphics.GetOriginY(), 0);
  EXPECT_EQ(line.GetPartCount(), 0);
}

}  // namespace
}  // namespace research_annotation_model_test
}  // namespace ureappframework
