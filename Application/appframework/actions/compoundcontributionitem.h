#pragma once
// CCompoundContributionItem: a placeholder that, each time its menu is
// filled, asks for a fresh list of items and appends them in its place.
// Separators show only between two entries: leading, trailing and
// repeated ones are dropped. It keeps the items of its last fill.

#include <vector>

#include "appframework/actions/contributionitem.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CCompoundContributionItem : public CContributionItem {
 public:
  CCompoundContributionItem() = default;

  void Fill(platform::MenuHandle menu, int32_t position) override;
  using CContributionItem::Fill;
  bool IsDirty() const override { return false; }
  bool IsDynamic() const override { return true; }
  bool IsEnabled() const override { return true; }

  // A new list each time.
  virtual std::vector<sgutil::TMngPointer<IContributionItem>> GetContributionItems() = 0;

 private:
  std::vector<sgutil::TMngPointer<IContributionItem>> m_items;
};

}  // namespace appframework
