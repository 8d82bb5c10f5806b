#pragma once
// CSelectionChangedEvent: what a selection provider tells its listeners:
// the provider that fired (not owned) and the new selection.

#include <utility>

#include "appframework/widgets/iselection.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class ISelectionProvider;

class CSelectionChangedEvent {
 public:
  CSelectionChangedEvent(ISelectionProvider* source, sgutil::TMngPointer<ISelection> selection)
      : m_selection(std::move(selection)), m_source(source) {}
  virtual ~CSelectionChangedEvent() = default;
  virtual sgutil::TMngPointer<ISelection> GetSelection() const { return m_selection; }
  virtual ISelectionProvider* GetSource() const { return m_source; }

 private:
  sgutil::TMngPointer<ISelection> m_selection;
  ISelectionProvider* m_source;
};

}  // namespace appframework
