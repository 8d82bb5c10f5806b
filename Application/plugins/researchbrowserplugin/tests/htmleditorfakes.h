/*
 * Supplies in-memory multimedia items to code that expects research objects, and builds small PDF
 * files as strings. A lookup goes from CItemObjects through its collection to the one manager and
 * from there to the shared CItemData, whose public item list a test fills. Because these objects
 * hold pointers to one another, items added later are seen through the manager too. The PDF
 * builder stands apart: it returns the bytes of a file, which can serve as an item's content.
 */
#pragma once
// Stand-ins for the HTML editor's tests: multimedia data holding items
// given as plain values, a manager over it known by its symbol, research
// objects whose own multimedia collection "lib" holds that manager, and a
// PDF of numbered pages with named destinations written here.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "sgutil/core/exception.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ureappframework/tests/contentproviderfakes.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaexceptions.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace researchbrowserplugin::htmlfakes {

// Plain values that CItemData hands out by index. The defaults describe a readable HTML item with
// no location and no content.
struct SItem {
  uint32_t kind = 3;
  // The file format: 0 HTML, 1 MHT, 2 PDF, 4 SVG.
  uint8_t format = 0;
  // The record cannot be read ("Data corrupt").
  bool damaged = false;
  std::u16string title = u"Title";
  std::u16string caption = u"Caption";
  // Items left at 0 share that id, and a search for it finds the first of them.
  uint32_t synchronizationId = 0;
  std::u16string location;
  std::string map;   // the tagged block
  std::string data;  // the content
};

// Sets the fields that vary most. Title, caption and damaged keep their defaults and data stays
// empty until the caller fills it.
inline SItem Item(uint32_t kind, uint8_t format, uint32_t synchronizationId,
                  std::u16string location, std::string map) {
  SItem item;
  item.kind = kind;
  item.format = format;
  item.synchronizationId = synchronizationId;
  item.location = std::move(location);
  item.map = std::move(map);
  return item;
}

class CItemData : public ure::IMultimediaData {
 public:
  uint16_t GetLanguage() override { return 0; }
  // The one call that fails for a damaged item; sizes, location and contents can still be read.
  // The exception comes before the output arguments are written. The major type is fixed, and the
  // minor type carries the file format.
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    const SItem& item = At(index);
    if (item.damaged) throw ure::CMultimediaInvalidDataFormatException(u"", 0);
    storageKind = item.kind;
    majorType = 3;
    minorType = item.format;
    thirdType = 0;
    firstText = item.title;
    secondText = item.caption;
    id = item.synchronizationId;
  }
  // Locations are written here as Unicode; the data answers them as the
  // FENK text that a data file holds.
  std::u16string GetItemLocation(uint32_t index) override {
    return fenk::WStringToFENK(At(index).location, 0xFFFF, 0);
  }
  uint32_t GetItemDataSize(uint32_t index) override { return uint32_t(At(index).data.size()); }
  uint32_t GetItemTaggedDataSize(uint32_t index) override { return uint32_t(At(index).map.size()); }
  uint32_t ReadItemData(uint32_t index, uint32_t offset, uint32_t count, void* buffer) override {
    return Copy(At(index).data, offset, count, buffer);
  }
  uint32_t ReadItemTaggedData(uint32_t index, uint32_t offset, uint32_t count,
                              void* buffer) override {
    return Copy(At(index).map, offset, count, buffer);
  }
  uint32_t GetItemCount() override { return uint32_t(items.size()); }
  // The index is set to 0 even when there are no items, so the return value has to be checked
  // first.
  bool GetFirstItem(uint32_t& index) override {
    index = 0;
    return !items.empty();
  }
  // With three items, index 1 gives 2, while index 2 returns false and leaves next as it was.
  bool GetNextItem(uint32_t index, uint32_t& next) override {
    if (index + 1 >= items.size()) return false;
    next = index + 1;
    return true;
  }
  // Searches in list order, so the first of several equal ids wins. No match gives -1.
  int32_t FindItemById(uint32_t id) override {
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].synchronizationId == id) return int32_t(i);
    }
    return -1;
  }

  std::vector<SItem> items;

 private:
  // The access by index goes through here, so an index equal to the item count already throws.
  const SItem& At(uint32_t index) const {
    if (index >= items.size()) throw ure::CMultimediaInvalidIndexException(u"", 0);
    return items[index];
  }
  // Reads may come back short: of 10 bytes, offset 8 with count 5 copies 2, and offset 10 copies
  // none. The offset is tested first because the unsigned subtraction below would wrap for an
  // offset past the end.
  static uint32_t Copy(const std::string& bytes, uint32_t offset, uint32_t count, void* buffer) {
    if (offset >= bytes.size()) return 0;
    const uint32_t n = std::min<uint32_t>(count, uint32_t(bytes.size()) - offset);
    std::copy_n(bytes.data() + offset, n, static_cast<char*>(buffer));
    return n;
  }
};

// Offers data but neither index nor dictionary; the Has methods agree with the null pointers that
// the matching getters return.
class CItemManager : public ure::IMultimediaManager {
 public:
  CItemManager(std::u16string symbol, sgutil::TMngPointer<CItemData> data)
      : m_symbol(std::move(symbol)), m_data(std::move(data)) {}
  int32_t GetKind() override { return 0; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t&) override {}
  fenk::CFENKString GetTitle() override { return {}; }
  // Copies the symbol unit by unit without a FENK conversion, unlike the item locations. A lookup
  // key must hold the same codes to be equal.
  fenk::CFENKString GetSymbol() override {
    return fenk::CFENKString(m_symbol.begin(), m_symbol.end());
  }
  bool HasData() override { return true; }
  bool HasIndex() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return {}; }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override {
    return m_data.DynamicCast<ure::IMultimediaData>();
  }

 private:
  std::u16string m_symbol;
  sgutil::TMngPointer<CItemData> m_data;
};

// One manager, found by its symbol.
class CItemManagers : public ure::IMultimediaManagerCollection {
 public:
  // The manager must not be null, since FindMultimediaManager calls it without a test.
  explicit CItemManagers(sgutil::TMngPointer<ure::IMultimediaManager> manager)
      : m_manager(std::move(manager)) {}
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return u"lib"; }
  uint32_t GetCount() override { return 1; }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(uint32_t index) override {
    return index == 0 ? m_manager : sgutil::TMngPointer<ure::IMultimediaManager>();
  }
  // Writes index 0 on a miss too, so the return value alone tells whether the symbol was found.
  bool FindMultimediaManager(const fenk::CFENKString& symbol, uint32_t& index) override {
    index = 0;
    return symbol == m_manager->GetSymbol();
  }
  void GetRestriction(uint32_t, fenk::CFENKString&, uint16_t&, fenk::CFENKString&,
                      int32_t&) override {}
  // The answers from here on describe a library entry that fits any restriction and is not a
  // publication entry, whatever the arguments.
  bool IsForLibrary(uint32_t, const fenk::CFENKString&) override { return true; }
  bool MatchesRestriction(uint32_t, const fenk::CFENKString&, uint16_t, const fenk::CFENKString&,
                          int32_t) override {
    return true;
  }
  bool IsLibraryEntry(uint32_t, const fenk::CFENKString&) override { return true; }
  bool IsPublicationEntry(uint32_t, const fenk::CFENKString&, uint16_t, const fenk::CFENKString&,
                          int32_t) override {
    return false;
  }
  // Adding and removing are refused throughout, so the collection keeps the manager it was built
  // with.
  bool AddMultimediaManager(const sgutil::TMngPointer<ure::IMultimediaManager>&) override {
    return false;
  }
  bool AddMultimediaManager(const fenk::CFENKString&,
                            const sgutil::TMngPointer<ure::IMultimediaManager>&) override {
    return false;
  }
  bool AddMultimediaManager(const fenk::CFENKString&, uint16_t, const fenk::CFENKString&, int32_t,
                            const sgutil::TMngPointer<ure::IMultimediaManager>&) override {
    return false;
  }
  bool RemoveLibraryMultimediaManagers(const fenk::CFENKString&) override { return false; }
  bool RemovePublicationMultimediaManagers(const fenk::CFENKString&, uint16_t,
                                           const fenk::CFENKString&, int32_t) override {
    return false;
  }
  void RemoveAllLibraryMultimediaManagers() override {}
  void RemoveAllPublicationMultimediaManagers() override {}

 private:
  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
};

// Research objects whose own multimedia collection "lib" holds the one
// manager "mm1" over `data`; every manager list names it too.
class CItemObjects : public ureappframework::content_fakes::CObjects {
 public:
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override {
    ureapputil::CMultimediaManagerInfo info;
    info.manager = manager;
    return {info};
  }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaManagerCollection() override {
    return collection;
  }
  // The collection name is compared first, then the key is looked up in it. "lib" with "mm1" gives
  // the manager, while another name or key gives a null pointer.
  sgutil::TMngPointer<ure::IMultimediaManager> FindMultimediaManager(
      const fenk::CFENKString& collectionName, const fenk::CFENKString& key) override {
    uint32_t index = 0;
    if (collectionName != collection->GetSymbol() || !collection->FindMultimediaManager(key, index))
      return {};
    return collection->GetMultimediaManager(index);
  }
  // Members are initialised in the order they are declared, and each of the next two takes the one
  // before it. Changing the order would pass on a pointer that is not yet constructed.
  sgutil::TMngPointer<CItemData> data{new CItemData()};
  sgutil::TMngPointer<ure::IMultimediaManager> manager{new CItemManager(u"mm1", data)};
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> collection{new CItemManagers(manager)};
};

// A PDF of `pages` pages of 200 × 200 points, page n a grey square whose
// width grows with n, and the named destinations given (name -> page).
inline std::string NumberedPagesPdf(int pages, const std::map<std::string, int>& destinations) {
  // Reserves objects 1 and 2, because the pages name 2 as their parent before its list of children
  // is known. Both are filled in after the loops.
  std::vector<std::string> objects = {"", ""};  // catalog, pages
  std::string kids;
  std::string names;
  std::vector<int> pageObjects;
  for (int page = 1; page <= pages; ++page) {
    // Page 3 gets a rectangle 30 points wide from x 10. At page 19 it reaches x 200, the edge of
    // the page.
    const std::string content = "0.2 0.4 0.8 rg 10 10 " + std::to_string(10 * page) + " 180 re f\n";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "endstream");
    // The size after push_back is the number of the object just added. Page 1 has content 3 and
    // page object 4, page 2 has 5 and 6.
    const int contentObject = int(objects.size());
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                      std::to_string(contentObject) + " 0 R >>");
    pageObjects.push_back(int(objects.size()));
    kids += std::to_string(objects.size()) + " 0 R ";
  }
  for (const auto& [name, page] : destinations) {
    std::string escaped;
    for (const char c : name) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      char hex[4];
      // A PDF name writes other characters as # and two hex digits, so "a b" becomes "a#20b".
      // Without the cast, a byte above 0x7F could be negative and print as more than two digits.
      std::snprintf(hex, sizeof hex, "#%02X", static_cast<unsigned char>(c));
      escaped += plain ? std::string(1, c) : std::string(hex);
    }
    names += "/" + escaped + " [" + std::to_string(pageObjects[page - 1]) + " 0 R /Fit] ";
  }
  // The destinations come last, so the vector's size is their object number: 7 for two pages.
  objects.push_back("<< " + names + ">>");
  objects[0] =
      "<< /Type /Catalog /Pages 2 0 R /Dests " + std::to_string(objects.size()) + " 0 R >>";
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so it points at the object's first byte. The header has
    // 9 bytes, which puts object 1 at offset 9.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // The table has one entry more than there are objects, since entry 0 is the head of the free
  // list.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    char line[32];
    // A cross-reference entry must be exactly 20 bytes: ten digits, five digits, a letter, three
    // spaces and the newline. The space before the newline belongs to that count.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  // A reader starts from the end of the file: startxref gives the byte offset of the table, and
  // Root names the catalog as object 1.
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace researchbrowserplugin::htmlfakes
