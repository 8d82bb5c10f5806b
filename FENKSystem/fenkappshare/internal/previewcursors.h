#pragma once
// The preview's cursors over its pages: a magnifier with a plus (zoom in)
// or a minus (zoom out), made from the pictures kept in previewcursors.cpp,
// and the system's arrow. A magnifier the platform cannot make is the
// arrow.

#include "sggui/icursor.h"
#include "sgutil/core/mngpointer.h"

namespace fenkappshare::internal {

sgutil::TMngPointer<sggui::ICursor> MakeZoomInCursor();
sgutil::TMngPointer<sggui::ICursor> MakeZoomOutCursor();
sgutil::TMngPointer<sggui::ICursor> MakeArrowCursor();

}  // namespace fenkappshare::internal
