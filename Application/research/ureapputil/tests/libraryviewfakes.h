/*
 * Supplies the views and the occurrence supplier with a small in-memory library. A test describes
 * its cards as plain structs; the catalogue wraps each in a card object and groups the entries by
 * category, and the library answers from that catalogue and from its own copy of the structs. The
 * fixed view works the other way round: a test adds the items itself and then seals it. The
 * provider hands out publications by the same index the cards use and throws for one it does not
 * hold, which is how a test gets an unavailable publication.
 */
#pragma once
// A library fake for the library views: cards with a title, year,
// categories, volume-set flag and presence of their file, and categories
// in library order. Card number = publication index = entry.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "librarystubs.h"
#include "stubpublication.h"
#include "ure/ureexceptions.h"
#include "ureapputil/views/fixedlibraryview.h"

namespace ureapputil_viewfakes {

// The defaults describe a listed publication whose file is present and which is no volume set, so
// a test sets only what differs.
struct SFakeCard {
  std::u16string title;
  uint32_t year = 0;
  std::vector<std::u16string> categories;
  bool present = true;
  bool volumeSet = false;
  // Independent of volumeSet: setting one does not change the other, so a test that needs both
  // must set both.
  uint32_t kindBits = 0;
  bool listed = true;
};

class CFakeViewCard : public stubs::CStubPublicationCard {
 public:
  // Keeps its own copy of the card, so later changes to the caller's struct do not show here.
  CFakeViewCard(const SFakeCard& card, uint32_t entry) : m_card(card), m_entry(entry) {}
  fenk::CFENKString GetDisplayTitle() override { return m_card.title; }
  uint32_t GetYear() override { return m_card.year; }
  std::vector<uint32_t> GetYears() override { return {m_card.year}; }
  fenk::CFENKString GetSymbol() override { return m_card.title; }
  std::vector<fenk::CFENKString> GetCategories() override {
    return {m_card.categories.begin(), m_card.categories.end()};
  }
  bool HasCategory(const fenk::CFENKString& category) override {
    for (const std::u16string& held : m_card.categories) {
      if (fenk::CFENKString(held) == category) return true;
    }
    return false;
  }
  bool IsVolumeSet() override { return m_card.volumeSet; }
  bool IsIncluded() override { return m_card.listed; }
  uint32_t GetEntry() override { return m_entry; }
  // True as soon as one of the asked bits is set; with kindBits 0 the answer is false for whatever
  // is asked.
  bool HasKind(uint32_t bits) override { return (m_card.kindBits & bits) != 0; }

 private:
  SFakeCard m_card;
  uint32_t m_entry;
};

class CFakeViewCatalog : public stubs::CStubCardCatalog {
 public:
  // The loop index becomes both the card number and the entry. Groups are filled in card order, so
  // cards 0 and 2 in category k give k the entries {0, 2}; a card in two categories goes into both
  // groups.
  explicit CFakeViewCatalog(const std::vector<SFakeCard>& cards) {
    for (size_t i = 0; i < cards.size(); ++i) {
      m_cards.push_back(std::make_unique<CFakeViewCard>(cards[i], static_cast<uint32_t>(i)));
      for (const std::u16string& category : cards[i].categories) {
        m_groups[category].push_back(static_cast<uint32_t>(i));
      }
    }
  }
  uint32_t GetCardCount() override { return static_cast<uint32_t>(m_cards.size()); }
  ure::IPublicationCard* GetCard(uint32_t card) override { return m_cards.at(card).get(); }
  fenk::CFENKString& GetDisplayTitle(fenk::CFENKString& title, uint32_t card) override {
    return title = m_cards.at(card)->GetDisplayTitle();
  }
  uint32_t GetYear(uint32_t card) override { return m_cards.at(card)->GetYear(); }
  // No card carries a symbol that is looked for.
  std::vector<uint32_t>& FindEntriesBySymbol(std::vector<uint32_t>& entries,
                                             const fenk::CFENKString&, bool, uint32_t,
                                             uint32_t) override {
    // Nothing is appended or cleared: the caller gets its own vector back with whatever it held.
    return entries;
  }
  using stubs::CStubCardCatalog::FindCard;
  bool FindCard(uint32_t entry, uint32_t& card) override {
    // An entry past the last card fails and leaves the caller's card number untouched.
    if (entry >= m_cards.size()) return false;
    card = entry;
    return true;
  }
  const std::vector<uint32_t>& GetGroupEntries(const fenk::CFENKString& group) override {
    // Looking up an unknown group inserts an empty list, so the returned reference is valid even
    // then. Map nodes do not move, so it also survives later insertions.
    return m_groups[group];
  }
  // The catalogue's own order of a category's publications.
  void SetGroupEntries(const std::u16string& group, std::vector<uint32_t> entries) {
    // Replaces the list the constructor built, but leaves the categories held by the cards alone;
    // the two can therefore disagree on purpose.
    m_groups[group] = std::move(entries);
  }

 private:
  std::vector<std::unique_ptr<CFakeViewCard>> m_cards;
  std::map<std::u16string, std::vector<uint32_t>> m_groups;
};

// categories: (text, name) in library order.
class CFakeViewLibrary : public stubs::CStubLibrary {
 public:
  // The catalogue is built from the member m_cards, not from the parameter, which has been moved
  // from by then. This relies on m_cards being declared before m_catalog.
  CFakeViewLibrary(std::vector<SFakeCard> cards,
                   std::vector<std::pair<std::u16string, std::u16string>> categories)
      : m_cards(std::move(cards)), m_catalog(m_cards), m_categories(std::move(categories)) {}
  uint16_t GetLanguage() override { return 0; }
  ure::ICardCatalog* GetCardCatalog() override { return &m_catalog; }
  uint32_t GetGroupCount() override { return static_cast<uint32_t>(m_categories.size()); }
  std::u16string GetGroupText(uint32_t group) override { return m_categories.at(group).first; }
  fenk::CFENKString GetCategoryText(uint32_t group) override {
    return m_categories.at(group).first;
  }
  fenk::CFENKString GetCategoryName(uint32_t group) override {
    return m_categories.at(group).second;
  }
  CFakeViewCatalog& Catalog() { return m_catalog; }
  bool IsEntryAvailable(uint32_t entry) override {
    // The range check comes first, so an unknown entry counts as unavailable instead of reading
    // past the vector.
    return entry < m_cards.size() && m_cards[entry].present;
  }

 private:
  std::vector<SFakeCard> m_cards;
  CFakeViewCatalog m_catalog;
  std::vector<std::pair<std::u16string, std::u16string>> m_categories;
};

// A view whose items a test adds one by one (parents first).
class CFakeLibraryView : public ureapputil::CFixedLibraryView {
 public:
  explicit CFakeLibraryView(ure::ILibrary* library)
      : CFixedLibraryView(library, u"Fake", 0xFFFF, -1) {}
  // Returns the id of the new item, which a test passes as parent for the items below it; -1 as
  // parent puts the item at the top level.
  int32_t Add(int32_t parent, ure::ILibraryView::CItem::IItemInfo* info) {
    return AddItem(parent, info);
  }
  void Done() { Seal(); }
  void GetItem(int32_t id, CItem& item) override {
    // Counted before the base class is called, so a read that throws is counted too.
    ++m_itemReads;
    CFixedLibraryView::GetItem(id, item);
  }
  int ItemReads() const { return m_itemReads; }

 private:
  int m_itemReads = 0;
};

// An item of a given kind; a document item when it has a reference.
class CFakeItemInfo : public ure::ILibraryView::CItem::IItemInfo {
 public:
  // With only a kind given, the item is neither a publication nor a document, which is how the
  // tests make section items.
  CFakeItemInfo(int32_t kind, int32_t publication = -1, bool document = false,
                ure::CDocumentTextReference reference = {}, int32_t tocGroup = 0)
      : m_kind(kind),
        m_publication(publication),
        m_document(document),
        m_reference(reference),
        m_tocGroup(tocGroup) {}
  bool IsAvailable() override { return true; }
  std::u16string GetTitle() override { return u"item"; }
  std::u16string GetIcon() override { return {}; }
  int32_t GetKind() override { return m_kind; }
  // Publication and document exclude each other: a document item reports publication index -1, and
  // its publication can be learnt only from the document reference.
  bool IsPublication() override { return m_publication != -1 && !m_document; }
  int32_t GetPublicationIndex() override { return m_document ? -1 : m_publication; }
  int32_t GetTOCOrder() override { return 0; }
  int32_t GetTOCGroup() override { return m_tocGroup; }
  int32_t GetTOCSection() override { return 0; }
  bool IsDocument() override { return m_document; }
  bool GetDocumentReference(ure::CDocumentTextReference& reference) override {
    if (!m_document) return false;
    reference = m_reference;
    return true;
  }

 private:
  int32_t m_kind;
  int32_t m_publication;
  bool m_document;
  ure::CDocumentTextReference m_reference;
  int32_t m_tocGroup;
};

// A publication whose table of contents has, at position group g, the
// entries given for g (each the list of its documents); group 0 is the
// whole publication, one entry per document.
class CFakeTOCPublication : public uretest::CStubEveryKind {
 public:
  // The parts map is keyed by position group, and the place of a list within its group is the
  // entry's ordinal. With {5, {{2}, {4, 5}}}, entry 1 of group 5 holds documents 4 and 5.
  CFakeTOCPublication(uint32_t documents,
                      std::map<int32_t, std::vector<std::vector<uint32_t>>> parts)
      : m_documents(documents), m_parts(std::move(parts)) {}
  uint32_t GetDocumentCount() override { return m_documents; }
  uint32_t GetEntryCount(const CPosition& position) override {
    return static_cast<uint32_t>(Entries(position).size());
  }
  uint32_t GetEntryDocuments(uint32_t entry, const CPosition& position,
                             std::vector<uint32_t>& documents) override {
    // The list is replaced, not extended, and an entry past the end throws std::out_of_range.
    documents = Entries(position).at(entry);
    return static_cast<uint32_t>(documents.size());
  }
  void GetEntryText(uint32_t entry, const CPosition&, fenk::CFENKString& text) override {
    // Builds a single digit, so the text is readable only for entries 0 to 9.
    text = u"entry " + std::u16string(1, static_cast<char16_t>(u'0' + entry));
  }
  bool FindEntryOfDocument(uint32_t document, const CPosition& position, uint32_t& entry) override {
    // Entries returns a fresh copy on each call, so it is called once here; begin and end taken
    // from two calls would belong to different vectors.
    const auto entries = Entries(position);
    for (uint32_t e = 0; e < entries.size(); ++e) {
      if (std::find(entries[e].begin(), entries[e].end(), document) != entries[e].end()) {
        entry = e;
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<std::vector<uint32_t>> Entries(const CPosition& position) {
    // A group other than 0 must have been given to the constructor, otherwise at() throws. For
    // group 0 and three documents the result is {0}, {1}, {2}.
    if (position.first != 0) return m_parts.at(position.first);
    std::vector<std::vector<uint32_t>> whole;
    for (uint32_t d = 0; d < m_documents; ++d) whole.push_back({d});
    return whole;
  }

  uint32_t m_documents;
  std::map<int32_t, std::vector<std::vector<uint32_t>>> m_parts;
};

// Publications by index; an index without one is not available.
class CFakeProvider : public stubs::TStubCollection<ure::IPublicationCollectionObjectsProvider> {
 public:
  // Public so that a test can fill it directly; leaving an index out makes that publication
  // unavailable.
  std::map<uint32_t, sgutil::TMngPointer<ure::IPublication>> publications;

  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    const auto found = publications.find(entry);
    if (found == publications.end()) {
      throw ure::CPublicationNotAvailableException(u"fake", __LINE__);
    }
    publication = found->second;
  }
  ure::CDocumentReference& MakeDocumentReference(ure::CDocumentReference& reference, uint32_t entry,
                                                 int32_t document) override {
    // The constructor takes the document before the publication, the reverse of this method's
    // parameters.
    reference = ure::CDocumentReference(document, static_cast<int32_t>(entry), 3);
    return reference;
  }
  bool HasDocumentIndex(uint32_t, int32_t) override { return false; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(uint32_t, int32_t) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t, int32_t) override { return {}; }
};

}  // namespace ureapputil_viewfakes
