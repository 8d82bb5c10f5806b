#pragma once
// CCachedResearchConfiguration: the research configuration the application
// hands to everything else, over the one it opened. It lists only the
// libraries, Bible and reference-work collections and publication lists
// that were available when it was made (positions are positions in those
// lists), moves the wrapped configuration's current library, Bible and
// reference-work collection to the first available one when the current
// one is not available, and keeps the current library, one Bible
// collection, one reference-work collection and one publication list after
// their first use. Bible and reference-work collections are handed out as
// CCachedBibleCollection and CCachedReferenceWorkCollection.
//
// A position at or past the matching list throws std::out_of_range
// ("invalid vector<T> subscript"). Failures of the wrapped configuration
// and its collections pass on unchanged; a cache is replaced only after its
// fetch returned. Every operation not listed below goes to the wrapped
// configuration unchanged. One thread at a time.

#include <cstdint>
#include <vector>

#include "sgdas/ifilestorage.h"
#include "sgutil/core/mngpointer.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"

namespace ureapputil {

class CCachedResearchConfiguration final : public ure::IResearchConfiguration {
 public:
  // The configuration must be open and not empty.
  explicit CCachedResearchConfiguration(sgutil::TMngPointer<ure::IResearchConfiguration> wrapped);
  CCachedResearchConfiguration(const CCachedResearchConfiguration&) = delete;
  CCachedResearchConfiguration& operator=(const CCachedResearchConfiguration&) = delete;

  bool Open(const sgutil::TMngPointer<ure::ICollectionIDProvider>& provider) override {
    return m_wrapped->Open(provider);
  }
  bool IsOpen() override { return m_wrapped->IsOpen(); }
  bool GetCreationFlag() override { return m_wrapped->GetCreationFlag(); }
  bool IsBlocked() override { return m_wrapped->IsBlocked(); }
  void Close() override { m_wrapped->Close(); }
  bool HasCollection(uint32_t id) override { return m_wrapped->HasCollection(id); }
  bool IsCollectionAvailable(uint32_t id) override { return m_wrapped->IsCollectionAvailable(id); }
  fenk::CFENKString GetCollectionTitle(uint32_t id) override {
    return m_wrapped->GetCollectionTitle(id);
  }
  fenk::CFENKString GetCollectionSymbol(uint32_t id) override {
    return m_wrapped->GetCollectionSymbol(id);
  }
  sgutil::TMngPointer<ure::IPublicationCollection> GetCollection(uint32_t id) override;
  int GetCollectionKind(uint32_t id) override { return m_wrapped->GetCollectionKind(id); }
  bool GetCollectionFileStorage(uint32_t id,
                                sgutil::TMngPointer<sgdas::IFileStorage>& storage) override {
    return m_wrapped->GetCollectionFileStorage(id, storage);
  }
  uint32_t NewCollectionID() override { return m_wrapped->NewCollectionID(); }
  bool RegisterCollection(ure::CCollectionRegistration record) override {
    return m_wrapped->RegisterCollection(std::move(record));
  }

  uint32_t GetLibraryCount() override { return static_cast<uint32_t>(m_libraries.size()); }
  uint32_t GetLibraryID(uint32_t position) override;
  void SelectLibrary(uint32_t position) override;
  uint32_t GetCurrentLibraryID() override;
  bool GetLibraryInformation(uint32_t id, fenk::CFENKString& title, fenk::CFENKString& symbol,
                             uint16_t& language) override;
  sgutil::TMngPointer<ure::ILibrary> GetLibrary(uint32_t id) override;

  uint32_t GetReferenceWorkChoices(uint32_t libraryId,
                                   std::vector<ure::CPublicationChoice>& choices) override {
    return m_wrapped->GetReferenceWorkChoices(libraryId, choices);
  }
  ure::CPublicationReference GetPreferredReferenceWork(uint32_t libraryId) override {
    return m_wrapped->GetPreferredReferenceWork(libraryId);
  }
  void SetReferenceWorkChoices(uint32_t libraryId,
                               const std::vector<ure::CPublicationChoice>& choices,
                               uint32_t chosen) override {
    m_wrapped->SetReferenceWorkChoices(libraryId, choices, chosen);
  }
  uint32_t GetBibleChoices(uint32_t libraryId,
                           std::vector<ure::CPublicationChoice>& choices) override {
    return m_wrapped->GetBibleChoices(libraryId, choices);
  }
  ure::CPublicationReference GetPreferredBible(uint32_t libraryId) override {
    return m_wrapped->GetPreferredBible(libraryId);
  }
  void SetBibleChoices(uint32_t libraryId, const std::vector<ure::CPublicationChoice>& choices,
                       uint32_t chosen) override {
    m_wrapped->SetBibleChoices(libraryId, choices, chosen);
  }
  uint32_t GetMultimediaEntries(uint32_t id,
                                std::vector<ure::CMultimediaEntryReference>& entries) override {
    return m_wrapped->GetMultimediaEntries(id, entries);
  }
  void SetMultimediaEntries(uint32_t id,
                            const std::vector<ure::CMultimediaEntryReference>& entries) override {
    m_wrapped->SetMultimediaEntries(id, entries);
  }

  uint32_t GetReferenceWorkCollectionCount() override {
    return static_cast<uint32_t>(m_referenceWorks.size());
  }
  uint32_t GetReferenceWorkCollectionID(uint32_t position) override;
  void SelectReferenceWorkCollection(uint32_t position) override;
  uint32_t GetCurrentReferenceWorkCollectionID() override;
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection(
      uint32_t id) override;
  uint32_t GetBibleCollectionCount() override { return static_cast<uint32_t>(m_bibles.size()); }
  uint32_t GetBibleCollectionID(uint32_t position) override;
  void SelectBibleCollection(uint32_t position) override;
  uint32_t GetCurrentBibleCollectionID() override;
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection(uint32_t id) override;
  uint32_t GetPublicationCollectionCount() override {
    return static_cast<uint32_t>(m_lists.size());
  }
  uint32_t GetPublicationCollectionID(uint32_t position) override;

  uint32_t GetMultimediaCollectionCount() override {
    return m_wrapped->GetMultimediaCollectionCount();
  }
  void SelectMultimediaCollection(uint32_t index) override {
    m_wrapped->SelectMultimediaCollection(index);
  }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetCurrentMultimediaCollection() override {
    return m_wrapped->GetCurrentMultimediaCollection();
  }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaCollection(
      uint32_t index) override {
    return m_wrapped->GetMultimediaCollection(index);
  }
  bool FindMultimediaCollection(const fenk::CFENKString& symbol, uint32_t& index) override {
    return m_wrapped->FindMultimediaCollection(symbol, index);
  }

 private:
  sgutil::TMngPointer<ure::IResearchConfiguration> m_wrapped;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  sgutil::TMngPointer<ure::IBibleCollection> m_bibleCollection;
  sgutil::TMngPointer<ure::IReferenceWorkCollection> m_referenceWorkCollection;
  sgutil::TMngPointer<ure::IPublicationCollection> m_list;
  std::vector<uint32_t> m_libraries;
  std::vector<uint32_t> m_bibles;
  std::vector<uint32_t> m_referenceWorks;
  std::vector<uint32_t> m_lists;
  uint32_t m_libraryId = 0;
  uint32_t m_bibleCollectionId = 0;
  uint32_t m_referenceWorkCollectionId = 0;
  uint32_t m_listId = 0;
};

}  // namespace ureapputil
