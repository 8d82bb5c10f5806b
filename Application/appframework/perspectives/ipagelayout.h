#pragma once
// IPageLayout: how a perspective factory arranges the views of a new
// perspective around the editor area. A view is placed relative to a part
// with a relationship and a ratio, the share of the space the layout
// divides between the new part and the reference part.

#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace appframework {

class IPerspectiveDescriptor;
class IViewLayout;

// Relationships to the reference part.
inline constexpr int32_t kLayoutLeft = 1;
inline constexpr int32_t kLayoutRight = 2;
inline constexpr int32_t kLayoutTop = 3;
inline constexpr int32_t kLayoutBottom = 4;

// The id of the editor area, the reference of views placed around it.
inline constexpr char16_t kEditorAreaId[] = u"org.eclipse.ui.editorss";

class IPageLayout {
 public:
  virtual ~IPageLayout() = default;
  // A view that is placed already stays where it is.
  virtual void AddView(const std::u16string& viewId, int32_t relationship, float ratio,
                       const std::u16string& referenceId) = 0;
  virtual void AddPlaceholder(const std::u16string& viewId, int32_t relationship, float ratio,
                              const std::u16string& referenceId) = 0;
  virtual void AddStandaloneView(const std::u16string& viewId, bool showTitle, int32_t relationship,
                                 float ratio, const std::u16string& referenceId) = 0;
  virtual void AddStandaloneViewPlaceholder(const std::u16string& viewId, int32_t relationship,
                                            float ratio, const std::u16string& referenceId,
                                            bool showTitle) = 0;
  virtual sgutil::TMngPointer<IPerspectiveDescriptor> GetDescriptor() = 0;
  virtual std::u16string GetEditorArea() = 0;
  // Empty for a view that is neither placed nor held by a placeholder.
  virtual sgutil::TMngPointer<IViewLayout> GetViewLayout(const std::u16string& viewId) = 0;
  virtual bool IsEditorAreaVisible() = 0;
  virtual bool IsFixed() = 0;
  virtual void SetEditorAreaVisible(bool visible) = 0;
  virtual void SetFixed(bool fixed) = 0;
};

}  // namespace appframework
