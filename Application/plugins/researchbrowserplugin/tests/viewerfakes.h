/*
 * Lets the viewer editors read multimedia items that a test has put in memory, through the same
 * interfaces as real data. A test obtains a manager with CObjects::Manager and appends records to
 * its data; an editor comes from the other side, finding the manager by collection and key, taking
 * its data and asking for items by position. Both reach the same CItems object, so what a test
 * appends is there at the next read. An item's position is also its id, so items should be
 * appended and not inserted or removed. Queries for libraries, Bibles and reference works answer
 * with empty pointers, empty lists or zero.
 */
#pragma once
// Stand-ins for the viewer editors' tests and fuzz target: multimedia data
// of items in memory (an index past them throws as the data file's reader
// does), managers over them under their keys, and research objects whose
// one multimedia collection ("mm") holds those managers. Header only.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaexceptions.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace researchbrowserplugin::viewerfakes {

// Tests fill this with brace lists in the order of the fields, such as {2, 2, 3, title, url, ""}.
// A field that is moved or inserted in the middle changes the meaning of those lists, so new ones
// go last with a default.
struct SItem {
  uint32_t storageKind = 2;  // 2: a file named by the location
  uint8_t mediaType = 2;     // 0 audio, 1 picture, 2 video, 3 document
  uint8_t format = 3;        // for video: 3 mp4
  std::u16string title;
  std::u16string location;  // "file://..."
  std::string tagged;       // the item's tagged block (sub-entries)
};

// The calls that read one item go through Item, which checks the index; the calls that walk or
// search the list report its end through their return value instead.
class CItems : public ure::IMultimediaData {
 public:
  // Public so that tests can append to it directly. Appending may move the records, so keep a
  // reference to the vector and not to a record.
  std::vector<SItem> items;

  uint16_t GetLanguage() override { return 0; }
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    // Looked up first, so that a bad index throws before any output is written.
    const SItem& item = Item(index);
    storageKind = item.storageKind;
    majorType = item.mediaType;
    minorType = item.format;
    thirdType = 0;
    firstText = item.title;
    secondText.clear();
    // The position serves as the id, and FindItemById relies on that.
    id = index;
  }
  // Locations are written here as Unicode; the data answers them as the
  // FENK text that a data file holds.
  std::u16string GetItemLocation(uint32_t index) override {
    // Only the location is converted. Titles are returned as they were stored, which is why tests
    // pass them through editorfakes::Fenk beforehand.
    return fenk::WStringToFENK(Item(index).location, 0xFFFF, 0);
  }
  uint32_t GetItemDataSize(uint32_t index) override {
    // Called only for its check: a bad index must throw here too, although the size is 0 for each
    // valid item.
    Item(index);
    return 0;
  }
  uint32_t GetItemTaggedDataSize(uint32_t index) override {
    return static_cast<uint32_t>(Item(index).tagged.size());
  }
  uint32_t ReadItemData(uint32_t index, uint32_t, uint32_t, void*) override {
    // Checks the index and leaves the buffer alone, in keeping with the data size of 0.
    Item(index);
    return 0;
  }
  uint32_t ReadItemTaggedData(uint32_t index, uint32_t offset, uint32_t count,
                              void* buffer) override {
    const std::string& tagged = Item(index).tagged;
    // Must come before the subtraction below, which is unsigned and would wrap for an offset past
    // the end.
    if (offset >= tagged.size()) return 0;
    // Gives at most what is left: with 10 bytes stored, offset 8 and count 5 yield 2. A caller can
    // therefore read in pieces until it gets 0.
    const size_t taken = std::min<size_t>(count, tagged.size() - offset);
    std::memcpy(buffer, tagged.data() + offset, taken);
    return static_cast<uint32_t>(taken);
  }
  uint32_t GetItemCount() override { return static_cast<uint32_t>(items.size()); }
  bool GetFirstItem(uint32_t& index) override {
    // Written even when the list is empty, so the return value alone tells whether item 0 exists.
    index = 0;
    return !items.empty();
  }
  bool GetNextItem(uint32_t index, uint32_t& next) override {
    // Also written at the end: with five items, asking after 4 sets 5 and returns false.
    next = index + 1;
    return next < items.size();
  }
  int32_t FindItemById(uint32_t id) override {
    // The inverse of the id given by GetItemHeader, with -1 for an id that no item has.
    return id < items.size() ? static_cast<int32_t>(id) : -1;
  }

 private:
  const SItem& Item(uint32_t index) const {
    // The index is unsigned, so a negative number converted on the way, such as -4 as 4294967292,
    // is caught by the same comparison.
    if (index >= items.size())
      throw ure::CMultimediaInvalidIndexException(u"viewerfakes", __LINE__);
    return items[index];
  }
};

// One named set of items. It owns its data from the start, so GetData never answers with an empty
// pointer unless a test clears the field.
class CManager : public ure::IMultimediaManager {
 public:
  // Inside the initializer the name means the parameter, which is moved into the member of the
  // same name.
  explicit CManager(std::u16string key) : key(std::move(key)) {}
  int32_t GetKind() override { return 1; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t& year) override { year = 0; }
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return fenk::CFENKString(key.begin(), key.end()); }
  bool HasData() override { return true; }
  // This and HasDictionary must stay false as long as the matching getters return empty pointers.
  bool HasIndex() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return {}; }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  // Hands out the manager's own data and not a copy, which is how later additions by a test become
  // visible.
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return data; }

  std::u16string key;
  sgutil::TMngPointer<CItems> data{new CItems};
};

class CManagers : public ure::IMultimediaManagerCollection {
 public:
  std::vector<sgutil::TMngPointer<CManager>> managers;

  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return u"mm"; }
  uint32_t GetCount() override { return static_cast<uint32_t>(managers.size()); }
  // An index past the end gives an empty pointer here, whereas CItems throws for one.
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(uint32_t index) override {
    return index < managers.size() ? sgutil::TMngPointer<ure::IMultimediaManager>(managers[index])
                                   : sgutil::TMngPointer<ure::IMultimediaManager>();
  }
  // Compares symbols from the front and leaves the index untouched when none matches, so callers
  // must look at the result first.
  bool FindMultimediaManager(const fenk::CFENKString& symbol, uint32_t& index) override {
    for (uint32_t i = 0; i < managers.size(); ++i) {
      if (managers[i]->GetSymbol() == symbol) {
        index = i;
        return true;
      }
    }
    return false;
  }
  // Leaves its output parameters as the caller set them.
  void GetRestriction(uint32_t, fenk::CFENKString&, uint16_t&, fenk::CFENKString&,
                      int32_t&) override {}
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
  // The Add calls all refuse; managers enter the collection through CObjects::Manager or directly
  // through the public vector.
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
};

// Research objects with one multimedia collection, "mm", and no library.
class CObjects : public ureapputil::IResearchObjectsProvider {
 public:
  sgutil::TMngPointer<CManagers> collection{new CManagers};

  // A manager under the key, made on first use.
  CManager& Manager(const std::u16string& key) {
    // Returns the existing manager for a known key, so repeated calls with "set" add to the same
    // items and no key occurs twice.
    for (const auto& manager : collection->managers) {
      if (manager->key == key) return *manager;
    }
    collection->managers.emplace_back(new CManager(key));
    // The vector holds pointers, so this reference stays good when further managers are added and
    // the vector grows.
    return *collection->managers.back();
  }

  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return {};
  }
  std::u16string GetResearchConfigurationId() override { return {}; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return {}; }
  uint32_t GetLibraryId() override { return 0; }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection() override { return {}; }
  uint32_t GetBibleCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override {
    return {};
  }
  uint32_t GetReferenceWorkCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaManagerCollection() override {
    return collection;
  }
  // Finds nothing, whatever the arguments; only FindMultimediaManager leads to a manager by its
  // key.
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(const fenk::CFENKString&,
                                                                    int32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> FindMultimediaManager(
      const fenk::CFENKString& collectionName, const fenk::CFENKString& key) override {
    uint32_t index = 0;
    // The collection's name is compared first, then the key. For "mm" and "gone" the search fails
    // and the result is an empty pointer, the case in which the video editor refuses its input.
    if (collectionName != collection->GetSymbol() || !collection->FindMultimediaManager(key, index))
      return {};
    return collection->GetMultimediaManager(index);
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return {}; }
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() override { return {}; }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return {}; }
  sgutil::TMngPointer<ure::IReferenceWorkPublication> GetPreferredReferenceWork() override {
    return {};
  }
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override {
    return {};
  }
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override { return {}; }
  // Stays empty even when the collection has managers, so code that lists the sets sees none of
  // them.
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override { return {}; }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference&) override {
    return {};
  }
};

}  // namespace researchbrowserplugin::viewerfakes
