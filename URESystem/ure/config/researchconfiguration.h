#pragma once
// CResearchConfiguration: the research configuration of a FENK session,
// made closed by the built-in creator and opened once with the process's
// collection id provider. Its collections come from the research list
// files of the session's "RESEARCH" folder: "Libraries.list",
// "Refworks.list", "Bibles.list", then "OtherPubs.list" and "NewPubs.list";
// a list that is absent gives no collection of its kind. Collections
// registered at run time follow the loaded ones of their kind. Its multimedia
// collection comes from "Multimedia.list", or is a standard empty one. Each kind is
// loaded on the first operation that needs it (a load that fails is tried
// again next time) and kept until Close; Open after Close loads them again
// with new ids.
//
// Its operations are serialised, so threads may share one configuration;
// the collections handed out are used as their own contracts say.

#include <mutex>
#include <utility>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/config/registeronlyresearchconfiguration.h"

namespace sgutil {
class CSession;
}

namespace ure {

class CLibraryCollection;

class CResearchConfiguration : public IResearchConfiguration {
 public:
  // verifyEntries leaves out list entries whose files or language are
  // missing. The session must outlive the configuration.
  CResearchConfiguration(sgutil::CSession* session, bool verifyEntries, bool creationFlag);
  ~CResearchConfiguration() override;
  CResearchConfiguration(const CResearchConfiguration&) = delete;
  CResearchConfiguration& operator=(const CResearchConfiguration&) = delete;

  bool Open(const sgutil::TMngPointer<ICollectionIDProvider>& provider) override;
  bool IsOpen() override;
  bool GetCreationFlag() override { return m_creationFlag; }
  // On a machine with user blocking on, whether a library opened through
  // the configuration is blocked for this user; false while closed.
  bool IsBlocked() override;
  void Close() override;

  bool HasCollection(uint32_t id) override;
  bool IsCollectionAvailable(uint32_t id) override;
  fenk::CFENKString GetCollectionTitle(uint32_t id) override;
  fenk::CFENKString GetCollectionSymbol(uint32_t id) override;
  sgutil::TMngPointer<IPublicationCollection> GetCollection(uint32_t id) override;
  int GetCollectionKind(uint32_t id) override;
  bool GetCollectionFileStorage(uint32_t id,
                                sgutil::TMngPointer<sgdas::IFileStorage>& storage) override;
  uint32_t NewCollectionID() override;
  bool RegisterCollection(CCollectionRegistration record) override;

  uint32_t GetLibraryCount() override;
  uint32_t GetLibraryID(uint32_t index) override;
  void SelectLibrary(uint32_t index) override;
  uint32_t GetCurrentLibraryID() override;
  bool GetLibraryInformation(uint32_t id, fenk::CFENKString& title, fenk::CFENKString& symbol,
                             uint16_t& language) override;
  sgutil::TMngPointer<ILibrary> GetLibrary(uint32_t id) override;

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

  uint32_t GetMultimediaCollectionCount() override;
  void SelectMultimediaCollection(uint32_t index) override;
  sgutil::TMngPointer<IMultimediaManagerCollection> GetCurrentMultimediaCollection() override;
  sgutil::TMngPointer<IMultimediaManagerCollection> GetMultimediaCollection(
      uint32_t index) override;
  bool FindMultimediaCollection(const fenk::CFENKString& symbol, uint32_t& index) override;

  // What is left out of the collections, one text per part, naming its
  // file: a list file that cannot be read (its kind is empty, and is tried
  // again by the next operation that needs it; the other kinds load), and,
  // with verified entries, a library whose information file or a
  // publication whose file is missing or cannot be read (after the name of
  // the list that lists it). A multimedia list that cannot be read leaves
  // the default multimedia collection. An absent list file is no problem:
  // its kind is empty. Each is also written to the trace. Loads what is not loaded
  // yet; empty while closed.
  std::vector<std::u16string> GetLoadProblems();

 private:
  // Where an id was found: its kind and its position among that kind's.
  // The kind of SFound for a registered collection.
  static constexpr int kRegistered = 100;
  struct SFound {
    int kind = -1;
    size_t index = 0;
  };
  struct SPublicationCollection {
    uint32_t id;
    sgutil::TMngPointer<IPublicationCollection> collection;
    sgutil::TMngPointer<sgdas::IFileStorage> storage;
  };

  // Throws while the configuration is closed.
  void RequireOpen() const;
  void LoadLibraries();
  void LoadReferenceWorks();
  void LoadBibles();
  void LoadPublicationCollections();
  // Runs the load of a list file: false when it fails, which is recorded
  // against the file (in place of what an earlier load recorded).
  template <class Load>
  bool LoadList(const char16_t* file, Load&& load);
  void AddLoadProblem(const char16_t* file, std::u16string problem);
  // Records the entries the list's collection left out (a missing or
  // damaged file) against the list file.
  template <class Interface>
  void AddLeftOutEntries(const char16_t* file, Interface* collection);
  // Loads what it must, in the order of the lookups by id (the registered
  // collections after the reference works and Bibles); id 0 is never found.
  SFound Find(uint32_t id);
  // Throws "Library is unavailable." for an id that names no library.
  size_t LibraryIndex(uint32_t id);
  sgutil::TMngPointer<ILibrary> OpenLibrary(size_t index);
  void CloseLocked();
  // The choices of the collection (reference works or Bibles) for the
  // library, built on first request into the cache.
  uint32_t Choices(CChoiceCache& cache, IPublicationCollection* collection, uint32_t collectionId,
                   uint32_t libraryId, std::vector<CPublicationChoice>& choices);
  // The own multimedia collection, loaded on first need.
  const sgutil::TMngPointer<IMultimediaManagerCollection>& OwnMultimedia();

  std::recursive_mutex m_lock;
  sgutil::CSession* m_session;
  bool m_verifyEntries;
  bool m_creationFlag;
  CRegisterOnlyResearchConfiguration m_registered{false};
  sgutil::TMngPointer<ICollectionIDProvider> m_provider;
  bool m_librariesLoaded = false;
  sgutil::TMngPointer<CLibraryCollection> m_libraries;
  CLibraryCollectionIDProvider m_libraryIds;
  uint32_t m_currentLibraryId = 0;
  // Every library opened through the configuration, once each, in order
  // of first opening.
  std::vector<std::pair<uint32_t, sgutil::TMngPointer<ILibrary>>> m_openedLibraries;
  bool m_referenceWorksLoaded = false;
  sgutil::TMngPointer<IReferenceWorkCollection> m_referenceWorks;
  uint32_t m_referenceWorksId = 0;
  bool m_biblesLoaded = false;
  sgutil::TMngPointer<IBibleCollection> m_bibles;
  uint32_t m_biblesId = 0;
  bool m_publicationsLoaded = false;
  // By the list file they belong to.
  std::vector<std::pair<std::u16string, std::u16string>> m_loadProblems;
  std::vector<SPublicationCollection> m_publications;
  CChoiceCache m_referenceWorkChoices;
  CChoiceCache m_bibleChoices;
  CMultimediaEntryCache m_multimediaEntries;
  sgutil::TMngPointer<IMultimediaManagerCollection> m_multimedia;
};

}  // namespace ure
