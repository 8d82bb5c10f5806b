#pragma once
// CAbstractSynchronizeLinkCompoundContributionItem: the dynamic menu of a
// link with several targets (a Bible citation of several verses, a
// publication reference of several texts, a chapter or verse number of a
// Bible book in every Bible, a cross reference to several documents): one
// entry per target, built afresh each time the menu fills, each running the
// synchronize-link command of its own target. Entries share one command id
// (the concrete item's) and are told apart by menu and position. The popup
// shows the menu only while the link under the caret has more than one
// target. An editor, input, link or index that is missing gives an empty
// menu. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/actions/compoundcontributionitem.h"
#include "appframework/actions/imagedescriptor.h"
#include "appframework/plugins/extensionregistries.h"
#include "sgutil/core/mngpointer.h"

namespace ureappframework {

class CAbstractSynchronizeLinkCompoundContributionItem
    : public appframework::CCompoundContributionItem,
      public virtual appframework::ext::CPopupMenuRegistry::IVisibility {
 public:
  struct SEntry {
    std::u16string label;
    uint32_t commandId = 0;
  };

  // Entry i goes to position index + i (appended for -1) and is recorded
  // there for its item.
  void Fill(platform::MenuHandle menu, int32_t index) override;
  using appframework::CCompoundContributionItem::Fill;
  std::vector<sgutil::TMngPointer<appframework::IContributionItem>> GetContributionItems() override;
  // The image every entry's action carries, and the entries' command id.
  virtual sgutil::TMngPointer<appframework::CImageDescriptor> GetItemImageDescriptor() = 0;
  virtual uint32_t GetItemCommandId() = 0;
  bool IsVisible() override;

  const std::vector<SEntry>& GetEntries() const { return m_entries; }

 private:
  std::vector<SEntry> m_entries;
  std::vector<sgutil::TMngPointer<appframework::IContributionItem>> m_items;
};

}  // namespace ureappframework
