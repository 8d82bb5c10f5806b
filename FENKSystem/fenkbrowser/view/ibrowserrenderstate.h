#pragma once
// IBrowserRenderState: the hover and press state of links and graphics that
// a controller strategy sets and the view paints. A link is compared by its
// start, end and kind (not its flag); a graphic by its id and its adornment
// object. Setting the same state again repaints nothing.

#include <cstdint>

#include "sgutil/core/mngpointer.h"

namespace fenk {

class CTextLink;
class IGraphicAdornment;

class IBrowserRenderState {
 public:
  virtual ~IBrowserRenderState() = default;
  virtual bool IsLinkHighlighted(const CTextLink& link) = 0;
  virtual bool IsGraphicHighlighted(int32_t graphicId,
                                    const sgutil::TMngPointer<IGraphicAdornment>& adornment) = 0;
  virtual bool IsLinkPressed(const CTextLink& link) = 0;
  virtual bool IsGraphicPressed(int32_t graphicId,
                                const sgutil::TMngPointer<IGraphicAdornment>& adornment) = 0;
  // Id -1 with an empty adornment: no graphic hovered.
  virtual void SetHoveredGraphic(int32_t graphicId,
                                 const sgutil::TMngPointer<IGraphicAdornment>& adornment,
                                 bool highlighted, bool pressed) = 0;
  // The no-link value {-1, -1, -1, 0}: no link hovered.
  virtual void SetHoveredLink(const CTextLink& link, bool highlighted, bool pressed) = 0;

 protected:
  IBrowserRenderState() = default;
};

}  // namespace fenk
