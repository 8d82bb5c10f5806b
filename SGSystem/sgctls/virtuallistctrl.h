#pragma once
// CSGVirtualListCtrl: a report list whose rows come from an
// IVirtualListSupplier, asked only for the rows it shows. The owner sets
// the row count (SetItemCount or LVM_SETITEMCOUNT). A right click on a row
// tells the parent with kWmVirtualListRightClick; a screen reader may ask
// for a row's spoken description. User-interface thread only.

#include <cstdint>
#include <string>

#include "sgctls/controls/listview.h"
#include "sggui/listeners.h"

namespace sgctls {

class IVirtualListSupplier {
 public:
  virtual ~IVirtualListSupplier() = default;
  // The rows about to be shown, both included.
  virtual void CacheHint(int32_t first, int32_t last) = 0;
  // Fills what the record asks for (its mask) of its row and column.
  virtual void GetDispInfo(controls::LvItem& item) = 0;
  // The row found from start on, or -1.
  virtual int32_t FindItem(int32_t start, const controls::LvFindInfo& find) = 0;
  virtual int32_t GetItemCount() = 0;
};

// Sent to the parent on a right click in the rows: wParam the list's
// window, lParam the click's screen position.
inline constexpr uint32_t kWmVirtualListRightClick = platform::kWmUser + 100;

// Answers of GetAccessibleDescription.
inline constexpr int32_t kSOk = 0;
inline constexpr int32_t kSFalse = 1;

class CSGVirtualListCtrl : public controls::CListView {
 public:
  // accessible: the list answers screen readers' questions about its rows.
  explicit CSGVirtualListCtrl(bool accessible = false) : m_accessible(accessible) {}

  // Not owned; null shows empty rows.
  void SetSupplier(IVirtualListSupplier* supplier) { m_supplier = supplier; }
  IVirtualListSupplier* GetSupplier() const { return m_supplier; }
  // Not owned. Clearing forgets the provider only when it is the one set.
  void SetAccessibleListener(sggui::IAccessibleListener* provider) { m_accessibleText = provider; }
  void ClearAccessibleListener(sggui::IAccessibleListener* provider);
  bool IsAccessible() const { return m_accessible; }

  // Scrolls so that the row becomes the top row, as far as the list allows;
  // nothing for -1 or the top row.
  void SetTopIndex(int32_t row);

  // The spoken description of a row (child id row + 1; 0 is the list): the
  // provider's text with kSOk, kSFalse and no text when it answers an empty
  // one or does not answer (the list has no description of its own).
  int32_t GetAccessibleDescription(int32_t childId, std::u16string& description);

 protected:
  bool OnNotifyReflect(controls::NmHdr& header, platform::LResult& result) override;
  void OnContextMenu(platform::WindowHandle window, platform::Point screen) override;

 private:
  IVirtualListSupplier* m_supplier = nullptr;
  sggui::IAccessibleListener* m_accessibleText = nullptr;
  bool m_accessible;
};

}  // namespace sgctls
