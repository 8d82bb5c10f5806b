// The research area view's result lists and their tabs: the
// most-occurrence list made with its pictures and columns, and the switch
// between the ranked and the categorized form of the hits.

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/researchareaview/researchareaview.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/resources/applicationresources.h"
#include "urectls/iconresources.h"

namespace {

constexpr uint32_t kHiddenListChild = 0x40030000;
constexpr uint32_t kListExControlParent = 0x00010000;
constexpr int32_t kListProgressBarId = 1149;
constexpr int32_t kListProgressTextId = 1001;
constexpr int32_t kMostOccurrencesTab = 0;
constexpr int32_t kCategorizedTab = 1;
constexpr int32_t kSearchResults = 0;

std::u16string ListText(uint16_t id, const char16_t* fallback) {
  return sgutil::LoadApplicationString(id).value_or(std::u16string(fallback));
}

platform::Image SharedIcon(uint16_t id) {
  const auto icon = urectls::LoadSharedIcon(id);
  return icon != nullptr ? *icon : platform::Image{};
}

}  // namespace

void CResearchAreaView::CreateResultLists(platform::WindowHandle parent) {
  CResearchAreaMostOccurrenceCtrl::SCreateArgs list;
  list.style = kHiddenListChild;
  list.exStyle = kListExControlParent;
  list.parent = parent;
  list.id = kMostOccurrenceListId;
  list.itemIcons = {SharedIcon(1427), SharedIcon(1445)};
  list.placeholder = ListText(32097, u"Häufigste Ergebnisse");
  list.titles = {ListText(32100, u"Quelle"), ListText(32099, u"Dokument"), ListText(32101, u"Jahr"),
                 ListText(32098, u"Anzahl")};
  list.progressTemplate.title = ListText(32113, u"Bitte warten...");
  list.progressTemplate.width = 260;
  list.progressTemplate.height = 100;
  list.progressTemplate.items = {
      {sgctls::controls::EDialogItemKind::kStaticText, kListProgressTextId, {10, 8, 250, 26}, u""},
      {sgctls::controls::EDialogItemKind::kProgressBar, kListProgressBarId, {10, 32, 250, 50}, u""},
      {sgctls::controls::EDialogItemKind::kButton,
       sgctls::controls::kIdCancel,
       {95, 62, 165, 88},
       u"Abbrechen"}};
  list.progressId = kListProgressBarId;
  list.progressMessageId = kListProgressTextId;
  list.progressMessage = ListText(32113, u"Bitte warten...");
  Check(kMostOccurrenceListId, m_mostOccurrenceList.Create(list), __LINE__);
}

void CResearchAreaView::ToggleSearchResultTab() {
  if (!m_listening) return;
  const int32_t shown = m_resultTabs.GetSelectedTab();
  if (shown == kMostOccurrencesTab) {
    m_resultTabs.SelectTab(kCategorizedTab);
  } else if (shown == kCategorizedTab) {
    m_resultTabs.SelectTab(kMostOccurrencesTab);
  }
}

void CResearchAreaView::SwitchSearchResultTab() {
  const int32_t tab = m_resultTabs.GetSelectedTab();
  const bool most = tab == kMostOccurrencesTab;
  if (!most && tab != kCategorizedTab) return;
  m_searchTypeInUse = most ? 1 : 0;
  if (m_currentGroup == kSearchResults && m_searchFoundHits &&
      m_publicationList.GetHandle() != platform::kNoWindow) {
    // The list of the form chosen takes the other's place with its band
    // and tool bar; the hits, the cursor and the number are its own, or
    // "next" would walk the other list's hits over its document.
    ShowGroupPanes(kSearchResults);
    SetNavigationUnit(kUnitHit,
                      most ? static_cast<CPublicationNavigationToolBar&>(m_mostOccurrenceToolBar)
                           : m_listToolBar);
    if (!most && m_searchList.GetSelectionMark() < 0) m_searchList.MarkRow(0);
    FollowShownSearchList();
  } else {
    // The list of the other form gives its place to this one.
    CResearchAreaMostOccurrenceCtrl& mostList = m_mostOccurrenceList;
    const platform::WindowHandle shownList = most ? mostList.GetHandle() : m_searchList.GetHandle();
    const platform::WindowHandle hiddenList =
        most ? m_searchList.GetHandle() : mostList.GetHandle();
    if (hiddenList != platform::kNoWindow && platform::IsWindowVisible(hiddenList)) {
      platform::ShowWindow(hiddenList, platform::kSwHide);
      if (shownList != platform::kNoWindow) platform::ShowWindow(shownList, platform::kSwShow);
    }
  }
  SetResultGroupCount(kSearchResults, most ? GetMostOccurrenceTotal() : GetCategorizedCount());
  // The next search shows its hits in the form chosen last.
  if (const auto& facade = CApplicationPreferencesFacade::GetInstance(); facade != nullptr) {
    facade->SetSearchType(m_searchTypeInUse);
  }
  UpdateStatusLine();
}

int32_t CResearchAreaView::GetMostOccurrenceTotal() {
  return m_mostOccurrenceSearch != nullptr ? m_mostOccurrenceSearch->GetTotalHitCount() : 0;
}

int32_t CResearchAreaView::GetCategorizedCount() {
  const auto& supplier = m_searchList.GetOccurrenceSupplier();
  return supplier.Get() != nullptr ? supplier->GetTotalOccurrenceCount() : 0;
}

void CResearchAreaView::SetResultGroupCount(int32_t group, int32_t count) {
  IResultGroups& groups = GetResultGroups();
  std::vector<SResultGroup> entries = groups.GetGroups();
  for (SResultGroup& entry : entries) {
    if (entry.key == group) entry.count = count;
  }
  groups.SetGroups(entries);
}
