#pragma once
// CCachedResearchObjectsProvider: the research objects provider over the
// application's research configuration. It never decides what is current:
// every refreshing getter asks the configuration and keeps what it fetched
// for as long as the configuration answers the same collection id. The
// current library, Bible and reference-work collections keep one objects
// provider each; other collections share a cache of the objects of the
// last document reference asked for. The Bible, reference-work and
// multimedia lists are rebuilt only when the configuration's lists
// changed. A fetch that throws leaves the cached state as it was: caches
// are replaced only after the fetch returned. A library that cannot be
// opened (its files damaged or missing) is held as none, and a
// publication that is not available is left out of the lists and the
// preferred publications; every other exception passes. One thread (the
// user-interface thread).

#include <cstdint>
#include <string>
#include <vector>

#include "ure/references/publicationreference.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ure {
class ILibraryTheme;
}

namespace ureapputil {

class CCachedResearchObjectsProvider final : public IResearchObjectsProvider {
 public:
  // Reads the current library, the current multimedia manager collection
  // and, when the configuration has any, the current Bible and
  // reference-work collections.
  CCachedResearchObjectsProvider(sgutil::TMngPointer<ure::IResearchConfiguration> configuration,
                                 std::u16string configurationId);
  ~CCachedResearchObjectsProvider() override;
  CCachedResearchObjectsProvider(const CCachedResearchObjectsProvider&) = delete;
  CCachedResearchObjectsProvider& operator=(const CCachedResearchObjectsProvider&) = delete;

  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return m_configuration;
  }
  std::u16string GetResearchConfigurationId() override { return m_configurationId; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override;
  uint32_t GetLibraryId() override { return m_libraryId; }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection() override;
  uint32_t GetBibleCollectionId() override { return m_bibleId; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override;
  uint32_t GetReferenceWorkCollectionId() override { return m_referenceWorkId; }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaManagerCollection() override {
    return m_multimedia;
  }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(
      const fenk::CFENKString& collectionName, int32_t index) override;
  sgutil::TMngPointer<ure::IMultimediaManager> FindMultimediaManager(
      const fenk::CFENKString& collectionName, const fenk::CFENKString& key) override;
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override;
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() override;
  std::vector<ure::CPublicationReference> GetBibleReferences() override;
  sgutil::TMngPointer<ure::IReferenceWorkPublication> GetPreferredReferenceWork() override;
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override;
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override;
  std::vector<CMultimediaManagerInfo> GetMultimediaManagers() override;
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t id) override;
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference& reference) override;
  sgutil::TMngPointer<fenk::IDocument> GetDocument(
      const ure::CDocumentReference& reference) override;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference& reference) override;
  sgutil::TMngPointer<IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference& reference) override;

  // The entry becomes the selected one when it is below the current
  // collection's entry count, which is answered.
  uint32_t SelectBible(uint32_t entry);
  uint32_t SelectReferenceWork(uint32_t entry);
  // The theme used for the documents of the current library.
  void SetLibraryTheme(sgutil::TMngPointer<ure::ILibraryTheme> theme);

 private:
  // The configuration's library of that id; none when it cannot be opened.
  sgutil::TMngPointer<ure::ILibrary> OpenLibrary(uint32_t id);

  template <class P>
  struct SListEntry {
    ure::CPublicationReference reference;
    sgutil::TMngPointer<P> publication;
  };

  // The objects of the last document reference asked for outside the
  // current collections; the two not asked for are emptied when the
  // reference changes.
  void MoveLastReference(const ure::CDocumentReference& reference);
  bool IsCurrentCollection(uint32_t collection) const;
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> FindMultimediaCollection(
      const fenk::CFENKString& name);

  sgutil::TMngPointer<ure::IResearchConfiguration> m_configuration;
  std::u16string m_configurationId;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  sgutil::TMngPointer<ure::ILibraryTheme> m_libraryTheme;
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> m_libraryProvider;
  uint32_t m_libraryId = 0;
  sgutil::TMngPointer<ure::IBibleCollection> m_bibles;
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> m_bibleProvider;
  uint32_t m_bibleId = 0;
  sgutil::TMngPointer<ure::IReferenceWorkCollection> m_referenceWorks;
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> m_referenceWorkProvider;
  uint32_t m_referenceWorkId = 0;
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> m_multimedia;
  int32_t m_selectedBible = -1;
  int32_t m_selectedReferenceWork = -1;
  ure::CDocumentReference m_lastReference;
  sgutil::TMngPointer<IDocumentDescriptionSupplier> m_lastSupplier;
  sgutil::TMngPointer<ure::IDocumentIndex> m_lastIndex;
  sgutil::TMngPointer<fenk::IDocument> m_lastDocument;
  std::vector<SListEntry<ure::IReferenceWorkPublication>> m_referenceWorkList;
  std::vector<SListEntry<ure::IBiblePublication>> m_bibleList;
  sgutil::TMngPointer<ure::IBiblePublication> m_preferredBible;
  ure::CPublicationReference m_preferredBibleReference;
  sgutil::TMngPointer<ure::IReferenceWorkPublication> m_preferredReferenceWork;
  ure::CPublicationReference m_preferredReferenceWorkReference;
  std::vector<CMultimediaManagerInfo> m_managers;
  std::vector<CMultimediaManagerEntry> m_managerEntries;
};

}  // namespace ureapputil
