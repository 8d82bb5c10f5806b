#pragma once
// CStlListCtrl: a report list whose rows come from an owned item supplier,
// with a check state per row that the list keeps itself (shown and toggled
// while the list has kLvsExCheckBoxes). CContainerSupplier adapts a
// standard container and a row formatter to the supplier interface.
// User-interface thread only.

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sgctls/controls/listview.h"

namespace sgctls {

class CStlListCtrl : public controls::CListView {
 public:
  class ItemSupplier {
   public:
    virtual ~ItemSupplier() = default;
    virtual void CacheHint(int32_t first, int32_t last) = 0;
    virtual void GetDispInfo(controls::LvItem& item) = 0;
    virtual int32_t FindItem(int32_t start, const controls::LvFindInfo& find) = 0;
    virtual int32_t GetItemCount() = 0;
  };

  // Shows the rows of a container: the formatter gives the text of a row's
  // column; type-ahead finds the next row whose first column begins with
  // the typed text, ignoring case. The container must outlive the supplier.
  template <class TContainer>
  class CContainerSupplier : public ItemSupplier {
   public:
    using Formatter =
        std::function<std::u16string(const typename TContainer::value_type& row, int32_t column)>;
    CContainerSupplier(const TContainer& rows, Formatter formatter)
        : m_rows(rows), m_formatter(std::move(formatter)) {}

    void CacheHint(int32_t, int32_t) override {}
    void GetDispInfo(controls::LvItem& item) override {
      if ((item.mask & controls::kLvifText) == 0 || item.item < 0 || item.item >= GetItemCount()) {
        return;
      }
      controls::CopyCellText(item,
                             m_formatter(*std::next(m_rows.begin(), item.item), item.subItem));
    }
    int32_t FindItem(int32_t start, const controls::LvFindInfo& find) override {
      const int32_t count = GetItemCount();
      if (find.text == nullptr || count == 0) return -1;
      const std::u16string wanted = Lower(find.text);
      start = std::clamp(start, 0, count);
      const bool wrap = (find.flags & controls::kLvfiWrap) != 0;
      for (int32_t n = 0; n < count; ++n) {
        const int32_t row = start + n;
        if (row >= count && !wrap) break;
        const int32_t index = row % count;
        const std::u16string text = Lower(m_formatter(*std::next(m_rows.begin(), index), 0));
        if (text.starts_with(wanted)) return index;
      }
      return -1;
    }
    int32_t GetItemCount() override { return static_cast<int32_t>(m_rows.size()); }

   private:
    static std::u16string Lower(std::u16string text) {
      for (char16_t& unit : text) unit = static_cast<char16_t>(std::towlower(unit));
      return text;
    }
    const TContainer& m_rows;
    Formatter m_formatter;
  };

  explicit CStlListCtrl(std::unique_ptr<ItemSupplier> supplier = nullptr)
      : m_supplier(std::move(supplier)) {}

  void SetItemSupplier(std::unique_ptr<ItemSupplier> supplier) { m_supplier = std::move(supplier); }
  ItemSupplier* GetItemSupplier() const { return m_supplier.get(); }

  // 0 for a row outside the states; a row outside them is not stored.
  int32_t GetCheck(int32_t row) const;
  void SetCheck(int32_t row, int32_t value);
  // The first selected row, or -1.
  int32_t GetSelectedItem() const;
  // The supplier's row count, every check cleared.
  void Refresh();

 protected:
  bool OnNotifyReflect(controls::NmHdr& header, platform::LResult& result) override;
  bool OnKeyDown(int32_t key) override;

 private:
  bool HasCheckBoxes() const { return (GetExtendedStyle() & controls::kLvsExCheckBoxes) != 0; }
  void ToggleCheck(int32_t row);

  std::unique_ptr<ItemSupplier> m_supplier;
  std::vector<int32_t> m_checks;
};

}  // namespace sgctls
