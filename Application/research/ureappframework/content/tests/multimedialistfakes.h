/*
 * The fakes stand at both ends of the code under test. A test writes rows into the manager's data,
 * GetData hands out that same object, and the provider therefore reads what the test wrote. Calls
 * that need a row go through Item, which checks the index. At the other end the handler notes the
 * item indexes that selected links lead to, so a row can be followed from the list to the click.
 */
#pragma once
// Multimedia items in memory for the multimedia-list tests: each with its
// storage kind, major and minor type, title (FENK codes) and map block; an
// index past them throws as the data file's reader does. An open handler
// that records what it is asked to play and open.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ure/multimedia/imultimediamanager.h"
#include "ure/references/publicationcitationinfo.h"
#include "ureappframework/browser/iresearchdocumentopenhandler.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaexceptions.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace ureappframework::multimedia_fakes {

// The defaults describe an audio item without a map. Tests fill rows by position, so the order of
// the fields matters.
struct SListItem {
  uint32_t storage = 0;
  uint8_t major = 0;
  uint8_t minor = 0;
  std::u16string title;
  std::string tagged;
};

class CListData : public ure::IMultimediaData {
 public:
  std::vector<SListItem> items;

  uint16_t GetLanguage() override { return 0; }
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    // The lookup comes first, so a bad index throws before any output is written.
    const SListItem& item = Item(index);
    storageKind = item.storage;
    majorType = item.major;
    minorType = item.minor;
    thirdType = 0;
    firstText = item.title;
    // Cleared because the caller may pass in a string that still holds an earlier item's text.
    secondText.clear();
    // The id is the index itself, which is what lets FindItemById answer with a plain range check.
    id = index;
  }
  std::u16string GetItemLocation(uint32_t) override { return {}; }
  uint32_t GetItemDataSize(uint32_t) override { return 0; }
  uint32_t GetItemTaggedDataSize(uint32_t index) override {
    return static_cast<uint32_t>(Item(index).tagged.size());
  }
  uint32_t ReadItemData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t ReadItemTaggedData(uint32_t index, uint32_t offset, uint32_t count,
                              void* buffer) override {
    const std::string& bytes = Item(index).tagged;
    // This also keeps the subtraction below from wrapping around. With a block of 3 bytes, offset
    // 2 and count 10 copy one byte, and offset 3 copies none.
    if (offset >= bytes.size()) return 0;
    const size_t n = std::min<size_t>(count, bytes.size() - offset);
    std::memcpy(buffer, bytes.data() + offset, n);
    return static_cast<uint32_t>(n);
  }
  uint32_t GetItemCount() override { return static_cast<uint32_t>(items.size()); }
  bool GetFirstItem(uint32_t& index) override {
    // The index is set to 0 even for an empty list, so the caller has to go by the result.
    index = 0;
    return !items.empty();
  }
  bool GetNextItem(uint32_t index, uint32_t& next) override {
    // The next index is written even past the end: with four items, 3 gives 4 and false.
    next = index + 1;
    return next < items.size();
  }
  int32_t FindItemById(uint32_t id) override {
    return id < items.size() ? static_cast<int32_t>(id) : -1;
  }

 private:
  const SListItem& Item(uint32_t index) const {
    // Indexes run from 0 to size - 1, so an empty list rejects even 0. The exception has the type
    // declared for the real data, so code that catches it takes the same path in a test.
    if (index >= items.size()) {
      throw ure::CMultimediaInvalidIndexException(u"The multimedia index is invalid.",
                                                  u"multimedialistfakes", __LINE__);
    }
    return items[index];
  }
};

class CListManager : public ure::IMultimediaManager {
 public:
  // Public and shared: rows added after the manager was handed to an input are still seen through
  // GetData.
  sgutil::TMngPointer<CListData> data{new CListData};

  int32_t GetKind() override { return 0; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t& year) override { year = 0; }
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return fenk::CFENKString(u"MM"); }
  bool HasData() override { return true; }
  // Index and dictionary are reported as absent and their getters return null pointers, so a
  // caller must ask before it uses them.
  bool HasIndex() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return {}; }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return data; }
};

// Only PlayAudioItem and this OpenMultimedia leave a trace. The other calls are swallowed, so a
// test cannot tell from empty lists that nothing else was called.
class CRecordingOpenHandler : public IResearchDocumentOpenHandler {
 public:
  std::vector<int32_t> played;
  std::vector<std::pair<int32_t, int32_t>> opened;

  bool IsAccessibleMode() override { return false; }
  void OpenDocumentReference(const ObjectsPointer&, const ure::CDocumentTextReference&, int32_t,
                             int32_t, bool) override {}
  void OpenDocumentReference(const ObjectsPointer&, const ure::CDocumentTextReference&) override {}
  void OpenMultimedia(const ObjectsPointer&, const std::u16string&, const std::u16string&,
                      int32_t item, int32_t secondItem) override {
    // Keeps the item and the second item, which is the region for a picture line, in call order;
    // the two strings are dropped.
    opened.emplace_back(item, secondItem);
  }
  void OpenImageMapLink(const ObjectsPointer&, const ureapputil::CMultimediaMapLinkInfo&,
                        const ManagerPointer&) override {}
  void PlayAudioItem(const ManagerPointer&, int32_t item) override { played.push_back(item); }
  void OpenMultipleTargets(const ObjectsPointer&, const std::u16string&) override {}
  void OpenUrlInput(const ObjectsPointer&, const std::u16string&, const std::u16string&) override {}
  void OpenUrlInput(const std::u16string&, const std::u16string&) override {}
  void ReportCitationNotAvailable(const sgutil::TMngPointer<ure::ILibrary>&,
                                  const ure::CPublicationCitationInfo&) override {}
  void ReportPublicationNotAvailable(uint16_t, const std::u16string&) override {}
};

}  // namespace ureappframework::multimedia_fakes
