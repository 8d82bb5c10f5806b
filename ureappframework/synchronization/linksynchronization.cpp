/*
 * Lists the places a link names, picks one by its position in the list and wraps it in an event
 * for the process's synchronizer. The link kind decides the path: Bible citations are read from
 * the index of the document that holds the link, while publication citations are first resolved
 * through the library to documents. The list is computed afresh on each call, so a position taken
 * from a menu fits only as long as index and library still give the same list. Failures along the
 * way end in an empty list or an empty event.
 */
#include "ureappframework/synchronization/linksynchronization.h"

#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/elqbiblecitationformatter.h"
#include "fenkboimp/ibiblebooknameinfo.h"
#include "ure/collections/ilibrary.h"
#include "ure/records/documentindexcitations.h"
#include "ureappframework/browser/citationtargetcollection.h"
#include "ureappframework/browser/publicationcitationtargets.h"
#include "ureappshare/synchronizationeventbuilders.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappframework {

namespace {

// The two kinds for which this code can build an event.
constexpr int32_t kSyncBibleCitationLink = 0;
constexpr int32_t kSyncPublicationCitationLink = 3;

// The window becomes the event's sender, wrapped in a synchronizable that posts messages to it.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> NewLinkEvent(platform::WindowHandle window) {
  const sgutil::TMngPointer<ureapputil::ISynchronizable> sender(
      new ureappshare::CWin32MessagePostingSynchronizable(window));
  return sgutil::TMngPointer<ureapputil::CSynchronizationEvent>(new ureapputil::CSynchronizationEvent(sender));
}

// Value 6 of the event carries the book; BuildSynchronizationTargetInput reads it back from there
// when the event is turned into a place.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> BibleCitationEvent(const fenk::CBibleCitation& citation,
                                                                          ure::IDocumentIndex& index,
                                                                          platform::WindowHandle window,
                                                                          bool automatic) {
  // In a citation 255 stands for a verse that is not given, in an event -1 does. The receiving
  // side accepts verses only up to 254 and would reject an unconverted 255. Verse 16 stays 16; an
  // end verse of 255 goes out as -1 and is turned back into 255 there.
  const auto verse = [](uint8_t value) { return value == 255 ? -1 : static_cast<int32_t>(value); };
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event = NewLinkEvent(window);
  event->SetValue6(citation.GetBook());
  event->SetChapter(citation.GetStartChapter());
  event->SetVerse(verse(citation.GetStartVerse()));
  event->SetLastChapter(citation.GetEndChapter());
  event->SetLastVerse(verse(citation.GetEndVerse()));
  event->SetAutomatic(automatic);
  // The language of the document holding the link is used for the event, the description and the
  // book name alike.
  const uint16_t language = index.GetLanguage();
  event->SetLanguage(language);
  fenk::CFENKString text;
  citation.Format(text, *fenk::CreateELQBibleCitationFormatter(language, 1, false, false));
  event->SetDescription(text);
  // The title is optional: without name data for the language, or without a name for the book, the
  // event goes out with its description only.
  if (const fenk::IBibleBookNameInfo* names = fenk::GetBibleBookNameInfo(u"ELQ", language)) {
    fenk::CFENKString name;
    if (names->GetBookName(citation.GetBook(), 0, name)) event->SetTitle(name);
  }
  return event;
}

}  // namespace

// Wider than what BuildTextLinkSynchronizationEvent serves: kinds 7 and 8 are accepted here but
// get an empty event there, so true does not promise that something will be published.
bool IsSynchronizableLinkKind(int32_t kind) { return kind == 0 || kind == 3 || kind == 7 || kind == 8; }

// Only the start of the link is used to find the citation range; the link's end plays no part.
std::vector<fenk::CBibleCitation> GetBibleCitationSynchronizeTargets(const fenk::CTextLink& link,
                                                                     ure::IDocumentIndex* index) {
  std::vector<fenk::CBibleCitation> targets;
  if (index == nullptr || !index->HasBibleCitations()) return targets;
  uint8_t flag = 0;
  int32_t start = 0;
  int32_t length = 0;
  if (!index->FindBibleCitationRange(static_cast<int32_t>(link.GetStart()), flag, start, length)) return targets;
  std::vector<ure::CDocumentIndexBibleCitation> found;
  // The index wants a start and an end, not a length: start 10 and length 3 become 10 and 13. The
  // sum is formed in 64 bits so that the addition itself cannot overflow.
  index->GetBibleCitations(start, static_cast<int32_t>(int64_t{start} + length), found);
  // Reduces the index records to plain citations and keeps their order, on which the target
  // numbers rest.
  targets.assign(found.begin(), found.end());
  return targets;
}

std::vector<ure::CDocumentTextReference> GetPublicationCitationSynchronizeTargets(
    const fenk::CTextLink& link, ure::IDocumentIndex* index, ureapputil::IResearchObjectsProvider* objects) {
  if (index == nullptr || objects == nullptr || !index->HasPublicationCitations()) return {};
  const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
  // Both are needed: the librarian to tell reachable citations from the others, the library to
  // resolve them.
  if (library == nullptr || library->GetLibrarian() == nullptr) return {};
  std::vector<ure::CDocumentIndexPublicationCitationInfo> reachable;
  std::vector<ure::CDocumentIndexPublicationCitationInfo> unreachable;
  // Unlike the Bible case, this searches the whole span of the link. The unreachable citations are
  // collected only because the call separates them; they are not used further.
  CollectPublicationCitationTargets(*library->GetLibrarian(), *index, static_cast<int32_t>(link.GetStart()),
                                    static_cast<int32_t>(link.GetEnd()), reachable, unreachable);
  if (reachable.empty()) return {};
  const std::vector<ure::CPublicationCitationInfo> citations(reachable.begin(), reachable.end());
  // Quietly: the menu of the same link has told the user what it dropped.
  return ResolvePublicationCitationTargets(library, citations, false);
}

sgutil::TMngPointer<ureapputil::CSynchronizationEvent> BuildTextLinkSynchronizationEvent(
    const fenk::CTextLink& link, uint32_t target, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects, platform::WindowHandle window,
    bool automatic) {
  if (link.GetKind() == kSyncBibleCitationLink) {
    const std::vector<fenk::CBibleCitation> targets = GetBibleCitationSynchronizeTargets(link, index.Get());
    // Also covers a null index, which gives an empty list; past this line the index can be
    // dereferenced.
    if (target >= targets.size()) return {};
    return BibleCitationEvent(targets[target], *index, window, automatic);
  }
  if (link.GetKind() == kSyncPublicationCitationLink) {
    const std::vector<ure::CDocumentTextReference> targets =
        GetPublicationCitationSynchronizeTargets(link, index.Get(), objects.Get());
    // A null index or a null provider gives an empty list too, so the provider may be used below
    // without a check of its own.
    if (target >= targets.size()) return {};
    // Through the objects provider, which also reaches the reference works.
    const ure::CDocumentTextReference& reference = targets[target];
    const sgutil::TMngPointer<fenk::IDocument> document = objects->GetDocument(reference);
    const sgutil::TMngPointer<ure::IDocumentIndex> targetIndex = objects->GetDocumentIndex(reference);
    const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
    // The event builder takes these by reference, so a null pointer must stop here.
    if (document == nullptr || targetIndex == nullptr || library == nullptr) return {};
    // Holds just the chosen reference, so that the event describes this one target even if the
    // link has several.
    ure::CPublicationCitationInfo citation;
    citation.GetTextReferences().push_back(reference);
    return ureappshare::CreateSynchronizationEventForTextReference(reference, *document, *targetIndex, *library,
                                                                   citation, window, automatic);
  }
  return {};
}

bool SynchronizeTextLink(const fenk::CTextLink& link, uint32_t target,
                         const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                         const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
                         platform::WindowHandle window, bool automatic) {
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event =
      BuildTextLinkSynchronizationEvent(link, target, index, objects, window, automatic);
  // Without an event the synchronizer is not called and the result is false.
  return event != nullptr && ureappshare::CSynchronizer::GetInstance().Synchronize(event);
}

bool SynchronizeTextLinkFirstTarget(const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
                                    platform::WindowHandle window, bool automatic) {
  // Target 0 is the first in the list; a link without targets gives false.
  return SynchronizeTextLink(link, 0, index, objects, window, automatic);
}

// Runs the full search for targets and counts them. False means one target or none, so a caller
// that needs to tell these apart must look at the list.
bool HasSeveralSynchronizeTargets(const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  if (link.GetKind() == kSyncBibleCitationLink) {
    return GetBibleCitationSynchronizeTargets(link, index.Get()).size() > 1;
  }
  if (link.GetKind() == kSyncPublicationCitationLink) {
    return GetPublicationCitationSynchronizeTargets(link, index.Get(), objects.Get()).size() > 1;
  }
  return false;
}

}  // namespace ureappframework
