#pragma once
// The application's commands on the research area view: next and previous
// result, up one level and to the top level of a navigation list, the five
// result groups, clearing the search history and showing the help
// publication; and the runner that the accessibility switch queues.
//
// An action made with a view (bound) works on that view; the view calls
// DetachView from its Dispose, after which a bound action that someone
// still holds is disabled and does nothing. An action made without a view
// (unbound) looks for the research area view on the active page each time
// it is asked; without a page or view it is disabled, unchecked and does
// nothing (Clear Search History stays enabled while the page lacks the
// view). The unbound level commands queue their work on the display, so
// that it runs after the message being handled; a queued runner that
// finds no view then does nothing. Failures of the view's operations pass
// to the caller. User-interface thread only.

#include <cstdint>

#include "appframework/actions/action.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/threads/thread.h"

class IResearchAreaView;
namespace ureapputil {
class IResearchObjectsProvider;
}

// The base of the actions that may be bound to a view.
class CResearchAreaViewAction : public appframework::CAction {
 public:
  // The bound view is going: the action no longer reaches it.
  void DetachView() { m_view = nullptr; }

 protected:
  // Unbound when null.
  explicit CResearchAreaViewAction(IResearchAreaView* view)
      : m_view(view), m_bound(view != nullptr) {}
  bool IsBound() const { return m_bound; }
  // The bound view, null once detached.
  IResearchAreaView* BoundView() const { return m_view; }

 private:
  IResearchAreaView* m_view = nullptr;
  bool m_bound = false;
};

// Enabled while a result item of the view is selected; running steps to
// the next (previous) result at once.
class CGoNextAction : public CResearchAreaViewAction {
 public:
  CGoNextAction();
  explicit CGoNextAction(IResearchAreaView& view);
  bool IsEnabled() const override;
  void Run() override;

 protected:
  CGoNextAction(IResearchAreaView* view, bool next);

 private:
  bool m_next = true;
};

class CGoPreviousAction : public CGoNextAction {
 public:
  CGoPreviousAction();
  explicit CGoPreviousAction(IResearchAreaView& view);
};

// Enabled while the view can go to the top level. Has no id.
class CGoTopLevelAction : public CResearchAreaViewAction {
 public:
  CGoTopLevelAction() : CResearchAreaViewAction(nullptr) {}
  bool IsEnabled() const override;
  void Run() override;

 protected:
  explicit CGoTopLevelAction(IResearchAreaView& view) : CResearchAreaViewAction(&view) {}
};

// Enabled as Go Top Level; runs up one level. Has no id.
class CGoUpOneLevelAction : public CGoTopLevelAction {
 public:
  CGoUpOneLevelAction() : CGoTopLevelAction() {}
  explicit CGoUpOneLevelAction(IResearchAreaView& view) : CGoTopLevelAction(view) {}
  void Run() override;
};

// Queued by the unbound level commands; they find the view when they run.
class CGoTopLevelRunner : public sgutil::CThread {
 public:
  CGoTopLevelRunner() : sgutil::CThread(1) {}
  uint32_t Run() override;
};

class CGoUpOneLevelRunner : public sgutil::CThread {
 public:
  CGoUpOneLevelRunner() : sgutil::CThread(1) {}
  uint32_t Run() override;
};

class CClearSearchHistoryAction : public appframework::CAction {
 public:
  CClearSearchHistoryAction();
  // False without a page; true when the page has no view; else whether the
  // search bar's history holds a query.
  bool IsEnabled() const override;
  void Run() override;
};

// One result group: 0 search results, 1 Bible citations, 2 references,
// 3 topics, 4 all publications. A kind outside leaves the action without
// id.
class CPublicationGroupsAction : public appframework::CAction {
 public:
  explicit CPublicationGroupsAction(uint32_t kind);
  bool IsChecked() const override;
  bool IsEnabled() const override;
  void Run() override;
  uint32_t GetKind() const { return m_kind; }

 private:
  uint32_t m_kind;
};

// Shows the help publication. Its text is the Help menu's entry of the
// program's main menu, its description the first line of string 57667.
class CHelpAction : public appframework::CAction {
 public:
  CHelpAction();
  void Run() override;
};

// Closes the active editor without asking, clears the page's navigation
// history and opens today's daily text over the research objects given.
// Without an active page it does nothing. Always 0.
class CCloseEditorAndClearHistoryRunner : public sgutil::CThread {
 public:
  explicit CCloseEditorAndClearHistoryRunner(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider);
  uint32_t Run() override;

 private:
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
};
