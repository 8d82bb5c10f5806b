/*
 * Shows a navigation document in a pane and decides where each followed link leads. A link's place
 * is looked up in the document index, which yields a document id; GetTargetClass turns the id into
 * a document and its class. Targets of kNavigationDocumentClass stay in the pane:
 * OpenDocumentLater queues a runner that asks the parent window to open them. Other targets go to
 * the base class or to the open handler, which serves the editor. SetDocument stores the index,
 * research objects and handler these routes share; SetPlainContent and CloseDocument drop them,
 * and the routes check for null before use.
 */
#include "app/documents/navigationbrowser.h"

#include <algorithm>
#include <vector>

#include "app/navigation/navigationactions.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/retargetactions.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkctls/fenktooltiplistener.h"
#include "platform/windows/menu.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/menuresource.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/records/documentindexcitations.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/linkresolution.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"

namespace {

// Commands of the context menu that go to the parent.
constexpr uint32_t kNextItemCommand = 30058;
constexpr uint32_t kPreviousItemCommand = 30059;
constexpr uint32_t kWmKillFocus = 0x0008;
constexpr uint32_t kWmKeyDown = 0x0100;
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkShift = 0x10;
// Links of these kinds come from the document index.
constexpr int32_t kFirstOwnLinkKind = 100;

// The styles of a content that brings none (a library without a theme):
// the view lays text out in its defaults rather than have no styles at all.
class CNoStyles : public fenk::CDocumentStyleInfoImpl {
 protected:
  // Leaves both lists as they came, so the adapter wrapped around this object has a style source
  // that adds nothing.
  void LoadStyles(std::vector<fenk::CDocumentStyle>&, std::vector<int32_t>&) override {}
};

// Works for both content structures, since it needs nothing of them but a styles pointer. The
// result is a copy, so the caller's content never gains the substitute styles.
template <class Content>
Content WithStyles(const Content& content) {
  Content shown = content;
  if (shown.styles == nullptr) {
    shown.styles.Reset(new fenkapputil::CDocumentStyleInfoAdapter(
        sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new CNoStyles())));
  }
  return shown;
}

// Text offsets are unsigned in links but signed in the index calls. Clamping keeps a huge offset
// positive: 0xFFFFFFFF becomes 2147483647, where a plain cast would give -1, the value used here
// for no position.
int32_t Position(uint32_t value) {
  return static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX));
}

// The context menu's window commands leave the page when the menu's
// handling ends, by return or by a failing command: the page keeps its
// part listeners by address.
class CMenuRetargetRelease {
 public:
  using Actions = std::vector<sgutil::TMngPointer<appframework::CRetargetAction>>;
  CMenuRetargetRelease(appframework::IWorkbenchPage* page, const Actions& actions)
      : m_page(page), m_actions(actions) {}
  // A copy would remove and dispose the same actions a second time.
  CMenuRetargetRelease(const CMenuRetargetRelease&) = delete;
  CMenuRetargetRelease& operator=(const CMenuRetargetRelease&) = delete;
  // Each action leaves the page before it is disposed, so the page does not keep the address of a
  // disposed listener. Without a page the actions were never registered, and disposing them is
  // enough.
  ~CMenuRetargetRelease() {
    for (const sgutil::TMngPointer<appframework::CRetargetAction>& action : m_actions) {
      if (m_page != nullptr)
        m_page->RemovePartListener(static_cast<appframework::IPartListener*>(action.Get()));
      action->Dispose();
    }
  }

 private:
  appframework::IWorkbenchPage* m_page;
  // A reference, so that actions added to the list after this object was made are released too.
  // The list must therefore be declared before this object and outlive it.
  const Actions& m_actions;
};

}  // namespace

// --- the runner --------------------------------------------------------------

CNavigationBrowser::COpenNavigationDocumentRunner::COpenNavigationDocumentRunner(
    platform::WindowHandle browser, platform::WindowHandle parent,
    const ure::CDocumentTextReference& reference)
    : sgutil::CThread(0), m_browser(browser), m_parent(parent), m_reference(reference) {}

// Runs from the display's queue, after the call that asked for the document has returned. The
// window handles were taken when the runner was made, so they may be stale by now.
uint32_t CNavigationBrowser::COpenNavigationDocumentRunner::Run() {
  // Either window may have gone meanwhile: then nobody is asked.
  if (!platform::IsWindow(m_browser) || !platform::IsWindow(m_parent)) return 0;
  SOpenDocumentNotification record;
  record.from = m_browser;
  record.idFrom = static_cast<uintptr_t>(platform::GetWindowLongPtr(m_browser, platform::kGwlpId));
  record.publication = m_reference.GetPublication();
  record.document = m_reference.GetDocument();
  record.textStart = m_reference.GetTextStart();
  record.textEnd = m_reference.GetTextLength();
  record.collection = m_reference.GetCollection();
  // The record lives on this stack frame. SendMessage returns only once the parent has handled it,
  // so the address stays valid; a posted message would read it too late. The parent must copy what
  // it wants to keep.
  platform::SendMessage(m_parent, platform::kWmNotify, record.idFrom,
                        reinterpret_cast<platform::LParam>(&record));
  return 0;
}

// --- content -----------------------------------------------------------------

CNavigationBrowser::CNavigationBrowser() : CResearchDocumentBrowser(true) {}

CNavigationBrowser::~CNavigationBrowser() = default;

bool CNavigationBrowser::Create(platform::WindowHandle parent, int32_t id, uint32_t style,
                                uint32_t exStyle) {
  return CResearchDocumentBrowser::Create(id, parent, {}, 10, false, style, exStyle, sggui::CRect(),
                                          sggui::CRect(8, 6, 8, 6));
}

// The handle may still be set after the window itself has gone, for instance with its parent, so
// both are checked.
void CNavigationBrowser::DestroyControl() {
  if (GetHandle() != platform::kNoWindow && platform::IsWindow(GetHandle()))
    platform::DestroyWindow(GetHandle());
}

void CNavigationBrowser::SetDocument(
    const SContent& content,
    const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler>& openHandler,
    bool publicationDocument, const ure::CDocumentTextReference& current) {
  // Held before the browser sees it: the view replaces its own handler at
  // every composition.
  const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler = openHandler;
  // From here on the copy is used, because its styles pointer is filled even when the content
  // brought none.
  SContent shown = WithStyles(content);
  shown.openHandler = handler.Get();
  CResearchDocumentBrowser::SetContent(shown);
  // The members change after the base class has taken the new content, so the previous document's
  // objects are still held while the base class switches over.
  m_shownDocument = content.document;
  m_documentIndex = content.index;
  m_objects = content.researchObjects;
  // Taken from the copy, not from the argument, so that a substitute style object is held as well.
  m_styleInfo = shown.styles;
  m_openHandler = handler;
  // These two steer GetTargetClass: the flag allows the search in a publication collection, and
  // the current reference names the collection.
  m_publicationDocument = publicationDocument;
  m_current = current;
}

void CNavigationBrowser::SetPlainContent(const SSimpleContent& content) {
  const SSimpleContent shown = WithStyles(content);
  CResearchDocumentBrowser::SetSimpleContent(shown);
  m_shownDocument = shown.document;
  m_styleInfo = shown.styles;
  // Plain content has nothing to resolve links with. Without an index LinkSelected finds no target
  // of its own and passes the link to the base class, and without a handler OpenInEditor returns
  // -1.
  m_documentIndex.Reset();
  m_objects.Reset();
  m_openHandler.Reset();
  m_publicationDocument = false;
  m_current = ure::CDocumentTextReference();
}

void CNavigationBrowser::CloseDocument() {
  if (!IsDocumentOpen()) return;
  // The base class lets go of the document first, while the index, styles and handler below are
  // still held.
  CResearchDocumentBrowser::CloseDocument();
  m_shownDocument.Reset();
  m_documentIndex.Reset();
  m_objects.Reset();
  m_styleInfo.Reset();
  m_openHandler.Reset();
  m_publicationDocument = false;
}

// --- opening -------------------------------------------------------------------

void CNavigationBrowser::OpenDocumentLater(const ure::CDocumentTextReference& reference) {
  // Opening is put off because the parent may replace this pane's content in answer, and the link
  // handling that led here is still running on that content. Without a display the request is
  // dropped.
  const auto display = appframework::CDisplay::GetDefault();
  if (display == nullptr) return;
  display->RunLater(sgutil::TMngPointer<sgutil::CThread>(
      new COpenNavigationDocumentRunner(GetHandle(), platform::GetParent(GetHandle()), reference)));
}

// Opens the document at the start of the pane's present selection; a text place in the given
// reference is not used. Returns 0 once the handler has been asked and -1 when there is none.
int32_t CNavigationBrowser::OpenInEditor(const ure::CDocumentTextReference& reference) {
  // The local pointer keeps the handler alive through the call even if opening the document
  // replaces m_openHandler.
  const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler = m_openHandler;
  if (handler == nullptr) return -1;
  int32_t anchor = -1;
  int32_t caret = -1;
  if (IsDocumentOpen() && GetView() != nullptr) GetView()->GetSelection(anchor, caret);
  // An end of -1 is no end at all, not the largest position.
  int32_t start = 0;
  // With an anchor of 120 and a caret of 80 the start is 80. With one end at -1 and the other at
  // 80, the larger value, 80, is the real one. With both at -1 the start remains 0.
  if (anchor >= 0 && caret >= 0) {
    start = std::min(anchor, caret);
  } else if (anchor >= 0 || caret >= 0) {
    start = std::max(anchor, caret);
  }
  const ure::CDocumentTextReference target(reference, start, 0);
  handler->OpenDocumentReference(m_objects, target);
  return 0;
}

int32_t CNavigationBrowser::MoveCurrentDocumentToEditor() {
  if (m_current.GetDocument() == -1 || m_current.GetPublication() == -1) return -1;
  // A copy, so that what is passed on does not refer to m_current, which SetDocument may
  // overwrite.
  const ure::CDocumentTextReference current = m_current;
  return OpenInEditor(current);
}

// --- document classes --------------------------------------------------------

bool CNavigationBrowser::GetTargetClass(int32_t documentId, uint32_t& documentClass,
                                        ure::CDocumentReference& reference) {
  // Finds the document with this id and its class by two routes: first the library's librarian,
  // then, for a publication document, the collection of the current reference. The outputs count
  // only when true is returned, since a failed search may already have written to the reference.
  if (documentId < 0 || m_objects == nullptr) return false;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_objects->GetLibrary();
    if (library == nullptr) return false;
    if (ure::ILibrarian* librarian = library->GetLibrarian();
        librarian != nullptr &&
        librarian->GetDocumentReference(static_cast<uint32_t>(documentId), reference)) {
      documentClass = librarian->GetDocumentClassification(reference);
      return true;
    }
    // A generated document has no publication collection to search, so the librarian's answer is
    // final for it.
    if (!m_publicationDocument) return false;
    const sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> collection =
        m_objects->GetCollectionObjectsProvider(m_current.GetCollection());
    // The publication and document numbers are cast to unsigned below, where a negative one would
    // turn into a huge index, so negative ones are refused here.
    if (collection == nullptr ||
        !collection->FindDocument(library->GetLanguage(), static_cast<uint32_t>(documentId),
                                  reference) ||
        reference.GetPublication() < 0 || reference.GetDocument() < 0) {
      return false;
    }
    sgutil::TMngPointer<ure::IPublication> publication;
    collection->GetPublication(publication, static_cast<uint32_t>(reference.GetPublication()));
    // Documents are numbered from 0: in a publication of 12 documents, number 11 is the last and
    // 12 is refused before its properties are asked for.
    if (publication == nullptr ||
        static_cast<uint32_t>(reference.GetDocument()) >= publication->GetDocumentCount()) {
      return false;
    }
    documentClass =
        publication->GetDocumentProperties(static_cast<uint32_t>(reference.GetDocument()))
            .GetClassification();
    return true;
  } catch (const ure::CPublicationNotAvailableException&) {
    // A publication or collection that went: no class.
    return false;
  }
}

// Gives one value for every failure: no index, no id in the index, or an id below -1 all come back
// as -1.
int32_t CNavigationBrowser::OwnDocumentId() {
  int32_t id = -1;
  if (m_documentIndex == nullptr || !m_documentIndex->GetDocumentID(id) || id < -1) return -1;
  return id;
}

// --- links -------------------------------------------------------------------

void CNavigationBrowser::LinkSelected(const fenk::CTextLink& link) {
  // Finds the target's document id by the kind of link, then chooses the way to open it. The local
  // pointer holds the index through the calls below, which may lead to a change of content.
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_documentIndex;
  int32_t target = -1;
  bool own = false;
  const int32_t at = Position(link.GetStart());
  if (index != nullptr) {
    switch (link.GetKind()) {
      case 1:
      case 2: {
        std::vector<ure::IDocumentIndex::CElementInfo> notes;
        if (link.GetKind() == 1 && index->HasFootnotes())
          index->GetFootnotesAnchoredIn(at, Position(link.GetEnd()), notes);
        if (link.GetKind() == 2 && index->HasReferenceFootnotes()) {
          index->GetReferenceFootnotesAnchoredIn(at, Position(link.GetEnd()), notes);
        }
        if (!notes.empty()) {
          // A note with a negative value points into this same document, so the document's own id
          // stands in for it. A value of 0 or more is itself the id of another document.
          own = notes.front().GetLongValue() < 0;
          target = own ? OwnDocumentId() : notes.front().GetLongValue();
        }
        break;
      }
      case 3: {
        std::vector<ure::CDocumentIndexPublicationCitationInfo> citations;
        if (index->HasPublicationCitations())
          index->GetPublicationCitationsAt(at, false, citations);
        if (!citations.empty() && !citations.front().GetNumberList().empty()) {
          target = static_cast<int32_t>(citations.front().GetNumberList().front());
        }
        break;
      }
      // A link of this kind leads to a range in the same document, so the target is the document's
      // own id. The class of this document then decides between the pane and the editor.
      case 5:
        target = OwnDocumentId();
        own = true;
        break;
      case 8: {
        std::vector<ure::CDocumentIndexTextCitationInfo> citations;
        if (index->HasTextCitations()) index->GetTextCitationsAt(at, citations);
        if (!citations.empty()) target = citations.front().GetDocumentId();
        break;
      }
      default:
        break;
    }
  }
  uint32_t documentClass = 0;
  ure::CDocumentReference reference;
  // Both the unset value -1 and an id whose class cannot be found fall through to the handling
  // below.
  if (target != -1 && GetTargetClass(target, documentClass, reference) &&
      documentClass == kNavigationDocumentClass) {
    // A target in the shown document needs no new content, so the base class follows the link.
    // Another document has to be brought in by the parent.
    if (own) {
      CResearchDocumentBrowser::LinkSelected(link);
    } else {
      // The two -1 values ask for the document as such, with no place in its text.
      OpenDocumentLater(ure::CDocumentTextReference(reference, -1, -1));
    }
    return;
  }
  // Kind 5 is held back because its range lies in this document, which here is not known to be of
  // the navigation class; it is opened in the editor with the range.
  if (link.GetKind() != 5) {
    CResearchDocumentBrowser::LinkSelected(link);
    return;
  }
  OpenKindFiveInEditor(link);
}

void CNavigationBrowser::LinkSelected(int32_t graphicId,
                                      const ureapputil::CMultimediaMapLinkInfo& link) {
  // The base class sees the image link only if it was not opened as a navigation document here.
  if (OpenImageLinkTarget(link)) return;
  CResearchDocumentBrowser::LinkSelected(graphicId, link);
}

// Returns true only when the target is a navigation document and its opening has been queued.
// Every false leaves the link to the caller, which hands it to the base class.
bool CNavigationBrowser::OpenImageLinkTarget(const ureapputil::CMultimediaMapLinkInfo& link) {
  if (m_objects == nullptr) return false;
  int32_t target = -1;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_objects->GetLibrary();
    if (library == nullptr) return false;
    ure::CPublicationCitationInfo citation;
    bool found = false;
    if (!link.FillPublicationCitation(*library, found, citation) ||
        citation.GetNumberList().empty())
      return false;
    // A citation may name several documents; the first one decides.
    target = static_cast<int32_t>(citation.GetNumberList().front());
  } catch (const sgutil::CException&) {
    // A library that cannot place the link leaves it to the usual handling.
    return false;
  }
  uint32_t documentClass = 0;
  ure::CDocumentReference reference;
  if (target == -1 || !GetTargetClass(target, documentClass, reference) ||
      documentClass != kNavigationDocumentClass) {
    return false;
  }
  OpenDocumentLater(ure::CDocumentTextReference(reference, -1, -1));
  return true;
}

void CNavigationBrowser::OpenKindFiveInEditor(const fenk::CTextLink& link) {
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_documentIndex;
  const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler = m_openHandler;
  if (index == nullptr || handler == nullptr || m_objects == nullptr || !index->HasRangeLinks())
    return;
  std::vector<ure::IDocumentIndex::CElementInfo> records;
  index->GetRangeLinksAt(Position(link.GetStart()), records);
  // A link the index has no record for leads nowhere.
  if (records.empty()) return;
  // Word 3 of the record is used as the start of the target range and word 4 as its length.
  const int32_t start = records.front().GetWord(3);
  const int32_t length = records.front().GetWord(4);
  // Guards the sum start + length below. With a start of 2147483000 there is room for 647 more
  // positions, so a length of 1000 is refused instead of overflowing.
  if (start < 0 || length < 0 || length > INT32_MAX - start) return;
  const int32_t own = OwnDocumentId();
  if (own < 0) return;
  const sgutil::TMngPointer<ure::ILibrary> library = m_objects->GetLibrary();
  ure::ILibrarian* librarian = library != nullptr ? library->GetLibrarian() : nullptr;
  ure::CDocumentReference reference;
  if (librarian == nullptr ||
      !librarian->GetDocumentReference(static_cast<uint32_t>(own), reference))
    return;
  // The reference carries the start with no length, and the range follows as two positions: a
  // start of 300 and a length of 40 give 300 and 340.
  handler->OpenDocumentReference(m_objects, ure::CDocumentTextReference(reference, start, 0), start,
                                 start + length, false);
}

// The first target decides for the whole list. An empty list, an internal target or a navigation
// document goes to the base class with the list unchanged; another document goes to the handler,
// and then only the first target is opened.
bool CNavigationBrowser::OpenTargets(const std::vector<ureappframework::SLinkTarget>& targets) {
  if (targets.empty()) return CResearchDocumentBrowser::OpenTargets(targets);
  const ureappframework::SLinkTarget& first = targets.front();
  if (first.internal) return CResearchDocumentBrowser::OpenTargets(targets);
  uint32_t documentClass = 0;
  ure::CDocumentReference reference;
  // The id is clamped before the cast, so a very large one does not turn negative. A target whose
  // class cannot be found is reported as not opened.
  if (!GetTargetClass(static_cast<int32_t>(std::min<uint32_t>(first.documentId, INT32_MAX)),
                      documentClass, reference)) {
    return false;
  }
  if (documentClass == kNavigationDocumentClass)
    return CResearchDocumentBrowser::OpenTargets(targets);
  const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler = m_openHandler;
  // Checked before position and length are added below, so that the end of the range cannot
  // overflow.
  if (handler == nullptr || first.position < 0 || first.length < 0 ||
      first.length > INT32_MAX - first.position) {
    return false;
  }
  handler->OpenDocumentReference(m_objects,
                                 ure::CDocumentTextReference(reference, first.position, 0),
                                 first.position, first.position + first.length, false);
  return true;
}

// --- inside the pane ---------------------------------------------------------

void CNavigationBrowser::NavigateToLinkTarget(int32_t position) {
  // Follows whatever stands at the position, trying question texts, then range links, then targets
  // in other documents. The first two move the caret within the shown text; the last queues a new
  // document or reports a citation that cannot be opened.
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_documentIndex;
  const auto moveCaret = [this](int32_t target) {
    // A negative target, or a document closed in the meantime, leaves the caret where it is.
    if (!IsDocumentOpen() || GetView() == nullptr || target < 0) return;
    // Both ends are equal, so the caret moves without selecting text.
    GetView()->SetSelection(target, target, false, false);
    GetView()->ShowPosition(target, 0);
  };
  if (index != nullptr && index->HasQuestionTexts()) {
    std::vector<ure::IDocumentIndex::CElementInfo> questions;
    index->GetQuestionTextsAt(position, questions);
    if (!questions.empty()) {
      // A question text ends the search even when its first byte is 0 and the caret does not move:
      // the position belongs to the question, not to a link beneath it.
      if (questions.front().GetFirstByte() != 0) moveCaret(questions.front().GetWord(3));
      return;
    }
  }
  if (index != nullptr && index->HasRangeLinks()) {
    std::vector<ure::IDocumentIndex::CElementInfo> records;
    index->GetRangeLinksAt(position, records);
    if (!records.empty()) {
      moveCaret(records.front().GetWord(3));
      return;
    }
  }
  ure::CDocumentTextReference reference;
  bool citation = false;
  // The flag matters only on failure. It says that a publication citation stood here but could not
  // be resolved, which deserves a message; a position with nothing on it passes silently.
  if (ResolveLinkTarget(position, reference, citation)) {
    OpenDocumentLater(reference);
  } else if (citation) {
    ReportUnavailablePublicationCitation(position);
  }
}

// Tries the sources in a fixed order and stops at the first that resolves: publication citations,
// Bible citations, footnotes, the publication index, then text citations. A cancelled choice ends
// the search at once, so that the user is not offered the next source.
bool CNavigationBrowser::ResolveLinkTarget(int32_t position, ure::CDocumentTextReference& reference,
                                           bool& citation) {
  citation = false;
  if (m_objects == nullptr) return false;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_documentIndex;
  bool cancelled = false;
  bool found = false;
  if (index != nullptr && index->HasPublicationCitations()) {
    std::vector<ure::CDocumentIndexPublicationCitationInfo> citations;
    index->GetPublicationCitationsAt(position, false, citations);
    if (!citations.empty()) {
      found = ResolvePublicationCitationLink(position, true, reference, cancelled);
      // Leaves before the citation flag is set, so the caller does not report a choice the user
      // cancelled here as an unavailable publication.
      if (cancelled) return false;
      if (!found) citation = true;
    }
  }
  if (!found && index != nullptr && index->HasBibleCitations()) {
    int32_t start = -1;
    int32_t end = -1;
    found = ResolveBibleCitationLink(position, 2, index, true, start, end, reference, cancelled);
    if (cancelled) return false;
  }
  if (!found && index != nullptr) {
    // A footnote anchored there, else a reference footnote.
    std::vector<ure::IDocumentIndex::CElementInfo> notes;
    // The notes are sought from the position to two further on, so position 100 asks for 100 to
    // 102.
    if (index->HasFootnotes()) index->GetFootnotesAnchoredIn(position, position + 2, notes);
    if (notes.empty() && index->HasReferenceFootnotes()) {
      index->GetReferenceFootnotesAnchoredIn(position, position + 2, notes);
    }
    // A negative value names no other document, so such a note is passed over and the search goes
    // on.
    if (!notes.empty() && notes.front().GetLongValue() >= 0) {
      ure::CDocumentReference document;
      if (ureappframework::ResolveLinkTargetDocument(
              *m_objects, notes.front().GetShortValue(),
              static_cast<uint32_t>(notes.front().GetLongValue()), document)) {
        reference = ure::CDocumentTextReference(document, notes.front().GetWord(3),
                                                notes.front().GetWord(4));
        found = true;
      }
    }
  }
  if (!found && index != nullptr) {
    // A chapter or verse number of a Bible text: the documents citing it.
    found = ResolvePublicationIndexLink(position, reference, cancelled);
    if (cancelled) return false;
  }
  if (!found && index != nullptr && index->HasTextCitations()) {
    found = ChooseTextCitationTarget(index, position, position + 2, reference, cancelled);
    if (cancelled) return false;
  }
  if (!found) return false;
  // A place at the document's start covers no range.
  if (reference.GetTextStart() == 0) reference = ure::CDocumentTextReference(reference, 0, 0);
  // A source may report success with an incomplete reference; without both numbers there is no
  // document to open.
  return reference.GetDocument() >= 0 && reference.GetPublication() >= 0;
}

void CNavigationBrowser::ReportUnavailablePublicationCitation(int32_t position) {
  const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler = m_openHandler;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_documentIndex;
  if (handler == nullptr || m_objects == nullptr) return;
  const sgutil::TMngPointer<ure::ILibrary> library = m_objects->GetLibrary();
  std::vector<ure::CDocumentIndexPublicationCitationInfo> citations;
  // ResolveLinkTarget hands back only a flag, so the citation is read again from the same
  // position. If there is none, the handler gets the library's language, or 0 without a library,
  // in its place.
  if (index != nullptr && index->HasPublicationCitations())
    index->GetPublicationCitationsAt(position, false, citations);
  if (citations.empty()) {
    handler->ReportPublicationNotAvailable(library != nullptr ? library->GetLanguage() : 0, u"");
  } else {
    handler->ReportCitationNotAvailable(library, citations.front());
  }
}

// --- the context menu --------------------------------------------------------

void CNavigationBrowser::ContextMenu(const sggui::CPoint& point) {
  ShowContextMenu(point, nullptr);
}

void CNavigationBrowser::LinkContextMenu(const sggui::CPoint& point, const fenk::CTextLink& link) {
  // The copy keeps the link's values independent of the caller's object while the menu is built
  // and shown.
  const fenk::CTextLink copy = link;
  ShowContextMenu(point, &copy);
}

void CNavigationBrowser::TextContextMenu(const sggui::CPoint& point, uint32_t position) {
  std::vector<fenk::CTextLink> links;
  if (IsDocumentOpen() && GetModel() != nullptr && GetModel()->GetTextLinkProvider() != nullptr) {
    // A plain click in the text may still touch a link, so links from the position to two further
    // on are looked up. If several overlap, the first is used.
    GetModel()->GetTextLinkProvider()->GetLinksOverlappingRange(position, position + 2, links);
  }
  if (links.empty()) {
    ShowContextMenu(point, nullptr);
  } else {
    const fenk::CTextLink first = links.front();
    ShowContextMenu(point, &first);
  }
}

platform::WindowHandle CNavigationBrowser::FrameWindow() const {
  platform::WindowHandle frame = GetHandle();
  // Climbs from parent to parent and keeps the last window found. A browser without a parent is
  // its own frame.
  for (platform::WindowHandle up = frame; up != platform::kNoWindow; up = platform::GetParent(up))
    frame = up;
  return frame;
}

uint32_t CNavigationBrowser::TrackContextMenu(platform::MenuHandle popup, platform::Point screen) {
  // With the return-command flag the chosen command comes back as the result instead of being sent
  // to a window; 0 means that nothing was chosen.
  return sgctls::controls::TrackMenu(
      popup, sgctls::controls::kTpmReturnCmd | sgctls::controls::kTpmRightButton, screen,
      FrameWindow());
}

int32_t CNavigationBrowser::SelectionStart() {
  int32_t anchor = -1;
  int32_t caret = -1;
  if (IsDocumentOpen() && GetView() != nullptr) GetView()->GetSelection(anchor, caret);
  // Ends at 120 and 80 give 80, and ends at -1 and 80 give 80 as well. Without a selection the
  // result is -1, so callers that need a position must raise it to 0.
  return anchor >= 0 && caret >= 0 ? std::min(anchor, caret) : std::max(anchor, caret);
}

void CNavigationBrowser::ShowContextMenu(const sggui::CPoint& point, const fenk::CTextLink* link) {
  // Builds the menu from its resource, binds an action to each entry by position, shows it, and
  // runs the choice last, when the menu has been taken down. The menu appears only if the browser
  // or one of its children has the focus.
  if (!IsOpenLinkOnSelection() || !IsDocumentOpen() || GetView() == nullptr) return;
  const platform::WindowHandle focus = platform::GetFocus();
  if (focus != GetHandle() && !platform::IsChild(GetHandle(), focus)) return;
  // A link's tip would stand over the menu.
  if (fenkctls::CFENKToolTipListener* tips = GetToolTipListener(); tips != nullptr) {
    tips->TextContextChanged(point.x, point.y, -1, -1, fenk::CFENKString(), GetDocumentLanguage(),
                             false);
  }
  const platform::MenuHandle menu = sgctls::LoadMenuResource(kContextMenuId);
  if (menu == platform::kNoMenu) return;
  // The popup belongs to the loaded menu and is destroyed with it, so it is never destroyed by
  // itself.
  const platform::MenuHandle popup = platform::GetSubMenu(menu, 0);
  if (popup == platform::kNoMenu) {
    platform::DestroyMenu(menu);
    return;
  }
  // Items by position: a publication document has no result to step to, a
  // generated document no level and nothing to move.
  const bool publication = m_publicationDocument;
  if (publication) {
    // Highest position first: a removal moves the items after it up by one, so going upwards would
    // hit the wrong ones.
    for (const int32_t position : {15, 14, 13}) platform::RemoveMenu(popup, position);
  } else {
    for (const int32_t position : {6, 5, 4, 3, 2}) platform::RemoveMenu(popup, position);
  }
  const bool linked = link != nullptr;
  const int32_t linkStart = linked ? Position(link->GetStart()) : 0;
  const int32_t selectionStart = SelectionStart();

  // The entries take their actions in order, one per entry, separators
  // included, so that each action binds to the entry at its position.
  using appframework::IAction;
  const auto separator = [] {
    return appframework::ContributionItemPtr(new appframework::CSeparator());
  };
  // The number and order of the entries added below must match what is left in the popup. A
  // publication document gets 13 entries, positions 0 to 12: two for links, a separator, five for
  // levels and moving, and five for the window commands. A generated document gets 11, positions 0
  // to 10.
  const sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager> manager(
      new appframework::ext::win32::CMFCMenuManager(popup, true, false));
  manager->Add(sgutil::TMngPointer<IAction>(new CLinkOpenAction(*this, linkStart, linked)));
  // Links of kind 100 and above are not offered for the pane. The entry is still added, but
  // disabled, so that the later entries keep their positions.
  manager->Add(sgutil::TMngPointer<IAction>(new CLinkNavigationOpenAction(
      *this, linkStart, linked && link->GetKind() < kFirstOwnLinkKind)));
  manager->Add(separator());
  if (publication) {
    manager->Add(sgutil::TMngPointer<IAction>(new CGoUpOneLevelAction()));
    manager->Add(sgutil::TMngPointer<IAction>(new CGoTopLevelAction()));
    manager->Add(separator());
    manager->Add(sgutil::TMngPointer<IAction>(new CMoveDocumentAction(*this, m_current, true)));
    manager->Add(separator());
  }
  // The window's commands, bound to the handlers of the page's active part
  // for as long as the menu is open.
  appframework::IWorkbenchPage* const page = m_page;
  CMenuRetargetRelease::Actions retargets;
  // Declared after the list, so it is destroyed first and still finds the actions in it, on each
  // way out of the function.
  const CMenuRetargetRelease release(page, retargets);
  for (const auto& [id, text] :
       {std::pair{u"copy", u"Copy"}, std::pair{u"CopyWithCaption", u"Copy with Caption"},
        std::pair{u"selectAll", u"Select All"}, std::pair{u"print", u"Print"}}) {
    const sgutil::TMngPointer<appframework::CRetargetAction> action(
        new appframework::CRetargetAction(id, text));
    if (page != nullptr) {
      page->AddPartListener(static_cast<appframework::IPartListener*>(action.Get()));
      // The part is already active when the listener is added, so it is handed over directly;
      // otherwise the entry would wait for the next activation.
      if (const auto part = page->GetActivePart(); part.Get() != nullptr)
        action->PartActivated(part.Get());
    }
    // Three actions are in the list when the fourth comes round, so the separator falls between
    // Select All and Print.
    if (retargets.size() == 3) manager->Add(separator());
    manager->Add(action.DynamicCast<IAction>());
    retargets.push_back(action);
  }
  if (!publication) {
    manager->Add(separator());
    // In the entries' order: previous, then next.
    manager->Add(sgutil::TMngPointer<IAction>(new CGoPreviousAction()));
    manager->Add(sgutil::TMngPointer<IAction>(new CGoNextAction()));
  }
  appframework::IWorkbenchWindow* window = page != nullptr ? page->GetWorkbenchWindow() : nullptr;
  appframework::ext::win32::CWin32Shell* shell = window != nullptr ? window->GetShell() : nullptr;
  const platform::WindowHandle frame = FrameWindow();
  // The menu is fetched and updated after the last entry has been added, so that every action
  // takes part in the matching.
  manager->GetMenu(frame);
  manager->Update(true);
  // The frame draws the entries and finds their items while the menu shows.
  if (shell != nullptr) shell->PushPopup(manager.DynamicCast<appframework::CMenuManager>());

  platform::Point at{point.x, point.y};
  // Two negative coordinates mean that the menu was called from the keyboard. It then opens under
  // the caret: a caret rectangle at y 40 with a height of 16 puts it at y 56. Without a selection,
  // position 0 is used.
  if (point.x < 0 && point.y < 0) {
    const sggui::CRect caretRect = GetView()->GetCaretRect(std::max(0, selectionStart));
    at = {caretRect.x, caretRect.y + caretRect.height};
  }
  platform::ClientToScreen(GetHandle(), at);
  // Both handles are read before the menu is shown, because messages are handled while it is open
  // and the browser's window may be gone afterwards.
  const platform::WindowHandle self = GetHandle();
  const platform::WindowHandle parent = platform::GetParent(self);
  const uint32_t command = TrackContextMenu(popup, at);

  sgutil::TMngPointer<IAction> chosen;
  if (command != 0 && command != kNextItemCommand && command != kPreviousItemCommand) {
    // A separator or an unknown command gives no action item, and a disabled entry is not run
    // either.
    if (auto* item = dynamic_cast<appframework::CActionContributionItem*>(
            manager->FindItemForCommand(command));
        item != nullptr && item->IsEnabled()) {
      // The counted pointer keeps the action alive after the manager has been disposed below.
      chosen = item->GetAction();
    }
  }
  // Undoes PushPopup before the manager is disposed, so the shell no longer holds a popup whose
  // entries are gone.
  if (shell != nullptr) shell->PopPopup();
  manager->Dispose();
  platform::DestroyMenu(menu);
  if (platform::IsWindow(self)) platform::UpdateWindow(self);
  if (command == 0) {
    // The menu took the focus events; the browser has its own back.
    if (GetCanvas() != nullptr) GetCanvas()->FireGainedFocus();
  } else if (command == kNextItemCommand || command == kPreviousItemCommand) {
    // The view steps through its results.
    platform::PostMessage(parent, platform::kWmCommand, command, 0);
  } else if (chosen.Get() != nullptr) {
    // What runs may change this browser's content or close the view: the
    // retarget actions are let go without it.
    chosen->Run();
  }
}

// --- the context menu's actions ------------------------------------------------

CNavigationBrowser::CLinkOpenAction::CLinkOpenAction(CNavigationBrowser& browser, int32_t position,
                                                     bool positionGiven)
    : m_browser(browser), m_position(position), m_positionGiven(positionGiven) {
  // Without a link under the pointer the entry is shown but cannot be chosen.
  SetEnabled(positionGiven);
}

int32_t CNavigationBrowser::CLinkOpenAction::Place() const {
  return m_positionGiven ? m_position : m_browser.SelectionStart();
}

void CNavigationBrowser::CLinkOpenAction::Run() { m_browser.OpenLinkAtSelection(Place()); }

void CNavigationBrowser::CLinkNavigationOpenAction::Run() {
  // Takes the same place as the plain open action, but follows it through the pane's own search
  // instead of the base class.
  m_browser.NavigateToLinkTarget(Place());
}

CNavigationBrowser::CMoveDocumentAction::CMoveDocumentAction(
    CNavigationBrowser& browser, const ure::CDocumentTextReference& reference, bool enabled)
    : m_browser(browser), m_reference(reference) {
  SetEnabled(enabled);
}

void CNavigationBrowser::CMoveDocumentAction::Run() {
  // A number of -1 means that no document is known, so there is nothing to move.
  if (m_reference.GetDocument() == -1 || m_reference.GetPublication() == -1) return;
  m_browser.OpenInEditor(m_reference);
}

// --- window ------------------------------------------------------------------

platform::LResult CNavigationBrowser::WindowProc(uint32_t message, platform::WParam wParam,
                                                 platform::LParam lParam) {
  // The high bit of the key state tells that Shift is down at the time of this message; the low
  // bit, which only records toggling, is masked out.
  if (message == kWmKeyDown && wParam == kVkReturn &&
      (platform::GetKeyState(kVkShift) & 0x8000) != 0) {
    // Shift+Enter follows the link at the caret inside the pane.
    if (m_documentIndex != nullptr && IsDocumentOpen() && GetView() != nullptr) {
      int32_t anchor = -1;
      int32_t caret = -1;
      GetView()->GetSelection(anchor, caret);
      // Uses the end of the selection: with ends at 80 and 120 the link at 120 is followed.
      NavigateToLinkTarget(std::max(anchor, caret));
    }
    // Shift+Enter is consumed even when there is no document to follow a link in, so the base
    // class does not treat it as a plain Enter.
    return 0;
  }
  // The base class handles the loss of focus first, so the parent is told about a browser that has
  // already dealt with it.
  const platform::LResult result = CResearchDocumentBrowser::WindowProc(message, wParam, lParam);
  if (message == kWmKillFocus) {
    sgctls::controls::NmHdr header;
    header.from = GetHandle();
    header.idFrom =
        static_cast<uintptr_t>(platform::GetWindowLongPtr(GetHandle(), platform::kGwlpId));
    header.code = sgctls::controls::kNmKillFocus;
    const platform::WindowHandle parent = platform::GetParent(GetHandle());
    if (parent != platform::kNoWindow) {
      // Sent, not posted, because the header lives on this stack frame. The parent's answer is
      // ignored, and the base class's result is returned.
      platform::SendMessage(parent, platform::kWmNotify, header.idFrom,
                            reinterpret_cast<platform::LParam>(&header));
    }
  }
  return result;
}
