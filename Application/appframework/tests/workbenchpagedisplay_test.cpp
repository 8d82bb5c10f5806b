// The workbench on a real display: the first window shows its page with
// the research perspective, a view left of the editor area taking a third
// of the page and a second view in the place kept below the editor area.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "appframework/layout/viewpane.h"
#include "appframework/layout/viewstack.h"
#include "appframework/nativewindow/pagecomposite.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/viewreference.h"
#include "appframework/workbench/workbenchpage.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/screen.h"
#include "surfacecheck/surfacecheck.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace {

class WorkbenchPageDisplayTest : public WorkbenchTest {};

TEST_F(WorkbenchPageDisplayTest, TheFirstWindowShowsItsPerspective) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();

  CPlatformUI::CreateWorkbench(CPlatformUI::GetDefaultDisplay(), advisor);
  const auto window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
  const auto page = window->GetActivePage();
  page->ShowView(kBottomView);
  auto* internalPage = dynamic_cast<internal::CWorkbenchPage*>(page.Get());
  ASSERT_NE(internalPage, nullptr);

  const platform::WindowHandle frame = window->GetShell()->GetHandle();
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(frame);
  ASSERT_GT(shown.width, 0u);
  testsupport::SaveSurface("appframework-workbench-page", shown);

  // The left view's stack takes a third of the layout area (the page
  // composite's client area less its margins), less the sash.
  platform::Rect client{};
  ASSERT_TRUE(platform::GetClientRect(internalPage->GetPageComposite()->GetHandle(), client));
  const sggui::CRect margins =
      internalPage->GetPageComposite()->GetBounds();  // top, left, bottom, right
  const int32_t areaWidth = client.right - client.left - margins.y - margins.height;
  const int32_t areaHeight = client.bottom - client.top - margins.x - margins.width;
  auto& left = *dynamic_cast<internal::CViewReference*>(page->FindViewReference(kLeftView).Get());
  auto* leftStack = dynamic_cast<internal::CViewStack*>(left.GetPane()->GetContainer());
  ASSERT_NE(leftStack, nullptr);
  const sggui::CRect leftBounds = leftStack->GetBounds();
  EXPECT_EQ(leftBounds.x, margins.y);
  EXPECT_EQ(leftBounds.y, margins.x);
  EXPECT_LE(std::abs(leftBounds.width - static_cast<int32_t>(std::lround(areaWidth * 0.33))), 6)
      << areaWidth;
  EXPECT_EQ(leftBounds.height, areaHeight);

  // The bottom view lies under the editor area, right of the left view,
  // in the lower fifth.
  auto& bottom =
      *dynamic_cast<internal::CViewReference*>(page->FindViewReference(kBottomView).Get());
  auto* bottomStack = dynamic_cast<internal::CViewStack*>(bottom.GetPane()->GetContainer());
  ASSERT_NE(bottomStack, nullptr);
  const sggui::CRect bottomBounds = bottomStack->GetBounds();
  EXPECT_GT(bottomBounds.x, leftBounds.x + leftBounds.width);
  EXPECT_LE(std::abs(bottomBounds.y + bottomBounds.height - (margins.x + areaHeight)), 1);
  EXPECT_LE(std::abs(bottomBounds.height - static_cast<int32_t>(std::lround(areaHeight * 0.2))), 6)
      << areaHeight;

  // The views' colours are on the screen where their panes are.
  const platform::WindowHandle leftWindow = left.GetPane()->GetExistingControl()->GetHWND();
  platform::Rect leftRect{};
  platform::GetWindowRect(leftWindow, leftRect);
  platform::Rect frameRect{};
  platform::GetWindowRect(frame, frameRect);
  const uint32_t x = static_cast<uint32_t>((leftRect.left + leftRect.right) / 2 - frameRect.left);
  const uint32_t y = static_cast<uint32_t>((leftRect.top + leftRect.bottom) / 2 - frameRect.top);
  ASSERT_LT(x, shown.width);
  ASSERT_LT(y, shown.height);
  EXPECT_EQ(shown.At(x, y) & 0xFFFFFF, 0x4080C0u) << std::hex << shown.At(x, y);
}

}  // namespace
}  // namespace appframework::workbenchtest
