#pragma once
// What the research area's search run asks of its neighbours: the
// most-occurrence search (IMostOccurrenceSearch: ranks the documents of a
// parsed query by their hits and fills the most-occurrence list) and the
// groups control (IResultGroups: the result groups with their counts, and
// which one is selected). The view reaches both through these interfaces;
// CGroupsCtrlResultGroups passes them on to the research area's groups
// control. User-interface thread only.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace ure {
class IDataFilter;
class ILibrary;
class IQueryCondition;
class ISearchCancelledCallback;
class ISearchStrategy;
}  // namespace ure
namespace ureapputil {
class IMostOccurrenceView;
}
class CPublicationGroupsCtrl;

class IMostOccurrenceSearch {
 public:
  virtual ~IMostOccurrenceSearch() = default;
  // Forgets the last search.
  virtual void Reset() = 0;
  // Runs the query (scope 1, 3 or 4) over the library, within the filter
  // when it is set, and hands the rows to the list; true when rows are
  // available.
  virtual bool Search(ure::ISearchStrategy* strategy, int32_t scope,
                      const sgutil::TMngPointer<ure::ILibrary>& library,
                      const sgutil::TMngPointer<ure::IQueryCondition>& query,
                      ureapputil::IMostOccurrenceView* list, ure::ISearchCancelledCallback* cancel,
                      const sgutil::TMngPointer<ure::IDataFilter>& filter) = 0;
  // The hits of the last successful search.
  virtual int32_t GetTotalHitCount() = 0;
};

// One group of the groups control: key 0 search results, 1 Bible
// citations, 2 references, 3 topics, 4 all publications; state 1 normal.
struct SResultGroup {
  int32_t key = 4;
  int32_t state = 1;
  int32_t count = 0;
  fenk::CFENKString description;
  friend bool operator==(const SResultGroup&, const SResultGroup&) = default;
};

class IResultGroups {
 public:
  virtual ~IResultGroups() = default;
  // A copy of the groups, in display order.
  virtual std::vector<SResultGroup> GetGroups() = 0;
  virtual void SetGroups(const std::vector<SResultGroup>& groups) = 0;
  // False, with nothing changed, when no group has the key.
  virtual bool SelectGroupByKey(int32_t key) = 0;
  // The key of the selected group; 4 when none is.
  virtual int32_t GetSelectedKey() = 0;
};

// The groups of the research area's groups control: the groups its
// library offers, with their labels; a group given that the control does
// not have is passed over. The control's owner hears of every change of
// the groups, for the room the control then takes.
class CGroupsCtrlResultGroups : public IResultGroups {
 public:
  explicit CGroupsCtrlResultGroups(CPublicationGroupsCtrl& control,
                                   std::function<void()> changed = {})
      : m_control(control), m_changed(std::move(changed)) {}
  std::vector<SResultGroup> GetGroups() override;
  void SetGroups(const std::vector<SResultGroup>& groups) override;
  bool SelectGroupByKey(int32_t key) override;
  int32_t GetSelectedKey() override;

 private:
  CPublicationGroupsCtrl& m_control;
  std::function<void()> m_changed;
};
