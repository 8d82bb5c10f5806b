/*
 * Lays up to three graphics out in one box, draws them and finds them by point or id. Changing a
 * slot drops the cached natural size, which the next size query measures again. Drawing recomputes
 * the slot rectangles when the box size differs from the last one; the hit test and the part
 * bounds read those same rectangles, so they describe the last layout made by a drawing.
 */
#include "fenkbrowser/model/compositeadornment.h"

#include <algorithm>

#include "platform/graphics/devicecontext.h"
#include "sggui/igraphics.h"
#include "sggui/nativewindow/win32graphics.h"

namespace fenk {

// The size is kept until a slot changes, whichever graphics measured it; a later call with other
// graphics gets the kept value.
void CCompositeAdornment::GetExtent(CAdornmentExtent& size, const sggui::IGraphics& graphics) {
  if (!m_extentValid) {
    CAdornmentExtent total;
    for (SSlot& slot : m_slots) {
      if (slot.part.Get() == nullptr) continue;
      CAdornmentExtent part;
      slot.part->GetExtent(part, graphics);
      total.width += part.width;
      total.height = std::max(total.height, part.height);
    }
    m_extent = total;
    m_extentValid = true;
  }
  size = m_extent;
}

void CCompositeAdornment::GetExtent(CAdornmentExtent& size) {
  platform::DeviceContext screen = platform::GetScreenDeviceContext();
  sggui::win32::CWin32Graphics graphics(&screen);
  GetExtent(size, graphics);
}

// Fills the slot rectangles relative to the box's origin. The middle part gets its width first and
// the sides divide the rest.
void CCompositeAdornment::Layout(const sggui::IGraphics& graphics, int32_t width, int32_t height) {
  for (SSlot& slot : m_slots) slot.rect = sggui::CRect();
  std::array<int32_t, kSlotCount> w{};
  std::array<int32_t, kSlotCount> h{height, height, height};
  for (int32_t i = 0; i < kSlotCount; ++i) {
    SSlot& slot = m_slots[static_cast<size_t>(i)];
    if (slot.part.Get() == nullptr) continue;
    CAdornmentExtent extent;
    slot.part->GetExtent(extent, graphics);
    // Widths and heights alike go through the horizontal conversion.
    w[static_cast<size_t>(i)] = graphics.PointsToPixelsX(extent.width);
    h[static_cast<size_t>(i)] =
        slot.stretch ? height : std::min(height, graphics.PointsToPixelsX(extent.height));
  }
  SSlot& left = m_slots[0];
  SSlot& middle = m_slots[1];
  SSlot& right = m_slots[2];
  const int32_t m = w[1];
  const int32_t mh = h[1];
  // The middle takes the whole box; the sides keep zero width, which Draw skips.
  if (m >= width) {
    middle.rect = sggui::CRect(0, 0, std::max(width, 0), mh);
    return;
  }
  int32_t room = width - m;
  const int32_t l = w[0];
  const int32_t r = w[2];
  // Everything fits: the sides keep their widths and the middle is centred in the gap between
  // them. With width 100 and parts of 20, 40 and 30, the left covers 0 to 20, the right 70 to 100,
  // and the middle starts at 20 + 10 / 2 = 25.
  if (int64_t{l} + r < room) {
    if (l > 0) {
      left.rect = sggui::CRect(0, 0, l, h[0]);
      room -= l;
    }
    if (right.part.Get() != nullptr) {
      const int32_t r2 = std::min(r, room);
      right.rect = sggui::CRect(width - r2, 0, r2, h[2]);
      room -= r2;
    }
    if (m > 0) middle.rect = sggui::CRect(l + room / 2, 0, m, height);
  } else {
    // Too little room: the sides share what the middle leaves in
    // proportion to their widths.
    const int32_t l2 = static_cast<int32_t>(int64_t{l} * room / (int64_t{l} + r));
    if (l2 > 0) left.rect = sggui::CRect(0, 0, l2, h[0]);
    if (m > 0) middle.rect = sggui::CRect(l2, 0, m, mh);
    if (room - l2 > 0) right.rect = sggui::CRect(l2 + m, 0, room - l2, h[2]);
  }
}

void CCompositeAdornment::Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
                               int32_t graphicId) {
  if (rect.width != m_laidOut.cx || rect.height != m_laidOut.cy) {
    m_laidOut = sggui::CSize(rect.width, rect.height);
    Layout(graphics, rect.width, rect.height);
  }
  for (SSlot& slot : m_slots) {
    if (slot.part.Get() == nullptr || slot.rect.width == 0) continue;
    // Slot rectangles are relative to the box, so a box that moves without changing size needs no
    // new layout.
    const sggui::CRect target(rect.x + slot.rect.x, rect.y + slot.rect.y, slot.rect.width,
                              slot.rect.height);
    slot.part->Draw(graphics, target, slot.id == graphicId ? state : kDrawNormal, graphicId);
  }
}

int32_t CCompositeAdornment::GetPartCount() {
  return static_cast<int32_t>(std::count_if(m_slots.begin(), m_slots.end(), [](const SSlot& slot) {
    return slot.part.Get() != nullptr;
  }));
}

// Counts down over the filled slots: with slots 0 and 2 filled, part 1 is slot 2 and part 2 does
// not exist.
int32_t CCompositeAdornment::SlotOfPart(int32_t number) const {
  if (number < 0) return -1;
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (m_slots[static_cast<size_t>(i)].part.Get() == nullptr) continue;
    if (number-- == 0) return i;
  }
  return -1;
}

// The inverse of SlotOfPart for a filled slot: how many filled slots lie before it. Part numbers
// therefore shift when an earlier slot is filled or emptied.
int32_t CCompositeAdornment::PartOfSlot(int32_t slot) const {
  int32_t number = 0;
  for (int32_t i = 0; i < slot; ++i) {
    if (m_slots[static_cast<size_t>(i)].part.Get() != nullptr) ++number;
  }
  return number;
}

void CCompositeAdornment::GetPart(sgutil::TMngPointer<IGraphicAdornment>& part, int32_t number) {
  const int32_t slot = SlotOfPart(number);
  part =
      slot < 0 ? sgutil::TMngPointer<IGraphicAdornment>() : m_slots[static_cast<size_t>(slot)].part;
}

int32_t CCompositeAdornment::GetPartId(int32_t number) {
  const int32_t slot = SlotOfPart(number);
  return slot < 0 ? 0 : m_slots[static_cast<size_t>(slot)].id;
}

void CCompositeAdornment::GetPartBounds(sggui::CRect& bounds, int32_t number) {
  const int32_t slot = SlotOfPart(number);
  bounds = slot < 0 ? sggui::CRect() : m_slots[static_cast<size_t>(slot)].rect;
}

int32_t CCompositeAdornment::GetPartAt(const sggui::CPoint& point) {
  for (int32_t i = 0; i < kSlotCount; ++i) {
    const SSlot& slot = m_slots[static_cast<size_t>(i)];
    if (slot.part.Get() != nullptr && slot.rect.Contains(point)) return PartOfSlot(i);
  }
  return -1;
}

int32_t CCompositeAdornment::FindPart(int32_t graphicId) {
  for (int32_t i = 0; i < kSlotCount; ++i) {
    const SSlot& slot = m_slots[static_cast<size_t>(i)];
    if (slot.part.Get() != nullptr && slot.id == graphicId) return PartOfSlot(i);
  }
  return -1;
}

void CCompositeAdornment::SetPart(const sgutil::TMngPointer<IGraphicAdornment>& part,
                                  int32_t graphicId, int32_t slot, bool stretch) {
  m_extentValid = false;
  if (!IsSlot(slot)) return;
  SSlot& target = m_slots[static_cast<size_t>(slot)];
  target.part = part;
  target.id = graphicId;
  target.stretch = stretch;
}

void CCompositeAdornment::GetPartInSlot(sgutil::TMngPointer<IGraphicAdornment>& part,
                                        int32_t slot) const {
  part = IsSlot(slot) ? m_slots[static_cast<size_t>(slot)].part
                      : sgutil::TMngPointer<IGraphicAdornment>();
}

int32_t CCompositeAdornment::GetSlotId(int32_t slot) const {
  return IsSlot(slot) ? m_slots[static_cast<size_t>(slot)].id : 0;
}

void CCompositeAdornment::RemovePart(int32_t slot) {
  if (!IsSlot(slot)) return;
  SSlot& target = m_slots[static_cast<size_t>(slot)];
  // The slot's rectangle stays as it was; a null part is enough for drawing and hit-testing to
  // pass the slot over.
  target.part = {};
  target.id = -1;
  target.stretch = false;
  m_extentValid = false;
}

}  // namespace fenk
