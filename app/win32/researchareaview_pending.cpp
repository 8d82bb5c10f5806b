// Placeholders for the view's commands while their parts are written.
// Each group below is removed when its own source file defines it.

#include "app/win32/researchareaview.h"

// --- commands: actions, enablement, copy, select all, find ---
sgutil::TMngPointer<appframework::CAction> CResearchAreaView::GetCommandAction(ECommand command) const {
  if (command < 0 || static_cast<size_t>(command) >= m_commandActions.size()) return {};
  return m_commandActions[static_cast<size_t>(command)];
}
void CResearchAreaView::UpdateActionStates() {}
void CResearchAreaView::Copy() {}
void CResearchAreaView::CopyWithCaption() {}
void CResearchAreaView::SelectAll() {}
void CResearchAreaView::Find() {}
void CResearchAreaView::FindNext(bool) {}
bool CResearchAreaView::CanFind() { return false; }

// --- printing ---
void CResearchAreaView::Print() {}
void CResearchAreaView::PrintDirect() {}
void CResearchAreaView::PrintPreview() {}
void CResearchAreaView::PageSetup() {}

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
