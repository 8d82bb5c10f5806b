/*
 * Turns pointer events on a window's pictures into link events for registered listeners. Each
 * handler first makes the event's graphic current, which fetches its picture and scale from the
 * mapper and caches the link regions; the point is then scaled to picture pixels and tested
 * against those regions. The outcome moves a small state: one hot region plus two press flags,
 * which decide whether a move counts as hovering or dragging. Changing the graphic drops the hot
 * region without an event, so GraphicExited for the old graphic has to arrive before events for
 * the next one if listeners are to hear LinkExited.
 */
#include "urectls/imageassistant.h"

#include <algorithm>

namespace urectls {

namespace image_assistant {

// The firers carry one event's arguments through the collection's Fire, which calls the functor
// with a listener. The link is held by reference to a local of the firing method, so a firer must
// not outlive the Fire call it is built for.
class LinkEnteredFirer : public sgutil::TCollection<ureapputil::IImageLinkEventListener>::Functor {
 public:
  LinkEnteredFirer(int32_t id, const ureapputil::CMultimediaMapLinkInfo& link,
                   const sggui::CPoint& point)
      : m_id(id), m_link(link), m_point(point) {}
  void operator()(ureapputil::IImageLinkEventListener* listener) const override {
    listener->LinkEntered(m_id, m_link, m_point);
  }

 private:
  int32_t m_id;
  const ureapputil::CMultimediaMapLinkInfo& m_link;
  sggui::CPoint m_point;
};

class LinkExitedFirer : public sgutil::TCollection<ureapputil::IImageLinkEventListener>::Functor {
 public:
  LinkExitedFirer(int32_t id, const ureapputil::CMultimediaMapLinkInfo& link,
                  const sggui::CPoint& point)
      : m_id(id), m_link(link), m_point(point) {}
  void operator()(ureapputil::IImageLinkEventListener* listener) const override {
    listener->LinkExited(m_id, m_link, m_point);
  }

 private:
  int32_t m_id;
  const ureapputil::CMultimediaMapLinkInfo& m_link;
  sggui::CPoint m_point;
};

class LinkMouseMovedFirer
    : public sgutil::TCollection<ureapputil::IImageLinkEventListener>::Functor {
 public:
  LinkMouseMovedFirer(int32_t id, const ureapputil::CMultimediaMapLinkInfo& link,
                      const sggui::CPoint& point)
      : m_id(id), m_link(link), m_point(point) {}
  void operator()(ureapputil::IImageLinkEventListener* listener) const override {
    listener->LinkMouseMoved(m_id, m_link, m_point);
  }

 private:
  int32_t m_id;
  const ureapputil::CMultimediaMapLinkInfo& m_link;
  sggui::CPoint m_point;
};

class LinkMouseDownFirer
    : public sgutil::TCollection<ureapputil::IImageLinkEventListener>::Functor {
 public:
  LinkMouseDownFirer(int32_t id, const ureapputil::CMultimediaMapLinkInfo& link,
                     const sggui::CPoint& point)
      : m_id(id), m_link(link), m_point(point) {}
  void operator()(ureapputil::IImageLinkEventListener* listener) const override {
    listener->LinkMouseDown(m_id, m_link, m_point);
  }

 private:
  int32_t m_id;
  const ureapputil::CMultimediaMapLinkInfo& m_link;
  sggui::CPoint m_point;
};

// Carries no point, unlike the other firers: a selection names only the graphic and the link.
class LinkSelectedFirer : public sgutil::TCollection<ureapputil::IImageLinkEventListener>::Functor {
 public:
  LinkSelectedFirer(int32_t id, const ureapputil::CMultimediaMapLinkInfo& link)
      : m_id(id), m_link(link) {}
  void operator()(ureapputil::IImageLinkEventListener* listener) const override {
    listener->LinkSelected(m_id, m_link);
  }

 private:
  int32_t m_id;
  const ureapputil::CMultimediaMapLinkInfo& m_link;
};

// Offset from the picture's origin in owner pixels, without scaling: origin (10, 20) and point
// (15, 50) give (5, 30).
sggui::CPoint Relative(const sggui::CPoint& origin, const sggui::CPoint& point) {
  return sggui::CPoint(point.x - origin.x, point.y - origin.y);
}

}  // namespace image_assistant

CImageAssistant::CImageAssistant(IGraphicIDToGraphicMapper* mapper, IToolTipSite* toolTip)
    : m_mapper(mapper), m_toolTip(toolTip) {}

void CImageAssistant::AddImageLinkEventListener(ureapputil::IImageLinkEventListener* listener) {
  m_listeners.Add(listener);
}

void CImageAssistant::RemoveImageLinkEventListener(ureapputil::IImageLinkEventListener* listener) {
  if (m_hotRegion != -1) {
    ureapputil::CMultimediaMapLinkInfo link;
    // The link is read while the index is still set, and the state is cleared before firing, so a
    // listener that calls back finds no hot region.
    if (ReadLink(m_hotRegion, link)) {
      m_hotRegion = -1;
      m_picture->SetCurrentLink({}, false);
      FireExited(link, sggui::CPoint(-1, -1));
    }
  }
  m_listeners.Remove(listener);
}

void CImageAssistant::SetGraphic(int32_t graphicId) {
  // For an unchanged id the hot region and the cached regions survive; this lets every handler
  // call SetGraphic freely. The initial id 0xFFFFFFFF equals -1, so asking for -1 at the start
  // does nothing.
  if (static_cast<uint32_t>(graphicId) == m_graphicId) return;
  // Zero divisors make Map give nothing, so without a mapper no stale scale from the previous
  // picture can produce a hit.
  std::fill(std::begin(m_scale), std::end(m_scale), 0u);
  m_picture.Reset();
  if (m_mapper != nullptr) {
    m_picture =
        m_mapper->GetGraphicAtPosition(graphicId, m_scale[0], m_scale[1], m_scale[2], m_scale[3]);
  }
  // The regions are built once per picture: a mouse move tests them all,
  // several times over.
  m_regions.clear();
  if (m_picture != nullptr) {
    const int32_t count = m_picture->GetLinkCount();
    m_regions.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      SRegion& entry = m_regions[static_cast<size_t>(i)];
      entry.region = m_picture->GetLinkRegion(i);
      // The box is filled only for an entry with a region; RegionContains therefore checks the
      // region before it looks at the box.
      if (entry.region) entry.region->GetBox(entry.box);
    }
  }
  // An index is meaningful only for the picture it was found in.
  m_hotRegion = -1;
  m_graphicId = static_cast<uint32_t>(graphicId);
}

// Not a plain query: it makes the graphic current, and the handlers rely on that side effect.
bool CImageAssistant::HasImageMap(int32_t graphicId) {
  SetGraphic(graphicId);
  return m_picture != nullptr && m_picture->HasLinkMap();
}

// With multiplier 400 and divisor 200, a point 30 pixels right of the origin maps to 30 * 400 /
// 200 = 60. The division truncates: 5 * 100 / 300 gives 1.
std::optional<platform::Point> CImageAssistant::Map(const sggui::CPoint& origin,
                                                    const sggui::CPoint& point) const {
  if (m_scale[2] == 0 || m_scale[3] == 0) return std::nullopt;
  // Widened before subtracting, since the difference of two 32-bit coordinates may not fit 32
  // bits.
  const int64_t dx = int64_t{point.x} - origin.x;
  const int64_t dy = int64_t{point.y} - origin.y;
  if (dx < 0 || dy < 0) return std::nullopt;
  // Both factors are below 2^32: their product fits 64 unsigned bits.
  const uint64_t x = uint64_t(dx) * m_scale[0] / m_scale[2];
  const uint64_t y = uint64_t(dy) * m_scale[1] / m_scale[3];
  // A strong enlargement can exceed the 32-bit coordinates of a picture point; such a point counts
  // as outside rather than wrapping.
  if (x > INT32_MAX || y > INT32_MAX) return std::nullopt;
  return platform::Point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

bool CImageAssistant::RegionContains(int32_t index,
                                     const std::optional<platform::Point>& mapped) const {
  if (!mapped || index < 0 || index >= static_cast<int32_t>(m_regions.size())) return false;
  const SRegion& entry = m_regions[static_cast<size_t>(index)];
  if (!entry.region) return false;
  const platform::Rect& b = entry.box;
  // The cheap box test spares most exact region tests. Right and bottom are exclusive: a box from
  // 10 to 20 holds 10 through 19.
  if (mapped->x < b.left || mapped->x >= b.right || mapped->y < b.top || mapped->y >= b.bottom)
    return false;
  return entry.region->Contains(mapped->x, mapped->y);
}

int32_t CImageAssistant::RegionAt(const sggui::CPoint& origin, const sggui::CPoint& point) const {
  const std::optional<platform::Point> mapped = Map(origin, point);
  if (!mapped) return -1;
  for (int32_t i = 0; i < static_cast<int32_t>(m_regions.size()); ++i) {
    if (RegionContains(i, mapped)) return i;
  }
  return -1;
}

bool CImageAssistant::GetLinkAt(const sggui::CPoint& origin, const sggui::CPoint& point,
                                ureapputil::CMultimediaMapLinkInfo& link) const {
  return ReadLink(RegionAt(origin, point), link);
}

// Success implies that there is a picture, which is why callers use m_picture unchecked
// afterwards.
bool CImageAssistant::ReadLink(int32_t index, ureapputil::CMultimediaMapLinkInfo& link) const {
  return m_picture != nullptr && index != -1 && m_picture->GetLink(index, link);
}

void CImageAssistant::FireExited(const ureapputil::CMultimediaMapLinkInfo& link,
                                 const sggui::CPoint& point) {
  m_listeners.Fire(
      image_assistant::LinkExitedFirer(static_cast<int32_t>(m_graphicId), link, point));
}

// Where regions overlap, the lowest index takes over even while the pointer is still inside the
// hot one: with 2 hot, moving into its overlap with 0 leaves 2 and enters 0.
void CImageAssistant::CheckRegionEntered(const sggui::CPoint& origin, const sggui::CPoint& point) {
  const int32_t region = RegionAt(origin, point);
  if (region == -1 || region == m_hotRegion) return;
  // Leaving comes first, so listeners hear LinkExited for the old link before LinkEntered for the
  // new one.
  if (m_hotRegion != -1) LeaveRegion(origin, point);
  m_hotRegion = region;
  ureapputil::CMultimediaMapLinkInfo link;
  if (!ReadLink(region, link)) return;
  m_picture->SetCurrentLink(link, false);
  m_listeners.Fire(image_assistant::LinkEnteredFirer(static_cast<int32_t>(m_graphicId), link,
                                                     image_assistant::Relative(origin, point)));
}

// Reads the link before clearing the index it is read by, and clears the state before firing, so
// listeners see the region as already left.
void CImageAssistant::LeaveRegion(const sggui::CPoint& origin, const sggui::CPoint& point) {
  ureapputil::CMultimediaMapLinkInfo link;
  if (!ReadLink(m_hotRegion, link)) return;
  m_hotRegion = -1;
  m_picture->SetCurrentLink({}, false);
  FireExited(link, image_assistant::Relative(origin, point));
}

// A point that maps to no picture pixel counts as outside, so it also ends the hot region.
void CImageAssistant::CheckRegionExited(const sggui::CPoint& origin, const sggui::CPoint& point) {
  if (m_hotRegion != -1 && !RegionContains(m_hotRegion, Map(origin, point)))
    LeaveRegion(origin, point);
}

void CImageAssistant::CheckRegionMouseMoved(const sggui::CPoint& origin,
                                            const sggui::CPoint& point) {
  const std::optional<platform::Point> mapped = Map(origin, point);
  if (m_hotRegion == -1 || !RegionContains(m_hotRegion, mapped)) return;
  ureapputil::CMultimediaMapLinkInfo link;
  if (!ReadLink(m_hotRegion, link)) return;
  m_picture->SetCurrentLink(link, false);
  // This event reports the point in picture pixels, whereas entering and leaving report it in
  // owner pixels relative to the origin.
  m_listeners.Fire(image_assistant::LinkMouseMovedFirer(static_cast<int32_t>(m_graphicId), link,
                                                        sggui::CPoint(mapped->x, mapped->y)));
}

void CImageAssistant::GraphicEntered(int32_t graphicId, const sggui::CPoint& origin,
                                     const sggui::CPoint& point) {
  if (HasImageMap(graphicId)) {
    CheckRegionEntered(origin, point);
    return;
  }
  ureapputil::CMultimediaMapLinkInfo link;
  if (m_hotRegion == -1 || !ReadLink(m_hotRegion, link) || m_toolTip == nullptr) return;
  fenk::CFENKString tip;
  m_picture->GetLinkToolTip(tip, m_hotRegion);
  if (!tip.empty()) m_toolTip->ShowToolTipText(point, graphicId, tip);
}

void CImageAssistant::GraphicExited(int32_t graphicId, const sggui::CPoint& origin,
                                    const sggui::CPoint& point) {
  // Leaving the graphic ends any press, so the next move over a picture is treated as hovering
  // again.
  m_pressed = false;
  m_pressedRegion = false;
  if (HasImageMap(graphicId)) {
    if (m_hotRegion != -1) LeaveRegion(origin, point);
  } else if (m_toolTip != nullptr) {
    m_toolTip->ShowToolTipText(point, graphicId, {});
    m_toolTip->SetToolTipShown(false);
  }
}

void CImageAssistant::GraphicMouseMoved(int32_t graphicId, const sggui::CPoint& origin,
                                        const sggui::CPoint& point) {
  if (HasImageMap(graphicId)) {
    // A drag that has left its pressed region is ignored, even if it comes back, until
    // GraphicSelected or GraphicExited clears m_pressed.
    if (m_pressed && !m_pressedRegion) return;
    if (!m_pressed && !m_pressedRegion) {
      CheckRegionExited(origin, point);
      // Taken after the exit check, so only an entry changes the comparison below: a move that
      // enters a region fires LinkEntered without a LinkMouseMoved as well.
      const int32_t hot = m_hotRegion;
      CheckRegionEntered(origin, point);
      if (hot == m_hotRegion) CheckRegionMouseMoved(origin, point);
    } else if (RegionAt(origin, point) != m_hotRegion) {
      m_picture->SetCurrentLink({}, false);
      m_pressedRegion = false;
    }
    return;
  }
  // Without an image map a move acts as a new entry while the tip is neither visible nor marked
  // shown; GraphicExited clears that mark.
  if (m_toolTip != nullptr && !m_toolTip->IsToolTipVisible() && !m_toolTip->IsToolTipShown()) {
    m_toolTip->StopToolTipTimer();
    GraphicEntered(graphicId, origin, point);
  }
}

void CImageAssistant::GraphicMouseDown(int32_t graphicId, const sggui::CPoint& origin,
                                       const sggui::CPoint& point) {
  SetGraphic(graphicId);
  if (m_hotRegion != -1) CheckRegionExited(origin, point);
  // A press may arrive without a preceding move, so the region is entered here first and
  // LinkEntered precedes LinkMouseDown.
  if (m_hotRegion == -1) CheckRegionEntered(origin, point);
  ureapputil::CMultimediaMapLinkInfo link;
  if (!ReadLink(m_hotRegion, link)) return;
  m_picture->SetCurrentLink(link, true);
  // Both flags are set together, and only once a link was read; a press beside the links leaves
  // later moves hovering.
  m_pressed = true;
  m_pressedRegion = true;
  // The point is passed on as received, in owner pixels and not relative to the origin.
  m_listeners.Fire(
      image_assistant::LinkMouseDownFirer(static_cast<int32_t>(m_graphicId), link, point));
}

void CImageAssistant::GraphicSelected(int32_t graphicId, const sggui::CPoint& origin,
                                      const sggui::CPoint& point) {
  SetGraphic(graphicId);
  const int32_t hot = m_hotRegion;
  if (m_hotRegion != -1) CheckRegionExited(origin, point);
  m_pressed = false;
  m_pressedRegion = false;
  // Releasing outside the hot region selects nothing: press on region 1, release on region 3, and
  // listeners hear 1 exited and 3 entered, but no LinkSelected.
  if (m_hotRegion == -1) {
    CheckRegionEntered(origin, point);
    return;
  }
  if (m_hotRegion != hot) return;
  ureapputil::CMultimediaMapLinkInfo link;
  if (!ReadLink(m_hotRegion, link)) return;
  // The link stays current as pressed after the selection; the next hovering move within the
  // region sets it back to unpressed.
  m_picture->SetCurrentLink(link, true);
  m_listeners.Fire(image_assistant::LinkSelectedFirer(static_cast<int32_t>(m_graphicId), link));
}

}  // namespace urectls
