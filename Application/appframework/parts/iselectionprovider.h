#pragma once
// What a part offers of its selection: parts that have one provide it to
// their site's listeners, and text parts answer it as a text selection.

#include <cstdint>
#include <string>

#include "appframework/widgets/iselection.h"
#include "appframework/widgets/selectionchangedevent.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class ISelectionProvider;

class ITextSelection : public ISelection {
 public:
  // -1 when the selection does not know its lines.
  virtual int32_t GetEndLine() const = 0;
  virtual int32_t GetLength() const = 0;
  virtual int32_t GetOffset() const = 0;
  virtual int32_t GetStartLine() const = 0;
  virtual std::u16string GetText() const = 0;
};

// Told after the provider's selection changed, with the provider and its
// new selection; never owned by it.
class ISelectionChangedListener {
 public:
  virtual ~ISelectionChangedListener() = default;
  virtual void SelectionChanged(const CSelectionChangedEvent& event) = 0;
};

class ISelectionProvider {
 public:
  virtual ~ISelectionProvider() = default;
  virtual void AddSelectionChangedListener(ISelectionChangedListener* listener) = 0;
  // Never empty: an empty selection answers IsEmpty.
  virtual sgutil::TMngPointer<ISelection> GetSelection() = 0;
  virtual void RemoveSelectionChangedListener(ISelectionChangedListener* listener) = 0;
  virtual void SetSelection(const sgutil::TMngPointer<ISelection>& selection) = 0;
};

}  // namespace appframework
