#include "sgctls/virtuallistctrl.h"

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/internal/supplierreflection.h"

namespace sgctls {

void CSGVirtualListCtrl::ClearAccessibleListener(sggui::IAccessibleListener* provider) {
  if (m_accessibleText == provider) m_accessibleText = nullptr;
}

void CSGVirtualListCtrl::SetTopIndex(int32_t row) {
  if (row == -1 || row == GetTopIndex()) return;
  const int32_t perPage = GetCountPerPage();
  // The row a page further down first, so that the row itself ends at the
  // top rather than at the bottom.
  if (row < GetItemCount() - perPage) EnsureVisible(row + perPage, false);
  EnsureVisible(row, false);
}

int32_t CSGVirtualListCtrl::GetAccessibleDescription(int32_t childId, std::u16string& description) {
  std::u16string text;
  if (m_accessibleText != nullptr && m_accessibleText->GetAccessibleText(childId, text)) {
    if (text.empty()) return kSFalse;
    description = std::move(text);
    return kSOk;
  }
  return kSFalse;
}

bool CSGVirtualListCtrl::OnNotifyReflect(controls::NmHdr& header, platform::LResult& result) {
  return internal::ReflectToSupplier(m_supplier, header, result);
}

void CSGVirtualListCtrl::OnContextMenu(platform::WindowHandle window, platform::Point screen) {
  // Only the rows: the header has its own use for a right click.
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  platform::Point point = screen;
  platform::ScreenToClient(GetHandle(), point);
  if (point.x < client.left || point.x >= client.right || point.y < GetHeaderHeight() ||
      point.y >= client.bottom) {
    return;
  }
  platform::SendMessage(GetParentWindow(), kWmVirtualListRightClick,
                        static_cast<platform::WParam>(window), controls::LParamFromPoint(screen));
}

}  // namespace sgctls
