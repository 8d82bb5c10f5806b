// The research area view's result panes: which pane, band and number each
// result group shows, the cursor on the current result item of each group,
// moving from item to item and from document to document, opening a result
// in the document editor with its hits marked, and the status line.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/researchareaview/researchareaview.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/widgets/annotation.h"
#include "appframework/widgets/position.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/media/beep.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/accessibility/iaccessiblebrowserview.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/favorites/synchronizationmanager.h"

namespace {

// Keeps one current result per result group and turns moves, typed numbers and list notices into a
// shown item. m_currentGroup selects everything else: group 0 is the search, with two lists told
// apart by m_searchTypeInUse, groups 1 to 3 are generated documents in browsers, and the last
// group is the publication list or a document from it. Cursors count from 0 with -1 for none;
// GetResultEntry turns one into a number counted from 1 and a text position. Next, Previous and
// typed numbers end in ShowResultItem, which reveals or opens the place and then stores the
// cursor. m_selectedHits must belong to the current search document by then, since lookups, marks
// and reading use it.
constexpr int32_t kSearchResults = 0;

// What a reading of a result opens with, per navigation unit, before the
// result's number.
const char16_t* const kUnitAnnouncements[5] = {u"Hit: ", u"Page: ", u"Chapter: ",
                                               u"Document Chapter: ", u"Link: "};

// Tool tip and label of the number field per navigation unit.
struct SUnitTexts {
  uint16_t toolTip;
  uint16_t label;
};
// Indexed by m_navigationUnit in the same order as kUnitAnnouncements, so a new unit needs an
// entry in both tables and a wider clamp in SetNavigationUnit and ReadResultInEditor.
constexpr SUnitTexts kUnitTexts[5] = {
    {32144, 32143}, {32146, 32145}, {32138, 32137}, {32140, 32139}, {32142, 32141}};

// The pane's window takes the focus when it is shown.
void FocusPane(platform::WindowHandle window) {
  // ShowPane may have kept the pane hidden for lack of height; the focus then stays where it is
  // instead of going to a window the user can't see.
  if (window != platform::kNoWindow && platform::IsWindowVisible(window))
    platform::SetFocus(window);
}

// A reference with a negative part equals nothing, not even another (-1, -1). Callers rely on
// this: storing (-1, -1) as the current document makes ShowResultItem open the document anew. The
// collection is not compared, so code that depends on it must check it separately.
bool SameDocument(const ure::CDocumentReference& a, const ure::CDocumentReference& b) {
  return a.GetDocument() >= 0 && a.GetPublication() >= 0 && a.GetDocument() == b.GetDocument() &&
         a.GetPublication() == b.GetPublication();
}

// The ranked list's hit ranges as the view keeps them; a damaged range
// counts as an empty one at its start.
CResearchAreaView::Hits FromRanked(const CResearchAreaMostOccurrenceCtrl::Hits& ranked) {
  // The result can be shorter than the ranked list, since a hit with a negative start is dropped.
  // The pairs (-1, 3), (10, -2), (20, 4) become (10, 0), (20, 4).
  CResearchAreaView::Hits hits;
  for (const auto& [start, length] : ranked) {
    if (start >= 0)
      hits.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(std::max(0, length)));
  }
  return hits;
}

// The first hit of the run of hits at one place that ends at last.
int32_t RunStart(const CResearchAreaView::Hits& hits, int32_t last) {
  // Hits at one place must be neighbours, and last must be a valid index. With starts 5, 9, 9, 9
  // and last 3 the loop walks back to 1, where the start before it differs.
  while (last > 0 &&
         hits[static_cast<size_t>(last - 1)].first == hits[static_cast<size_t>(last)].first)
    --last;
  return last;
}

}  // namespace

// --- state ------------------------------------------------------------------

void CResearchAreaView::Beep() { platform::Beep(); }

// This follows the number last handed to SetToolBarPosition, not the cursor: a cursor may be kept
// while no item counts as current.
bool CResearchAreaView::HasSelectedResult() { return m_hasCurrentItem; }

int32_t CResearchAreaView::GetResultCursor() const {
  // The search group has a cursor for each of its two lists, so changing the search type keeps the
  // place in both. SetGroupCursor must choose the same variable for the same state, or a step
  // would be stored where it is not read back.
  switch (m_currentGroup) {
    case kSearchResults:
      return m_searchTypeInUse == 1 ? m_mostOccurrenceCursor : m_categorizedCursor;
    case 1:
    case 2:
    case 3:
      return m_generatedCursors[m_currentGroup - 1];
    default:
      return m_listCursor;
  }
}

void CResearchAreaView::SetGroupCursor(int32_t index) {
  switch (m_currentGroup) {
    case kSearchResults:
      (m_searchTypeInUse == 1 ? m_mostOccurrenceCursor : m_categorizedCursor) = index;
      break;
    case 1:
    case 2:
    case 3:
      m_generatedCursors[m_currentGroup - 1] = index;
      break;
    default:
      m_listCursor = index;
      break;
  }
}

void CResearchAreaView::SetGeneratedItemStarts(int32_t group, std::vector<int32_t> starts) {
  // Groups 1 to 3 lie at 0 to 2 in the arrays; other groups are ignored. The starts must ascend,
  // because GetResultIndexAtPosition searches them by halving.
  if (group < 1 || group > 3) return;
  m_generatedItemStarts[group - 1] = std::move(starts);
  // An index into the old starts would name some other item of the new ones, so both the cursor
  // and the shown item are dropped.
  m_generatedCursors[group - 1] = -1;
  m_shownGeneratedItems[group - 1] = -1;
}

// The publication list's cursor and document are left as they are. The item starts of the
// generated groups are emptied too, so those groups have no items until SetGeneratedItemStarts is
// called again.
void CResearchAreaView::ResetResultNavigation() {
  m_categorizedCursor = -1;
  m_mostOccurrenceCursor = -1;
  for (int32_t g = 0; g < 3; ++g) {
    m_generatedCursors[g] = -1;
    m_shownGeneratedItems[g] = -1;
    m_generatedItemStarts[g].clear();
  }
  m_currentCategorizedDocument = ure::CDocumentReference(-1, -1);
  m_currentMostOccurrenceDocument = ure::CDocumentReference(-1, -1);
  m_currentSearchDocument = ure::CDocumentReference(-1, -1);
  m_selectedHits.clear();
  m_searchFoundHits = false;
}

ure::CDocumentReference& CResearchAreaView::CurrentSearchListDocument() {
  // Returned by reference so that OpenResultInEditor can store the newly opened document through
  // it in the slot of the list in use.
  return m_searchTypeInUse == 1 ? m_currentMostOccurrenceDocument : m_currentCategorizedDocument;
}

ure::CDocumentReference CResearchAreaView::RankedDocument(int32_t publication, int32_t document) {
  // The ranked rows are documents of the library.
  const uint32_t collection =
      m_researchObjects.Get() != nullptr ? m_researchObjects->GetLibraryId() : 0;
  // The constructor takes the document first, while this method takes the publication first.
  // Without research objects the collection is 0, which HoldsPublication and LoadDocumentStructure
  // read as the library.
  return ure::CDocumentReference(document, publication, collection);
}

void CResearchAreaView::FollowShownSearchList() {
  // m_selectedHits is shared by both search lists, so it is filled again from the selected row of
  // the one in use; hits left from the other list would give wrong numbers and positions.
  m_selectedHits.clear();
  if (m_searchTypeInUse == 1) {
    ure::CDocumentReference selected = RankedDocument(-1, -1);
    CResearchAreaMostOccurrenceCtrl::Hits ranked;
    // The document and its hits are taken over together or not at all. If either call fails, the
    // current document stays and the hits remain empty.
    if (m_mostOccurrenceList.GetSelectedDocument(selected) &&
        m_mostOccurrenceList.GetHits(ranked)) {
      m_currentMostOccurrenceDocument = selected;
      m_selectedHits = FromRanked(ranked);
    }
    // A ranked row with hits that has not been visited starts at its first hit, so a number can be
    // shown at once.
    if (m_mostOccurrenceCursor == -1 && !m_selectedHits.empty()) m_mostOccurrenceCursor = 0;
  } else {
    m_searchList.GetSelectedOccurrences(m_selectedHits);
  }
  m_currentSearchDocument = CurrentSearchListDocument();
  const int32_t cursor = GetResultCursor();
  // The number stays -1 when there is no cursor or when the cursor lies past the hits just read.
  // With cursor 4 and three hits the lookup fails and the field shows no number, though the cursor
  // keeps its value.
  int32_t number = -1;
  int32_t position = 0;
  if (cursor != -1 && !GetResultEntry(cursor, CurrentSearchListDocument(), number, position))
    number = -1;
  SetToolBarPosition(number);
}

// Each missing link, from the site to an editor whose input is not a research document, ends in
// (-1, -1). SameDocument matches that with nothing, so callers need no separate test for a missing
// editor.
ure::CDocumentReference CResearchAreaView::GetActiveEditorDocumentReference() {
  const auto site = GetSite();
  appframework::IWorkbenchPage* page = site.Get() != nullptr ? site->GetPage() : nullptr;
  if (page == nullptr) return ure::CDocumentReference(-1, -1);
  const auto editor = page->GetActiveEditor();
  if (editor.Get() == nullptr) return ure::CDocumentReference(-1, -1);
  const auto input = editor->GetEditorInput();
  auto* document =
      dynamic_cast<ureappframework::IResearchDocumentReferenceEditorInput*>(input.Get());
  if (document == nullptr) return ure::CDocumentReference(-1, -1);
  return document->GetDocumentReference();
}

bool CResearchAreaView::HoldsPublication(const ure::CDocumentReference& reference) {
  if (m_researchObjects.Get() == nullptr || reference.GetPublication() < 0) return false;
  try {
    // A reference with collection 0 means the library here, so its number is replaced before the
    // provider is asked.
    const uint32_t collection = reference.GetCollection() != 0 ? reference.GetCollection()
                                                               : m_researchObjects->GetLibraryId();
    const auto provider = m_researchObjects->GetCollectionObjectsProvider(collection);
    // The range is checked before GetPublication is called. The document number is not looked at,
    // so true speaks for the publication alone.
    if (provider.Get() == nullptr ||
        static_cast<uint32_t>(reference.GetPublication()) >= provider->GetEntryCount()) {
      return false;
    }
    sgutil::TMngPointer<ure::IPublication> publication;
    provider->GetPublication(publication, static_cast<uint32_t>(reference.GetPublication()));
    return publication.Get() != nullptr;
  } catch (const sgutil::CException&) {
    // A failure to read counts as not held, and OpenResultInEditor then leaves everything
    // unchanged.
    return false;
  }
}

// Used when the active editor already shows the result's document, so nothing is opened and the
// marks in it stay. The caret moves first, because reading and synchronizing follow for the place
// it has reached.
void CResearchAreaView::RevealInActiveEditor(int32_t index, int32_t number, int32_t position) {
  const auto site = GetSite();
  appframework::IWorkbenchPage* page = site.Get() != nullptr ? site->GetPage() : nullptr;
  if (page == nullptr) return;
  const auto editor = page->GetActiveEditor();
  if (editor.Get() == nullptr) return;
  if (auto* view = static_cast<fenk::IBrowserView*>(editor->GetAdapter(typeid(fenk::IBrowserView)));
      view != nullptr) {
    view->SetSelection(position, position, true, false);
  }
  // The number is what gets announced; the index finds the hit's length in m_selectedHits.
  if (IsReadingAutomatically()) ReadResultInEditor(*editor, index, number, position);
  page->Activate(editor.Get());
  // Other editors follow along only if the preference asks for it and synchronization is not
  // suspended at the moment.
  const auto& preferences = CApplicationPreferencesFacade::GetInstance();
  if (preferences != nullptr && preferences->GetSynchAutomatic() &&
      !ureappframework::CSynchronizationManager::GetInstance().IsSuspended()) {
    if (auto* source = static_cast<ureappframework::IResearchSynchronizationSource*>(
            editor->GetAdapter(typeid(ureappframework::IResearchSynchronizationSource)));
        source != nullptr) {
      source->Synchronize(1);
    }
  }
}

void CResearchAreaView::CentreInActiveEditor(int32_t position) {
  // The active editor is looked up at the time of the call, because OpenResultInEditor calls this
  // after OpenEditor may have changed it.
  const auto site = GetSite();
  appframework::IWorkbenchPage* page = site.Get() != nullptr ? site->GetPage() : nullptr;
  const auto editor =
      page != nullptr ? page->GetActiveEditor() : sgutil::TMngPointer<appframework::IEditorPart>();
  if (editor.Get() == nullptr || position < 0) return;
  if (auto* view = static_cast<fenk::IBrowserView*>(editor->GetAdapter(typeid(fenk::IBrowserView)));
      view != nullptr) {
    view->ShowPosition(position, 2, true);
  }
}

void CResearchAreaView::ReadResultInActiveEditor(int32_t index, int32_t number, int32_t position) {
  const auto site = GetSite();
  appframework::IWorkbenchPage* page = site.Get() != nullptr ? site->GetPage() : nullptr;
  const auto editor =
      page != nullptr ? page->GetActiveEditor() : sgutil::TMngPointer<appframework::IEditorPart>();
  if (editor.Get() != nullptr) ReadResultInEditor(*editor, index, number, position);
}

void CResearchAreaView::ReadResultInEditor(appframework::IWorkbenchPart& editor, int32_t index,
                                           int32_t number, int32_t position) {
  // Reading needs a part that can read aloud and a model with a document. If one is missing, or
  // the position is negative, the result is shown without being read.
  auto* reading = dynamic_cast<ureappframework::accessibility::IAccessibleBrowserView*>(&editor);
  auto* model = static_cast<fenk::IBrowserModel*>(editor.GetAdapter(typeid(fenk::IBrowserModel)));
  fenk::IBrowserDocument* document = model != nullptr ? model->GetBrowserDocument() : nullptr;
  if (reading == nullptr || document == nullptr || position < 0) return;
  // Within the part of the document the editor shows.
  const uint32_t end = document->GetEndPosition();
  const uint32_t at = std::min(static_cast<uint32_t>(position), end);
  // Reading starts at the sentence around the hit, but not before the shown part. With the part
  // from 200, position 500 and a sentence start of 150, it starts at 200. If the position itself
  // lies before the part, the inner min lowers the bound to it, since std::clamp requires its low
  // bound not to exceed its high one.
  const auto start = static_cast<int32_t>(
      std::clamp(document->GetSentenceStart(at), std::min(document->GetStartPosition(), at), at));
  // The number follows the unit's word, so the third hit is announced as "Hit: 3".
  std::u16string announcement = kUnitAnnouncements[std::clamp(m_navigationUnit, 0, 4)];
  announcement += platform::FromUtf8(std::to_string(number));
  fenk::CFENKString prelude;
  try {
    prelude = fenk::UnicodeToFENK(announcement, LibraryLanguage(), 1);
  } catch (const sgutil::CException&) {
    // Without the text tables of a session the plain characters stand.
    prelude = fenk::CFENKString(announcement);
  }
  // Document positions are unsigned while the reader takes signed ones, so the end is capped
  // before the cast.
  const auto last = static_cast<int32_t>(std::min<uint32_t>(end, INT32_MAX));
  // Search hits have a length and can be read as a target within the text. Items of the other
  // groups have only a start, and so does an index outside the hits, so they are read without a
  // target.
  if (m_currentGroup == kSearchResults && index >= 0 &&
      static_cast<size_t>(index) < m_selectedHits.size()) {
    // The length is cut so that position + length cannot overflow: 10 below INT32_MAX, a hit of 50
    // counts as 10.
    const auto length =
        static_cast<int32_t>(std::min<uint32_t>(m_selectedHits[static_cast<size_t>(index)].second,
                                                static_cast<uint32_t>(INT32_MAX - position)));
    reading->ReadRangeWithTargets(start, last, position, position + length, prelude);
  } else {
    reading->ReadRange(start, last, prelude);
  }
}

// --- panes, bands and the tool bar --------------------------------------------

void CResearchAreaView::ShowBand(int32_t band) {
  // Before the bar has a window there is nothing to switch. Bands 0, 1 and 2 are chosen in
  // ShowGroupPanes for the ranked list, the other lists and the browsers.
  if (m_reBar.GetHandle() == platform::kNoWindow || band < 0 || band > 2) return;
  // The others first, so that the band shown takes its height alone.
  for (int32_t i = 0; i < 3; ++i) {
    if (i != band) m_reBar.ShowBand(i, false);
  }
  m_reBar.ShowBand(band, true);
}

// Must agree with the band ShowGroupPanes picks, or the number would go into a hidden field. The
// last group yields the list's tool bar even while a document is shown there; SetToolBarPosition
// and FocusedToolBarOfGroup deal with that case themselves.
CPublicationNavigationToolBar* CResearchAreaView::CurrentToolBar() {
  if (m_currentGroup == kSearchResults) {
    if (!m_searchFoundHits) return &m_browserToolBar;
    return m_searchTypeInUse == 1 ? &m_mostOccurrenceToolBar : &m_listToolBar;
  }
  if (m_currentGroup == kAllPublications) return &m_listToolBar;
  return &m_browserToolBar;
}

void CResearchAreaView::SetNavigationUnit(int32_t unit, CPublicationNavigationToolBar& toolBar) {
  // The unit is shared by all tool bars and is read again when a result is announced, so the last
  // call before a reading decides its opening word.
  m_navigationUnit = std::clamp(unit, 0, 4);
  toolBar.SetToolTipText(kUnitTexts[m_navigationUnit].toolTip);
  toolBar.SetLabel(kUnitTexts[m_navigationUnit].label);
}

void CResearchAreaView::SetToolBarPosition(int32_t number) {
  // While a document is shown among all publications, both number fields are emptied and no item
  // is current. Next, Previous and typed numbers are then ignored, because they test
  // m_hasCurrentItem.
  if (m_currentGroup == kAllPublications && IsVisible(m_browsers[4])) {
    m_browserToolBar.SetNumber(-1);
    number = -1;
  }
  if (CPublicationNavigationToolBar* toolBar = CurrentToolBar(); toolBar != nullptr)
    toolBar->SetNumber(number);
  // Only -1 means none. A 0, which the publication list passes before an item is reached, still
  // counts as current, so a typed number is looked up instead of ignored.
  m_hasCurrentItem = number != -1;
}

void CResearchAreaView::ShowPane(sgctls::controls::CControl& pane, bool show) {
  ShowPane(pane.GetHandle(), show);
}

void CResearchAreaView::ShowPane(CNavigationBrowser& pane, bool show) {
  ShowPane(pane.GetHandle(), show);
}

void CResearchAreaView::ShowPane(platform::WindowHandle pane, bool show) {
  if (pane == platform::kNoWindow) return;
  // The height is tested only once m_sized is set; until then a pane is shown as asked.
  if (show && m_sized) {
    // A pane without height is hidden: its list or browser has nothing to
    // lay out.
    platform::Rect rect{};
    platform::GetClientRect(pane, rect);
    show = rect.bottom > rect.top;
  }
  platform::ShowWindow(pane, show ? platform::kSwShow : platform::kSwHide);
}

void CResearchAreaView::ShowGroupPanes(int32_t group) {
  if (group < 0 || group > kAllPublications) return;
  // Stored even when the panes have no windows yet, since the cursor and lookup methods depend on
  // the group alone.
  m_currentGroup = group;
  if (m_publicationList.GetHandle() == platform::kNoWindow) return;
  const bool categorized = group == kSearchResults && m_searchFoundHits && m_searchTypeInUse == 0;
  const bool mostOccurrences =
      group == kSearchResults && m_searchFoundHits && m_searchTypeInUse == 1;
  // Read before the panes are switched, because the visibility of this browser is the only record
  // here of whether the last group shows a document or its list. Changing to another group hides
  // the browser and so drops that state.
  const bool allBrowser = group == kAllPublications && IsVisible(m_browsers[4]);
  ShowPane(m_resultTabs, group == kSearchResults);
  ShowPane(m_searchList, categorized);
  ShowPane(m_mostOccurrenceList, mostOccurrences);
  // The group's browser takes the place of both lists while the search has found no hits.
  ShowPane(m_browsers[0], group == kSearchResults && !m_searchFoundHits);
  for (int32_t i = 1; i < 4; ++i) ShowPane(m_browsers[i], group == i);
  ShowPane(m_browsers[4], allBrowser);
  ShowPane(m_publicationList, group == kAllPublications && !allBrowser);
  // The conditions mirror those of the panes above, so the band on the strip belongs to the
  // visible pane.
  if (mostOccurrences) {
    ShowBand(0);
  } else if (categorized || (group == kAllPublications && !allBrowser)) {
    ShowBand(1);
  } else {
    ShowBand(2);
  }
}

void CResearchAreaView::ShowResultGroup(int32_t group) {
  if (group < 0 || group > kAllPublications) return;
  // The group is selected without the view hearing it as the user's choice, which would start the
  // switch again from outside.
  SelectGroupQuietly(group);
  const auto site = GetSite();
  if (site.Get() != nullptr && site->GetPage() != nullptr) site->GetPage()->Activate(this);
  ShowGroupPanes(group);
  // The panes are already right at this point. Without m_listening, the lookups, numbers and focus
  // below are left out.
  if (!m_listening) return;
  int32_t number = -1;
  int32_t position = 0;
  if (group == kSearchResults && m_searchFoundHits) {
    SetNavigationUnit(kUnitHit, m_searchTypeInUse == 0 ? m_listToolBar : m_mostOccurrenceToolBar);
    // The unit is set first and the hits are read afterwards, so the number appears in a field
    // already labelled for hits.
    FollowShownSearchList();
    if (GetResultCursor() != -1) UpdateStatusLine();
    FocusPane(m_searchTypeInUse == 0 ? m_searchList.GetListCtrl().GetHandle()
                                     : m_mostOccurrenceList.GetHandle());
  } else if (group == kSearchResults) {
    BuildShownResultDocument(kSearchResults);
    SetNavigationUnit(kUnitHit, m_browserToolBar);
    SetToolBarPosition(-1);
    FocusPane(m_browsers[0].GetHandle());
  } else if (group < kAllPublications) {
    BuildShownResultDocument(group);
    SetNavigationUnit(kUnitLink, m_browserToolBar);
    // Read after the document is built: SetGeneratedItemStarts puts the cursor back to -1, so a
    // value taken before the build could name an item of an older list.
    const int32_t cursor = m_generatedCursors[group - 1];
    if (cursor != -1 && !GetResultEntry(cursor, ure::CDocumentReference(-1, -1), number, position))
      number = -1;
    SetToolBarPosition(number);
    FocusPane(m_browsers[group].GetHandle());
  } else if (IsVisible(m_browsers[4])) {
    SetNavigationUnit(kUnitLink, m_browserToolBar);
    SetToolBarPosition(-1);
  } else {
    // Page is the starting unit; the lookup below changes it if the document turns out to have
    // chapters or to be one.
    SetNavigationUnit(kUnitPage, m_listToolBar);
    m_publicationList.SelectFirstRowIfNone();
    // Here a failed lookup gives 0, not -1, so the list still counts as having a current item and
    // its number field accepts input.
    number = 0;
    if (m_listCursor != -1 &&
        !GetResultEntry(m_listCursor, m_currentListDocument, number, position))
      number = 0;
    SetToolBarPosition(number);
    UpdateStatusLine();
    FocusChild(kPublicationListId);
  }
}

// --- result items -------------------------------------------------------------

bool CResearchAreaView::GetResultEntry(int32_t index, const ure::CDocumentReference& reference,
                                       int32_t& number, int32_t& position) {
  // On false the outputs keep the values they came in with, so callers either preset them or don't
  // use them. The reference matters for the publication list alone; the other groups look in
  // m_selectedHits or the item starts, which must already belong to the document meant.
  if (index < 0) return false;
  switch (m_currentGroup) {
    case kSearchResults:
      if (static_cast<size_t>(index) >= m_selectedHits.size()) return false;
      number = index + 1;
      position = static_cast<int32_t>(m_selectedHits[static_cast<size_t>(index)].first);
      return true;
    case 1:
    case 2:
    case 3: {
      const std::vector<int32_t>& starts = m_generatedItemStarts[m_currentGroup - 1];
      if (static_cast<size_t>(index) >= starts.size()) return false;
      number = index + 1;
      position = starts[static_cast<size_t>(index)];
      return true;
    }
    default:
      // Unlike the cases above, this one may change the navigation unit and the label of the
      // list's tool bar as a side effect.
      return GetListDocumentEntry(index, reference, number, position);
  }
}

bool CResearchAreaView::GetListDocumentEntry(int32_t index,
                                             const ure::CDocumentReference& reference,
                                             int32_t& number, int32_t& position) {
  if (reference.GetDocument() < 0) return false;
  // The result is the shared m_structure, which the next load for another document overwrites, so
  // it must not be held beyond that.
  const SDocumentStructure& structure = LoadDocumentStructure(reference);
  if (!structure.loaded) {
    // Without its structure a document is one item, at its start.
    if (index != 0) return false;
    number = 1;
    position = 0;
    return true;
  }
  try {
    // Its chapters, else its pages, else the document as its chapter.
    if (structure.chapters > 0) {
      // The unit is set before the range check, so the label tells how this document is counted
      // even if the index is past its end. With 12 chapters, indexes 0 to 11 are valid and index
      // 11 gives number 12.
      SetNavigationUnit(kUnitDocumentChapter, m_listToolBar);
      if (static_cast<uint32_t>(index) >= structure.chapters) return false;
      ure::IDocumentIndex::CChapterInfo chapter;
      structure.index->GetChapter(chapter, static_cast<uint32_t>(index));
      // A negative start is taken as the beginning of the document, so callers get a position they
      // can show.
      position = std::max(0, chapter.GetTextStart());
    } else if (structure.pages > 0) {
      SetNavigationUnit(kUnitPage, m_listToolBar);
      if (static_cast<uint32_t>(index) >= structure.pages) return false;
      position = std::max(0, structure.index->GetPage(static_cast<uint32_t>(index)).GetWord(2));
    } else if (!structure.hasChapter) {
      // With no chapters, no pages and no chapter number in its publication, the document has no
      // items, and even index 0 fails.
      SetNavigationUnit(kUnitPage, m_listToolBar);
      return false;
    } else {
      SetNavigationUnit(kUnitChapter, m_listToolBar);
      if (index != 0) return false;
      position = 0;
    }
  } catch (const sgutil::CException& failure) {
    std::fprintf(stderr, "The document's structure cannot be read: %s\n",
                 platform::ToUtf8(failure.GetMessage()).c_str());
    return false;
  } catch (const std::out_of_range&) {
    // A table that ends too early counts as a missing item, so the caller beeps or moves on
    // instead of failing.
    return false;
  }
  number = index + 1;
  return true;
}

const CResearchAreaView::SDocumentStructure& CResearchAreaView::LoadDocumentStructure(
    const ure::CDocumentReference& reference) {
  // One document is kept, as stepping through its items asks for the same structure repeatedly.
  // The collection is compared here because SameDocument leaves it out. A failed load is not
  // reused: loaded stays false and the next call tries again.
  if (m_structure.loaded && SameDocument(m_structure.reference, reference) &&
      m_structure.reference.GetCollection() == reference.GetCollection()) {
    return m_structure;
  }
  // Emptied before loading, so that every early return and exception leaves the new reference with
  // loaded false, not the previous document's tables.
  m_structure = SDocumentStructure();
  m_structure.reference = reference;
  if (m_researchObjects.Get() == nullptr || reference.GetPublication() < 0 ||
      reference.GetDocument() < 0) {
    return m_structure;
  }
  try {
    // Filled in a local copy and taken over at the end; an exception halfway can't leave counts
    // without a usable index.
    SDocumentStructure loaded;
    loaded.reference = reference;
    loaded.index = m_researchObjects->GetDocumentIndex(reference);
    if (loaded.index.Get() == nullptr) return m_structure;
    // A count is asked for only if the index says it has such entries; otherwise it is 0, which
    // GetListDocumentEntry takes as a sign to try the next kind of item.
    loaded.chapters = loaded.index->HasChapters() ? loaded.index->GetChapterCount() : 0;
    loaded.pages = loaded.index->HasPages() ? loaded.index->GetPageCount() : 0;
    // Whether the publication numbers the document as a chapter.
    const uint32_t collection = reference.GetCollection() != 0 ? reference.GetCollection()
                                                               : m_researchObjects->GetLibraryId();
    const auto provider = m_researchObjects->GetCollectionObjectsProvider(collection);
    if (provider.Get() != nullptr &&
        static_cast<uint32_t>(reference.GetPublication()) < provider->GetEntryCount()) {
      sgutil::TMngPointer<ure::IPublication> publication;
      provider->GetPublication(publication, static_cast<uint32_t>(reference.GetPublication()));
      uint32_t chapter = 0;
      loaded.hasChapter =
          publication.Get() != nullptr &&
          publication->FindDocumentChapter(static_cast<uint32_t>(reference.GetDocument()), chapter);
    }
    // Only the index is required. A publication that can't be found leaves the chapter question
    // open as no, and the structure still counts as loaded.
    loaded.loaded = true;
    m_structure = loaded;
  } catch (const sgutil::CException& failure) {
    std::fprintf(stderr, "The document's structure cannot be read: %s\n",
                 platform::ToUtf8(failure.GetMessage()).c_str());
  } catch (const std::out_of_range&) {
    // A damaged index names an element past its table.
  }
  return m_structure;
}

bool CResearchAreaView::GetResultIndexAtPosition(int32_t position, int32_t& index) const {
  if (m_currentGroup < 1 || m_currentGroup > 3) return false;
  const std::vector<int32_t>& starts = m_generatedItemStarts[m_currentGroup - 1];
  // The starts ascend: the last at or before the position.
  const auto after = std::upper_bound(starts.begin(), starts.end(), position);
  // With starts 0, 40, 90, position 60 belongs to item 1, and so does 40 itself. A position before
  // the first start belongs to no item; one after the last start belongs to the last.
  if (after == starts.begin()) return false;
  index = static_cast<int32_t>(after - starts.begin()) - 1;
  return true;
}

void CResearchAreaView::ResultLinkSelected(const fenk::CTextLink& link) {
  if (m_currentGroup < 1 || m_currentGroup > 3) return;
  // Link starts are unsigned, item starts signed; capping keeps a huge start from turning
  // negative.
  const auto position = static_cast<int32_t>(std::min<uint32_t>(link.GetStart(), INT32_MAX));
  if (m_currentGroup == 1) {
    // A link inside a citation's text (a note of the Bible, say) belongs to
    // no result item: only the citations the index finds unmarked count.
    const sgutil::TMngPointer<ure::IDocumentIndex> index = m_documentHolders[1].index;
    // Preset to a value that is refused below, so a citation counts only if the call itself writes
    // 0.
    uint8_t flag = 1;
    int32_t start = 0;
    int32_t length = 0;
    try {
      if (index == nullptr || !index->FindBibleCitationRange(position, flag, start, length) ||
          flag != 0)
        return;
    } catch (const std::exception&) {
      return;
    }
  }
  int32_t item = -1;
  // The link followed becomes the shown item, but the cursor stays. The next step then sees that
  // the two differ and returns to the cursor's item first.
  if (GetResultIndexAtPosition(position, item)) m_shownGeneratedItems[m_currentGroup - 1] = item;
}

bool CResearchAreaView::GetResultAt(int32_t number, int32_t& index,
                                    ure::CDocumentReference& reference, int32_t& position) {
  if (number < 1) return false;
  // Typed numbers count from 1. The index and reference are already filled in when the lookup
  // fails, so they are valid only if the result is true.
  index = number - 1;
  reference =
      m_currentGroup == kSearchResults ? CurrentSearchListDocument() : m_currentListDocument;
  int32_t found = 0;
  return GetResultEntry(index, reference, found, position);
}

void CResearchAreaView::ShowResultItem(int32_t index, int32_t number,
                                       const ure::CDocumentReference& reference, int32_t position) {
  if (m_currentGroup >= 1 && m_currentGroup <= 3) {
    // Cursor and shown item are made equal, which tells the next step that it may move on from
    // here.
    m_shownGeneratedItems[m_currentGroup - 1] = index;
    SetToolBarPosition(number);
    SetGroupCursor(index);
    // The group's browser shows the item with the caret at its start, and
    // the item's link there is selected as a click on it would be: its
    // target opens.
    CNavigationBrowser& browser = m_browsers[m_currentGroup];
    if (browser.GetDocument() != nullptr && position >= 0) {
      browser.GetView()->SetSelection(position, position, true, false);
      browser.OpenLinkAtSelection(position);
    }
    return;
  }
  // The document is revealed in place only if it is both current for the group and in the active
  // editor. Callers that need fresh marks set the current document to (-1, -1) beforehand, so that
  // this test fails and the document is opened.
  const ure::CDocumentReference current =
      m_currentGroup == kSearchResults ? CurrentSearchListDocument() : m_currentListDocument;
  if (SameDocument(reference, current) &&
      SameDocument(GetActiveEditorDocumentReference(), reference)) {
    RevealInActiveEditor(index, number, position);
  } else {
    OpenResultInEditor(reference, position);
    // The editor that now shows the result reads it as a revealed one is
    // read.
    if (IsReadingAutomatically() && SameDocument(GetActiveEditorDocumentReference(), reference)) {
      ReadResultInActiveEditor(index, number, position);
    }
  }
  // Set after the opening: a selection notice raised by a list meanwhile sets the cursor to 0 and
  // the number to 1 in the handlers below, which would undo a move to a later hit.
  SetToolBarPosition(number);
  SetGroupCursor(index);
}

void CResearchAreaView::OpenResultInEditor(const ure::CDocumentReference& reference,
                                           int32_t position) {
  // Nothing has changed yet at this point, so a refused reference leaves the hits, the rows and
  // the current document as they were.
  if (!HoldsPublication(reference)) return;
  if (m_currentGroup == kAllPublications) {
    // Items of the publication list are not hits. Without this, marks of an earlier search would
    // be put into the document opened here.
    m_selectedHits.clear();
    ShowGroupPanes(kAllPublications);
    m_publicationList.SelectReference(reference);
  } else if (m_currentGroup == kSearchResults) {
    if (m_searchTypeInUse == 0) {
      m_searchList.GetSelectedOccurrences(m_selectedHits);
      m_searchList.SelectReference(reference);
    } else if (ure::CDocumentReference selected = RankedDocument(-1, -1);
               m_mostOccurrenceList.GetSelectedDocument(selected) &&
               SameDocument(selected, reference)) {
      // The ranked list marks its row as opened: its next row is the one
      // after it, and the row shows as visited.
      m_mostOccurrenceList.OpenSelectedItem();
      if (CResearchAreaMostOccurrenceCtrl::Hits ranked; m_mostOccurrenceList.GetHits(ranked)) {
        m_selectedHits = FromRanked(ranked);
      }
    }
    // Puts the panes in order for the search again, since the list's selection may have changed
    // above.
    ShowGroupPanes(kSearchResults);
  }
  // The raw pointer is kept beside the managed one because SetAnnotationModel is called on the
  // concrete type; it may be used as long as shared holds the input.
  auto* input = new ureappframework::CAnnotatedResearchDocumentReferenceEditorInput(
      m_researchObjects, ure::CDocumentTextReference(reference, position, 0));
  const sgutil::TMngPointer<appframework::IEditorInput> shared(input);
  sgutil::TMngPointer<ureappframework::CResearchAnnotationModel> model(
      new ureappframework::CResearchAnnotationModel);
  // Each hit becomes one annotation with its own position, including hits at the same place, which
  // stepping passes over as one.
  for (const auto& [start, length] : m_selectedHits) {
    model->AddAnnotation(ureappframework::AnnotationPointer(new appframework::CAnnotation(
                             ureappframework::kSearchAnnotationType, false, u"")),
                         ureappframework::PositionPointer(new appframework::CPosition(
                             static_cast<int32_t>(start), static_cast<int32_t>(length))));
  }
  input->SetAnnotationModel(model);
  // The model is attached before this call, so the editor receives its input with the hits already
  // marked.
  OpenEditor(shared);
  // A hit is shown in the middle of the editor, with the text that leads
  // to it above, whether the editor was open already or is new (a new one
  // lays its text out from the position down).
  if (m_currentGroup == kSearchResults && !m_selectedHits.empty()) CentreInActiveEditor(position);
  // Recorded after the opening, so the next step finds this document both current and in the
  // editor and can reveal instead of opening again.
  if (m_currentGroup == kAllPublications) {
    m_currentListDocument = reference;
  } else if (m_currentGroup == kSearchResults) {
    CurrentSearchListDocument() = reference;
    // Kept equal to the list's own current document; GoToNextOrPreviousItem moves on only while
    // the two match.
    m_currentSearchDocument = reference;
  }
}

// --- moving -------------------------------------------------------------------

void CResearchAreaView::GoToNextOrPreviousItem(bool next) {
  if (!m_listening || !m_hasCurrentItem) return;
  const int32_t step = next ? 1 : -1;
  if (m_currentGroup == kSearchResults) {
    int32_t cursor = GetResultCursor();
    const ure::CDocumentReference current = CurrentSearchListDocument();
    if (cursor == -1 || !m_searchFoundHits) {
      Beep();
      return;
    }
    // A step is taken only if the user is looking at the current document. If another one is in
    // the active editor, the cursor stays and the same hit is shown again.
    if (SameDocument(m_currentSearchDocument, current) &&
        SameDocument(GetActiveEditorDocumentReference(), current)) {
      const auto count = static_cast<int32_t>(m_selectedHits.size());
      if (next) {
        // Hits at one place (a phrase's words, overlapping scopes) are
        // passed over as one.
        ++cursor;
        while (cursor < count && cursor > 0 &&
               m_selectedHits[static_cast<size_t>(cursor)].first ==
                   m_selectedHits[static_cast<size_t>(cursor - 1)].first) {
          ++cursor;
        }
      } else {
        // The min brings a cursor past the end back to the last hit. With starts 5, 9, 9, 12,
        // Previous from 3 goes to 2 and RunStart moves it to 1, the same item Next stops at.
        cursor = std::min(cursor, count) - 1;
        if (cursor >= 0) cursor = RunStart(m_selectedHits, cursor);
      }
    }
    int32_t number = 0;
    int32_t position = 0;
    // A step before the first hit leads to the previous document, which is entered at its last run
    // of hits; a failed lookup past the last hit leads to the next one.
    if (cursor < 0) {
      GoToNextOrPreviousDocument(false);
    } else if (!GetResultEntry(cursor, current, number, position)) {
      GoToNextOrPreviousDocument(true);
    } else {
      ShowResultItem(cursor, number, current, position);
    }
    return;
  }
  if (m_currentGroup >= 1 && m_currentGroup <= 3) {
    const int32_t g = m_currentGroup - 1;
    int32_t cursor = m_generatedCursors[g];
    // The cursor moves only if its item is the one shown. With cursor 2 and a click on item 5, the
    // first step shows item 2 again and the step after that goes on to its neighbour.
    if (cursor != -1 && cursor == m_shownGeneratedItems[g]) cursor += step;
    const auto count = static_cast<int32_t>(m_generatedItemStarts[g].size());
    int32_t number = 0;
    int32_t position = 0;
    // A generated document has no neighbour to run into, so both ends beep. The reference is a
    // filler, as the lookup for these groups does not read it.
    if (cursor < 0 || cursor >= count || !GetResultEntry(cursor, {-1, -1}, number, position)) {
      Beep();
      return;
    }
    ShowResultItem(cursor, number, {-1, -1}, position);
    return;
  }
  // All publications.
  if (IsVisible(m_browsers[4]) || m_currentListDocument.GetPublication() < 0 ||
      m_currentListDocument.GetDocument() < 0 || m_listCursor == -1) {
    Beep();
    return;
  }
  int32_t cursor = m_listCursor;
  // As in the search, the step is left out when another document is in front, and the current item
  // is brought back instead.
  if (SameDocument(GetActiveEditorDocumentReference(), m_currentListDocument)) cursor += step;
  int32_t number = 0;
  int32_t position = 0;
  if (cursor < 0) {
    GoToNextOrPreviousDocument(false);
  } else if (GetResultEntry(cursor, m_currentListDocument, number, position)) {
    // Brings the list's selection back to the document whose item is about to be shown, as the
    // user may have moved to another row.
    m_publicationList.SelectReference(m_currentListDocument);
    ShowResultItem(cursor, number, m_currentListDocument, position);
  } else {
    GoToNextOrPreviousDocument(next);
  }
}

void CResearchAreaView::GoToNextOrPreviousDocument(bool next) {
  if (!m_listening) return;
  if (m_currentGroup >= 1 && m_currentGroup <= 3) {
    // These groups have a single document, so a document step becomes an item step. This does not
    // loop: for groups 1 to 3 GoToNextOrPreviousItem returns without coming back here.
    GoToNextOrPreviousItem(next);
    return;
  }
  ure::CDocumentReference reference;
  if (m_currentGroup == kAllPublications) {
    if (!m_publicationList.GetNextOrPreviousDocument(next, reference)) {
      Beep();
      return;
    }
    int32_t number = 0;
    int32_t position = 0;
    // Tests whether the document has an item at all and loads its structure into m_structure,
    // which the backward case reads next.
    if (!GetResultEntry(0, reference, number, position)) {
      Beep();
      return;
    }
    // Backwards the document is entered at its last chapter or page.
    int32_t index = 0;
    if (!next && m_structure.loaded && SameDocument(m_structure.reference, reference)) {
      // The same order of preference as in GetListDocumentEntry, so the index counts the same kind
      // of item. A document with 12 chapters is entered backwards at index 11.
      const uint32_t items = m_structure.chapters > 0 ? m_structure.chapters : m_structure.pages;
      if (items > 1) index = static_cast<int32_t>(std::min<uint32_t>(items, INT32_MAX) - 1);
    }
    // If the last item can't be read, the first is used, and number and position are looked up
    // again so that they fit the index.
    if (index != 0 && !GetResultEntry(index, reference, number, position)) index = 0;
    if (index == 0) GetResultEntry(0, reference, number, position);
    ShowResultItem(index, number, reference, position);
    return;
  }
  // Search results: the rows of the list shown.
  Hits hits;
  if (m_searchTypeInUse == 1) {
    int32_t publication = -1;
    int32_t document = -1;
    CResearchAreaMostOccurrenceCtrl::Hits ranked;
    // The hits are asked for after the step, so they belong to the row stepped to.
    if (!m_mostOccurrenceList.SelectAdjacentItem(next, publication, document) ||
        !m_mostOccurrenceList.GetHits(ranked)) {
      Beep();
      return;
    }
    reference = RankedDocument(publication, document);
    hits = FromRanked(ranked);
  } else if (!m_searchList.GetNextOrPreviousDocument(next, reference) ||
             !m_searchList.GetSelectedOccurrences(hits)) {
    Beep();
    return;
  }
  if (hits.empty()) {
    Beep();
    return;
  }
  // Must be in place before ShowResultItem, which marks, centres and reads from it.
  m_selectedHits = hits;
  // Backwards the last run is entered at its first hit: starts 5, 9, 9 give index 1, shown as
  // number 2.
  const int32_t index = next ? 0 : RunStart(hits, static_cast<int32_t>(hits.size()) - 1);
  ShowResultItem(index, index + 1, reference,
                 static_cast<int32_t>(hits[static_cast<size_t>(index)].first));
}

bool CResearchAreaView::SearchListUp(bool top) {
  if (!IsVisible(m_searchList) || !m_searchList.CanGoUp()) return false;
  if (!(top ? m_searchList.GoToTopLevel() : m_searchList.GoUpOneLevel())) return false;
  // The hit shown before does not belong to the new level. With the cursor and number gone, Next,
  // Previous and typed numbers wait until a row with hits is chosen.
  m_categorizedCursor = -1;
  SetToolBarPosition(-1);
  UpdateStatusLine();
  return true;
}

CPublicationNavigationToolBar& CResearchAreaView::FocusedToolBarOfGroup() {
  switch (m_currentGroup) {
    case kSearchResults:
      // Goes by the visible pane, not by m_searchFoundHits as CurrentToolBar does, because the
      // focus must land in a field on the strip.
      if (IsVisible(m_browsers[kSearchResults])) return m_browserToolBar;
      return m_searchTypeInUse == 1 ? m_mostOccurrenceToolBar : m_listToolBar;
    case 1:
    case 2:
    case 3:
      return m_browserToolBar;
    default:
      // While a document is shown among all publications only the
      // document's tool bar is on the strip.
      return IsVisible(m_browsers[kAllPublications]) ? m_browserToolBar : m_listToolBar;
  }
}

void CResearchAreaView::ActivateAndFocusToolBar() {
  if (!m_listening) return;
  const auto site = GetSite();
  if (site.Get() != nullptr && site->GetPage() != nullptr) site->GetPage()->Activate(this);
  // Done after the activation, so that the edit field is the last to receive the focus.
  FocusedToolBarOfGroup().FocusEdit();
}

void CResearchAreaView::SelectGroupQuietly(int32_t group) {
  // Without a window, or with the group already selected, no selection is made and
  // m_selectingGroup is not touched.
  if (m_groups.GetHandle() == platform::kNoWindow || m_groups.GetSelectedGroupKey() == group)
    return;
  // Cleared on every way out, or the user's own choices would go unheard.
  struct SQuiet {
    bool& selecting;
    ~SQuiet() { selecting = false; }
  } quiet{m_selectingGroup};
  m_selectingGroup = true;
  m_groups.SelectGroupByKey(group);
}

void CResearchAreaView::ShowInAllPublications(const ure::CDocumentReference& reference,
                                              bool showList) {
  if (!m_listening) return;
  const auto site = GetSite();
  if (site.Get() != nullptr && site->GetPage() != nullptr) site->GetPage()->Activate(this);
  // Hidden before ShowGroupPanes runs, since that method takes a visible browser as the sign to
  // keep the document and not the list.
  if (showList) platform::ShowWindow(m_browsers[4].GetHandle(), platform::kSwHide);
  SelectGroupQuietly(kAllPublications);
  ShowGroupPanes(kAllPublications);
  m_publicationList.LocateReference(reference, true);
  m_currentListDocument = reference;
  // The located document is entered at its first item, whatever item the list had reached before.
  m_listCursor = 0;
  SetNavigationUnit(kUnitPage, m_listToolBar);
  int32_t number = 0;
  int32_t position = 0;
  // On failure 0 is used, so the list still counts as having a current item.
  if (!GetResultEntry(0, reference, number, position)) number = 0;
  // A document shown among all publications counts its links.
  if (!IsVisible(m_publicationList)) SetNavigationUnit(kUnitLink, m_browserToolBar);
  SetToolBarPosition(number);
  if (showList) {
    FocusPane(m_publicationList.GetListCtrl().GetHandle());
  } else if (!IsVisible(m_publicationList)) {
    FocusPane(m_browsers[4].GetHandle());
  }
  UpdateStatusLine();
}

// --- status line --------------------------------------------------------------

void CResearchAreaView::UpdateStatusLine() {
  const auto site = GetViewSite();
  if (site.Get() == nullptr) return;
  const auto bars = site->GetActionBars();
  if (bars.Get() == nullptr) return;
  const auto status = bars->GetStatusLineManager();
  if (status.Get() == nullptr) return;
  std::u16string text = GetStatusText();
  // Only the part before the first tab is shown: "A\tB" appears as "A".
  if (const size_t tab = text.find(u'\t'); tab != std::u16string::npos) text.resize(tab);
  status->SetMessage(text);
  status->Update(true);
}

// --- notifications of the result panes ----------------------------------------

bool CResearchAreaView::HandleResultNotify(platform::LParam lParam, platform::LResult& result) {
  // lParam must point to a record that starts with this header. Its full type depends on the
  // control and code together, so each cast below comes after both are checked. True means the
  // notice was handled.
  const auto& header = *reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
  const auto id = static_cast<int32_t>(header.idFrom);
  result = 0;
  if (id == kMostOccurrenceToolBarId &&
      header.code == CMostOccurrencesNavigationToolBar::kCategoryChosenCode) {
    const auto& record =
        *reinterpret_cast<const CMostOccurrencesNavigationToolBar::SCategoryChosen*>(lParam);
    // The new category may hold fewer hits or none. The number is shown again only if the refresh
    // succeeded and the cursor still names a hit; otherwise it stays -1.
    int32_t number = -1;
    int32_t position = 0;
    if (RefreshWordSearch(m_mostOccurrenceToolBar.GetCategoryKey(record.entry)) &&
        m_mostOccurrenceCursor != -1 &&
        !GetResultEntry(m_mostOccurrenceCursor, m_currentMostOccurrenceDocument, number,
                        position)) {
      number = -1;
    }
    SetToolBarPosition(number);
    UpdateStatusLine();
    UpdateActionStates();
    FocusPane(m_mostOccurrenceList.GetHandle());
    return true;
  }
  if (id == kSearchListId &&
      (header.code == CPublicationNavigationListCtrl::kOpenDocumentCode ||
       header.code == CPublicationNavigationListCtrl::kSelectionChangedCode)) {
    const auto& record =
        *reinterpret_cast<const CPublicationNavigationSearchListCtrl::SSearchNavigationDocument*>(
            lParam);
    const ure::CDocumentReference reference(record.document, record.publication, record.collection);
    // Taken over for selecting as well as opening, and even for a row without a document, so the
    // hits match the selected row.
    m_selectedHits = record.hits;
    if (record.document < 0 || record.publication < 0) {
      m_categorizedCursor = -1;
      SetToolBarPosition(-1);
      UpdateStatusLine();
      return true;
    }
    m_currentCategorizedDocument = reference;
    m_currentSearchDocument = reference;
    // Selecting a row makes its first hit current without opening anything; a later Next shows
    // that hit first if the document is not in the active editor.
    m_categorizedCursor = record.hits.empty() ? -1 : 0;
    if (header.code == CPublicationNavigationListCtrl::kOpenDocumentCode && !record.hits.empty()) {
      // Opened: the document at its first hit, the hits marked.
      m_currentCategorizedDocument = ure::CDocumentReference(-1, -1);
      ShowResultItem(0, 1, reference, static_cast<int32_t>(record.hits.front().first));
    } else if (header.code == CPublicationNavigationListCtrl::kOpenDocumentCode) {
      // A row without hits is opened at the start of its document, and no item becomes current.
      OpenResultInEditor(reference, 0);
      SetToolBarPosition(-1);
    } else {
      SetToolBarPosition(record.hits.empty() ? -1 : 1);
    }
    UpdateStatusLine();
    return true;
  }
  if (id == kMostOccurrenceListId) return HandleMostOccurrenceNotify(lParam);
  if (id != kListToolBarId && id != kBrowserToolBarId && id != kMostOccurrenceToolBarId)
    return false;
  switch (header.code) {
    case CPublicationNavigationToolBar::kNumberEnteredCode: {
      // With no result shown there is nothing a number counts from.
      if (!m_hasCurrentItem) return true;
      const auto& record =
          *reinterpret_cast<const CPublicationNavigationToolBar::SNumberEntered*>(lParam);
      int32_t index = -1;
      int32_t position = 0;
      ure::CDocumentReference reference;
      // The number is looked up in the current document of the group, so it can't lead into
      // another document.
      if (GetResultAt(record.number, index, reference, position)) {
        ShowResultItem(index, record.number, reference, position);
        return true;
      }
      // A number that names no item: the field keeps the focus.
      Beep();
      if (CPublicationNavigationToolBar* toolBar = CurrentToolBar(); toolBar != nullptr)
        toolBar->FocusEdit();
      return true;
    }
    // These codes are reported as handled without any change to the navigation.
    case CPublicationNavigationToolBar::kEditFocusCode:
    case CPublicationNavigationToolBar::kEditChangedCode:
    case CPublicationNavigationToolBar::kEditSelectionCode:
      return true;
    default:
      return false;
  }
}

bool CResearchAreaView::HandleMostOccurrenceNotify(platform::LParam lParam) {
  const auto& header = *reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
  const bool opened = header.code == CResearchAreaMostOccurrenceCtrl::kActivatedCode;
  const bool selected = header.code == CResearchAreaMostOccurrenceCtrl::kSelectedCode;
  const bool toAllPublications =
      header.code == CResearchAreaMostOccurrenceCtrl::kOpenInAllPublicationsCode;
  if (!opened && !selected && !toAllPublications) return false;
  // The row's document and its hits, from the record of the code.
  int32_t publication = -1;
  int32_t document = -1;
  const CResearchAreaMostOccurrenceCtrl::Hits* hits = nullptr;
  bool openDirectly = false;
  // The two records are different types, so the code in the header decides which cast is valid.
  if (toAllPublications) {
    const auto& record =
        *reinterpret_cast<const CResearchAreaMostOccurrenceCtrl::SOpenInAllPublications*>(lParam);
    publication = record.publication;
    document = record.documentNumber;
    hits = &record.hits;
    openDirectly = record.openDirectly;
  } else {
    const auto& record = *reinterpret_cast<const CResearchAreaMostOccurrenceCtrl::SNotify*>(lParam);
    publication = record.publication;
    document = record.documentNumber;
    hits = &record.hits;
  }
  // A row that names no document is handled by doing nothing; the hits and the cursor stay.
  if (publication < 0 || document < 0) return true;
  const ure::CDocumentReference reference = RankedDocument(publication, document);
  if (openDirectly) {
    // Goes to the last group's browser without touching the search state, with -1 for both
    // position and length.
    m_browsers[kAllPublications].OpenDocumentLater(ure::CDocumentTextReference(reference, -1, -1));
    return true;
  }
  // The categorized hits keep their place while the ranked list is not the
  // one in use (it selects a row of its own when it is filled).
  if (m_searchTypeInUse != 1) return true;
  // Set first, because SetToolBarPosition, ShowResultItem and OpenResultInEditor below all act on
  // the current group.
  m_currentGroup = kSearchResults;
  m_selectedHits = FromRanked(*hits);
  m_currentSearchDocument = reference;
  if (selected) {
    m_currentMostOccurrenceDocument = reference;
    // Tested on the converted hits, not the record's: if damaged ones were dropped and none is
    // left, the row counts as having no hits.
    m_mostOccurrenceCursor = m_selectedHits.empty() ? -1 : 0;
    SetToolBarPosition(m_selectedHits.empty() ? -1 : 1);
  } else if (!m_selectedHits.empty()) {
    // Opened: the document at its first hit, the hits marked; an editor
    // that already shows it is not merely scrolled.
    m_currentMostOccurrenceDocument = ure::CDocumentReference(-1, -1);
    ShowResultItem(0, 1, reference, static_cast<int32_t>(m_selectedHits.front().first));
  } else {
    OpenResultInEditor(reference, 0);
    // Set after the opening, so that no earlier hit number survives for a document without hits.
    m_mostOccurrenceCursor = -1;
    SetToolBarPosition(-1);
  }
  UpdateStatusLine();
  UpdateActionStates();
  return true;
}
