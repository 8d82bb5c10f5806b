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

// --- navigation tool bars and text size ---
void CResearchAreaView::SetTextSize(int32_t) {}
appframework::CToolBarManager* CResearchAreaView::GetNavigationToolBarManager(int32_t) { return nullptr; }

