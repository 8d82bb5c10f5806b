/*
 * Maps option values to command ids and carries the chosen option out. The scope belongs to the
 * view, so its check mark is worked out on each query, while result kind and blank handling are
 * compared with the preferences once, in the constructor. No action keeps the view; it is looked
 * up afresh whenever it is needed.
 */
#include "app/search/searchoptionactions.h"

#include <string>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/shell/activeworkbenchpage.h"
#include "app/shell/applicationids.h"
#include "app/shell/iresearchareaview.h"

namespace {

void SetIds(appframework::CAction& action, const char16_t* id) {
  if (id == nullptr) return;
  action.SetId(id);
  action.SetActionDefinitionId(id);
}

const char16_t* ScopeId(int32_t scope) {
  switch (scope) {
    case 1:
      return kCmdDocumentScope;
    case 3:
      return kCmdParagraphScope;
    case 4:
      return kCmdSentenceScope;
    default:
      return nullptr;
  }
}

const char16_t* SearchTypeId(int32_t type) {
  switch (type) {
    case 0:
      return kCmdSearchOccurrencesCategorized;
    case 1:
      return kCmdSearchOccurrencesMostOccurrences;
    default:
      return nullptr;
  }
}

const char16_t* SpaceCharacterId(int32_t mode) {
  switch (mode) {
    case 0:
      return kCmdSpaceCharacterAnd;
    case 1:
      return kCmdSpaceCharacterOr;
    case 2:
      return kCmdSpaceCharacterAdjacentWords;
    default:
      return nullptr;
  }
}

CApplicationPreferencesFacade* Facade() {
  return CApplicationPreferencesFacade::GetInstance().get();
}

}  // namespace

CSearchScopeAction::CSearchScopeAction(int32_t scope) : m_scope(scope) {
  SetIds(*this, ScopeId(scope));
}

bool CSearchScopeAction::IsChecked() const {
  const CResearchAreaViewOnPage view;
  return view && view->GetSearchScope() == m_scope;
}

void CSearchScopeAction::Run() {
  const CResearchAreaViewOnPage view;
  if (!view) return;
  view->SetSearchScope(m_scope);
  // Comes after SetSearchScope so that the repeated search runs in the new scope.
  view->RepeatSearch();
}

CSearchOccurrencesAction::CSearchOccurrencesAction(int32_t searchType) : m_searchType(searchType) {
  SetIds(*this, SearchTypeId(searchType));
  CApplicationPreferencesFacade* facade = Facade();
  SetChecked(facade != nullptr && facade->GetSearchType() == searchType);
}

void CSearchOccurrencesAction::Run() {
  CApplicationPreferencesFacade* facade = Facade();
  // The call below is a toggle, so running the kind already stored would switch away from it: with
  // type 1 stored, the action for 1 returns here and the action for 0 toggles. Without a facade
  // the toggle goes ahead.
  if (facade != nullptr && facade->GetSearchType() == m_searchType) return;
  if (const CResearchAreaViewOnPage view; view) view->ToggleSearchResultTab();
}

CSpaceCharacterAction::CSpaceCharacterAction(int32_t mode) : m_mode(mode) {
  SetIds(*this, SpaceCharacterId(mode));
  CApplicationPreferencesFacade* facade = Facade();
  SetChecked(facade != nullptr && facade->GetSpaceCharacter() == mode);
}

void CSpaceCharacterAction::Run() {
  // Stored before the search is repeated, so the new mode is in place by then; without a view the
  // preference still changes.
  if (CApplicationPreferencesFacade* facade = Facade(); facade != nullptr)
    facade->SetSpaceCharacter(m_mode);
  if (const CResearchAreaViewOnPage view; view) view->RepeatSearch();
}
