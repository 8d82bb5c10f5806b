// What a hit test hands out: nothing, a text position, or a graphic with
// its shared adornment.

#include "fenkbrowser/view/browserhittestresult.h"

#include <gtest/gtest.h>

#include "printfixture/browserfixtures.h"

namespace fenk {
namespace {

TEST(BrowserHitTestResult, KindsAndTheirValues) {
  const CBrowserHitTestResult nothing;
  EXPECT_TRUE(nothing.IsEmpty());
  EXPECT_FALSE(nothing.IsText());
  EXPECT_FALSE(nothing.IsGraphic());
  EXPECT_EQ(nothing.GetPosition(), -1);
  EXPECT_EQ(nothing.GetGraphicId(), -1);
  EXPECT_EQ(nothing.GetGraphicAdornment().Get(), nullptr);

  const CBrowserHitTestResult text(true, false, 42);
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_TRUE(text.IsText());
  EXPECT_EQ(text.GetPosition(), 42);
  EXPECT_EQ(text.GetGraphicId(), -1);
  EXPECT_EQ(text.GetGraphicAdornment().Get(), nullptr);

  sgutil::TMngPointer<IGraphicAdornment> adornment(new printfixture::CFakeAdornment(10, 10));
  IGraphicAdornment* const raw = adornment.Get();
  const CBrowserHitTestResult graphic(false, true, 7, adornment);
  adornment = {};
  // The result keeps the adornment alive on its own.
  EXPECT_TRUE(graphic.IsGraphic());
  EXPECT_FALSE(graphic.IsEmpty());
  EXPECT_EQ(graphic.GetPosition(), -1);
  EXPECT_EQ(graphic.GetGraphicId(), 7);
  EXPECT_EQ(graphic.GetGraphicAdornment().Get(), raw);
  EXPECT_EQ(graphic.GetGraphicAdornment()->GetPartCount(), 0);
}

}  // namespace
}  // namespace fenk
