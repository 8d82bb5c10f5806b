// Placeholders for the view's commands while their parts are written.
// Each group below is removed when its own source file defines it.

#include "app/win32/researchareaview.h"

// --- printing ---
void CResearchAreaView::Print() {}
void CResearchAreaView::PrintDirect() {}
void CResearchAreaView::PrintPreview() {}
void CResearchAreaView::PageSetup() {}

// --- navigation tool bars and text size ---
void CResearchAreaView::SetTextSize(int32_t) {}
appframework::CToolBarManager* CResearchAreaView::GetNavigationToolBarManager(int32_t) { return nullptr; }

// --- reading aloud ---
void CResearchAreaView::ReadFromCursor() {}
void CResearchAreaView::ReadLink() {}
void CResearchAreaView::OpenAndReadLink() {}
void CResearchAreaView::ReadLinksInParagraph() {}
void CResearchAreaView::ReadSelection() {}
void CResearchAreaView::ReadSelectionToAudioFile() {}
void CResearchAreaView::SkipToNextItem() {}
void CResearchAreaView::RewindToPreviousItem() {}
void CResearchAreaView::StopReading() {}
void CResearchAreaView::DescribeFocusItem() {}
void CResearchAreaView::DescribeSelection() {}

// --- the publication list's find bar ---
bool CPublicationNavigationListCtrl::ShowFindBar(bool, bool) { return false; }
bool CPublicationNavigationListCtrl::IsFindBarVisible() const { return false; }
bool CPublicationNavigationListCtrl::FindEditHasText() const { return false; }
void CPublicationNavigationListCtrl::SelectAllFindText() {}
bool CPublicationNavigationListCtrl::CanCopy() const { return false; }
void CPublicationNavigationListCtrl::Copy() {}
void CPublicationNavigationListCtrl::GoToNextOrPreviousMatch(bool) {}
