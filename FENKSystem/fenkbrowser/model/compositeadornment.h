#pragma once
// CCompositeAdornment: up to three graphics side by side in one box (left,
// middle and right slot), each with a graphic id of its own, so that a user
// can point at and click each part while the composite stands at one text
// position. The parts are laid out again only when the box changes size.

#include <array>
#include <cstdint>

#include "fenkbrowser/model/graphicadornment.h"

namespace fenk {

class CCompositeAdornment : public IGraphicAdornment {
 public:
  static constexpr int32_t kSlotCount = 3;

  // The natural size: the parts' widths summed, the tallest part's height.
  void GetExtent(CAdornmentExtent& size, const sggui::IGraphics& graphics) override;
  // Draws each placed part in the state when its id is graphicId, else in
  // the normal state.
  void Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
            int32_t graphicId) override;
  // Parts are counted over the filled slots in slot order.
  int32_t GetPartCount() override;
  void GetPart(sgutil::TMngPointer<IGraphicAdornment>& part, int32_t number) override;
  // 0 for a number that names no part.
  int32_t GetPartId(int32_t number) override;
  // From the last drawing; all zero for a number that names no part.
  void GetPartBounds(sggui::CRect& bounds, int32_t number) override;
  int32_t GetPartAt(const sggui::CPoint& point) override;
  int32_t FindPart(int32_t graphicId) override;
  // The natural size measured on the screen.
  void GetExtent(CAdornmentExtent& size);

  // Slot 0 left, 1 middle, 2 right; another slot changes nothing. A
  // stretched part is as high as the box.
  void SetPart(const sgutil::TMngPointer<IGraphicAdornment>& part, int32_t graphicId, int32_t slot,
               bool stretch);
  void GetPartInSlot(sgutil::TMngPointer<IGraphicAdornment>& part, int32_t slot) const;
  // -1 for an empty slot, 0 for another slot value.
  int32_t GetSlotId(int32_t slot) const;
  void RemovePart(int32_t slot);

 private:
  struct SSlot {
    sgutil::TMngPointer<IGraphicAdornment> part;
    int32_t id = -1;
    sggui::CRect rect;
    bool stretch = false;
  };

  static bool IsSlot(int32_t slot) { return slot >= 0 && slot < kSlotCount; }
  // The slot of a part number, -1 when none.
  int32_t SlotOfPart(int32_t number) const;
  int32_t PartOfSlot(int32_t slot) const;
  void Layout(const sggui::IGraphics& graphics, int32_t width, int32_t height);

  CAdornmentExtent m_extent;
  sggui::CSize m_laidOut;
  bool m_extentValid = true;
  std::array<SSlot, kSlotCount> m_slots;
};

}  // namespace fenk
