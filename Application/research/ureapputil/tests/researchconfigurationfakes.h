/*
 * Plays a research configuration whose contents are four lists of availability flags, one per kind
 * of collection. A test fills the lists, and every id, count and current selection is worked out
 * from them by simple arithmetic. Getters that hand out a library or collection go through Fetch,
 * which counts the request by id or throws once if told to. Since each such getter builds a new
 * object, a test of a cache in front of this class can compare both pointers and counts.
 */
#pragma once
// A research configuration held in memory, with Bible and reference-work
// collection fakes, for the cached configuration and the research objects
// provider.

#include <map>
#include <stdexcept>
#include <vector>

#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "versefakes.h"

namespace ureapputil_configfakes {

using ure::IResearchConfiguration;

// A Bible collection of three entries that says it is blocked and counts
// how often it opens a publication.
class CFakeBibles final : public stubs::TStubCollection<ure::IBibleCollection> {
 public:
  // Raised on every GetPublication call, so a test holding the collection can tell a cached
  // publication from one opened again.
  int opened = 0;
  bool IsBlocked() override { return true; }
  uint32_t GetEntryCount() override { return 3; }
  // Every index matches, but only for a mask that asks for any publication or for Bibles; a mask
  // of other kinds finds nothing here.
  bool IsEntryOfKind(uint32_t, uint32_t mask) override {
    return (mask & (kAnyPublication | kBible)) != 0;
  }
  bool IsEntryAvailable(uint32_t) override { return true; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication, uint32_t) override {
    ++opened;
    // A new object per call, so two calls never give the same publication while both are held.
    publication = sgutil::TMngPointer<ure::IPublication>(new uretest::CStubEveryKind);
  }
  void GetBibleTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetBibleShortTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetBibleSymbol(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  uint16_t GetBibleLanguage(uint32_t) override { return 7; }
};

// Only the entry count has a real answer. The text and language getters report an unexpected call
// through stubs::Unused, so code under test that starts to read them needs real answers here
// first.
class CFakeReferenceWorks final : public stubs::TStubCollection<ure::IReferenceWorkCollection> {
 public:
  uint32_t GetEntryCount() override { return 1; }
  void GetReferenceWorkTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetReferenceWorkShortTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetReferenceWorkCategory(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetReferenceWorkSymbol(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  uint16_t GetReferenceWorkLanguage(uint32_t) override { stubs::Unused(); }
};

// Ids: libraries 1.., Bible collections 11.., reference-work collections
// 21.., publication lists 31..; each kind a list of availabilities. Every
// fetch makes a new object and is counted; a fetch fails once when asked.
class CFakeConfiguration : public IResearchConfiguration {
 public:
  // Indexed by kind, with one flag per entry. The size of a list is the number of collections of
  // that kind, so all kinds are empty until a test fills them.
  std::vector<bool> kinds[4];
  // The selected index for the first three kinds. Publication lists have no selection and so no
  // slot here.
  uint32_t current[3] = {0, 0, 0};
  std::map<uint32_t, int> fetches;
  bool failNextFetch = false;

  // Each kind owns a block of ten ids: kind 2 with index 1 gives 1 + 20 + 1 = 22. An index of 10
  // or more would run into the ids of the next kind, so keep the lists at ten entries or fewer.
  static uint32_t Id(int kind, uint32_t index) { return 1 + 10 * kind + index; }

  bool Open(const sgutil::TMngPointer<ure::ICollectionIDProvider>&) override { return true; }
  bool IsOpen() override { return true; }
  bool GetCreationFlag() override { return false; }
  bool IsBlocked() override { return false; }
  void Close() override {}
  bool HasCollection(uint32_t) override { return true; }
  // Splits the id back into kind and index: 12 is kind 1, index 1. The id must belong to one of
  // the four blocks; an index past the list makes at() throw std::out_of_range.
  bool IsCollectionAvailable(uint32_t id) override { return kinds[Kind(id)].at((id - 1) % 10); }
  fenk::CFENKString GetCollectionTitle(uint32_t) override { return {}; }
  fenk::CFENKString GetCollectionSymbol(uint32_t) override { return {}; }
  sgutil::TMngPointer<ure::IPublicationCollection> GetCollection(uint32_t id) override {
    Fetch(id);
    if (Kind(id) == kPublicationCollection) {
      return sgutil::TMngPointer<ure::IPublicationCollection>(new CFakeBibles);
    }
    return GetLibrary(id);
  }
  int GetCollectionKind(uint32_t id) override { return Kind(id); }
  bool GetCollectionFileStorage(uint32_t, sgutil::TMngPointer<sgdas::IFileStorage>&) override {
    return false;
  }
  uint32_t NewCollectionID() override { return 99; }
  bool RegisterCollection(ure::CCollectionRegistration) override { return false; }

  uint32_t GetLibraryCount() override { return Count(kLibrary); }
  uint32_t GetLibraryID(uint32_t index) override { return IdAt(kLibrary, index); }
  // Stores the index unchecked. If it lies past the list, the current id reads as 0 and not as an
  // error.
  void SelectLibrary(uint32_t index) override { current[kLibrary] = index; }
  uint32_t GetCurrentLibraryID() override { return IdAt(kLibrary, current[kLibrary]); }
  bool GetLibraryInformation(uint32_t, fenk::CFENKString& title, fenk::CFENKString&,
                             uint16_t&) override {
    // The same title for every id, so a test can recognise an answer that came through from this
    // object.
    title = u"wrapped";
    return true;
  }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary(uint32_t id) override {
    Fetch(id);
    return sgutil::TMngPointer<ure::ILibrary>(new versefakes::CFakeLibrary);
  }
  uint32_t GetReferenceWorkChoices(uint32_t, std::vector<ure::CPublicationChoice>&) override {
    return 0;
  }
  ure::CPublicationReference GetPreferredReferenceWork(uint32_t) override { return {}; }
  void SetReferenceWorkChoices(uint32_t, const std::vector<ure::CPublicationChoice>&,
                               uint32_t) override {}
  uint32_t GetBibleChoices(uint32_t, std::vector<ure::CPublicationChoice>&) override { return 0; }
  ure::CPublicationReference GetPreferredBible(uint32_t) override { return {}; }
  void SetBibleChoices(uint32_t, const std::vector<ure::CPublicationChoice>&, uint32_t) override {}
  uint32_t GetMultimediaEntries(uint32_t, std::vector<ure::CMultimediaEntryReference>&) override {
    return 0;
  }
  void SetMultimediaEntries(uint32_t, const std::vector<ure::CMultimediaEntryReference>&) override {
  }
  uint32_t GetReferenceWorkCollectionCount() override { return Count(kReferenceWorkCollection); }
  uint32_t GetReferenceWorkCollectionID(uint32_t index) override {
    return IdAt(kReferenceWorkCollection, index);
  }
  // Each kind keeps its own selection, so choosing here leaves the current library and Bible
  // collection as they were.
  void SelectReferenceWorkCollection(uint32_t index) override {
    current[kReferenceWorkCollection] = index;
  }
  uint32_t GetCurrentReferenceWorkCollectionID() override {
    return IdAt(kReferenceWorkCollection, current[kReferenceWorkCollection]);
  }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection(
      uint32_t id) override {
    Fetch(id);
    return sgutil::TMngPointer<ure::IReferenceWorkCollection>(new CFakeReferenceWorks);
  }
  uint32_t GetBibleCollectionCount() override { return Count(kBibleCollection); }
  uint32_t GetBibleCollectionID(uint32_t index) override { return IdAt(kBibleCollection, index); }
  void SelectBibleCollection(uint32_t index) override { current[kBibleCollection] = index; }
  uint32_t GetCurrentBibleCollectionID() override {
    return IdAt(kBibleCollection, current[kBibleCollection]);
  }
  // An id is not checked against the list: the caller gets a new fake for whatever it asks, and
  // the request is counted under that id.
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection(uint32_t id) override {
    Fetch(id);
    return sgutil::TMngPointer<ure::IBibleCollection>(new CFakeBibles);
  }
  uint32_t GetPublicationCollectionCount() override { return Count(kPublicationCollection); }
  uint32_t GetPublicationCollectionID(uint32_t index) override {
    return IdAt(kPublicationCollection, index);
  }
  // No multimedia at all: the count is zero, the getters give empty pointers and a search finds
  // nothing.
  uint32_t GetMultimediaCollectionCount() override { return 0; }
  void SelectMultimediaCollection(uint32_t) override {}
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetCurrentMultimediaCollection() override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaCollection(
      uint32_t) override {
    return {};
  }
  bool FindMultimediaCollection(const fenk::CFENKString&, uint32_t&) override { return false; }

 protected:
  // The inverse of Id: 1 to 10 give 0, 11 to 20 give 1, and so on. Do not pass 0, because the
  // unsigned subtraction wraps round to a huge value.
  static int Kind(uint32_t id) { return static_cast<int>((id - 1) / 10); }
  uint32_t Count(int kind) const { return static_cast<uint32_t>(kinds[kind].size()); }
  uint32_t IdAt(int kind, uint32_t index) const {
    // Zero is outside every id block and so serves as "no such entry".
    return index < kinds[kind].size() ? Id(kind, index) : 0;
  }
  void Fetch(uint32_t id) {
    if (failNextFetch) {
      // Cleared before the throw, so the next try succeeds. A failed fetch is not counted, which
      // lets a test tell one failure and one success from two successes.
      failNextFetch = false;
      throw std::runtime_error("fetch failed");
    }
    ++fetches[id];
  }
};

}  // namespace ureapputil_configfakes
