#pragma once
// CLibrary: one installed library, a folder of publication files with its
// configuration, library information, library index, card catalogue,
// themes and views. The library answers from its information and catalogue
// without opening publications; every GetPublication makes a new
// publication, linked to the library's index and carrying the library's
// collection identity in its references.
//
// Opened whole by the constructor. Any thread may use a library; its
// lazily made theme and view collections are made once under their own
// locks, and the kept librarian once.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "sgutil/core/mngpointer.h"
#include "sgutil/threads/mutex.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/libraryconfiguration.h"

namespace sgutil {
class CFileExistencePollingThread;
class CFileStreamBuffer;
class CSession;
}  // namespace sgutil

namespace ure {

class CCardCatalog;
class CLibraryUserTrackingThread;
class CLibraryIndex;
class CPublication;
class ILibraryInformation;
class ILibraryThemeCollection;
class ILibraryThemeCollectionFactory;
class ILibraryViewCollection;
class ILibraryViewCollectionFactory;
class IMultimediaManagerFactory;

class CLibrary : public ILibrary {
 public:
  // Opens the library named libraryName in the folder libraryPath; its
  // references carry collectionIdentity. A listed symbol or title, when not
  // empty, stands for the information's own. Throws what reading the
  // configuration, the library information and the index file throws.
  CLibrary(sgutil::CSession* session, const std::u16string& libraryPath,
           const std::u16string& libraryName, uint32_t collectionIdentity,
           const std::u16string& listedSymbol, const std::u16string& listedTitle);
  ~CLibrary() override;
  CLibrary(const CLibrary&) = delete;
  CLibrary& operator=(const CLibrary&) = delete;

  // The full path of the library's information file, from its
  // configuration, without opening the library.
  static std::u16string GetLibraryInformationFilePath(sgutil::CSession* session,
                                                      const std::u16string& libraryPath,
                                                      const std::u16string& libraryName);

  // Found by the kept librarian, which serves one caller at a time.
  bool FindDocument(uint16_t language, uint32_t documentId, CDocumentReference& reference) override;
  CDocumentReference& MakeDocumentReference(CDocumentReference& reference, uint32_t entry,
                                            int32_t document) override;
  bool TranslateDocumentReference(uint32_t entry, int32_t document, IPublicationCollection& target,
                                  CDocumentReference& reference) override;
  bool ImportDocumentReference(IPublicationCollection& source, uint32_t entry, int32_t document,
                               CDocumentReference& reference) override;
  void GetTitle(std::u16string& title) override;
  void GetSymbol(std::u16string& symbol) override;
  // True once this user's block file has been seen in the blocking folder
  // (organisation machines only). The file is looked for by a background
  // pass; the answer is false while a pass runs, and each false answer
  // starts a new pass, so that a file placed later is seen by a later call.
  bool IsBlocked() override;
  // Waits for the background work the constructor and IsBlocked started
  // (opening the tracking file, looking for the block file) to end.
  void WaitForUserChecks();
  // The included entries; the per-entry getters also answer for the
  // entries after them that the library lists but does not include.
  uint32_t GetEntryCount() override;
  bool IsEntryOfKind(uint32_t entry, uint32_t kindMask) override;
  // Throw CPublicationNotFoundException for an entry the library does not
  // have or not of the kind asked, CPublicationNotAvailableException for
  // one whose file cannot be opened.
  void GetPublication(sgutil::TMngPointer<IPublication>& publication, uint32_t entry) override;
  void GetPeriodicalPublication(sgutil::TMngPointer<IPeriodicalPublication>& publication,
                                uint32_t entry) override;
  void GetBiblePublication(sgutil::TMngPointer<IBiblePublication>& publication,
                           uint32_t entry) override;
  void GetReferenceWorkPublication(sgutil::TMngPointer<IReferenceWorkPublication>& publication,
                                   uint32_t entry) override;
  void GetVolumeSetPublication(sgutil::TMngPointer<IVolumeSetPublication>& publication,
                               uint32_t entry) override;
  bool IsEntryAvailable(uint32_t entry) override;
  void GetEntryTitle(fenk::CFENKString& title, uint32_t entry) override;
  void GetEntryShortTitle(fenk::CFENKString& title, uint32_t entry) override;
  void GetEntryCategory(fenk::CFENKString& category, uint32_t entry) override;
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) override;
  int32_t GetEntryYear(uint32_t entry) override;
  uint16_t GetEntryLanguage(uint32_t entry) override;
  bool GetEntryFileStorage(uint32_t entry,
                           sgutil::TMngPointer<sgdas::IFileStorage>& storage) override;

  fenk::CFENKString GetInformationTitle() override;
  fenk::CFENKString GetInformationSymbol() override;
  uint16_t GetLanguage() override;
  ICardCatalog* GetCardCatalog() override;
  // A new librarian with its own reader of the library index, for a thread
  // of its own; the kept one is made once, on the first GetLibrarian, and
  // serves one thread at a time.
  sgutil::TMngPointer<ILibrarian> CreateLibrarian() override;
  ILibrarian* GetLibrarian() override;
  uint32_t GetGroupCount() override;
  std::u16string GetGroupText(uint32_t group) override;
  std::u16string GetGroupName(uint32_t group) override;
  bool FindGroup(const std::u16string& name, uint32_t& group) override;
  fenk::CFENKString GetCategoryName(uint32_t group) override;
  fenk::CFENKString GetCategoryText(uint32_t group) override;
  bool FindCategory(const fenk::CFENKString& name, uint32_t& group) override;
  uint32_t GetViewCount() override;
  sgutil::TMngPointer<ILibraryView> GetView(uint32_t view) override;
  fenk::CFENKString GetViewName(uint32_t view) override;
  fenk::CFENKString GetViewDisplayName(uint32_t view) override;
  uint32_t GetThemeCount() override;
  sgutil::TMngPointer<ILibraryTheme> GetTheme(uint32_t theme) override;
  fenk::CFENKString GetThemeName(uint32_t theme) override;
  // The library-wide manager over the library's multimedia files, made on
  // first request and kept; an empty manager without files.
  sgutil::TMngPointer<IMultimediaManager> GetMultimediaManager() override;
  sgutil::TMngPointer<ILibraryIndex> GetLibraryIndex() override;
  fenk::CFENKString& ApplyLinkUrlPrefixOverride(fenk::CFENKString& result,
                                                const fenk::CFENKString& link,
                                                bool& replaced) override;

 private:
  struct SLocation {
    std::u16string folder;
    std::u16string baseFileName;
  };

  void Open();
  SLocation Locate(uint32_t entry);
  // A new publication of the entry, or an empty pointer when it cannot be
  // opened; throws CPublicationNotFoundException for an entry the library
  // does not include.
  sgutil::TMngPointer<IPublication> CreatePublication(uint32_t entry);
  sgutil::TMngPointer<IPublication> CreateVolumeSet(uint32_t entry);
  // The entry's publication or volume set; throws the messages given when
  // the library has no such entry or it cannot be obtained.
  sgutil::TMngPointer<IPublication> OpenEntry(uint32_t entry, const char16_t* notFound,
                                              const char16_t* notAvailable);
  // The entry's publication as the facet when its card is of the kind.
  template <class Facet>
  void GetFacetOfKind(sgutil::TMngPointer<Facet>& publication, uint32_t entry, uint32_t kind,
                      const char16_t* notOfKind, const char16_t* notAvailable);
  ILibraryThemeCollection& Themes();
  ILibraryViewCollection& Views();
  std::u16string Text(const fenk::CFENKString& text) const;
  void StartUserTracking(const std::u16string& informationKey,
                         const std::u16string& informationPath);
  void StartUserBlocking();

  sgutil::CSession* m_session;
  CLibraryConfiguration m_configuration;
  sgutil::TMngPointer<CLibraryIndex> m_libraryIndex;
  sgutil::TMngPointer<ILibraryInformation> m_information;
  std::once_flag m_librarianMade;
  sgutil::TMngPointer<ILibrarian> m_librarian;
  // Serialises the library's own uses of the kept librarian.
  sgutil::CMutex m_librarianUse{0};
  std::u16string m_indexKey;
  std::u16string m_indexPath;
  sgutil::TMngPointer<ILibraryViewCollectionFactory> m_viewFactory;
  sgutil::TMngPointer<ILibraryViewCollection> m_views;
  sgutil::CMutex m_viewLock{0};
  std::atomic<bool> m_viewsBuilt{false};
  sgutil::TMngPointer<ILibraryThemeCollectionFactory> m_themeFactory;
  sgutil::TMngPointer<ILibraryThemeCollection> m_themes;
  sgutil::CMutex m_themeLock{0};
  std::atomic<bool> m_themesBuilt{false};
  sgutil::TMngPointer<IMultimediaManagerFactory> m_multimediaFactory;
  sgutil::TMngPointer<IMultimediaManager> m_multimedia;
  sgutil::CMutex m_multimediaLock{0};
  std::atomic<bool> m_multimediaBuilt{false};
  std::unique_ptr<CCardCatalog> m_catalog;
  std::u16string m_libraryPath;
  std::u16string m_libraryName;
  std::u16string m_publicationsFolder;
  uint32_t m_collectionIdentity;
  std::u16string m_listedSymbol;
  std::u16string m_listedTitle;
  // Guards the poller, which a caller of IsBlocked on any thread restarts.
  std::mutex m_blockLock;
  std::u16string m_blockFilePath;
  std::unique_ptr<sgutil::CFileExistencePollingThread> m_blockPoller;
  std::atomic<bool> m_blocked{false};
  sgutil::TMngPointer<sgutil::CFileStreamBuffer> m_trackingBuffer;
  std::unique_ptr<CLibraryUserTrackingThread> m_trackingThread;
};

}  // namespace ure
