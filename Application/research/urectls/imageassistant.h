#pragma once
// CImageAssistant: turns the pointer events of a window on its pictures
// into link events on the hot spots of the pictures' image maps. The owner
// window forwards its graphic events (graphic id, the picture's origin and
// the pointer, in the owner's pixels) and registers listeners, which hear
// LinkEntered, LinkExited, LinkMouseMoved, LinkMouseDown and LinkSelected.
// The assistant keeps one region hot (the one under the pointer) and sets
// the picture's current link, which the picture draws framed.
//
// A point maps to picture pixels as (point − origin) × multiplier / divisor
// per axis, in 64 bits; a point left of or above the origin and a divisor
// of 0 (a picture that is not laid out) map to no region. The regions of
// the current picture are built once, when the picture becomes current,
// and hit-tested in index order, the lowest index winning.
// Listeners, the mapper and the tooltip site are not owned and must
// outlive the assistant. User-interface thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "platform/graphics/devicecontext.h"
#include "sggui/rect.h"
#include "sgutil/core/collection.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/imagelinks/iimagelinkeventlistener.h"
#include "urectls/imageadornment.h"

namespace urectls {

class CImageAssistant {
 public:
  class IGraphicIDToGraphicMapper {
   public:
    virtual ~IGraphicIDToGraphicMapper() = default;
    // The owner's graphic of the id (the owner's own use).
    virtual sgutil::TMngPointer<fenk::IGraphicAdornment> GetGraphic(int32_t graphicId) = 0;
    // The picture of the id, empty when the id names none, and the scale
    // that takes owner pixels to its picture pixels.
    virtual sgutil::TMngPointer<CImageAdornment> GetGraphicAtPosition(int32_t graphicId,
                                                                      uint32_t& multiplierX,
                                                                      uint32_t& multiplierY,
                                                                      uint32_t& divisorX,
                                                                      uint32_t& divisorY) = 0;
  };

  // The owner's tooltip, through which the tips of pictures without an
  // image map are shown (the FENK tooltip and its listener in the browser
  // window).
  class IToolTipSite {
   public:
    virtual ~IToolTipSite() = default;
    virtual bool IsToolTipVisible() = 0;
    // An empty text hides the tip.
    virtual void ShowToolTipText(const sggui::CPoint& point, int32_t graphicId,
                                 const fenk::CFENKString& text) = 0;
    virtual bool IsToolTipShown() = 0;
    virtual void SetToolTipShown(bool shown) = 0;
    virtual void StopToolTipTimer() = 0;
  };

  // Either may be null.
  CImageAssistant(IGraphicIDToGraphicMapper* mapper, IToolTipSite* toolTip);
  CImageAssistant(const CImageAssistant&) = delete;
  CImageAssistant& operator=(const CImageAssistant&) = delete;

  void AddImageLinkEventListener(ureapputil::IImageLinkEventListener* listener);
  // Leaves the hot region first (LinkExited at (-1, -1) to every listener,
  // this one included), then removes the listener's first occurrence.
  void RemoveImageLinkEventListener(ureapputil::IImageLinkEventListener* listener);

  // Makes the graphic's picture current when the id is another than the
  // current one.
  void SetGraphic(int32_t graphicId);
  bool HasImageMap(int32_t graphicId);
  // The region under the point, -1 when none.
  int32_t RegionAt(const sggui::CPoint& origin, const sggui::CPoint& point) const;
  bool GetLinkAt(const sggui::CPoint& origin, const sggui::CPoint& point,
                 ureapputil::CMultimediaMapLinkInfo& link) const;

  void GraphicEntered(int32_t graphicId, const sggui::CPoint& origin, const sggui::CPoint& point);
  void GraphicExited(int32_t graphicId, const sggui::CPoint& origin, const sggui::CPoint& point);
  void GraphicMouseMoved(int32_t graphicId, const sggui::CPoint& origin,
                         const sggui::CPoint& point);
  void GraphicMouseDown(int32_t graphicId, const sggui::CPoint& origin, const sggui::CPoint& point);
  void GraphicSelected(int32_t graphicId, const sggui::CPoint& origin, const sggui::CPoint& point);

 private:
  using Listeners = sgutil::TCollection<ureapputil::IImageLinkEventListener>;
  struct SRegion {
    std::optional<platform::Region> region;
    platform::Rect box;
  };

  // The picture pixel of an owner point; nothing when it maps to none.
  std::optional<platform::Point> Map(const sggui::CPoint& origin, const sggui::CPoint& point) const;
  bool RegionContains(int32_t index, const std::optional<platform::Point>& mapped) const;
  bool ReadLink(int32_t index, ureapputil::CMultimediaMapLinkInfo& link) const;
  void CheckRegionEntered(const sggui::CPoint& origin, const sggui::CPoint& point);
  void LeaveRegion(const sggui::CPoint& origin, const sggui::CPoint& point);
  void CheckRegionExited(const sggui::CPoint& origin, const sggui::CPoint& point);
  void CheckRegionMouseMoved(const sggui::CPoint& origin, const sggui::CPoint& point);
  void FireExited(const ureapputil::CMultimediaMapLinkInfo& link, const sggui::CPoint& point);

  int32_t m_hotRegion = -1;
  uint32_t m_scale[4] = {0, 0, 0, 0};
  sgutil::TMngPointer<CImageAdornment> m_picture;
  std::vector<SRegion> m_regions;
  uint32_t m_graphicId = 0xFFFFFFFF;
  IGraphicIDToGraphicMapper* m_mapper;
  bool m_pressed = false;
  bool m_pressedRegion = false;
  Listeners m_listeners;
  IToolTipSite* m_toolTip;
};

}  // namespace urectls
