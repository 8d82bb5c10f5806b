/*
 * Turns a text link into a synchronization event and hands it to the process's synchronizer. One
 * function per link kind reads the document index at the link and returns an ordered list of
 * targets. BuildTextLinkSynchronizationEvent picks one entry by its position and builds the event
 * from it: Bible citations go straight into the event, the other kinds first have their document
 * fetched through the objects provider. No list is kept between calls, so a target number holds
 * only while the index and the library give the same list again. Missing data shows up as an empty
 * list or an empty event.
 */
#include "ureappframework/synchronization/linksynchronization.h"

#include <algorithm>
#include <climits>

#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkboimp/bible/ibiblebooknameinfo.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibrarian.h"
#include "ure/records/documentindexcitations.h"
#include "ure/references/documenttextcitationinfo.h"
#include "ureappframework/browser/citationtargetcollection.h"
#include "ureappframework/browser/publicationcitationtargets.h"
#include "ureappshare/synchronizationeventbuilders.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappframework {

namespace {

// These values match the literals in IsSynchronizableLinkKind. A new kind needs both places, and
// also a branch in BuildTextLinkSynchronizationEvent and in HasSeveralSynchronizeTargets.
constexpr int32_t kSyncBibleCitationLink = 0;
constexpr int32_t kSyncPublicationCitationLink = 3;
constexpr int32_t kSyncPublicationIndexLink = 7;
constexpr int32_t kSyncTextCitationLink = 8;

// The link counts in unsigned positions and the index in signed ones. A start of 3000000000
// becomes 2147483647 here, where a plain cast would make it negative.
int32_t LinkPosition(const fenk::CTextLink& link) {
  return static_cast<int32_t>(std::min<uint32_t>(link.GetStart(), INT32_MAX));
}

// The event of a place in a document the objects provider can open (of
// the library or of a reference work); empty when it cannot.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> TextReferenceEvent(
    const ure::CDocumentTextReference& reference, ureapputil::IResearchObjectsProvider& objects,
    platform::WindowHandle window, bool automatic) {
  const sgutil::TMngPointer<fenk::IDocument> document = objects.GetDocument(reference);
  const sgutil::TMngPointer<ure::IDocumentIndex> targetIndex = objects.GetDocumentIndex(reference);
  const sgutil::TMngPointer<ure::ILibrary> library = objects.GetLibrary();
  // All three are dereferenced in the call below, so lacking any one of them means no event.
  if (document == nullptr || targetIndex == nullptr || library == nullptr) return {};
  // The citation is built afresh with this single reference, so the event names the chosen target
  // alone even when the link's citation has several.
  ure::CPublicationCitationInfo citation;
  citation.GetTextReferences().push_back(reference);
  return ureappshare::CreateSynchronizationEventForTextReference(
      reference, *document, *targetIndex, *library, citation, window, automatic);
}

sgutil::TMngPointer<ureapputil::CSynchronizationEvent> NewLinkEvent(platform::WindowHandle window) {
  const sgutil::TMngPointer<ureapputil::ISynchronizable> sender(
      new ureappshare::CWin32MessagePostingSynchronizable(window));
  return sgutil::TMngPointer<ureapputil::CSynchronizationEvent>(
      new ureapputil::CSynchronizationEvent(sender));
}

// Fills the event from the citation itself, without opening a document; the index supplies just
// the language for the description and the book name.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> BibleCitationEvent(
    const fenk::CBibleCitation& citation, ure::IDocumentIndex& index, platform::WindowHandle window,
    bool automatic) {
  // A verse byte of 255 is passed on as -1 and other values unchanged: verse bytes 16 and 255 give
  // verse 16 and last verse -1.
  const auto verse = [](uint8_t value) { return value == 255 ? -1 : static_cast<int32_t>(value); };
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event = NewLinkEvent(window);
  event->SetValue6(citation.GetBook());
  event->SetChapter(citation.GetStartChapter());
  event->SetVerse(verse(citation.GetStartVerse()));
  event->SetLastChapter(citation.GetEndChapter());
  event->SetLastVerse(verse(citation.GetEndVerse()));
  event->SetAutomatic(automatic);
  const uint16_t language = index.GetLanguage();
  event->SetLanguage(language);
  fenk::CFENKString text;
  citation.Format(text, *fenk::CreateELQBibleCitationFormatter(language, 1, false, false));
  event->SetDescription(text);
  // The title is optional: without name information for the language, or without a name for this
  // book, the event goes out with its description only.
  if (const fenk::IBibleBookNameInfo* names = fenk::GetBibleBookNameInfo(u"ELQ", language)) {
    fenk::CFENKString name;
    if (names->GetBookName(citation.GetBook(), 0, name)) event->SetTitle(name);
  }
  return event;
}

}  // namespace

// Looks at the number alone. A link of such a kind can still have no targets, so true does not
// promise that an event can be built.
bool IsSynchronizableLinkKind(int32_t kind) {
  return kind == 0 || kind == 3 || kind == 7 || kind == 8;
}

std::vector<fenk::CBibleCitation> GetBibleCitationSynchronizeTargets(const fenk::CTextLink& link,
                                                                     ure::IDocumentIndex* index) {
  std::vector<fenk::CBibleCitation> targets;
  if (index == nullptr || !index->HasBibleCitations()) return targets;
  uint8_t flag = 0;
  int32_t start = 0;
  int32_t length = 0;
  // The range is looked up from the link's start only, so the result may include citations beyond
  // the link itself. The call requires the flag, but its value is not used.
  if (!index->FindBibleCitationRange(static_cast<int32_t>(link.GetStart()), flag, start, length))
    return targets;
  std::vector<ure::CDocumentIndexBibleCitation> found;
  index->GetBibleCitations(start, static_cast<int32_t>(int64_t{start} + length), found);
  targets.assign(found.begin(), found.end());
  return targets;
}

std::vector<ure::CDocumentTextReference> GetPublicationCitationSynchronizeTargets(
    const fenk::CTextLink& link, ure::IDocumentIndex* index,
    ureapputil::IResearchObjectsProvider* objects) {
  if (index == nullptr || objects == nullptr || !index->HasPublicationCitations()) return {};
  const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
  if (library == nullptr || library->GetLibrarian() == nullptr) return {};
  // The whole citation range the link lies in: a link may cover only one
  // of the citations written together.
  int32_t start = 0;
  int32_t length = 0;
  // A negative length would put the end before the start, so it counts as no range.
  if (!index->FindPublicationCitationRange(LinkPosition(link), start, length) || length < 0)
    return {};
  std::vector<ure::CDocumentIndexPublicationCitationInfo> reachable;
  std::vector<ure::CDocumentIndexPublicationCitationInfo> unreachable;
  // The end is summed in 64 bits and then capped: start 2147483000 with length 1000 gives
  // 2147483647 instead of overflowing. The unreachable citations are collected because the call
  // separates them, and are then dropped.
  CollectPublicationCitationTargets(
      *library->GetLibrarian(), *index, start,
      static_cast<int32_t>(std::min<int64_t>(int64_t{start} + length, INT32_MAX)), reachable,
      unreachable);
  if (reachable.empty()) return {};
  const std::vector<ure::CPublicationCitationInfo> citations(reachable.begin(), reachable.end());
  // Quietly: the menu of the same link has told the user what it dropped.
  return ResolvePublicationCitationTargets(library, citations, false);
}

std::vector<ure::CDocumentTextReference> GetTextCitationSynchronizeTargets(
    const fenk::CTextLink& link, ure::IDocumentIndex* index,
    ureapputil::IResearchObjectsProvider* objects) {
  std::vector<ure::CDocumentTextReference> targets;
  // The link's start must lie on a text citation. Unlike publication citations, the search is not
  // widened to a surrounding range but runs from the link's start to its end.
  if (index == nullptr || objects == nullptr || !index->HasTextCitations() ||
      !index->IsTextCitationAt(LinkPosition(link))) {
    return targets;
  }
  const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
  // A missing library gives a null librarian, so the check below covers both cases.
  ure::ILibrarian* librarian = library != nullptr ? library->GetLibrarian() : nullptr;
  // The records name documents by id in the librarian's language only.
  if (librarian == nullptr || librarian->GetLanguage() != index->GetLanguage()) return targets;
  std::vector<ure::CDocumentIndexTextCitationInfo> citations;
  index->GetTextCitations(LinkPosition(link),
                          static_cast<int32_t>(std::min<uint32_t>(link.GetEnd(), INT32_MAX)),
                          citations);
  for (ure::CDocumentIndexTextCitationInfo& citation : citations) {
    // Dropped citations leave no gap in the numbering: if the second of three cannot be resolved,
    // the third becomes target 1. The reference is read only after resolving has succeeded.
    if (!librarian->ResolveTextCitation(citation, nullptr)) continue;
    targets.push_back(citation.GetTextReference());
  }
  return targets;
}

std::vector<IVerseCitations::SCitingDocument> GetPublicationIndexSynchronizeTargets(
    const fenk::CTextLink& link, ure::IDocumentIndex* index,
    ureapputil::IResearchObjectsProvider* objects,
    const sgutil::TMngPointer<IVerseCitations>& citations) {
  std::vector<IVerseCitations::SCitingDocument> targets;
  if (index == nullptr || objects == nullptr || !index->HasChapters()) return targets;
  const int32_t position = LinkPosition(link);
  bool exact = false;
  ure::IDocumentIndex::CChapterInfo chapter;
  // FindChapter may succeed without an exact match; such a chapter is not taken for the link's
  // own.
  if (!index->FindChapter(position, true, exact, chapter) || !exact) return targets;
  int32_t book = 0;
  // Book numbers outside 1 to 254 are refused before any search is made.
  if (!index->GetDocumentProperty3(book) || book < 1 || book > 254) return targets;
  sgutil::TMngPointer<IVerseCitations> citing = citations;
  if (citing == nullptr) citing = MakeLibraryVerseCitations(objects->GetLibrary());
  if (citing == nullptr) return targets;
  bool onVerse = false;
  ure::IDocumentIndex::CVerseInfo verse;
  if (index->HasVerses()) {
    bool verseExact = false;
    // Finding a verse is not enough, it must also contain the position. An index without verses
    // leaves this false, and only the chapter is then considered.
    onVerse = index->FindVerse(position, true, verseExact, verse) && verse.Contains(position);
  }
  // As the link's menu lists them: a later verse alone, else the chapter
  // (when its numbers are cited) before its first verse.
  if (onVerse && verse.GetNumber() != 1) {
    // For a link on verse 5 of chapter 3 this asks for 3:5 alone. On verse 1 the other branch asks
    // for the chapter first, as verse 0, and then for 3:1; with no verse it asks for the chapter
    // at most.
    citing->FindCitingDocuments(book, chapter.GetNumber(), verse.GetNumber(), targets);
  } else {
    if (chapter.GetWord(9) > 0) citing->FindCitingDocuments(book, chapter.GetNumber(), 0, targets);
    if (onVerse) citing->FindCitingDocuments(book, chapter.GetNumber(), 1, targets);
  }
  return targets;
}

sgutil::TMngPointer<ureapputil::CSynchronizationEvent> BuildTextLinkSynchronizationEvent(
    const fenk::CTextLink& link, uint32_t target,
    const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    platform::WindowHandle window, bool automatic) {
  if (link.GetKind() == kSyncBibleCitationLink) {
    const std::vector<fenk::CBibleCitation> targets =
        GetBibleCitationSynchronizeTargets(link, index.Get());
    // The target is unsigned, so this one comparison is the whole range check. It also guards the
    // dereference of the index below, since a null index yields an empty list.
    if (target >= targets.size()) return {};
    return BibleCitationEvent(targets[target], *index, window, automatic);
  }
  // Checked only after the Bible citations, which need no objects provider and so work without
  // one.
  if (objects == nullptr) return {};
  if (link.GetKind() == kSyncPublicationCitationLink || link.GetKind() == kSyncTextCitationLink) {
    const std::vector<ure::CDocumentTextReference> targets =
        link.GetKind() == kSyncPublicationCitationLink
            ? GetPublicationCitationSynchronizeTargets(link, index.Get(), objects.Get())
            : GetTextCitationSynchronizeTargets(link, index.Get(), objects.Get());
    if (target >= targets.size()) return {};
    // Through the objects provider, which also reaches the reference works.
    return TextReferenceEvent(targets[target], *objects, window, automatic);
  }
  if (link.GetKind() == kSyncPublicationIndexLink) {
    // No citation source is passed, so the library's own is used. A menu listed from another
    // source could number its items differently.
    const std::vector<IVerseCitations::SCitingDocument> targets =
        GetPublicationIndexSynchronizeTargets(link, index.Get(), objects.Get());
    const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
    if (target >= targets.size() || library == nullptr) return {};
    const IVerseCitations::SCitingDocument& citing = targets[target];
    // The citing entry holds only a publication and a document number; the library turns them into
    // a reference that the objects provider can open.
    ure::CDocumentReference document;
    library->MakeDocumentReference(document, citing.publication,
                                   static_cast<int32_t>(citing.document));
    return TextReferenceEvent(ure::CDocumentTextReference(document, citing.position, 0), *objects,
                              window, automatic);
  }
  return {};
}

bool SynchronizeTextLink(const fenk::CTextLink& link, uint32_t target,
                         const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                         const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
                         platform::WindowHandle window, bool automatic) {
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event =
      BuildTextLinkSynchronizationEvent(link, target, index, objects, window, automatic);
  // Without an event the synchronizer is not called at all, and the result is false.
  return event != nullptr && ureappshare::CSynchronizer::GetInstance().Synchronize(event);
}

bool SynchronizeTextLinkFirstTarget(
    const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    platform::WindowHandle window, bool automatic) {
  return SynchronizeTextLink(link, 0, index, objects, window, automatic);
}

// Builds the full list just to count it, at the same cost as synchronizing needs for its list. It
// does not try whether each target's document opens, so a counted target may still yield no event.
bool HasSeveralSynchronizeTargets(
    const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  if (link.GetKind() == kSyncBibleCitationLink) {
    return GetBibleCitationSynchronizeTargets(link, index.Get()).size() > 1;
  }
  if (link.GetKind() == kSyncPublicationCitationLink) {
    return GetPublicationCitationSynchronizeTargets(link, index.Get(), objects.Get()).size() > 1;
  }
  if (link.GetKind() == kSyncTextCitationLink) {
    return GetTextCitationSynchronizeTargets(link, index.Get(), objects.Get()).size() > 1;
  }
  if (link.GetKind() == kSyncPublicationIndexLink) {
    return GetPublicationIndexSynchronizeTargets(link, index.Get(), objects.Get()).size() > 1;
  }
  return false;
}

// The link is copied and the window kept as a handle, because the action runs later than the call
// that made it. The one id serves both as the action's id and as its definition id.
CSynchronizeLinkItemAction::CSynchronizeLinkItemAction(
    const std::u16string& text, const std::u16string& id,
    const sgutil::TMngPointer<appframework::CImageDescriptor>& image, const fenk::CTextLink& link,
    uint32_t target, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    platform::WindowHandle browserWindow)
    : appframework::CAction(text, image),
      m_link(link),
      m_target(target),
      m_index(index),
      m_objects(objects),
      m_window(browserWindow) {
  SetId(id);
  SetActionDefinitionId(id);
}

// The target list is worked out again now, not when the menu was built. The event is marked as not
// automatic, and whether it was published is not reported.
void CSynchronizeLinkItemAction::Run() {
  SynchronizeTextLink(m_link, m_target, m_index, m_objects, m_window, false);
}

}  // namespace ureappframework
