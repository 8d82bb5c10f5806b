/*
 * Records a browser editor's selection for the page's navigation history and brings the reader
 * back to it later. The constructor and Update read the selection through the editor's view
 * adapter, SaveState and RestoreState carry it through a memento, and MergeInto hands it over to a
 * location of an equal input. RestoreLocation marks the place being left, opens the input, selects
 * the place as GetPlaceIn clamps it and may start a reading there. A bare editor pointer serves
 * until Update or ReleaseState drops it; after that the base class is asked for the editor.
 */
#include "researchaccplugin/browsernavigationlocation.h"

#include <algorithm>

#include "appframework/nativewindow/profilememento.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "researchaccplugin/researchaccessibilityplugin.h"
#include "researchaccplugin/researchaccessibilitypluginpreferencesutil.h"
#include "sgutil/core/exception.h"
#include "ureappframework/accessibility/iaccessiblebrowserview.h"

namespace researchaccplugin {

namespace {

// GetAdapter answers with an untyped pointer, so this cast holds only where the editor hands out a
// pointer to exactly T. Callers test the result, since a null editor gives null.
template <class T>
T* AdapterOf(appframework::IEditorPart* editor) {
  return editor != nullptr ? static_cast<T*>(editor->GetAdapter(typeid(T))) : nullptr;
}

appframework::internal::CWorkbenchPage* ActivePage() {
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  if (workbench == nullptr) return nullptr;
  const auto window = workbench->GetActiveWorkbenchWindow();
  if (window == nullptr) return nullptr;
  // Opening editors and marking history go through the concrete page class here, so an active page
  // of another class counts as no page.
  return dynamic_cast<appframework::internal::CWorkbenchPage*>(window->GetActivePage().Get());
}

}  // namespace

CBrowserNavigationLocation::CBrowserNavigationLocation(appframework::IEditorPart* editor,
                                                       bool withPosition)
    : CNavigationLocation(editor), m_editor(editor) {
  if (editor != nullptr) {
    if (const auto site = editor->GetSite(); site != nullptr) m_editorId = site->GetId();
  }
  // Without this step both ends stay -1, and GetPlaceIn reports no place.
  if (withPosition) ReadPosition(editor);
}

// An editor without a browser view leaves the recorded ends as they were.
void CBrowserNavigationLocation::ReadPosition(appframework::IEditorPart* editor) {
  if (auto* view = AdapterOf<fenk::IBrowserView>(editor); view != nullptr)
    view->GetSelection(m_anchor, m_selection);
}

appframework::IEditorPart* CBrowserNavigationLocation::GetEditorPart() {
  return m_editor != nullptr ? m_editor : CNavigationLocation::GetEditorPart();
}

void CBrowserNavigationLocation::Update() {
  // The selection is read before the pointer is dropped, so that the constructor's editor is asked
  // directly and not looked up.
  ReadPosition(GetEditorPart());
  m_editor = nullptr;
}

void CBrowserNavigationLocation::ReleaseState() {
  m_valid = false;
  m_editor = nullptr;
  CNavigationLocation::ReleaseState();
}

void CBrowserNavigationLocation::SaveState(appframework::IMemento* memento) {
  if (memento == nullptr) return;
  memento->PutInteger(kAnchorKey, m_anchor);
  memento->PutInteger(kSelectionKey, m_selection);
}

// A null memento keeps the present place but still makes the location valid again after
// ReleaseState. One negative end voids both: an anchor of 40 with a selection of -1 becomes -1 and
// -1.
void CBrowserNavigationLocation::RestoreState(appframework::IMemento* memento) {
  if (memento != nullptr) {
    // A missing key keeps "none".
    m_anchor = -1;
    m_selection = -1;
    memento->GetInteger(kAnchorKey, m_anchor);
    memento->GetInteger(kSelectionKey, m_selection);
    // Negative values other than -1 mean nothing: none.
    if (m_anchor < 0 || m_selection < 0) m_anchor = m_selection = -1;
  }
  m_valid = true;
}

bool CBrowserNavigationLocation::MergeInto(appframework::INavigationLocation* other) {
  if (other == nullptr) return false;
  const sgutil::TMngPointer<appframework::IEditorInput> mine = GetInput();
  const sgutil::TMngPointer<appframework::IEditorInput> theirs = other->GetInput();
  if (mine == nullptr || theirs == nullptr || !mine->Equals(theirs.Get())) return false;
  // A location without a place still merges, but leaves the other's place alone.
  if (m_anchor != -1) {
    if (auto* location = dynamic_cast<CBrowserNavigationLocation*>(other); location != nullptr) {
      location->m_anchor = m_anchor;
      location->m_selection = m_selection;
    }
  }
  return true;
}

// Two bytes are kept back for the end code. In a text of 100 bytes the last place is 98, so a
// recorded 150 and 40 come out as 98 and 40; a text of 0 or 1 bytes gives 0 for both.
bool CBrowserNavigationLocation::GetPlaceIn(int64_t textLength, int32_t& anchor,
                                            int32_t& caret) const {
  if (m_anchor == -1 || m_selection == -1) return false;
  // Saved state outlives the text it was made in.
  const int64_t last = std::clamp<int64_t>(textLength - 2, 0, INT32_MAX);
  anchor = static_cast<int32_t>(std::clamp<int64_t>(m_anchor, 0, last));
  caret = static_cast<int32_t>(std::clamp<int64_t>(m_selection, 0, last));
  return true;
}

void CBrowserNavigationLocation::RestoreLocation() {
  appframework::IEditorPart* editor = GetEditorPart();
  appframework::internal::CWorkbenchPage* page = nullptr;
  if (editor == nullptr) {
    page = ActivePage();
    if (page != nullptr) {
      if (const auto active = page->GetActiveEditor(); active != nullptr) editor = active.Get();
    }
  }
  if (editor != nullptr) {
    if (const auto site = editor->GetSite(); site != nullptr) {
      page = dynamic_cast<appframework::internal::CWorkbenchPage*>(site->GetPage());
    }
    // The place being left is marked before another editor opens, while its editor can still be
    // asked for it.
    if (page != nullptr) page->GetNavigationHistory().MarkLocation(editor);
  }
  if (page == nullptr) page = ActivePage();
  if (GetInput() == nullptr) return;
  sgutil::TMngPointer<appframework::IEditorPart> opened;
  appframework::IEditorPart* target = nullptr;
  if (page != nullptr) {
    opened = page->OpenEditor(GetInput(), m_editorId, true);
    target = opened.Get();
  } else if (editor != nullptr && editor->GetEditorInput() != nullptr &&
             editor->GetEditorInput()->Equals(GetInput().Get())) {
    // No page to open it in (an editor outside a workbench window): the
    // editor that shows the input takes the place.
    target = editor;
  }
  if (target == nullptr) return;
  m_editor = target;

  auto* view = AdapterOf<fenk::IBrowserView>(m_editor);
  auto* model = AdapterOf<fenk::IBrowserModel>(m_editor);
  fenk::IBrowserDocument* document = model != nullptr ? model->GetBrowserDocument() : nullptr;
  if (view == nullptr || document == nullptr) return;
  const int64_t length = document->GetTextLength();
  // Both stay -1 when GetPlaceIn fails, and the caret test below then ends the method before any
  // reading starts.
  int32_t anchor = -1;
  int32_t caret = -1;
  if (GetPlaceIn(length, anchor, caret)) {
    view->ShowPosition(caret, 2);
    view->SetSelection(anchor, caret, false, false);
  }
  auto& preferences = CResearchAccessibilityPluginPreferencesUtil::GetInstance();
  if (caret == -1 || !preferences.IsReadingAvailable() ||
      !preferences.IsReadingAutomaticallyEnabled())
    return;
  auto* reading = AdapterOf<ureappframework::accessibility::IAccessibleBrowserView>(m_editor);
  if (reading == nullptr) return;
  const std::u16string announcement = kOpenedPrelude + m_editor->GetTitle();
  uint16_t language = 0;
  try {
    language = document->GetProperties()->GetLanguage();
  } catch (const sgutil::CException&) {
    // Properties that cannot be read: the announcement is read as English.
  }
  // The length is at most what the caret was clamped against, so the reading runs forward from the
  // caret. A language of 0xFFFF is replaced by 0 before the title is converted.
  reading->ReadRange(caret, static_cast<int32_t>(length),
                     fenk::WStringToFENK(announcement, language == 0xFFFF ? 0 : language, 1));
}

}  // namespace researchaccplugin
