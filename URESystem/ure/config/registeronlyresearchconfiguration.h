#pragma once
// CRegisterOnlyResearchConfiguration: a research configuration that reads
// no list files. It holds the collections registered into it at run time,
// in registration order per kind, and a list of multimedia collections
// that always starts with its own empty "REGISTER_ONLY_MULTIMEDIA" one,
// made (and made current) on the first multimedia operation.
//
// Not locked: its owner serialises the calls.

#include <utility>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/config/publicationchoices.h"

namespace ure {

class CRegisterOnlyResearchConfiguration : public IResearchConfiguration {
 public:
  explicit CRegisterOnlyResearchConfiguration(bool creationFlag);
  ~CRegisterOnlyResearchConfiguration() override;
  CRegisterOnlyResearchConfiguration(const CRegisterOnlyResearchConfiguration&) = delete;
  CRegisterOnlyResearchConfiguration& operator=(const CRegisterOnlyResearchConfiguration&) = delete;

  bool Open(const sgutil::TMngPointer<ICollectionIDProvider>& provider) override;
  bool IsOpen() override { return !(m_provider == nullptr); }
  bool GetCreationFlag() override { return m_creationFlag; }
  // No organisation blocks libraries in this system.
  bool IsBlocked() override { return false; }
  // Drops every registered collection, the multimedia ones included.
  void Close() override;

  bool HasCollection(uint32_t id) override;
  bool IsCollectionAvailable(uint32_t id) override { return HasCollection(id); }
  fenk::CFENKString GetCollectionTitle(uint32_t id) override;
  fenk::CFENKString GetCollectionSymbol(uint32_t id) override;
  // Empty for an id not registered.
  sgutil::TMngPointer<IPublicationCollection> GetCollection(uint32_t id) override;
  int GetCollectionKind(uint32_t id) override;
  bool GetCollectionFileStorage(uint32_t id,
                                sgutil::TMngPointer<sgdas::IFileStorage>& storage) override;
  // Throws CPublicationCollectionUnavailableException while closed.
  uint32_t NewCollectionID() override;
  bool RegisterCollection(CCollectionRegistration record) override;

  // Indexes past the count throw std::out_of_range in the operations by
  // index.
  uint32_t GetLibraryCount() override;
  uint32_t GetLibraryID(uint32_t index) override;
  void SelectLibrary(uint32_t index) override;
  uint32_t GetCurrentLibraryID() override;
  bool GetLibraryInformation(uint32_t id, fenk::CFENKString& title, fenk::CFENKString& symbol,
                             uint16_t& language) override;
  sgutil::TMngPointer<ILibrary> GetLibrary(uint32_t id) override;

  uint32_t GetReferenceWorkChoices(uint32_t libraryId,
                                   std::vector<CPublicationChoice>& choices) override;
  CPublicationReference GetPreferredReferenceWork(uint32_t libraryId) override;
  void SetReferenceWorkChoices(uint32_t libraryId, const std::vector<CPublicationChoice>& choices,
                               uint32_t chosen) override;
  uint32_t GetBibleChoices(uint32_t libraryId, std::vector<CPublicationChoice>& choices) override;
  CPublicationReference GetPreferredBible(uint32_t libraryId) override;
  void SetBibleChoices(uint32_t libraryId, const std::vector<CPublicationChoice>& choices,
                       uint32_t chosen) override;
  uint32_t GetMultimediaEntries(uint32_t id,
                                std::vector<CMultimediaEntryReference>& entries) override;
  void SetMultimediaEntries(uint32_t id,
                            const std::vector<CMultimediaEntryReference>& entries) override;

  uint32_t GetReferenceWorkCollectionCount() override;
  uint32_t GetReferenceWorkCollectionID(uint32_t index) override;
  void SelectReferenceWorkCollection(uint32_t index) override;
  uint32_t GetCurrentReferenceWorkCollectionID() override;
  sgutil::TMngPointer<IReferenceWorkCollection> GetReferenceWorkCollection(uint32_t id) override;
  uint32_t GetBibleCollectionCount() override;
  uint32_t GetBibleCollectionID(uint32_t index) override;
  void SelectBibleCollection(uint32_t index) override;
  uint32_t GetCurrentBibleCollectionID() override;
  sgutil::TMngPointer<IBibleCollection> GetBibleCollection(uint32_t id) override;
  uint32_t GetPublicationCollectionCount() override;
  uint32_t GetPublicationCollectionID(uint32_t index) override;

  uint32_t GetMultimediaCollectionCount() override;
  // The index is not checked here; GetCurrentMultimediaCollection throws
  // std::out_of_range for one past the count.
  void SelectMultimediaCollection(uint32_t index) override;
  sgutil::TMngPointer<IMultimediaManagerCollection> GetCurrentMultimediaCollection() override;
  // Throws std::out_of_range past the count.
  sgutil::TMngPointer<IMultimediaManagerCollection> GetMultimediaCollection(
      uint32_t index) override;
  bool FindMultimediaCollection(const fenk::CFENKString& symbol, uint32_t& index) override;

  void ClearCurrentLibrary() { m_currentLibraryId = 0; }
  void ClearCurrentReferenceWorkCollection() { m_currentReferenceWorkId = 0; }
  void ClearCurrentBibleCollection() { m_currentBibleId = 0; }
  void ClearCurrentMultimediaCollection() { m_currentMultimedia = -1; }
  bool HasCurrentLibrary() const { return m_currentLibraryId != 0; }
  bool HasCurrentReferenceWorkCollection() const { return m_currentReferenceWorkId != 0; }
  bool HasCurrentBibleCollection() const { return m_currentBibleId != 0; }
  bool HasCurrentMultimediaCollection() const { return m_currentMultimedia != -1; }
  // Appends after the default collection (made first when needed); true.
  bool AddMultimediaCollection(const sgutil::TMngPointer<IMultimediaManagerCollection>& collection);

 private:
  // The registered collections of one kind, in registration order.
  template <class Collection>
  struct SKind {
    std::vector<sgutil::TMngPointer<Collection>> collections;
    std::vector<sgutil::TMngPointer<sgdas::IFileStorage>> storages;
    std::vector<uint32_t> ids;
    void Clear();
    // The position of the id's first registration, or -1.
    ptrdiff_t Find(uint32_t id) const;
  };
  // Where an id was found: its kind and its position among that kind's.
  struct SFound {
    int kind = -1;
    size_t index = 0;
  };

  SFound Find(uint32_t id) const;
  sgutil::TMngPointer<IPublicationCollection> CollectionAt(SFound found) const;
  // The multimedia list, made to start with the default collection.
  std::vector<sgutil::TMngPointer<IMultimediaManagerCollection>>& Multimedia();
  template <class Collection>
  uint32_t Choices(CChoiceCache& cache, const SKind<Collection>& kind, uint32_t libraryId,
                   std::vector<CPublicationChoice>& choices);

  sgutil::TMngPointer<ICollectionIDProvider> m_provider;
  SKind<ILibrary> m_libraries;
  SKind<IReferenceWorkCollection> m_referenceWorks;
  SKind<IBibleCollection> m_bibles;
  SKind<IPublicationCollection> m_publications;
  std::vector<sgutil::TMngPointer<IMultimediaManagerCollection>> m_multimedia;
  bool m_creationFlag;
  uint32_t m_currentLibraryId = 0;
  uint32_t m_currentReferenceWorkId = 0;
  uint32_t m_currentBibleId = 0;
  int32_t m_currentMultimedia = -1;
  CChoiceCache m_bibleChoices;
  CChoiceCache m_referenceWorkChoices;
  CMultimediaEntryCache m_multimediaEntries;
};

}  // namespace ure
