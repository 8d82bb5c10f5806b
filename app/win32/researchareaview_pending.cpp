// Placeholders for the view's commands while their parts are written.
// Each group below is removed when its own source file defines it.

#include "app/win32/researchareaview.h"


// --- navigation tool bars and text size ---
void CResearchAreaView::SetTextSize(int32_t) {}
appframework::CToolBarManager* CResearchAreaView::GetNavigationToolBarManager(int32_t) { return nullptr; }

