#include "appframework/actions/compoundcontributionitem.h"

namespace appframework {

void CCompoundContributionItem::Fill(platform::MenuHandle menu, int32_t /*position*/) {
  // Records of the old items' entries go with the old items.
  m_items = GetContributionItems();
  bool lastFilledEntry = false;  // the last item filled was not a separator
  for (size_t i = 0; i < m_items.size(); ++i) {
    IContributionItem* item = m_items[i].Get();
    if (item == nullptr) continue;
    if (item->IsSeparator()) {
      const bool nextIsEntry = i + 1 < m_items.size() && m_items[i + 1].Get() != nullptr &&
                               !m_items[i + 1]->IsSeparator();
      if (lastFilledEntry && nextIsEntry) item->Fill(menu, -1);
      lastFilledEntry = false;
      continue;
    }
    item->Fill(menu, -1);
    lastFilledEntry = true;
  }
}

}  // namespace appframework
