/*
 * Serves lookup code from plain public containers that a test fills directly; the getters read
 * them at call time, so a change made after a work or manager was handed out shows in the next
 * call. A lookup enters through CLookupProvider, which gives the works with references in the same
 * order and the managers with their positions. A topic text goes to FindCleanedKeyword, and the
 * position found there leads through GetKeywordEntries to the documents. A term goes to a
 * manager's dictionary, whose pairs name an item by its position in CFakeItems. Nothing here sorts
 * or checks the containers, so whoever fills them must keep the order that the searches rely on.
 */
#pragma once
// Stand-ins for the lookups' tests, fuzz target and benchmark: reference
// works of sorted topics in a reference-work collection, multimedia
// managers with an optional dictionary, data and index, and a research
// objects provider that hands them out. Topic searches clean with the
// given cleaner as the real reference works do.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/styles/styleimpl.h"
#include "librarystubs.h"
#include "stubpublication.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/ureexceptions.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"
#include "ureformats/libraryindex/ientrycleaner.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace lookupfakes {

// One topic and the numbers of the documents it leads to. The list may hold several, as "alpha"
// with 4 and 5 in the tests, and an empty one makes GetKeywordEntries answer false.
struct STopic {
  fenk::CFENKString text;
  std::vector<uint32_t> documents;
};

// Topics in the order given (tests give them sorted).
class CTopicWork final : public uretest::CStubEveryKind {
 public:
  // Takes the topics as they come. FindCleanedKeyword compares cleaned texts, so the order that
  // counts is that of the cleaned forms, which can differ from the order of the raw ones.
  explicit CTopicWork(std::vector<STopic> topics) : topics(std::move(topics)) {}

  uint32_t GetKeywordCount() override { return static_cast<uint32_t>(topics.size()); }
  void GetKeyword(uint32_t keyword, fenk::CFENKString& text) override {
    // A position past the end throws std::out_of_range, so the position left by a failed search
    // must not be passed on unchecked.
    text = topics.at(keyword).text;
  }
  // Where the cleaned text stands among the cleaned topics.
  bool FindCleanedKeyword(const fenk::CFENKString& text, const ure::IEntryCleaner& cleaner,
                          uint32_t& keyword) override {
    // Counted before the comparison, so misses count as well as finds.
    ++searches;
    const fenk::CFENKString wanted = Cleaned(text, cleaner);
    // Leaves the first position whose cleaned topic is not less than the wanted text, even when
    // the answer is false. With "alpha" and "alpha beta", the text "alpha beta" steps over
    // position 0 and is found at 1, while "gamma" ends at 2, one past the last topic. Of topics
    // that clean to the same text, the first is found.
    keyword = 0;
    while (keyword < topics.size() && Cleaned(topics[keyword].text, cleaner) < wanted) ++keyword;
    return keyword < topics.size() && Cleaned(topics[keyword].text, cleaner) == wanted;
  }
  bool GetKeywordEntries(uint32_t keyword, std::vector<uint32_t>& entries) override {
    // Replaces what the caller's list held, unlike the dictionary's Lookup and the index's
    // GetEntries, which append.
    entries = topics.at(keyword).documents;
    return !entries.empty();
  }

  std::vector<STopic> topics;
  // Calls of FindCleanedKeyword so far, not topics compared. Nothing here resets it.
  int searches = 0;

 private:
  static fenk::CFENKString Cleaned(const fenk::CFENKString& text,
                                   const ure::IEntryCleaner& cleaner) {
    fenk::CFENKString out;
    // When the cleaner answers false the raw text stands in, so such a topic can still be compared
    // and found. Both sides of a comparison go through here and so follow the same rule.
    return cleaner.CleanAll(text, cleaner.GetLevelCount(), out) ? out : text;
  }
};

// Entry i is works[i]. The titles and symbols are empty and the one language holds for all
// entries.
class CTopicWorkCollection final : public stubs::TStubCollection<ure::IReferenceWorkCollection> {
 public:
  std::vector<sgutil::TMngPointer<CTopicWork>> works;
  // Entry numbers that GetPublication refuses. They still count in GetEntryCount, so a caller that
  // walks the entries meets the exception. CLookupProvider::GetReferenceWorks does not look at
  // this list and hands out the works regardless.
  std::vector<uint32_t> unavailable;
  uint16_t language = 0;

  uint32_t GetEntryCount() override { return static_cast<uint32_t>(works.size()); }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    if (std::find(unavailable.begin(), unavailable.end(), entry) != unavailable.end()) {
      // Thrown before the output is assigned, so the caller's pointer keeps its earlier value.
      throw ure::CPublicationNotAvailableException(u"lookupfakes", __LINE__);
    }
    publication = works.at(entry);
  }
  void GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t) override { title.clear(); }
  void GetReferenceWorkShortTitle(fenk::CFENKString& title, uint32_t) override { title.clear(); }
  void GetReferenceWorkCategory(fenk::CFENKString& category, uint32_t) override { category = u"x"; }
  void GetReferenceWorkSymbol(fenk::CFENKString& symbol, uint32_t) override { symbol.clear(); }
  uint16_t GetReferenceWorkLanguage(uint32_t) override { return language; }
};

// Words in the order given (tests give them sorted), each with its pairs.
class CFakeDictionary final : public ure::IMultimediaDictionary {
 public:
  // The first number of a pair is an item's position in the manager's data: the tests store {1, 0}
  // and get item 1. Only FindWord depends on the sorting; Lookup compares for equality and works
  // in any order.
  std::vector<std::pair<std::u16string, std::vector<std::pair<uint32_t, uint32_t>>>> words;
  // The tests set 0xFFFF for a dictionary that keeps no language.
  uint16_t language = 0;

  uint16_t GetLanguage() override { return language; }
  uint32_t Lookup(const std::u16string& word,
                  std::vector<std::pair<uint32_t, uint32_t>>& results) override {
    for (const auto& [text, pairs] : words) {
      if (text != word) continue;
      // Appends, so a caller can gather the pairs of several word forms in one list. The returned
      // count covers this word only, not the whole list.
      results.insert(results.end(), pairs.begin(), pairs.end());
      // Stops at the first equal word; a second entry with the same text would not be reached.
      return static_cast<uint32_t>(pairs.size());
    }
    return 0;
  }
  uint32_t GetWordCount() override { return static_cast<uint32_t>(words.size()); }
  bool GetWord(uint32_t position, std::u16string& word) override {
    // Past the end the caller's word is left as it was. FindWord can return such a position, so
    // this answer ends a walk that starts there.
    if (position >= words.size()) return false;
    word = words[position].first;
    return true;
  }
  uint32_t FindWord(const std::u16string& word) override {
    // Gives the first position whose word is not less than the given one, compared by code units.
    // With "alpha" and "gamma", "beta" gives 1 and "zeta" gives 2, the word count.
    uint32_t i = 0;
    while (i < words.size() && words[i].first < word) ++i;
    return i;
  }
};

// Items with their flag bytes A and C.
class CFakeItems final : public ure::IMultimediaData {
 public:
  std::vector<std::pair<uint8_t, uint8_t>> flags;

  uint16_t GetLanguage() override { return 0; }
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    storageKind = 0;
    // Only the two flag bytes vary between items; the tests change them to make the dictionary
    // lookup accept or reject a candidate. An index past the end throws std::out_of_range.
    majorType = flags.at(index).first;
    minorType = 0;
    thirdType = flags.at(index).second;
    firstText.clear();
    secondText.clear();
    // The id equals the index, which is why FindItemById needs no search, only a range check.
    id = index;
  }
  std::u16string GetItemLocation(uint32_t) override { return {}; }
  uint32_t GetItemDataSize(uint32_t) override { return 0; }
  uint32_t GetItemTaggedDataSize(uint32_t) override { return 0; }
  uint32_t ReadItemData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t ReadItemTaggedData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t GetItemCount() override { return static_cast<uint32_t>(flags.size()); }
  bool GetFirstItem(uint32_t& index) override {
    index = 0;
    return !flags.empty();
  }
  bool GetNextItem(uint32_t index, uint32_t& next) override {
    // Written even when the answer is false: with two items, asking after 1 leaves 2 in the output
    // and answers false. Callers must go by the result, not the value.
    next = index + 1;
    return next < flags.size();
  }
  int32_t FindItemById(uint32_t id) override {
    return id < flags.size() ? static_cast<int32_t>(id) : -1;
  }
};

// Entries grouped under an id. The map keeps the ids ascending, so GetFirstId and GetNextId walk
// them in order however the test inserted them.
class CFakeIndex final : public ure::IMultimediaIndex {
 public:
  // For Bible citations the tests file a verse of Genesis, "Ge 3:16", under id 1, with chapter and
  // verse in the entry itself.
  std::map<uint32_t, std::vector<ure::CMultimediaIndexEntry>> records;
  uint16_t language = 0;

  uint16_t GetLanguage() override { return language; }
  uint32_t GetEntries(uint32_t id, std::vector<ure::CMultimediaIndexEntry>& entries) override {
    const auto it = records.find(id);
    // An id without a record and a record without entries both give 0 and leave the list
    // unchanged.
    if (it == records.end()) return 0;
    entries.insert(entries.end(), it->second.begin(), it->second.end());
    return static_cast<uint32_t>(it->second.size());
  }
  uint32_t GetRecordCount() override { return static_cast<uint32_t>(records.size()); }
  bool GetFirstId(uint32_t& id) override {
    if (records.empty()) return false;
    id = records.begin()->first;
    return true;
  }
  bool GetNextId(uint32_t id, uint32_t& next) override {
    // The given id need not exist: with records 1 and 40, both 1 and 20 lead to 40, and 40 ends
    // the walk.
    const auto it = records.upper_bound(id);
    if (it == records.end()) return false;
    next = it->first;
    return true;
  }
};

// A manager that is loaded when it has data; the index and dictionary
// are there when set.
class CFakeManager final : public ure::IMultimediaManager {
 public:
  // Present from the start but empty of items, so a new manager counts as loaded. Resetting it
  // makes HasData false.
  sgutil::TMngPointer<CFakeItems> data{new CFakeItems};
  // Null until a test sets it, like the index, so a new manager has neither.
  sgutil::TMngPointer<CFakeDictionary> dictionary;
  sgutil::TMngPointer<CFakeIndex> index;

  int32_t GetKind() override { return 0; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t& year) override { year = 0; }
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return {}; }
  bool HasData() override { return data != nullptr; }
  bool HasIndex() override { return index != nullptr; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override {
    // Throwing instead of returning null makes a lookup that skips HasIndex fail visibly; the test
    // with a manager lacking its index relies on this with ASSERT_NO_THROW.
    if (index == nullptr) throw std::logic_error("no index: ask HasIndex first");
    return index;
  }
  bool HasDictionary() override { return dictionary != nullptr; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override {
    if (dictionary == nullptr) throw std::logic_error("no dictionary: ask HasDictionary first");
    return dictionary;
  }
  // Unlike the index and dictionary, missing data comes back as a null pointer, so the caller has
  // to check it or ask HasData.
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return data; }
};

// Every manager serves every library.
class CFakeManagerCollection final : public ure::IMultimediaManagerCollection {
 public:
  // Filled directly by the tests. The Add methods store nothing and answer false, and the Remove
  // methods leave this list alone.
  std::vector<sgutil::TMngPointer<ure::IMultimediaManager>> managers;

  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return u"mm"; }
  uint32_t GetCount() override { return static_cast<uint32_t>(managers.size()); }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(uint32_t index) override {
    return managers.at(index);
  }
  bool FindMultimediaManager(const fenk::CFENKString&, uint32_t&) override { return false; }
  void GetRestriction(uint32_t, fenk::CFENKString&, uint16_t&, fenk::CFENKString&,
                      int32_t&) override {}
  bool IsForLibrary(uint32_t, const fenk::CFENKString&) override { return true; }
  bool MatchesRestriction(uint32_t, const fenk::CFENKString&, uint16_t, const fenk::CFENKString&,
                          int32_t) override {
    return true;
  }
  // Together with IsPublicationEntry, which answers false, this presents each manager as belonging
  // to the library and not to a single publication.
  bool IsLibraryEntry(uint32_t, const fenk::CFENKString&) override { return true; }
  bool IsPublicationEntry(uint32_t, const fenk::CFENKString&, uint16_t, const fenk::CFENKString&,
                          int32_t) override {
    return false;
  }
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

// Its language 0 equals the default of the fake works, dictionary and index, so they agree unless
// a test changes one.
class CLookupLibrary final : public stubs::CStubLibrary {
 public:
  uint16_t GetLanguage() override { return 0; }
  void GetSymbol(std::u16string& symbol) override { symbol = u"lib"; }
  ure::ILibrarian* GetLibrarian() override { return nullptr; }
};

// The library, the reference works of the collection (with their
// references, entry i as publication i) and the managers.
class CLookupProvider final : public ureapputil::IResearchObjectsProvider {
 public:
  sgutil::TMngPointer<CLookupLibrary> library{new CLookupLibrary};
  sgutil::TMngPointer<CTopicWorkCollection> works{new CTopicWorkCollection};
  sgutil::TMngPointer<CFakeManagerCollection> managers{new CFakeManagerCollection};
  // A real library and reference works in place of the fakes, when set.
  sgutil::TMngPointer<ure::ILibrary> realLibrary;
  // When this is not empty it replaces the fake works in GetReferenceWorks, and realReferences
  // replaces theirs. Fill both in the same order and to the same length, since entry i of one
  // belongs to entry i of the other. GetReferenceWorkCollection still returns the fake collection.
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> realWorks;
  std::vector<ure::CPublicationReference> realReferences;

  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return {};
  }
  std::u16string GetResearchConfigurationId() override { return {}; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override {
    // The conversion gives both arms of the conditional the same pointer type.
    return realLibrary != nullptr ? realLibrary : sgutil::TMngPointer<ure::ILibrary>(library);
  }
  uint32_t GetLibraryId() override { return 0; }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection() override { return {}; }
  uint32_t GetBibleCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override {
    return works;
  }
  // The same 2 is written into the references made by GetReferenceWorkReferences, and a test
  // expects it as the collection of a hit's reference, so the two places must change together.
  uint32_t GetReferenceWorkCollectionId() override { return 2; }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaManagerCollection() override {
    return managers;
  }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(const fenk::CFENKString&,
                                                                    int32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> FindMultimediaManager(
      const fenk::CFENKString&, const fenk::CFENKString&) override {
    return {};
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return {}; }
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() override { return {}; }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return {}; }
  sgutil::TMngPointer<ure::IReferenceWorkPublication> GetPreferredReferenceWork() override {
    return {};
  }
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override {
    if (!realWorks.empty()) return realWorks;
    std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> out;
    // Copied one by one because the collection holds pointers to CTopicWork and the result holds
    // pointers to the interface.
    for (const auto& work : works->works) out.emplace_back(work);
    return out;
  }
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override {
    if (!realWorks.empty()) return realReferences;
    std::vector<ure::CPublicationReference> out;
    // Numbers the references by position, so they line up with GetReferenceWorks: the second work
    // gets publication 1 in collection 2.
    for (size_t i = 0; i < works->works.size(); ++i) out.emplace_back(static_cast<int32_t>(i), 2);
    return out;
  }
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override {
    std::vector<ureapputil::CMultimediaManagerInfo> out;
    for (size_t i = 0; i < managers->managers.size(); ++i) {
      ureapputil::CMultimediaManagerInfo info;
      // The position in the collection, so the same number passed to the collection's
      // GetMultimediaManager gives this manager. The list is built anew on each call and includes
      // managers added since the last one.
      info.managerIndex = static_cast<int32_t>(i);
      info.manager = managers->managers[i];
      out.push_back(info);
    }
    return out;
  }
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

}  // namespace lookupfakes
