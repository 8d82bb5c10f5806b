/*
 * Gives code under test a small multimedia library whose contents a test sets directly. A lookup
 * runs from CPictureObjects::FindMultimediaManager to CPictureManager, and through its GetData to
 * CPictureData, whose item vector answers the header, size and read calls. The objects handed out
 * are the ones in the public members, so a change a test makes to the items shows at the next
 * call. The remaining lookups of CPictureObjects answer with null, zero or empty values.
 * CMapMemento stands apart from this chain and keeps its integers by itself.
 */
#pragma once
// The library around a picture editor: multimedia data in memory (items
// with their media bytes, map block, FENK title and id), the manager that
// holds it, and research objects that find that manager under one
// collection name and key and nothing else. A memento over a map. Header
// only.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "appframework/nativewindow/profilememento.h"
#include "ure/collections/ibiblecollection.h"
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

namespace researchbrowserplugin::picturefakes {

// The media and tagged bytes are independent: each has its own size and read call, and either may
// be empty. The id is not the item's position, and nothing here keeps ids distinct.
struct SPictureItem {
  std::string media;
  std::string tagged;
  std::u16string title;
  uint32_t id = 0;
  // The record's kind byte (1: a picture).
  uint8_t kind = 1;
};

// An index past the items throws as the data file's reader does.
class CPictureData : public ure::IMultimediaData {
 public:
  // An item's position here is the index the calls take. Inserting or erasing shifts the indexes
  // of the items behind it, while their ids stay.
  std::vector<SPictureItem> items;
  uint16_t language = 0;

  uint16_t GetLanguage() override { return language; }
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    // The item is fetched before anything is written, so a bad index throws with the caller's
    // variables unchanged.
    const SPictureItem& item = Item(index);
    // The storage kind and the minor and third types are the same for each item; only the major
    // type, the title and the id vary.
    storageKind = 1;
    majorType = item.kind;
    minorType = 2;
    thirdType = 0;
    firstText = item.title;
    // Cleared so that a caller reusing one string does not see the text of an earlier item.
    secondText.clear();
    id = item.id;
  }
  // Unlike the size and read calls, this does not check the index: it answers empty even past the
  // last item.
  std::u16string GetItemLocation(uint32_t) override { return {}; }
  uint32_t GetItemDataSize(uint32_t index) override {
    return static_cast<uint32_t>(Item(index).media.size());
  }
  uint32_t GetItemTaggedDataSize(uint32_t index) override {
    return static_cast<uint32_t>(Item(index).tagged.size());
  }
  // The result is the number of bytes copied, which is less than count near the end of the media
  // and 0 at or past it.
  uint32_t ReadItemData(uint32_t index, uint32_t offset, uint32_t count, void* buffer) override {
    return Copy(Item(index).media, offset, count, buffer);
  }
  uint32_t ReadItemTaggedData(uint32_t index, uint32_t offset, uint32_t count,
                              void* buffer) override {
    return Copy(Item(index).tagged, offset, count, buffer);
  }
  uint32_t GetItemCount() override { return static_cast<uint32_t>(items.size()); }
  // The index is set to 0 even when there are no items, so only the return value tells whether it
  // can be used.
  bool GetFirstItem(uint32_t& index) override {
    index = 0;
    return !items.empty();
  }
  // The next index is written at the end too: with three items, index 2 gives 3 and false.
  bool GetNextItem(uint32_t index, uint32_t& next) override {
    next = index + 1;
    return next < items.size();
  }
  // The search runs from the front, so of several items with one id the lowest index wins. Items
  // left at the default id are all found under 0, and -1 means no match.
  int32_t FindItemById(uint32_t id) override {
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].id == id) return static_cast<int32_t>(i);
    }
    return -1;
  }

 private:
  // The bounds check shared by the header, size and read calls; an index equal to the item count
  // throws as well. The reference holds only until the vector is changed.
  const SPictureItem& Item(uint32_t index) const {
    if (index >= items.size()) {
      throw ure::CMultimediaInvalidIndexException(u"The multimedia index is invalid.",
                                                  u"picturefakes", __LINE__);
    }
    return items[index];
  }
  static uint32_t Copy(const std::string& bytes, uint32_t offset, uint32_t count, void* buffer) {
    // This test must come before the subtraction, which is unsigned and would wrap to a huge count
    // for an offset past the end. The buffer is left untouched here. With 10 bytes, offset 8 and
    // count 5, the next line gives 2.
    if (offset >= bytes.size()) return 0;
    const size_t n = std::min<size_t>(count, bytes.size() - offset);
    std::memcpy(buffer, bytes.data() + offset, n);
    return static_cast<uint32_t>(n);
  }
};

class CPictureManager : public ure::IMultimediaManager {
 public:
  // Made together with the manager, so GetData has an object to return even before a test adds
  // items.
  sgutil::TMngPointer<CPictureData> data{new CPictureData};
  // The manager's own kind, separate from the kind byte in each item; changing one does not change
  // the other.
  int32_t kind = 1;

  int32_t GetKind() override { return kind; }
  // Only the year is written; the two strings keep whatever the caller had in them.
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t& year) override { year = 0; }
  fenk::CFENKString GetTitle() override { return {}; }
  // The same text as kKey below but written separately: the lookup compares with kKey and does not
  // ask the manager for its symbol.
  fenk::CFENKString GetSymbol() override { return fenk::CFENKString(u"MM"); }
  // True even while the item vector is empty, so callers still have to cope with a count of 0.
  bool HasData() override { return true; }
  // Goes with the null pointer from GetIndex, as HasDictionary does with GetDictionary: a caller
  // that asks first does not meet the null.
  bool HasIndex() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return {}; }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return data; }
};

// Finds the manager under ("Pictures", "MM") only.
class CPictureObjects : public ureapputil::IResearchObjectsProvider {
 public:
  static constexpr char16_t kCollection[] = u"Pictures";
  static constexpr char16_t kKey[] = u"MM";

  sgutil::TMngPointer<CPictureManager> manager{new CPictureManager};

  sgutil::TMngPointer<ure::IMultimediaManager> FindMultimediaManager(
      const fenk::CFENKString& collectionName, const fenk::CFENKString& key) override {
    // Both names must match: ("Pictures", "XX") gives null just as a foreign collection does.
    if (collectionName != kCollection || key != kKey) return {};
    return manager;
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
    return {};
  }
  // Answers null even for the key "MM", so code that looks the manager up this way does not reach
  // the pictures.
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(const fenk::CFENKString&,
                                                                    int32_t) override {
    return {};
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

// Integers by key; nothing else is kept.
class CMapMemento : public appframework::IMemento {
 public:
  std::map<std::u16string, int32_t> values;

  // No child is made, so state that a caller wants to keep must be put into this memento itself.
  sgutil::TMngPointer<appframework::IMemento> CreateChild(const std::u16string&) override {
    return {};
  }
  sgutil::TMngPointer<appframework::IMemento> GetChild(const std::u16string&) override {
    return {};
  }
  std::vector<sgutil::TMngPointer<appframework::IMemento>> GetChildren(
      const std::u16string&) override {
    return {};
  }
  bool GetFloat(const std::u16string&, float&) override { return false; }
  bool GetInteger(const std::u16string& key, int32_t& value) override {
    const auto found = values.find(key);
    // A missing key leaves the caller's value as it was, so a default set before the call
    // survives.
    if (found == values.end()) return false;
    value = found->second;
    return true;
  }
  bool GetString(const std::u16string&, std::u16string&) override { return false; }
  void PutFloat(const std::u16string&, float) override {}
  // A second value under the same key replaces the first.
  void PutInteger(const std::u16string& key, int32_t value) override { values[key] = value; }
  // The string is dropped, so a later GetString for the same key still answers false.
  void PutString(const std::u16string&, const std::u16string&) override {}
};

}  // namespace researchbrowserplugin::picturefakes
