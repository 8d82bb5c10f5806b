#pragma once
// The search options as commands: the scope of the research area's search
// (1 article, 3 paragraph, 4 sentence), the kind of result list (0
// categorized, 1 most occurrences) and the meaning of a blank between
// words (0 AND, 1 OR, 2 adjacent words). Each action stands for one value;
// a value outside its list leaves the action without id. They find the
// research area view on the active page when asked; without it the scope
// actions are unchecked and do nothing. User-interface thread only.

#include <cstdint>

#include "appframework/actions/action.h"

// Checked while the view searches in the action's scope; running sets the
// scope and repeats the search.
class CSearchScopeAction : public appframework::CAction {
 public:
  explicit CSearchScopeAction(int32_t scope);
  bool IsChecked() const override;
  void Run() override;

 private:
  int32_t m_scope;
};

// Checked when made while the stored search type is the action's (the
// state is not followed later). Running switches the view's result list
// to the other kind unless the stored type is the action's already.
class CSearchOccurrencesAction : public appframework::CAction {
 public:
  explicit CSearchOccurrencesAction(int32_t searchType);
  void Run() override;

 private:
  int32_t m_searchType;
};

// Checked when made while the stored mode is the action's. Running stores
// the mode, also when it is stored already, and repeats the view's search.
class CSpaceCharacterAction : public appframework::CAction {
 public:
  explicit CSpaceCharacterAction(int32_t mode);
  void Run() override;

 private:
  int32_t m_mode;
};
