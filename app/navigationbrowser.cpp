/*
 * Runs a document pane in which a link's target decides where it opens. GetTargetClass reads the
 * target's class: another document of kNavigationDocumentClass is requested from the parent window
 * by a delayed notification, and the rest goes to the open handler or the base browser.
 * SetDocument and SetPlainContent set the index, research objects, handler and current reference
 * that these decisions read; CloseDocument releases the pointers, so methods test them for null.
 * The context menu and Shift+Enter take another path, NavigateToLinkTarget, which moves the caret
 * or asks the parent without looking at the class.
 */
#include "app/navigationbrowser.h"

#include <algorithm>

#include "app/menuresource.h"
#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbase/styles/styleimpl.h"
#include "appframework/widgets/display.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/popupmenu.h"
#include "sgutil/core/exception.h"
#include "ure/references/publicationcitationinfo.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/records/documentindexcitations.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/linkresolution.h"

namespace {

// Commands of the context menu.
constexpr uint32_t kOpenCommand = 30053;
// These ids must equal those of the menu resource kContextMenuId: ShowContextMenu compares them
// both to gray items and to carry out the choice, and an id it does not list is passed on to the
// frame window.
constexpr uint32_t kOpenInPaneCommand = 30054;
constexpr uint32_t kUpOneLevelCommand = 30021;
constexpr uint32_t kTopLevelCommand = 30022;
constexpr uint32_t kMoveDocumentCommand = 30052;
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
  void LoadStyles(std::vector<fenk::CDocumentStyle>&, std::vector<int32_t>&) override {}
};

// Works on a copy, so the caller's content keeps its empty styles. It serves both content types
// because each has a styles member.
template <class Content>
Content WithStyles(const Content& content) {
  Content shown = content;
  if (shown.styles == nullptr) {
    shown.styles.Reset(new fenkapputil::CDocumentStyleInfoAdapter(
        sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new CNoStyles())));
  }
  return shown;
}

// Link positions are unsigned and index positions signed. A value too large is held at the
// maximum: 4294967295 becomes 2147483647, where a plain cast would give -1.
int32_t Position(uint32_t value) { return static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)); }

}  // namespace

// --- the runner --------------------------------------------------------------

CNavigationBrowser::COpenNavigationDocumentRunner::COpenNavigationDocumentRunner(
    platform::WindowHandle browser, platform::WindowHandle parent, const ure::CDocumentTextReference& reference)
    : sgutil::CThread(0), m_browser(browser), m_parent(parent), m_reference(reference) {}

uint32_t CNavigationBrowser::COpenNavigationDocumentRunner::Run() {
  // Either window may have gone meanwhile: then nobody is asked.
  if (!platform::IsWindow(m_browser) || !platform::IsWindow(m_parent)) return 0;
  // The record can live on the stack because SendMessage returns only after the parent has handled
  // it. The parent must copy whatever it wants to keep, as the pointer is dead afterwards.
  SOpenDocumentNotification record;
  record.from = m_browser;
  record.idFrom = static_cast<uintptr_t>(platform::GetWindowLongPtr(m_browser, platform::kGwlpId));
  record.publication = m_reference.GetPublication();
  record.document = m_reference.GetDocument();
  record.textStart = m_reference.GetTextStart();
  record.textEnd = m_reference.GetTextLength();
  record.collection = m_reference.GetCollection();
  platform::SendMessage(m_parent, platform::kWmNotify, record.idFrom, reinterpret_cast<platform::LParam>(&record));
  return 0;
}

// --- content -----------------------------------------------------------------

CNavigationBrowser::CNavigationBrowser() : CResearchDocumentBrowser(true) {}

CNavigationBrowser::~CNavigationBrowser() = default;

bool CNavigationBrowser::Create(platform::WindowHandle parent, int32_t id, uint32_t style, uint32_t exStyle) {
  return CResearchDocumentBrowser::Create(id, parent, {}, 10, false, style, exStyle, sggui::CRect(),
                                          sggui::CRect(8, 6, 8, 6));
}

void CNavigationBrowser::DestroyControl() {
  // The handle may outlast its window, so both are tested before anything is destroyed.
  if (GetHandle() != platform::kNoWindow && platform::IsWindow(GetHandle())) platform::DestroyWindow(GetHandle());
}

void CNavigationBrowser::SetDocument(
    const SContent& content, const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler>& openHandler,
    bool publicationDocument, const ure::CDocumentTextReference& current) {
  // Held before the browser sees it: the view replaces its own handler at
  // every composition.
  const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler = openHandler;
  SContent shown = WithStyles(content);
  shown.openHandler = handler.Get();
  CResearchDocumentBrowser::SetContent(shown);
  // These assignments run only once SetContent has returned; an exception from it skips them all.
  m_shownDocument = content.document;
  m_documentIndex = content.index;
  m_objects = content.researchObjects;
  m_styleInfo = shown.styles;
  m_openHandler = handler;
  m_publicationDocument = publicationDocument;
  m_current = current;
}

void CNavigationBrowser::SetPlainContent(const SSimpleContent& content) {
  const SSimpleContent shown = WithStyles(content);
  CResearchDocumentBrowser::SetSimpleContent(shown);
  m_shownDocument = shown.document;
  m_styleInfo = shown.styles;
  // With these three empty, links have nothing to be resolved by: GetTargetClass answers false
  // without research objects, and OpenInEditor returns -1 without a handler.
  m_documentIndex.Reset();
  m_objects.Reset();
  m_openHandler.Reset();
  m_publicationDocument = false;
  m_current = ure::CDocumentTextReference();
}

void CNavigationBrowser::CloseDocument() {
  if (!IsDocumentOpen()) return;
  CResearchDocumentBrowser::CloseDocument();
  m_shownDocument.Reset();
  m_documentIndex.Reset();
  m_objects.Reset();
  m_styleInfo.Reset();
  // The current reference keeps its value after a close, yet MoveCurrentDocumentToEditor still
  // opens nothing, because OpenInEditor finds no handler.
  m_openHandler.Reset();
  m_publicationDocument = false;
}

// --- opening -------------------------------------------------------------------

void CNavigationBrowser::OpenDocumentLater(const ure::CDocumentTextReference& reference) {
  const auto display = appframework::CDisplay::GetDefault();
  if (display == nullptr) return;
  // The parent may answer by replacing this pane's document, so the request waits until the link
  // handling now on the stack has finished. Both window handles are read now and tested again when
  // the runner runs.
  display->RunLater(sgutil::TMngPointer<sgutil::CThread>(
      new COpenNavigationDocumentRunner(GetHandle(), platform::GetParent(GetHandle()), reference)));
}

// Returns 0 once the request has gone to the handler and -1 when there is no handler. Only the
// document is taken from the reference; the place comes from the pane's selection.
int32_t CNavigationBrowser::OpenInEditor(const ure::CDocumentTextReference& reference) {
  // The local pointer keeps the handler alive through the call, even if opening the document leads
  // to new content and replaces the member.
  const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler = m_openHandler;
  if (handler == nullptr) return -1;
  int32_t anchor = -1;
  int32_t caret = -1;
  if (IsDocumentOpen() && GetView() != nullptr) GetView()->GetSelection(anchor, caret);
  // An end of -1 is no end at all, not the largest position.
  int32_t start = 0;
  if (anchor >= 0 && caret >= 0) {
    // A selection made backwards, with anchor 40 and caret 12, starts at 12. With anchor -1 and
    // caret 12 the branch below also gives 12, and with both at -1 the start stays 0.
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
  // Copied because OpenInEditor takes a reference, and the handler it calls may bring new content
  // that overwrites m_current.
  const ure::CDocumentTextReference current = m_current;
  return OpenInEditor(current);
}

// --- document classes --------------------------------------------------------

bool CNavigationBrowser::GetTargetClass(int32_t documentId, uint32_t& documentClass,
                                        ure::CDocumentReference& reference) {
  // Looks the document up in two places: first through the library's librarian, then in the
  // publication collection of the current document. On false the reference may already have been
  // written to, so callers use it only after true.
  if (documentId < 0 || m_objects == nullptr) return false;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_objects->GetLibrary();
    if (library == nullptr) return false;
    if (ure::ILibrarian* librarian = library->GetLibrarian();
        librarian != nullptr && librarian->GetDocumentReference(static_cast<uint32_t>(documentId), reference)) {
      documentClass = librarian->GetDocumentClassification(reference);
      return true;
    }
    // The collection is named by m_current, so this second search is made for a publication
    // document alone.
    if (!m_publicationDocument) return false;
    const sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> collection =
        m_objects->GetCollectionObjectsProvider(m_current.GetCollection());
    // Negative numbers are turned away before the casts below, where -1 would become 4294967295.
    if (collection == nullptr ||
        !collection->FindDocument(library->GetLanguage(), static_cast<uint32_t>(documentId), reference) ||
        reference.GetPublication() < 0 || reference.GetDocument() < 0) {
      return false;
    }
    sgutil::TMngPointer<ure::IPublication> publication;
    collection->GetPublication(publication, static_cast<uint32_t>(reference.GetPublication()));
    // The document number serves as an index, so in a publication of 10 documents 0 to 9 pass and
    // 10 is refused.
    if (publication == nullptr || static_cast<uint32_t>(reference.GetDocument()) >= publication->GetDocumentCount()) {
      return false;
    }
    documentClass = publication->GetDocumentProperties(static_cast<uint32_t>(reference.GetDocument())).GetClassification();
    return true;
  } catch (const ure::CPublicationNotAvailableException&) {
    // A publication or collection that went: no class.
    return false;
  }
}

int32_t CNavigationBrowser::OwnDocumentId() {
  int32_t id = -1;
  // A missing index, a failed read and any id below -1 all give -1, which leaves callers one value
  // to test for no id.
  if (m_documentIndex == nullptr || !m_documentIndex->GetDocumentID(id) || id < -1) return -1;
  return id;
}

// --- links -------------------------------------------------------------------

void CNavigationBrowser::LinkSelected(const fenk::CTextLink& link) {
  // First the link's kind selects the index records that give a target document id, then the class
  // of that document selects who opens it. A link without a record keeps the target -1 and, unless
  // it is of kind 5, goes to the base browser.
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_documentIndex;
  int32_t target = -1;
  bool own = false;
  const int32_t at = Position(link.GetStart());
  if (index != nullptr) {
    switch (link.GetKind()) {
      case 1:
      case 2: {
        std::vector<ure::IDocumentIndex::CElementInfo> notes;
        if (link.GetKind() == 1 && index->HasFootnotes()) index->GetFootnotesAnchoredIn(at, Position(link.GetEnd()), notes);
        if (link.GetKind() == 2 && index->HasReferenceFootnotes()) {
          index->GetReferenceFootnotesAnchoredIn(at, Position(link.GetEnd()), notes);
        }
        if (!notes.empty()) {
          // A negative value in the note's record stands for the shown document itself, whose own
          // id is then used for the class test.
          own = notes.front().GetLongValue() < 0;
          target = own ? OwnDocumentId() : notes.front().GetLongValue();
        }
        break;
      }
      case 3: {
        std::vector<ure::CDocumentIndexPublicationCitationInfo> citations;
        if (index->HasPublicationCitations()) index->GetPublicationCitationsAt(at, false, citations);
        if (!citations.empty() && !citations.front().GetNumberList().empty()) {
          // Only the first number of the first citation decides, even when the link covers
          // several.
          target = static_cast<int32_t>(citations.front().GetNumberList().front());
        }
        break;
      }
      case 5:
        // A link of kind 5 counts as leading into the shown document, so the class tested is that
        // of the document itself.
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
  if (target != -1 && GetTargetClass(target, documentClass, reference) && documentClass == kNavigationDocumentClass) {
    // A target in the shown document needs no other document, so the base browser follows it and
    // the parent is not asked.
    if (own) {
      CResearchDocumentBrowser::LinkSelected(link);
    } else {
      OpenDocumentLater(ure::CDocumentTextReference(reference, -1, -1));
    }
    return;
  }
  // Reached when the target's class is a different one or could not be read. Kind 5 then needs its
  // range from the index and goes to the editor.
  if (link.GetKind() != 5) {
    CResearchDocumentBrowser::LinkSelected(link);
    return;
  }
  OpenKindFiveInEditor(link);
}

void CNavigationBrowser::LinkSelected(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link) {
  if (OpenImageLinkTarget(link)) return;
  CResearchDocumentBrowser::LinkSelected(graphicId, link);
}

// Returns true only when the target has the navigation class and has been passed to
// OpenDocumentLater. No library, no citation, an exception or another class gives false, and
// LinkSelected then runs the base handling.
bool CNavigationBrowser::OpenImageLinkTarget(const ureapputil::CMultimediaMapLinkInfo& link) {
  if (m_objects == nullptr) return false;
  int32_t target = -1;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_objects->GetLibrary();
    if (library == nullptr) return false;
    ure::CPublicationCitationInfo citation;
    bool found = false;
    if (!link.FillPublicationCitation(*library, found, citation) || citation.GetNumberList().empty()) return false;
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
  if (index == nullptr || handler == nullptr || m_objects == nullptr || !index->HasRangeLinks()) return;
  std::vector<ure::IDocumentIndex::CElementInfo> records;
  index->GetRangeLinksAt(Position(link.GetStart()), records);
  // A link the index has no record for leads nowhere.
  if (records.empty()) return;
  const int32_t start = records.front().GetWord(3);
  const int32_t length = records.front().GetWord(4);
  // The length is compared with the room left after the start, so the sum passed on below cannot
  // overflow. With start 2147483640 only 7 positions remain, and a length of 10 is refused.
  if (start < 0 || length < 0 || length > INT32_MAX - start) return;
  const int32_t own = OwnDocumentId();
  if (own < 0) return;
  const sgutil::TMngPointer<ure::ILibrary> library = m_objects->GetLibrary();
  ure::ILibrarian* librarian = library != nullptr ? library->GetLibrarian() : nullptr;
  ure::CDocumentReference reference;
  if (librarian == nullptr || !librarian->GetDocumentReference(static_cast<uint32_t>(own), reference)) return;
  // The reference itself marks a place of length 0, and the range follows as start and end: start
  // 120 with length 30 is passed as 120 and 150.
  handler->OpenDocumentReference(m_objects, ure::CDocumentTextReference(reference, start, 0), start, start + length,
                                 false);
}

bool CNavigationBrowser::OpenTargets(const std::vector<ureappframework::SLinkTarget>& targets) {
  // The first target decides for the whole list. An empty list, an internal target and one of the
  // navigation class go to the base browser; a target of another class goes to the editor through
  // the handler.
  if (targets.empty()) return CResearchDocumentBrowser::OpenTargets(targets);
  const ureappframework::SLinkTarget& first = targets.front();
  if (first.internal) return CResearchDocumentBrowser::OpenTargets(targets);
  uint32_t documentClass = 0;
  ure::CDocumentReference reference;
  // The id is held to the signed maximum, because a larger one would turn negative in the cast and
  // be taken for no document.
  if (!GetTargetClass(static_cast<int32_t>(std::min<uint32_t>(first.documentId, INT32_MAX)), documentClass,
                      reference)) {
    return false;
  }
  if (documentClass == kNavigationDocumentClass) return CResearchDocumentBrowser::OpenTargets(targets);
  const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler = m_openHandler;
  // The same rule as for links of kind 5: the end, position plus length, must fit a signed 32-bit
  // number.
  if (handler == nullptr || first.position < 0 || first.length < 0 || first.length > INT32_MAX - first.position) {
    return false;
  }
  handler->OpenDocumentReference(m_objects, ure::CDocumentTextReference(reference, first.position, 0), first.position,
                                 first.position + first.length, false);
  return true;
}

// --- inside the pane ---------------------------------------------------------

void CNavigationBrowser::NavigateToLinkTarget(int32_t position) {
  // Question texts are tried first, then range links, then targets in other documents. The first
  // of the two in-document kinds that has a record at the position ends the search.
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_documentIndex;
  const auto moveCaret = [this](int32_t target) {
    if (!IsDocumentOpen() || GetView() == nullptr || target < 0) return;
    // Start and end are equal, so this sets a caret and selects nothing. A negative target from a
    // record has been turned away above.
    GetView()->SetSelection(target, target, false, false);
    GetView()->ShowPosition(target, 0);
  };
  if (index != nullptr && index->HasQuestionTexts()) {
    std::vector<ure::IDocumentIndex::CElementInfo> questions;
    index->GetQuestionTextsAt(position, questions);
    if (!questions.empty()) {
      // A question whose first byte is 0 leaves the caret where it is, and the search still ends
      // here without trying the range links.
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
  // A resolved target is requested from the parent. An unresolved one is reported only if a
  // publication citation stood at the position; otherwise nothing happens.
  if (ResolveLinkTarget(position, reference, citation)) {
    OpenDocumentLater(reference);
  } else if (citation) {
    ReportUnavailablePublicationCitation(position);
  }
}

bool CNavigationBrowser::ResolveLinkTarget(int32_t position, ure::CDocumentTextReference& reference,
                                           bool& citation) {
  // The sources are tried in a fixed order: publication citations, Bible citations, footnotes,
  // text citations. Each later one is tried only while nothing has been found, and the reference
  // counts only when the result is true.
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
      // This return comes before the citation flag is set, so a cancelled step here is not
      // reported as an unavailable publication.
      if (cancelled) return false;
      // The flag does not stop the search. If a later source succeeds the result is true and the
      // caller does not look at the flag.
      if (!found) citation = true;
    }
  }
  if (!found && index != nullptr && index->HasBibleCitations()) {
    int32_t start = -1;
    int32_t end = -1;
    found = ResolveBibleCitationLink(position, 2, index, true, start, end, reference, cancelled);
    if (cancelled) return false;
  }
  if (!found && index != nullptr && index->HasFootnotes()) {
    std::vector<ure::IDocumentIndex::CElementInfo> notes;
    index->GetFootnotesAnchoredIn(position, position + 2, notes);
    // A negative value, which LinkSelected takes as the shown document, is no target here, and the
    // search moves on to the text citations.
    if (!notes.empty() && notes.front().GetLongValue() >= 0) {
      ure::CDocumentReference document;
      if (ureappframework::ResolveLinkTargetDocument(*m_objects, notes.front().GetShortValue(),
                                                     static_cast<uint32_t>(notes.front().GetLongValue()), document)) {
        reference = ure::CDocumentTextReference(document, notes.front().GetWord(3), notes.front().GetWord(4));
        found = true;
      }
    }
  }
  if (!found && index != nullptr && index->HasTextCitations()) {
    found = ChooseTextCitationTarget(index, position, position + 2, reference, cancelled);
    if (cancelled) return false;
  }
  if (!found) return false;
  // A place at the document's start covers no range.
  if (reference.GetTextStart() == 0) reference = ure::CDocumentTextReference(reference, 0, 0);
  // A target that was found but lacks a valid document or publication number still counts as
  // unresolved.
  return reference.GetDocument() >= 0 && reference.GetPublication() >= 0;
}

void CNavigationBrowser::ReportUnavailablePublicationCitation(int32_t position) {
  const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler = m_openHandler;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_documentIndex;
  if (handler == nullptr || m_objects == nullptr) return;
  const sgutil::TMngPointer<ure::ILibrary> library = m_objects->GetLibrary();
  std::vector<ure::CDocumentIndexPublicationCitationInfo> citations;
  if (index != nullptr && index->HasPublicationCitations()) index->GetPublicationCitationsAt(position, false, citations);
  // The citations are read again because ResolveLinkTarget passes back only a flag. With none to
  // name, the report is a general one in the library's language, or with language 0 when there is
  // no library.
  if (citations.empty()) {
    handler->ReportPublicationNotAvailable(library != nullptr ? library->GetLanguage() : 0, u"");
  } else {
    handler->ReportCitationNotAvailable(library, citations.front());
  }
}

// --- the context menu --------------------------------------------------------

void CNavigationBrowser::ContextMenu(const sggui::CPoint& point) { ShowContextMenu(point, nullptr); }

void CNavigationBrowser::LinkContextMenu(const sggui::CPoint& point, const fenk::CTextLink& link) {
  const fenk::CTextLink copy = link;
  ShowContextMenu(point, &copy);
}

void CNavigationBrowser::TextContextMenu(const sggui::CPoint& point, uint32_t position) {
  // The menu is given one link at most: the first that overlaps the range from the position to two
  // past it. With no open document or no link provider the list stays empty and the menu opens
  // without a link.
  std::vector<fenk::CTextLink> links;
  if (IsDocumentOpen() && GetModel() != nullptr && GetModel()->GetTextLinkProvider() != nullptr) {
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
  // Climbs from the pane to the last window that has no parent. Without a window of its own the
  // loop does not run and the result is kNoWindow.
  for (platform::WindowHandle up = frame; up != platform::kNoWindow; up = platform::GetParent(up)) frame = up;
  return frame;
}

uint32_t CNavigationBrowser::TrackContextMenu(platform::MenuHandle popup, platform::Point screen) {
  // The return-command flag makes the menu hand back the chosen id, with 0 for no choice, so
  // ShowContextMenu can decide itself where each command goes.
  return sgctls::controls::TrackMenu(popup, sgctls::controls::kTpmReturnCmd | sgctls::controls::kTpmRightButton,
                                     screen, FrameWindow());
}

void CNavigationBrowser::ShowContextMenu(const sggui::CPoint& point, const fenk::CTextLink* link) {
  if (!IsOpenLinkOnSelection() || !IsDocumentOpen()) return;
  const platform::WindowHandle focus = platform::GetFocus();
  // The menu opens only while the focus is in the pane or in one of its child windows.
  if (focus != GetHandle() && !platform::IsChild(GetHandle(), focus)) return;
  const platform::MenuHandle menu = LoadMenuResource(kContextMenuId);
  if (menu == platform::kNoMenu) return;
  // The popup belongs to the loaded menu and goes with it, so destroying the outer menu once on
  // each path is enough, and the popup must not be used after that.
  const platform::MenuHandle popup = platform::GetSubMenu(menu, 0);
  if (popup == platform::kNoMenu) {
    platform::DestroyMenu(menu);
    return;
  }
  // Items by position: a publication document has no result to step to, a
  // generated document no level and nothing to move.
  if (m_publicationDocument) {
    // Removal runs from the highest position down because each removal moves the later items up.
    // In the order 13, 14, 15 the items that were at 13, 15 and 17 would go.
    for (const int32_t position : {15, 14, 13}) platform::RemoveMenu(popup, position);
  } else {
    for (const int32_t position : {6, 5, 4, 3, 2}) platform::RemoveMenu(popup, position);
  }
  const bool linked = link != nullptr;
  // NavigateToLinkTarget searches the document index, so its command is offered only for kinds
  // below 100: a link of kind 8 leaves it enabled, one of kind 100 grays it.
  const bool indexed = linked && link->GetKind() < kFirstOwnLinkKind;
  for (int32_t position = 0; position < platform::GetMenuItemCount(popup); ++position) {
    const uint32_t id = platform::GetMenuItemID(popup, position);
    const bool enabled = id == kOpenCommand ? linked : id == kOpenInPaneCommand ? indexed : true;
    if (!enabled) platform::EnableMenuItem(popup, position, platform::kMfGrayed);
  }
  int32_t anchor = -1;
  int32_t caret = -1;
  GetView()->GetSelection(anchor, caret);
  // When one end is -1 the larger value picks the other end. With both at -1 the result is -1,
  // which the uses below raise to 0.
  const int32_t selectionStart = anchor >= 0 && caret >= 0 ? std::min(anchor, caret) : std::max(anchor, caret);
  platform::Point at{point.x, point.y};
  // Two negative coordinates give no point in the pane, as when the menu is opened from the
  // keyboard. It then opens below the caret: a caret at y 40 with height 16 puts it at y 56.
  if (point.x < 0 && point.y < 0) {
    const sggui::CRect caretRect = GetView()->GetCaretRect(std::max(0, selectionStart));
    at = {caretRect.x, caretRect.y + caretRect.height};
  }
  platform::ClientToScreen(GetHandle(), at);
  const std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  // The position and the current reference are copied before the menu is shown, because messages
  // are handled while it is open and the document may change meanwhile.
  const uint32_t position = linked ? link->GetStart() : static_cast<uint32_t>(std::max(0, selectionStart));
  const ure::CDocumentTextReference current = m_current;
  const uint32_t command = TrackContextMenu(popup, at);
  platform::DestroyMenu(menu);
  if (GetHandle() != platform::kNoWindow) platform::UpdateWindow(GetHandle());
  const platform::WindowHandle parent = platform::GetParent(GetHandle());
  switch (command) {
    case 0:
      break;
    case kOpenCommand:
      OpenLinkAtSelection(static_cast<int32_t>(std::min<uint32_t>(position, INT32_MAX)));
      break;
    case kOpenInPaneCommand:
      NavigateToLinkTarget(static_cast<int32_t>(std::min<uint32_t>(position, INT32_MAX)));
      break;
    case kMoveDocumentCommand:
      // Uses the copy taken before the menu opened, so the document moved is the one the user saw
      // when asking for the menu.
      if (current.GetDocument() != -1 && current.GetPublication() != -1) OpenInEditor(current);
      break;
    case kUpOneLevelCommand:
    case kTopLevelCommand:
    case kNextItemCommand:
    case kPreviousItemCommand:
      // Stepping through levels and results is left to the parent. The command is posted, not
      // sent, so this method has returned before the parent replaces the document.
      platform::PostMessage(parent, platform::kWmCommand, command, 0);
      break;
    default:
      // Copy, Copy with Caption, Select All and Print are the window's
      // global commands: the frame runs the active part's handler.
      platform::PostMessage(FrameWindow(), platform::kWmCommand, command, 0);
      break;
  }
}

// --- window ------------------------------------------------------------------

platform::LResult CNavigationBrowser::WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  // The high bit of the key state tells that Shift is down. The key ends here with 0 even when
  // there is no document, so the base browser does not see Shift+Enter.
  if (message == kWmKeyDown && wParam == kVkReturn && (platform::GetKeyState(kVkShift) & 0x8000) != 0) {
    // Shift+Enter follows the link at the caret inside the pane.
    if (m_documentIndex != nullptr && IsDocumentOpen() && GetView() != nullptr) {
      int32_t anchor = -1;
      int32_t caret = -1;
      GetView()->GetSelection(anchor, caret);
      // The larger end is taken: a selection from 12 to 40 looks for a link at 40, and an end of
      // -1 gives way to the other.
      NavigateToLinkTarget(std::max(anchor, caret));
    }
    return 0;
  }
  // The base browser handles the message first, so it has finished its own work on losing the
  // focus by the time the parent is told.
  const platform::LResult result = CResearchDocumentBrowser::WindowProc(message, wParam, lParam);
  if (message == kWmKillFocus) {
    sgctls::controls::NmHdr header;
    header.from = GetHandle();
    header.idFrom = static_cast<uintptr_t>(platform::GetWindowLongPtr(GetHandle(), platform::kGwlpId));
    header.code = sgctls::controls::kNmKillFocus;
    const platform::WindowHandle parent = platform::GetParent(GetHandle());
    if (parent != platform::kNoWindow) {
      // Sent and not posted, because the header lives on the stack and is gone once this method
      // returns.
      platform::SendMessage(parent, platform::kWmNotify, header.idFrom, reinterpret_cast<platform::LParam>(&header));
    }
  }
  return result;
}
