/*
 * Checks that a view layout keeps the flags it was built with when its closeable flag is changed
 * afterwards.
 */
#include <gtest/gtest.h>

#include "appframework/layout/editorpane.h"
#include "appframework/layout/editorsashcontainer.h"
#include "appframework/layout/editorstack.h"
#include "appframework/layout/ilayoutpage.h"
#include "appframework/layout/layoutpart.h"
#include "appframework/layout/layoutpresentationfactory.h"
#include "appframework/layout/layouttree.h"
#include "appframework/layout/partpane.h"
#include "appframework/layout/partplaceholder.h"
#include "appframework/layout/partsashcontainer.h"
#include "appframework/layout/partstack.h"
#include "appframework/layout/presentablepart.h"
#include "appframework/layout/stackpresentationsite.h"
#include "appframework/layout/viewlayout.h"
#include "appframework/layout/viewpane.h"
#include "appframework/layout/viewsashcontainer.h"
#include "appframework/layout/viewstack.h"
#include "appframework/win32/layoutpartsash.h"

namespace appframework::internal {
namespace layout_test {

TEST(ViewLayoutTest, KeepsItsFlags) {
  CViewLayout layout(true, true, true, false);
  // The setter runs before the checks, so a first flag that is still true shows that the closeable
  // state is held apart from it. The fourth flag was passed as false and must come back as false.
  layout.SetCloseable(false);
  EXPECT_FALSE(layout.IsCloseable());
  EXPECT_TRUE(layout.GetFirstFlag());
  EXPECT_FALSE(layout.GetFourthFlag());
}

}  // namespace layout_test
}  // namespace appframework::internal
