/*
 * Feeds a list view from its item supplier and adds check boxes whose states live in m_checks, one
 * entry per row. Refresh sizes both the list and the states, so it must follow a change of
 * supplier or row count. Notifications go to the supplier first; what it leaves is searched for
 * clicks on a check box.
 */
#include "sgctls/stllistctrl.h"

#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgctls/internal/supplierreflection.h"

namespace sgctls {

int32_t CStlListCtrl::GetCheck(int32_t row) const {
  if (row < 0 || static_cast<size_t>(row) >= m_checks.size()) return 0;
  return m_checks[static_cast<size_t>(row)];
}

void CStlListCtrl::SetCheck(int32_t row, int32_t value) {
  // A supplier may have grown without Refresh, and the space key may come
  // with nothing selected: rows outside the states are left alone.
  if (row < 0 || static_cast<size_t>(row) >= m_checks.size()) return;
  m_checks[static_cast<size_t>(row)] = value;
}

int32_t CStlListCtrl::GetSelectedItem() const { return GetNextItem(-1, controls::kLvniSelected); }

void CStlListCtrl::Refresh() {
  // No supplier, or a negative count, gives an empty list.
  const int32_t count = m_supplier ? std::max(m_supplier->GetItemCount(), 0) : 0;
  SetItemCount(count, controls::kLvsicfNoScroll);
  m_checks.assign(static_cast<size_t>(count), 0);
}

// Any non-zero state turns to 0. Nothing is sent to the parent from here.
void CStlListCtrl::ToggleCheck(int32_t row) {
  if (row < 0 || static_cast<size_t>(row) >= m_checks.size()) return;
  SetCheck(row, GetCheck(row) == 0 ? 1 : 0);
  Invalidate();
}

bool CStlListCtrl::OnNotifyReflect(controls::NmHdr& header, platform::LResult& result) {
  if (internal::ReflectToSupplier(m_supplier.get(), header, result)) {
    // The check boxes show the states the list keeps itself.
    auto& request = reinterpret_cast<controls::NmLvDispInfo&>(header);
    // The code is tested first, as only that notification carries an item to read.
    if (header.code == controls::kLvnGetDispInfoW && HasCheckBoxes() &&
        (request.item.mask & controls::kLvifState) != 0) {
      // State images count from 1 and sit from bit 12 up: unchecked gives 0x1000, checked 0x2000.
      const uint32_t image = GetCheck(request.item.item) != 0 ? 2 : 1;
      request.item.state = (request.item.state & ~controls::kLvisStateImageMask) | (image << 12);
    }
    return true;
  }
  if (header.code != controls::kNmClick) return false;
  result = 0;
  if (!HasCheckBoxes()) return true;
  const auto& click = reinterpret_cast<const controls::NmItemActivate&>(header);
  platform::Rect icon;
  if (!GetItemRect(click.item, icon, controls::kLvirIcon)) return true;
  // Everything from the list's left edge to the icon's right edge counts as the box.
  icon.left = 0;
  if (click.action.x < icon.left || click.action.x >= icon.right || click.action.y < icon.top ||
      click.action.y >= icon.bottom) {
    return true;
  }
  ToggleCheck(click.item);
  // Sent after the toggle, so the parent can already read the new state with GetCheck.
  controls::NmItemActivate changed;
  changed.hdr = {GetHandle(), static_cast<uintptr_t>(GetId()), controls::kLvnItemChanged};
  changed.item = click.item;
  platform::SendMessage(GetParentWindow(), platform::kWmNotify, changed.hdr.idFrom,
                        reinterpret_cast<platform::LParam>(&changed.hdr));
  return true;
}

bool CStlListCtrl::OnKeyDown(int32_t key) {
  // With no row selected the index is -1, which ToggleCheck ignores.
  if (key == controls::kVkSpace && HasCheckBoxes()) ToggleCheck(GetSelectedItem());
  return CListView::OnKeyDown(key);
}

}  // namespace sgctls
