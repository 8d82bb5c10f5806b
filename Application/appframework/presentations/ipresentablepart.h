#pragma once
// IPresentablePart: one workbench part as a stack presentation sees it: its
// titles, image and dirty state, and its pane, which the presentation shows,
// hides and places. The stacks make one for every part they show.
// User-interface thread only.

#include <cstdint>
#include <string>

#include "appframework/actions/image.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IEditorReference;
class IPropertyListener;
class IViewReference;

class IPresentablePart {
 public:
  virtual ~IPresentablePart() = default;
  virtual void FirstEmptyHook(int32_t value) = 0;
  // Not owned; the part tells it of its property changes.
  virtual void AddPropertyListener(IPropertyListener* listener) = 0;
  virtual std::u16string GetName() = 0;
  // The name and the content description, joined by " - " when both exist.
  virtual std::u16string GetTitle() = 0;
  // May be empty.
  virtual sgutil::TMngPointer<CImage> GetTitleImage() = 0;
  virtual std::u16string GetContentDescription() = 0;
  virtual std::u16string GetTitleToolTip() = 0;
  virtual bool FalseQuery() = 0;
  virtual bool IsCloseable() = 0;
  virtual bool IsDirty() = 0;
  virtual void SecondEmptyHook(int32_t value) = 0;
  virtual void RemovePropertyListener(IPropertyListener* listener) = 0;
  // In the parent's client coordinates.
  virtual void SetBounds(const sggui::CRect& bounds) = 0;
  virtual void SetFocus() = 0;
  virtual void SetVisible(bool visible) = 0;
};

namespace internal {

// The reference behind a presentable part: an editor's or a view's, the
// other one empty. The stacks' presentable parts answer it; a presentation
// reaches the part's page through it.
class IPresentablePartReference {
 public:
  virtual ~IPresentablePartReference() = default;
  virtual sgutil::TMngPointer<IEditorReference> GetEditorReference() = 0;
  virtual sgutil::TMngPointer<IViewReference> GetViewReference() = 0;
};

}  // namespace internal
}  // namespace appframework
