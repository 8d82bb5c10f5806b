#pragma once
// The Reference Works submenu of the research document editor's context
// menu: each time the menu fills, the text selected in the active editor
// (or the word at the selection point) is looked up as a topic in the
// reference works and in the multimedia sets that serve the library, and
// the menu offers one entry per hit, then a separator and the Lookup entry.
// Topic entries share command 32999, the multimedia item the finder picks
// 32876, the items it lists 32877; they are told apart by position, and
// each carries its own action ("dynamicItem" and its number in the list).
// The items of the last fill are kept until the next fill, which first
// removes their menu bindings. An active editor that is not a research
// document browser, or has no research objects, gives an empty menu.
// User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/compoundcontributionitem.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/lookup/lookupitems.h"
#include "ureformats/publication/documentreference.h"

namespace ureapputil {
class IResearchObjectsProvider;
}

namespace ure {
class CDocumentTextReference;
}

class CReferenceWorksCompoundContributionItem : public appframework::CCompoundContributionItem {
 public:
  struct CMenuEntry {
    std::u16string text;
    // 0 marks a separator.
    uint32_t commandId = 0;
  };

  CReferenceWorksCompoundContributionItem() = default;
  ~CReferenceWorksCompoundContributionItem() override;

  // Rebuilds the entries as a side effect.
  std::vector<sgutil::TMngPointer<appframework::IContributionItem>> GetContributionItems() override;
  // One native item per entry, appended for -1, else from the index on;
  // each bound to its item by (menu, position).
  void Fill(platform::MenuHandle menu, int32_t index) override;
  using appframework::CCompoundContributionItem::Fill;

  const std::vector<CMenuEntry>& GetEntries() const { return m_entries; }
  const std::vector<sgutil::TMngPointer<appframework::IContributionItem>>& GetItems() const {
    return m_items;
  }

 private:
  void ReleaseItems();

  std::vector<CMenuEntry> m_entries;
  std::vector<sgutil::TMngPointer<appframework::IContributionItem>> m_items;
};

// A topic entry: opens the hit's document in the research document editor
// of the active page, after the menu has closed.
class CReferenceTopicItemAction : public appframework::CAction {
 public:
  CReferenceTopicItemAction(
      const std::u16string& text, const std::u16string& id,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
      const ureapputil::CLookupHit& hit,
      const sgutil::TMngPointer<appframework::CImageDescriptor>& image);
  ~CReferenceTopicItemAction() override;

  // Queues the opening on the default display; nothing without a page.
  void Run() override;
  // The place the entry opens: the hit's document of the reference-work
  // collection, from the hit's text start.
  ure::CDocumentTextReference GetTextReference() const;
  const ureapputil::CLookupHit& GetHit() const { return m_hit; }

 private:
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  ureapputil::CLookupHit m_hit;
};
