/*
 * Opens one library from its configuration and answers for its entries, publications, document
 * references, views, themes and multimedia. Open reads the library information, index and card
 * catalogue at once, while views, themes, the multimedia manager and the librarian are built on
 * first use, each guarded so that threads share one object. A request for a publication checks the
 * entry's card, locates its files through Locate and wraps them in a publication or volume set.
 * Two optional background threads record the use of the library and watch for a file that blocks
 * it; the destructor waits for both, but not without limit.
 */
#include "ure/collections/library.h"

#include "fenkbase/conversion/unicodeconversion.h"
#include "sgdas/ifilestorage.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/fileexistencepollingthread.h"
#include "sgutil/files/path.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/streams/stream.h"
#include "sgutil/threads/mutexlock.h"
#include "sgutil/threads/waittime.h"
#include "ure/library/cardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/librarian.h"
#include "ure/library/libraryindex.h"
#include "ure/library/librarypaths.h"
#include "ure/library/libraryusertrackingthread.h"
#include "ure/library/organisationswitches.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/multimediamanager.h"
#include "ure/publication/publication.h"
#include "ure/publication/volumeset.h"
#include "ure/ureexceptions.h"
#include "ure/views/ilibrarytheme.h"
#include "ure/views/ilibraryview.h"
#include "ure/views/libraryitemcollections.h"
#include "ure/views/librarythemefactory.h"
#include "ure/views/libraryviewfactory.h"
#include "ureformats/library/libraryinformation.h"

namespace ure {

namespace {

constexpr uint32_t kOpenInformation = 673;
// How long closing a library waits for a background pass over a shared
// folder; one stuck on an unreachable share is left to end on its own.
constexpr uint32_t kBackgroundJoinMs = 5000;

// Joins the thread; one that does not end in time is given up, its object
// left alive for the native thread that still runs it.
template <class Thread>
void JoinOrAbandon(std::unique_ptr<Thread>& thread) {
  // release() empties the pointer, so the reset below destroys a thread that has ended and does
  // nothing for one given up.
  if (thread && !thread->Join(kBackgroundJoinMs)) static_cast<void>(thread.release());
  thread.reset();
}

// Kind bits of the catalogue's cards.
constexpr uint32_t kBibleKind = 2;
constexpr uint32_t kPeriodicalKind = 4;
constexpr uint32_t kReferenceWorkKind = 8;

// A configured file name resolved against the library's folder, as an
// association key and a path.
struct SAssociationPath {
  std::u16string key;
  std::u16string path;
};

// The name may be relative to the library's folder or absolute; it is resolved first and only then
// divided into key and path.
SAssociationPath Split(const std::u16string& libraryPath, const std::u16string& name) {
  SAssociationPath split;
  MakeAssociationPath(ResolvePath(libraryPath, name), split.key, split.path);
  return split;
}

}  // namespace

// m_libraryPath is read from m_configuration, and members are initialised in the order of their
// declaration, so the configuration has to be declared before the path.
CLibrary::CLibrary(sgutil::CSession* session, const std::u16string& libraryPath,
                   const std::u16string& libraryName, uint32_t collectionIdentity,
                   const std::u16string& listedSymbol, const std::u16string& listedTitle)
    : m_session(session),
      m_configuration(session, libraryPath, libraryName),
      m_libraryPath(m_configuration.GetLibraryPath()),
      m_libraryName(libraryName),
      m_collectionIdentity(collectionIdentity),
      m_listedSymbol(listedSymbol),
      m_listedTitle(listedTitle) {
  Open();
}

// Each thread gets its own wait of 5000 ms, so closing a library with both threads stuck takes
// about 10 seconds.
CLibrary::~CLibrary() {
  {
    std::lock_guard<std::mutex> lock(m_blockLock);
    JoinOrAbandon(m_blockPoller);
  }
  // The tracking thread holds the buffer too: a thread given up keeps the
  // file until it ends.
  JoinOrAbandon(m_trackingThread);
  m_trackingBuffer.Reset();
}

// Waits without a limit, unlike the destructor. m_blockLock is held during the second wait, so an
// IsBlocked call that needs the lock waits as well.
void CLibrary::WaitForUserChecks() {
  if (m_trackingThread) m_trackingThread->Join(sgutil::kInfinite);
  std::lock_guard<std::mutex> lock(m_blockLock);
  if (m_blockPoller) m_blockPoller->Join(sgutil::kInfinite);
}

// Answers from the last finished pass of the poller and does not wait for a running one. A pass
// that did not find the file is followed by a new one, started here, so a block file that appears
// later is noticed by a later call. Once found, the block holds for the life of this object, even
// if the file goes away.
bool CLibrary::IsBlocked() {
  // A file path is set only together with m_blockPoller, so past this test the poller can be used
  // without a null check.
  if (!IsLibraryUserBlockingOn() || m_blockFilePath.empty()) return false;
  if (m_blocked) return true;
  std::lock_guard<std::mutex> lock(m_blockLock);
  // The result is read only when no pass is running; until then the library counts as not blocked.
  if (m_blockPoller->IsRunning()) return false;
  if (m_blockPoller->FileExists(m_blockFilePath)) {
    m_blocked = true;
    return true;
  }
  try {
    m_blockPoller->Start();
  } catch (const sgutil::CException&) {
    // The next call tries again.
  }
  return false;
}

// The folder comes from the configuration, else from the library information, and if that choice
// is empty from the general tracking folder. A tracking path that is configured but empty
// therefore skips the information's folder and goes straight to the general one. With no folder at
// all, nothing is tracked.
void CLibrary::StartUserTracking(const std::u16string& informationKey,
                                 const std::u16string& informationPath) {
  std::u16string folder = m_configuration.HasTrackingPath()
                              ? m_configuration.GetTrackingPath()
                              : std::u16string(m_information->GetText5());
  if (folder.empty()) folder = GetLibraryUserTrackingFolder();
  if (folder.empty()) return;
  try {
    sgutil::TMngPointer<sgdas::IFileStorage> storage =
        sgdas::GetRedirector(m_session)->GetFileStorage(informationKey, informationPath, false);
    // Without a persistable storage for the information file there is no path to build the
    // tracking file's name from.
    if (storage.Get() == nullptr || !storage->IsPersistable()) return;
    const std::u16string fileName =
        MakeTrackingFileName(sgutil::CPath::GetFolder(storage->GetPath()), m_libraryName);
    // The buffer is shared with the thread, so it has to exist before the thread is made.
    m_trackingBuffer.Reset(new sgutil::CFileStreamBuffer());
    auto thread = std::make_unique<CLibraryUserTrackingThread>(m_trackingBuffer, folder, fileName);
    thread->Start();
    // Stored only after Start has succeeded, so the destructor and WaitForUserChecks do not join a
    // thread that never ran.
    m_trackingThread = std::move(thread);
  } catch (const sgutil::CException&) {
    // The library opens untracked.
    m_trackingBuffer.Reset();
  }
}

// Chooses the folder in the same three steps as StartUserTracking. Leaving early keeps
// m_blockFilePath empty, which makes IsBlocked answer false.
void CLibrary::StartUserBlocking() {
  std::u16string folder = m_configuration.HasBlockingPath()
                              ? m_configuration.GetBlockingPath()
                              : std::u16string(m_information->GetText6());
  if (folder.empty()) folder = GetLibraryUserBlockingFolder();
  if (folder.empty()) return;
  // The block file is named after the library information file, not after the library's name or
  // symbol.
  const std::u16string title = sgutil::CPath::GetFileTitle(
      ResolvePath(m_libraryPath, m_configuration.GetLibraryInformationFileName()));
  m_blockFilePath = sgutil::CPath::Combine(folder, MakeBlockFileName(title));
  m_blockPoller = std::make_unique<sgutil::CFileExistencePollingThread>();
  m_blockPoller->AddFile(m_blockFilePath);
  try {
    m_blockPoller->Start();
  } catch (const sgutil::CException&) {
    // The first IsBlocked starts the pass again.
  }
}

// Needs only the configuration, so the path can be had without opening the library. The folder is
// the one the configuration reports, not the argument itself.
std::u16string CLibrary::GetLibraryInformationFilePath(sgutil::CSession* session,
                                                       const std::u16string& libraryPath,
                                                       const std::u16string& libraryName) {
  const CLibraryConfiguration configuration(session, libraryPath, libraryName);
  return ResolvePath(configuration.GetLibraryPath(), configuration.GetLibraryInformationFileName());
}

// The factories for multimedia, views and themes are only given their paths here; what they make
// is built on first use. The information has to be read before the catalogue, the publications
// folder and the user checks, which all take data from it.
void CLibrary::Open() {
  const SAssociationPath index = Split(m_libraryPath, m_configuration.GetLibraryIndexFileName());
  // An empty multimedia path is the library's own folder.
  const SAssociationPath multimedia = Split(m_libraryPath, m_configuration.GetMultimediaPath());
  m_multimediaFactory.Reset(new CMultimediaManagerFactory(
      m_session, multimedia.key,
      sgutil::CPath::Combine(multimedia.path, m_configuration.GetMultimediaBaseFileName())));
  const SAssociationPath viewFile = Split(m_libraryPath, m_configuration.GetViewFileName());
  const SAssociationPath views =
      Split(m_libraryPath, m_configuration.HasViewsPath() ? m_configuration.GetViewsPath()
                                                          : m_configuration.GetDefaultViewsPath());
  // The callback outlives this call, so it captures a copy of the session pointer and no local
  // variable. The library is handed to it as an argument when the views are created.
  m_viewFactory.Reset(new CLibraryViewCollectionFactory(
      m_session, {viewFile.key, viewFile.path, views.key, views.path},
      [session = m_session](const std::u16string& key, const std::u16string& path,
                            ILibrary* library) {
        return sgutil::TMngPointer<ILibraryViewFactory>(
            new CLibraryViewFactory(session, key, path, library));
      }));
  const SAssociationPath themeFile = Split(m_libraryPath, m_configuration.GetThemeFileName());
  const SAssociationPath themes = Split(
      m_libraryPath, m_configuration.HasThemesPath() ? m_configuration.GetThemesPath()
                                                     : m_configuration.GetDefaultThemesPath());
  m_themeFactory.Reset(new CLibraryThemeCollectionFactory(
      m_session, {themeFile.key, themeFile.path, themes.key, themes.path},
      [session = m_session](const std::u16string& key, const std::u16string& path) {
        return sgutil::TMngPointer<ILibraryThemeFactory>(
            new CLibraryThemeFactory(session, key, path));
      }));

  const SAssociationPath information =
      Split(m_libraryPath, m_configuration.GetLibraryInformationFileName());
  {
    // Buffer and stream end with this block, so the information has to read all it needs while it
    // is being constructed.
    sgutil::TMngPointer<sgutil::IStreamBuffer> buffer =
        sgdas::GetRedirector(m_session)->CreateStreamBuffer(information.key, information.path,
                                                            kOpenInformation);
    sgutil::TStream<char> stream(buffer.Get());
    m_information.Reset(new CLibraryInformation(stream, 0));
  }
  m_libraryIndex.Reset(new CLibraryIndex(m_session, index.key, index.path));
  // Built from both the information and the index, so it comes after them.
  m_catalog = std::make_unique<CCardCatalog>(*m_information, m_libraryIndex.Get());
  // Kept for CreateLibrarian, which opens its own access to the index file later.
  m_indexKey = index.key;
  m_indexPath = index.path;
  // May be empty or relative; Locate settles that for each entry.
  m_publicationsFolder = m_configuration.HasPublicationsPath()
                             ? m_configuration.GetPublicationsPath()
                             : std::u16string(m_information->GetText2());
  // The user checks come last because they use the information read above, and a failure to start
  // their threads does not stop the library from opening.
  if (IsLibraryUserTrackingOn()) StartUserTracking(information.key, information.path);
  if (IsLibraryUserBlockingOn()) StartUserBlocking();
}

std::u16string CLibrary::Text(const fenk::CFENKString& text) const {
  return fenk::ConvertFENKToWString(m_session, text, 0xFFFF, 0);
}

// --- Entries -----------------------------------------------------------------------

uint32_t CLibrary::GetEntryCount() {
  // Leaves out the further entries, which are counted at the end of the range. With 120 entries of
  // which 20 are further ones the answer is 100, yet CreatePublication tests against the full 120
  // and can still open a named entry above 99.
  return m_information->GetEntryCount() - m_information->GetFurtherEntryCount();
}

// Translates the caller's mask into the kind bits of the card, which are a separate set of values.
// One matching bit is enough: a mask of kPeriodical and kBible accepts a card with kind 4 as well
// as one with kind 2. An entry without a card is of no kind, not even kAnyPublication.
bool CLibrary::IsEntryOfKind(uint32_t entry, uint32_t kindMask) {
  uint32_t card = 0;
  if (!m_catalog->FindCard(entry, card)) return false;
  IPublicationCard* c = m_catalog->GetCard(card);
  return ((kindMask & kAnyPublication) != 0) ||
         ((kindMask & kPeriodical) != 0 && c->HasKind(kPeriodicalKind)) ||
         ((kindMask & kBible) != 0 && c->HasKind(kBibleKind)) ||
         ((kindMask & kReferenceWork) != 0 && c->HasKind(kReferenceWorkKind)) ||
         ((kindMask & kVolumeSet) != 0 && c->IsVolumeSet());
}

bool CLibrary::IsEntryAvailable(uint32_t entry) {
  return m_configuration.IsPublicationAvailable(entry, *m_information);
}

void CLibrary::GetEntryTitle(fenk::CFENKString& title, uint32_t entry) {
  title = m_information->GetEntryTitle(entry);
}

void CLibrary::GetEntryShortTitle(fenk::CFENKString& title, uint32_t entry) {
  title = m_information->GetEntryShortTitle(entry);
}

void CLibrary::GetEntryCategory(fenk::CFENKString& category, uint32_t entry) {
  // An entry may have several categories; the first one stands for it.
  category = m_information->GetEntryFirstCategory(entry);
}

void CLibrary::GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) {
  symbol = m_information->GetEntrySymbol(entry);
}

int32_t CLibrary::GetEntryYear(uint32_t entry) {
  return static_cast<int32_t>(m_information->GetEntryYear(entry));
}

uint16_t CLibrary::GetEntryLanguage(uint32_t entry) {
  return m_information->GetEntryLanguage(entry);
}

// A location in the configuration, looked up by symbol and year, wins over the names in the
// library information. The folder is then completed from the inside out. A folder "w" with the
// publications folder "Pub" and the library in "C:\Lib" becomes "Pub\w" and then "C:\Lib\Pub\w".
// An absolute folder is left as it is.
CLibrary::SLocation CLibrary::Locate(uint32_t entry) {
  fenk::CFENKString symbol;
  uint32_t year = 0;
  uint32_t card = 0;
  // An entry without a card is looked up with an empty symbol and year 0.
  if (m_catalog->FindCard(entry, card)) {
    IPublicationCard* c = m_catalog->GetCard(card);
    symbol = c->GetSymbol();
    year = c->GetYear();
  }
  SLocation location;
  if (!m_configuration.FindPublicationLocation(symbol, static_cast<int32_t>(year), location.folder,
                                               location.baseFileName)) {
    // The information keeps file names as plain narrow text.
    location.folder = m_information->GetEntryFirstName(entry);
    location.baseFileName = m_information->GetEntrySecondName(entry);
  }
  // An empty folder is treated like a relative one and becomes the publications folder itself.
  if (location.folder.empty() || sgutil::CPath::IsRelative(location.folder)) {
    location.folder = sgutil::CPath::Combine(m_publicationsFolder, location.folder);
  }
  // Tested again because the publications folder may itself be relative or empty; if it was
  // absolute, this step changes nothing.
  if (location.folder.empty() || sgutil::CPath::IsRelative(location.folder)) {
    location.folder = sgutil::CPath::Combine(m_libraryPath, location.folder);
  }
  return location;
}

// Reports every failure it handles as false: an entry beyond GetEntryCount, a file that does not
// exist, and a storage that cannot be obtained. The caller may use storage only after true.
bool CLibrary::GetEntryFileStorage(uint32_t entry,
                                   sgutil::TMngPointer<sgdas::IFileStorage>& storage) {
  if (entry >= GetEntryCount()) return false;
  const SLocation location = Locate(entry);
  const bool volumeSet = m_catalog->GetCard(entry)->IsVolumeSet();
  // Locate gives the name without an extension; the kind of entry decides which one is added.
  const std::u16string file = sgutil::CPath::Combine(location.folder, location.baseFileName) +
                              (volumeSet ? u".SET" : u".PUB");
  sgdas::CRedirector& redirector = *sgdas::GetRedirector(m_session);
  if (!redirector.Exists(u"FILE_SYSTEM", file)) return false;
  try {
    // The file can still fail to open after the existence test, so the exception is handled too.
    storage = redirector.GetFileStorage(u"FILE_SYSTEM", file, false);
  } catch (const sgutil::CException&) {
    return false;
  }
  return !(storage == nullptr);
}

// --- Publications ----------------------------------------------------------------------

sgutil::TMngPointer<IPublication> CLibrary::CreatePublication(uint32_t entry) {
  // Thrown outside the try block below on purpose of the result: a wrong entry number reaches the
  // caller as an exception, while a publication that fails to open comes back as an empty pointer,
  // which OpenEntry turns into CPublicationNotAvailableException.
  if (entry >= m_information->GetEntryCount() || !m_information->IsNamedEntry(entry)) {
    SG_THROW(CPublicationNotFoundException,
             u"The requested publication is out of range for the library or is not included.");
  }
  const SLocation location = Locate(entry);
  try {
    auto* made =
        new CPublication(m_session, u"FILE_SYSTEM", location.folder, location.baseFileName,
                         CPublicationReference(static_cast<int32_t>(entry), m_collectionIdentity));
    // Takes ownership at once, so an exception in the steps below frees the publication. The plain
    // pointer stays for the setup calls that follow.
    sgutil::TMngPointer<IPublication> publication(made);
    // A file that does not read as a publication (a damaged header) is as
    // unavailable as a missing one: its header is read now, not by the
    // first use, which would fail whatever it does.
    made->GetDocumentCount();
    std::u16string symbol;
    // This is the listed symbol if there is one, so the publication shows the same library symbol
    // as GetSymbol.
    GetSymbol(symbol);
    made->SetLibrarySymbol(fenk::ConvertWStringToFENK(m_session, symbol, 0xFFFF, 0));
    made->SetIndexTitle(m_catalog->GetCard(entry)->GetTitleForIndex());
    // The weak pointer lets the publication use the index without keeping it alive.
    made->ConnectLibraryIndex(sgutil::TWeakPointer<ILibraryIndex>(GetLibraryIndex()),
                              static_cast<int32_t>(entry));
    return publication;
  } catch (const sgutil::CException&) {
    return {};
  }
}

// Works in two stages: first the member symbols are turned into entry numbers, then the members
// are opened and joined into a set. The first stage lies outside the try block, so a member
// missing from the library throws with its name, while a CException in the second stage gives an
// empty pointer.
sgutil::TMngPointer<IPublication> CLibrary::CreateVolumeSet(uint32_t entry) {
  if (entry >= m_information->GetEntryCount() || !m_information->IsNamedEntry(entry) ||
      m_information->GetEntryTextList(entry).empty()) {
    SG_THROW(CPublicationNotFoundException,
             u"The requested volume set is out of range for the library or is not included.");
  }
  std::vector<uint32_t> members;
  for (const fenk::CFENKString& member : m_information->GetEntryTextList(entry)) {
    const std::vector<uint32_t> found = m_information->FindEntriesExact(member, 1, 0);
    if (found.empty()) {
      SG_THROW(CPublicationNotFoundException, u"The publication " + Text(member) +
                                                  u" that was to be included in the volume set " +
                                                  Text(m_catalog->GetCard(entry)->GetSymbol()) +
                                                  u" was not found in the library.");
    }
    // If several entries match the member exactly, the first one is taken.
    members.push_back(found.front());
  }
  // A member that cannot be opened leaves the set unobtainable.
  std::vector<sgutil::TMngPointer<IPublication>> volumes;
  try {
    for (const uint32_t member : members) volumes.push_back(CreatePublication(member));
    const SLocation location = Locate(entry);
    auto* made = new CVolumeSet(
        m_session, u"FILE_SYSTEM", location.folder, location.baseFileName,
        CPublicationReference(static_cast<int32_t>(entry), m_collectionIdentity), volumes);
    sgutil::TMngPointer<IPublication> set(made);
    std::u16string symbol;
    GetSymbol(symbol);
    made->SetCollectionSymbol(symbol);
    return set;
  } catch (const sgutil::CException&) {
    return {};
  }
}

// Separates the two ways to fail: an entry without a card throws notFound, and a publication that
// came back empty throws notAvailable. The result is therefore not null.
sgutil::TMngPointer<IPublication> CLibrary::OpenEntry(uint32_t entry, const char16_t* notFound,
                                                      const char16_t* notAvailable) {
  uint32_t card = 0;
  if (!m_catalog->FindCard(entry, card)) SG_THROW(CPublicationNotFoundException, notFound);
  sgutil::TMngPointer<IPublication> publication =
      m_catalog->GetCard(card)->IsVolumeSet() ? CreateVolumeSet(entry) : CreatePublication(entry);
  if (publication == nullptr) SG_THROW(CPublicationNotAvailableException, notAvailable);
  return publication;
}

namespace {

// The publication as the facet, or the kind's message.
template <class Facet>
void CastTo(const sgutil::TMngPointer<IPublication>& publication, sgutil::TMngPointer<Facet>& facet,
            const char16_t* notAvailable) {
  // The cast gives null when the opened object does not offer the requested interface, which is
  // reported like a publication that could not be opened.
  facet = publication.DynamicCast<Facet>();
  if (facet == nullptr) SG_THROW(CPublicationNotAvailableException, notAvailable);
}

}  // namespace

void CLibrary::GetPublication(sgutil::TMngPointer<IPublication>& publication, uint32_t entry) {
  publication = OpenEntry(entry, u"The requested publication is not in the library.",
                          u"The requested publication cannot be obtained.");
}

// Checks the kind on the card before opening anything, so a request for the wrong kind costs no
// file access and gets its own message.
template <class Facet>
void CLibrary::GetFacetOfKind(sgutil::TMngPointer<Facet>& publication, uint32_t entry,
                              uint32_t kind, const char16_t* notOfKind,
                              const char16_t* notAvailable) {
  uint32_t card = 0;
  if (!m_catalog->FindCard(entry, card)) {
    SG_THROW(CPublicationNotFoundException, u"The requested publication is not in the library.");
  }
  if (!m_catalog->GetCard(card)->HasKind(kind)) SG_THROW(CPublicationNotFoundException, notOfKind);
  // The notFound text can be empty because the card was already found above.
  CastTo(OpenEntry(entry, u"", notAvailable), publication, notAvailable);
}

void CLibrary::GetPeriodicalPublication(sgutil::TMngPointer<IPeriodicalPublication>& publication,
                                        uint32_t entry) {
  GetFacetOfKind(publication, entry, kPeriodicalKind,
                 u"The requested publication is not a Periodical publication in the library.",
                 u"The requested periodical publication cannot be obtained.");
}

void CLibrary::GetBiblePublication(sgutil::TMngPointer<IBiblePublication>& publication,
                                   uint32_t entry) {
  GetFacetOfKind(publication, entry, kBibleKind,
                 u"The requested publication is not a Bible publication in the library.",
                 u"The requested bible publication cannot be obtained.");
}

void CLibrary::GetReferenceWorkPublication(
    sgutil::TMngPointer<IReferenceWorkPublication>& publication, uint32_t entry) {
  GetFacetOfKind(publication, entry, kReferenceWorkKind,
                 u"The requested publication is not a Reference Work publication in the library.",
                 u"The requested reference work publication cannot be obtained.");
}

// A volume set is recognised by its card's IsVolumeSet and not by a kind bit, so this does not go
// through GetFacetOfKind.
void CLibrary::GetVolumeSetPublication(sgutil::TMngPointer<IVolumeSetPublication>& publication,
                                       uint32_t entry) {
  uint32_t card = 0;
  const char16_t* notAvailable = u"The requested volume set cannot be obtained.";
  if (!m_catalog->FindCard(entry, card)) {
    SG_THROW(CPublicationNotFoundException, u"The requested volume set is not in the library.");
  }
  if (!m_catalog->GetCard(card)->IsVolumeSet()) {
    SG_THROW(CPublicationNotFoundException,
             u"The requested publication is not a Volume Set publication in the library.");
  }
  sgutil::TMngPointer<IPublication> set = CreateVolumeSet(entry);
  if (set == nullptr) SG_THROW(CPublicationNotAvailableException, notAvailable);
  CastTo(set, publication, notAvailable);
}

// --- References ------------------------------------------------------------------------

bool CLibrary::FindDocument(uint16_t language, uint32_t documentId, CDocumentReference& reference) {
  // 0xFFFF stands for no particular language and is accepted; any other value has to be the
  // library's own language.
  if (language != 0xFFFF && language != GetLanguage()) return false;
  ILibrarian* librarian = GetLibrarian();
  // The lock covers the lookup, so one thread at a time uses the shared librarian. Making it is
  // already guarded in GetLibrarian and happens before the lock is taken.
  sgutil::CMutexLock lock(m_librarianUse);
  return librarian->GetDocumentReference(documentId, reference);
}

// Only puts the numbers together; neither the entry nor the document is checked for existence.
CDocumentReference& CLibrary::MakeDocumentReference(CDocumentReference& reference, uint32_t entry,
                                                    int32_t document) {
  reference = CDocumentReference(document, static_cast<int32_t>(entry), m_collectionIdentity);
  return reference;
}

// Tries the cheap way first: if the target's references carry this library's identity, the same
// entry and document numbers hold there. Otherwise the numbers mean nothing to the target, so the
// document is carried over by language and document ID. If document 5 of an entry has the ID 77,
// the target is asked for 77 and answers with its own entry and document numbers.
bool CLibrary::TranslateDocumentReference(uint32_t entry, int32_t document,
                                          IPublicationCollection& target,
                                          CDocumentReference& reference) {
  CDocumentReference made;
  target.MakeDocumentReference(made, entry, document);
  // An identity of 0 is not taken as proof that both are the same collection, so that case goes
  // the long way through the document ID.
  if (m_collectionIdentity != 0 && made.GetCollection() == m_collectionIdentity) {
    reference = made;
    return true;
  }
  if (!IsEntryAvailable(entry)) return false;
  sgutil::TMngPointer<IPublication> publication;
  try {
    // Only an unavailable publication becomes false here; CPublicationNotFoundException goes on to
    // the caller.
    GetPublication(publication, entry);
  } catch (const CPublicationNotAvailableException&) {
    return false;
  }
  const uint16_t language = publication->GetLanguage();
  uint32_t id = 0;
  if (!publication->GetDocumentID(static_cast<uint32_t>(document), id)) return false;
  return target.FindDocument(language, id, reference);
}

bool CLibrary::ImportDocumentReference(IPublicationCollection& source, uint32_t entry,
                                       int32_t document, CDocumentReference& reference) {
  return ImportFromSource(m_collectionIdentity, source, entry, document, reference);
}

// --- The library's own information ----------------------------------------------------

void CLibrary::GetTitle(std::u16string& title) {
  // The title from the list of libraries takes precedence over the one in the library's own file;
  // GetSymbol follows the same rule.
  title = m_listedTitle.empty() ? Text(m_information->GetText0()) : m_listedTitle;
}

void CLibrary::GetSymbol(std::u16string& symbol) {
  symbol = m_listedSymbol.empty() ? Text(m_information->GetText1()) : m_listedSymbol;
}

// Ignores the listed title and gives the library's own, unconverted.
fenk::CFENKString CLibrary::GetInformationTitle() { return m_information->GetText0(); }

fenk::CFENKString CLibrary::GetInformationSymbol() { return m_information->GetText1(); }

uint16_t CLibrary::GetLanguage() { return m_information->GetLanguage(); }

ICardCatalog* CLibrary::GetCardCatalog() { return m_catalog.get(); }

// Each call makes a separate librarian that belongs to the caller; GetLibrarian gives the shared
// one.
sgutil::TMngPointer<ILibrarian> CLibrary::CreateLibrarian() {
  return sgutil::TMngPointer<ILibrarian>(new CLibrarian(m_session, m_indexKey, m_indexPath, *this,
                                                        *m_information, m_collectionIdentity));
}

ILibrarian* CLibrary::GetLibrarian() {
  // Made once even when several threads ask first.
  std::call_once(m_librarianMade, [this] { m_librarian = CreateLibrarian(); });
  // The library keeps ownership, so the pointer must not be used after the library is gone.
  return m_librarian.Get();
}

uint32_t CLibrary::GetGroupCount() { return m_information->GetGroupCount(); }

std::u16string CLibrary::GetGroupText(uint32_t group) {
  fenk::CFENKString name;
  fenk::CFENKString text;
  m_information->GetGroup(group, name, text);
  return Text(text);
}

std::u16string CLibrary::GetGroupName(uint32_t group) {
  fenk::CFENKString name;
  fenk::CFENKString text;
  m_information->GetGroup(group, name, text);
  return Text(name);
}

// The same name as GetGroupName gives, but left in FENK form for comparison and further
// processing.
fenk::CFENKString CLibrary::GetCategoryName(uint32_t group) {
  fenk::CFENKString name;
  fenk::CFENKString text;
  m_information->GetGroup(group, name, text);
  return name;
}

fenk::CFENKString CLibrary::GetCategoryText(uint32_t group) {
  fenk::CFENKString name;
  fenk::CFENKString text;
  m_information->GetGroup(group, name, text);
  return text;
}

// Takes the first group with exactly this name; without a match, group keeps its old value.
bool CLibrary::FindCategory(const fenk::CFENKString& name, uint32_t& group) {
  const uint32_t count = GetGroupCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (GetCategoryName(i) == name) {
      group = i;
      return true;
    }
  }
  return false;
}

// Like FindCategory, but compares the converted names, so each group tried costs a conversion.
bool CLibrary::FindGroup(const std::u16string& name, uint32_t& group) {
  const uint32_t count = GetGroupCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (GetGroupName(i) == name) {
      group = i;
      return true;
    }
  }
  return false;
}

// --- Themes, views, multimedia, index ---------------------------------------------------

ILibraryViewCollection& CLibrary::Views() {
  // Once the flag is seen as set, the acquire load pairs with the release store below, so m_views
  // is complete and can be read without the lock. For that reason m_views must not be replaced
  // after the flag is set.
  if (!m_viewsBuilt.load(std::memory_order_acquire)) {
    sgutil::CMutexLock lock(m_viewLock);
    // Another thread may have built the views while this one waited; the lock already gives the
    // ordering, so a relaxed load is enough.
    if (!m_viewsBuilt.load(std::memory_order_relaxed)) {
      m_views = m_viewFactory->Create(this);
      // Set last: if Create throws, the flag stays false and the next call tries again.
      m_viewsBuilt.store(true, std::memory_order_release);
    }
  }
  return *m_views;
}

ILibraryThemeCollection& CLibrary::Themes() {
  // Follows the pattern of Views with its own lock and flag, so asking for themes does not wait
  // for views under construction.
  if (!m_themesBuilt.load(std::memory_order_acquire)) {
    sgutil::CMutexLock lock(m_themeLock);
    if (!m_themesBuilt.load(std::memory_order_relaxed)) {
      m_themes = m_themeFactory->Create();
      m_themesBuilt.store(true, std::memory_order_release);
    }
  }
  return *m_themes;
}

uint32_t CLibrary::GetViewCount() { return Views().GetViewCount(); }

sgutil::TMngPointer<ILibraryView> CLibrary::GetView(uint32_t view) { return Views().GetView(view); }

fenk::CFENKString CLibrary::GetViewName(uint32_t view) { return Views().GetViewName(view); }

fenk::CFENKString CLibrary::GetViewDisplayName(uint32_t view) {
  return Views().GetViewDisplayName(view);
}

uint32_t CLibrary::GetThemeCount() { return Themes().GetThemeCount(); }

sgutil::TMngPointer<ILibraryTheme> CLibrary::GetTheme(uint32_t theme) {
  return Themes().GetTheme(theme);
}

fenk::CFENKString CLibrary::GetThemeName(uint32_t theme) { return Themes().GetThemeName(theme); }

sgutil::TMngPointer<IMultimediaManager> CLibrary::GetMultimediaManager() {
  if (!m_multimediaBuilt.load(std::memory_order_acquire)) {
    sgutil::CMutexLock lock(m_multimediaLock);
    if (!m_multimediaBuilt.load(std::memory_order_relaxed)) {
      std::u16string symbol;
      GetSymbol(symbol);
      // Fills m_multimedia under the lock, before the flag lets other threads read it. The manager
      // gets the symbol from GetSymbol, so a listed symbol takes effect here too.
      m_multimediaFactory->CreateManager(m_multimedia, CMultimediaManager::kLibraryKind,
                                         fenk::ConvertWStringToFENK(m_session, symbol, 0xFFFF, 0),
                                         {}, 0);
      m_multimediaBuilt.store(true, std::memory_order_release);
    }
  }
  return m_multimedia;
}

sgutil::TMngPointer<ILibraryIndex> CLibrary::GetLibraryIndex() {
  return sgutil::TMngPointer<ILibraryIndex>(m_libraryIndex);
}

// Replaces the start of a link without regard to case; the first matching prefix in the
// configuration's order wins. With the prefix "abc:" and the override "xyz:", the link "ABC:Page1"
// becomes "xyz:Page1" and replaced is true. Without a match the result is the link unchanged.
fenk::CFENKString& CLibrary::ApplyLinkUrlPrefixOverride(fenk::CFENKString& result,
                                                        const fenk::CFENKString& link,
                                                        bool& replaced) {
  replaced = false;
  result = link;
  if (link.empty()) return result;
  for (const auto& [prefix, override] : m_configuration.GetLinkUrlPrefixOverrides()) {
    fenk::CFENKString head(link.substr(0, prefix.size()));
    // Lowered in copies, so neither the configuration nor the link changes.
    fenk::CFENKString lowerPrefix = prefix;
    head.MakeLower(0);
    lowerPrefix.MakeLower(0);
    if (head == lowerPrefix) {
      // The rest is cut from the original link and keeps its case, which may matter to the server
      // that receives it.
      result = override + link.substr(head.size());
      replaced = true;
      break;
    }
  }
  return result;
}

}  // namespace ure
