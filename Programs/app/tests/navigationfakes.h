/*
 * Answers the navigation pane's questions from plain vectors that a test fills beforehand. The
 * tree supplier keeps one current node, and row calls are relative to it: rows are child nodes at
 * the root or in a section, and documents inside a publication. Moving the current node therefore
 * changes what a row number means, so a caller has to read a row before it navigates on. Marks are
 * stored with the node they were set on and outlive such moves until Reset. The list supplier
 * builds a new stub publication for each request and counts the requests.
 */
#pragma once
// A library view tree and publication lists for the navigation pane's
// tests: the tree supplier answers from a tree built in the test (ids in
// the order the items are added, the root -1), with sections,
// publications (missing ones give no rows and no row information) and
// their documents; the list is a publication list of entries whose
// publications are stubs or missing. FENK texts are the Unicode texts.

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "librarystubs.h"
#include "stubpublication.h"
#include "ure/ureexceptions.h"
#include "ureapputil/views/ilibraryviewsupplier.h"

namespace navigationfakes {

// The second text is handed out as the row's location, and its length decides the width
// GetLocation reports.
struct SDoc {
  SDoc(std::u16string title, std::u16string second = u"",
       uint8_t classification = ure::CResearchDocumentProperties::kUnknownClassification)
      : title(std::move(title)), second(std::move(second)), classification(classification) {}
  std::u16string title;
  std::u16string second;
  uint8_t classification = ure::CResearchDocumentProperties::kUnknownClassification;
};

// The classification is the eleventh value of the aggregate; the ten before it are -1, so the
// position must be kept if the properties type gains members.
inline ure::CResearchDocumentProperties Properties(uint8_t classification) {
  return {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, classification, 0};
}

class CFakeTreeSupplier : public ureapputil::ILibraryViewSupplier {
 public:
  // Goes into the references handed out. Lookups by reference compare the publication number and
  // not this one.
  static constexpr uint32_t kCollection = 7;

  // Returns the new id, which serves as the parent of later additions. A section has kind 0, no
  // publication (-1) and counts as available.
  int32_t AddSection(int32_t parent, std::u16string title, std::u16string category = u"") {
    return Add(parent, {parent, 0, std::move(title), std::move(category), 0, true, -1, {}, {}});
  }
  // With available false the node keeps its documents, but GetRowCount reports 0 and CanOpenRow
  // refuses it.
  int32_t AddPublication(int32_t parent, int32_t publication, std::u16string title, int32_t year,
                         std::vector<SDoc> docs, bool available = true) {
    return Add(
        parent,
        {parent, 1, std::move(title), u"", year, available, publication, std::move(docs), {}});
  }

  // Forgets the marks but leaves the current node where it is.
  void Reset() override {
    m_marks.clear();
    m_last = {-1, -1};
  }
  int32_t GetCurrentItemId() override { return m_current; }
  bool SetCurrentItem(int32_t id) override {
    // The size is cast to signed so that -1, the root, compares correctly. A refused id leaves the
    // current node unchanged.
    if (id < -1 || id >= static_cast<int32_t>(m_nodes.size())) return false;
    m_current = id;
    return true;
  }
  void GoUpOneLevel() override {
    if (m_current >= 0) m_current = Node(m_current).parent;
  }
  void GoToTopLevel() override { m_current = -1; }
  // Scans in the order of adding, so the first node with the number wins. Availability is not
  // asked: a missing publication can become current and then has no rows.
  bool SetCurrentPublication(const ure::CPublicationReference& publication) override {
    for (size_t id = 0; id < m_nodes.size(); ++id) {
      if (m_nodes[id].kind == 1 && m_nodes[id].publication == publication.GetPublication()) {
        m_current = static_cast<int32_t>(id);
        return true;
      }
    }
    return false;
  }
  bool IsAtTopLevel() override { return m_current == -1; }
  // The row is the position among the siblings, not the id: with children 3 and 5 in a section, id
  // 5 is row 1. The root has no row.
  int32_t GetItemRow(int32_t id) override {
    if (id < 0) return -1;
    const std::vector<int32_t>& siblings = Children(Node(id).parent);
    for (size_t row = 0; row < siblings.size(); ++row) {
      if (siblings[row] == id) return static_cast<int32_t>(row);
    }
    return -1;
  }
  int32_t GetCurrentItemRow() override { return GetItemRow(m_current); }
  fenk::CFENKString GetCurrentItemTitle() override {
    return m_current < 0 ? fenk::CFENKString() : fenk::CFENKString(Node(m_current).title);
  }
  int32_t GetRowCount() override {
    if (!IsPublicationLevel()) return static_cast<int32_t>(Children(m_current).size());
    const SNode& node = Node(m_current);
    return node.available ? static_cast<int32_t>(node.docs.size()) : 0;
  }
  bool CanOpenRow(int32_t row) override {
    // A row outside the level throws here; false is kept for rows that exist but do not open, such
    // as documents.
    CheckRow(row);
    if (IsPublicationLevel()) return false;
    const SNode& child = Child(row);
    return child.kind == 0 || child.available;
  }
  bool OpenRow(int32_t row) override {
    if (!CanOpenRow(row)) return false;
    // CanOpenRow has checked the row against this same list, so the index is in range.
    m_current = Children(m_current)[static_cast<size_t>(row)];
    return true;
  }
  std::vector<int32_t> GetCurrentPath() override {
    std::vector<int32_t> path;
    // Climbs from the current node and inserts at the front, so the path reads from the root down:
    // publication 1 in section 0 gives -1, 0, 1.
    for (int32_t id = m_current; id >= 0; id = Node(id).parent) path.insert(path.begin(), id);
    path.insert(path.begin(), -1);
    return path;
  }
  bool IsPublicationLevel() override { return m_current >= 0 && Node(m_current).kind == 1; }
  // 0 is a section, 1 a publication and 2 a document.
  int32_t GetRowKind(int32_t row) override {
    CheckRow(row);
    return IsPublicationLevel() ? 2 : Child(row).kind;
  }
  bool HasRowsOfKind(int32_t kind) override {
    for (int32_t row = 0; row < GetRowCount(); ++row) {
      if (GetRowKind(row) == kind) return true;
    }
    return false;
  }
  fenk::CFENKString GetGroupName(int32_t index) override {
    return index == 1 ? fenk::CFENKString(u"documents") : fenk::CFENKString();
  }
  fenk::CFENKString GetRowGroupName(int32_t row) override {
    CheckRow(row);
    // Documents share one group name; sections use the category they were added with, and
    // publications have an empty one.
    return IsPublicationLevel() ? GetGroupName(1) : fenk::CFENKString(Child(row).category);
  }
  // The width is 4 as soon as one publication on the level has a year; a year of 0 counts as none.
  bool GetYearWidth(int32_t& width) override {
    width = 0;
    if (IsPublicationLevel()) return false;
    for (const int32_t id : Children(m_current)) {
      if (Node(id).kind == 1 && Node(id).year != 0) width = 4;
    }
    return width != 0;
  }
  // The widest second text of a publication's documents.
  bool GetLocation(int32_t& width, int32_t, int32_t) override {
    width = 0;
    if (!IsPublicationLevel()) return false;
    for (const SDoc& doc : Node(m_current).docs) {
      // Measured in UTF-16 units: second texts of 1 and 3 units give 3.
      width = std::max(width, static_cast<int32_t>(doc.second.size()));
    }
    return width != 0;
  }
  bool GetSectionRowTitle(int32_t row, fenk::CFENKString& title) override {
    CheckRow(row);
    // On false the title is left as the caller passed it.
    if (IsPublicationLevel() || Child(row).kind != 0) return false;
    title = Child(row).title;
    return true;
  }
  bool GetPublicationRowInfo(int32_t row, ure::CPublicationReference& publication, int32_t& year,
                             fenk::CFENKString& title) override {
    CheckRow(row);
    if (IsPublicationLevel() || Child(row).kind != 1 || !Child(row).available) return false;
    publication = ure::CPublicationReference(Child(row).publication, kCollection);
    year = Child(row).year;
    title = Child(row).title;
    return true;
  }
  bool GetDocumentRowInfo(int32_t row, ure::CDocumentTextReference& reference,
                          ure::CResearchDocumentProperties& properties, fenk::CFENKString& location,
                          fenk::CFENKString& title) override {
    CheckRow(row);
    if (!IsPublicationLevel()) return false;
    // The row number is also the document number inside the publication.
    const SDoc& doc = Node(m_current).docs[static_cast<size_t>(row)];
    reference = Reference(row);
    properties = Properties(doc.classification);
    location = doc.second;
    title = doc.title;
    return true;
  }
  bool GetRowDocumentReference(int32_t row, ure::CDocumentTextReference& reference) override {
    CheckRow(row);
    if (!IsPublicationLevel()) return false;
    reference = Reference(row);
    return true;
  }
  // Unmarking leaves the last marked row as it is; Reset is what clears that.
  void SetRowMarked(int32_t row, bool marked) override {
    CheckRow(row);
    if (marked) {
      m_marks.insert({m_current, row});
      m_last = {m_current, row};
    } else {
      m_marks.erase({m_current, row});
    }
  }
  bool IsRowMarked(int32_t row) override {
    CheckRow(row);
    return m_marks.contains({m_current, row});
  }
  bool GetLastMarkedRow(int32_t& item, int32_t& row) override {
    // The row tells whether anything was marked, since an item of -1 is a valid answer: the root.
    if (m_last.second < 0) return false;
    item = m_last.first;
    row = m_last.second;
    return true;
  }
  // Looks only in the current publication; LocateDocument searches the whole tree. Neither moves
  // the current node.
  bool FindDocumentRow(const ure::CDocumentReference& document, int32_t& row) override {
    if (!IsPublicationLevel() || Node(m_current).publication != document.GetPublication()) {
      return false;
    }
    if (document.GetDocument() < 0 || document.GetDocument() >= GetRowCount()) return false;
    row = document.GetDocument();
    return true;
  }
  bool LocateDocument(const ure::CDocumentReference& document, int32_t& item,
                      int32_t& row) override {
    for (size_t id = 0; id < m_nodes.size(); ++id) {
      const SNode& node = m_nodes[id];
      if (node.kind == 1 && node.available && node.publication == document.GetPublication() &&
          document.GetDocument() >= 0 &&
          document.GetDocument() < static_cast<int32_t>(node.docs.size())) {
        item = static_cast<int32_t>(id);
        row = document.GetDocument();
        return true;
      }
    }
    return false;
  }
  bool GoToNextDocumentRow(int32_t&) override { return false; }
  bool GoToPreviousDocumentRow(int32_t&) override { return false; }

 private:
  struct SNode {
    // Parent and children are ids, that is, indexes into m_nodes; the order of the children is the
    // order of the rows.
    int32_t parent;
    int32_t kind;
    std::u16string title;
    std::u16string category;
    int32_t year;
    bool available;
    int32_t publication;
    std::vector<SDoc> docs;
    std::vector<int32_t> children;
  };

  int32_t Add(int32_t parent, SNode node) {
    // The id is the index the node is about to get. The node is appended before the parent's child
    // list is looked up, because growing the vector moves the nodes and would leave an earlier
    // reference dangling.
    const auto id = static_cast<int32_t>(m_nodes.size());
    m_nodes.push_back(std::move(node));
    (parent < 0 ? m_roots : m_nodes[static_cast<size_t>(parent)].children).push_back(id);
    return id;
  }
  // The root has no node: -1 becomes a huge index and at() throws, so callers check for it first.
  const SNode& Node(int32_t id) const { return m_nodes.at(static_cast<size_t>(id)); }
  const std::vector<int32_t>& Children(int32_t id) const {
    return id < 0 ? m_roots : Node(id).children;
  }
  const SNode& Child(int32_t row) const {
    return Node(Children(m_current).at(static_cast<size_t>(row)));
  }
  void CheckRow(int32_t row) {
    if (row < 0 || row >= GetRowCount()) throw std::out_of_range("row outside the level");
  }
  ure::CDocumentTextReference Reference(int32_t row) const {
    return {row, Node(m_current).publication, kCollection, -1, -1};
  }

  // Nodes are not removed or reordered, which keeps the ids valid.
  std::vector<SNode> m_nodes;
  std::vector<int32_t> m_roots;
  int32_t m_current = -1;
  std::set<std::pair<int32_t, int32_t>> m_marks;
  std::pair<int32_t, int32_t> m_last{-1, -1};
};

// A publication with documents: titles "d0", "d1", ...
class CFakePublication : public uretest::CStubPublication {
 public:
  explicit CFakePublication(uint32_t documents) : m_documents(documents) {}
  uint32_t GetDocumentCount() override { return m_documents; }
  void GetDocumentTitle(uint32_t document, fenk::CFENKString& title) override {
    // Only the last digit is used, so document 12 is called "d2" as well.
    title = u"d" + std::u16string(1, static_cast<char16_t>(u'0' + document % 10));
  }
  ure::CResearchDocumentProperties GetDocumentProperties(uint32_t document) override {
    // Document 1 alone has classification 91; the others get 0xFF.
    return Properties(document == 1 ? 91 : 0xFF);
  }

 private:
  uint32_t m_documents;
};

struct SEntry {
  SEntry(std::u16string title, int32_t year = 0, int32_t documents = 1,
         std::u16string category = u"")
      : title(std::move(title)), year(year), documents(documents), category(std::move(category)) {}
  std::u16string title;
  int32_t year = 0;
  // Documents of the entry's publication; -1: its file is missing.
  int32_t documents = 1;
  std::u16string category;
};

class CFakeList : public stubs::TStubCollection<ure::IPublicationCollection> {
 public:
  CFakeList(uint32_t id, std::u16string title, std::vector<SEntry> entries)
      : m_id(id), m_title(std::move(title)), m_entries(std::move(entries)) {}

  ure::CDocumentReference& MakeDocumentReference(ure::CDocumentReference& reference, uint32_t entry,
                                                 int32_t document) override {
    // The entry number serves as the publication number and the list's id as the collection.
    reference = ure::CDocumentReference(document, static_cast<int32_t>(entry), m_id);
    return reference;
  }
  void GetTitle(std::u16string& title) override { title = m_title; }
  uint32_t GetEntryCount() override { return static_cast<uint32_t>(m_entries.size()); }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    // Counted before the checks, so a request that ends in an exception counts too.
    ++opened;
    const SEntry& e = m_entries.at(entry);
    if (e.documents < 0) {
      throw ure::CPublicationNotAvailableException(u"missing publication file", __LINE__);
    }
    publication = sgutil::TMngPointer<ure::IPublication>(
        new CFakePublication(static_cast<uint32_t>(e.documents)));
  }
  // Answers from the entry itself and does not raise the count of opened publications.
  bool IsEntryAvailable(uint32_t entry) override { return m_entries.at(entry).documents >= 0; }
  void GetEntryTitle(fenk::CFENKString& title, uint32_t entry) override {
    title = m_entries.at(entry).title;
  }
  void GetEntryShortTitle(fenk::CFENKString& title, uint32_t entry) override {
    title = m_entries.at(entry).title;
  }
  void GetEntryCategory(fenk::CFENKString& category, uint32_t entry) override {
    category = m_entries.at(entry).category;
  }
  int32_t GetEntryYear(uint32_t entry) override { return m_entries.at(entry).year; }
  uint16_t GetEntryLanguage(uint32_t) override { return 0; }

  int opened = 0;

 private:
  uint32_t m_id;
  std::u16string m_title;
  std::vector<SEntry> m_entries;
};

}  // namespace navigationfakes
