/*
 * Captures how a picture editor shows its image and puts that view back later. ReadViewerState
 * copies the view from the live editor, at construction and on Update; SaveState and RestoreState
 * carry it through a memento. RestoreState changes only the fields, and the picture itself moves
 * when RestoreLocation hands them to the editor. MergeInto passes the view on to another location
 * of an equal input.
 */
#include "researchbrowserplugin/imageviewernavigationlocation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "appframework/nativewindow/profilememento.h"
#include "appframework/parts/ieditorpart.h"
#include "researchbrowserplugin/editors/researchimageviewereditor.h"

namespace researchbrowserplugin {

namespace {

float ClampZoom(float zoom) {
  // NaN and infinity are caught here because std::clamp gives no useful result for NaN.
  if (!std::isfinite(zoom) || zoom <= 0.0f) return 1.0f;
  return std::clamp(zoom, CResearchImageViewerEditor::kMinimumZoom,
                    urectls::CImageViewer::kMaximumZoom);
}

int32_t ClampPosition(int32_t position) {
  return std::clamp(position, -CImageViewerNavigationLocation::kMaximumPosition,
                    CImageViewerNavigationLocation::kMaximumPosition);
}

}  // namespace

CImageViewerNavigationLocation::CImageViewerNavigationLocation(appframework::IEditorPart* editor,
                                                               std::u16string text, bool readViewer)
    : CNavigationLocation(editor), m_text(std::move(text)) {
  if (readViewer) ReadViewerState();
}

CResearchImageViewerEditor* CImageViewerNavigationLocation::Editor() {
  appframework::IEditorPart* editor = GetEditorPart();
  // GetAdapter returns a void pointer, so the cast must name exactly the class that was asked for.
  return editor != nullptr ? static_cast<CResearchImageViewerEditor*>(
                                 editor->GetAdapter(typeid(CResearchImageViewerEditor)))
                           : nullptr;
}

void CImageViewerNavigationLocation::ReadViewerState() {
  CResearchImageViewerEditor* editor = Editor();
  const auto* viewer = editor != nullptr ? editor->GetImageViewer() : nullptr;
  // Without a picture window the fields keep their last values.
  if (viewer == nullptr) return;
  if (viewer->IsFitToWindow()) {
    // A fitted picture has no zoom or scroll position of its own to keep; the defaults replace
    // whatever an earlier read left.
    m_fitToWidth = true;
    m_zoom = 1.0f;
    m_x = 0;
    m_y = 0;
    return;
  }
  m_fitToWidth = false;
  m_zoom = viewer->GetZoom();
  viewer->GetScrollPosition(m_x, m_y);
}

void CImageViewerNavigationLocation::Update() {
  if (appframework::IEditorPart* editor = GetEditorPart(); editor != nullptr)
    SetInput(editor->GetEditorInput());
  ReadViewerState();
}

void CImageViewerNavigationLocation::SaveState(appframework::IMemento* memento) {
  if (memento == nullptr) return;
  // A zoom of 1.5 is stored as 1536 and comes back exactly; 0.3 gives 307.2, is stored as 307 and
  // comes back as about 0.2998.
  memento->PutInteger(kZoomKey,
                      static_cast<int32_t>(std::trunc(static_cast<double>(m_zoom) * 1024.0)));
  memento->PutInteger(kXKey, m_x);
  memento->PutInteger(kYKey, m_y);
  memento->PutInteger(kFitKey, m_fitToWidth ? 1 : 0);
}

void CImageViewerNavigationLocation::RestoreState(appframework::IMemento* memento) {
  if (memento != nullptr) {
    int32_t zoom = 0;
    // Each key is taken on its own, so one that is missing leaves its field as it was and does not
    // stop the others.
    if (memento->GetInteger(kZoomKey, zoom)) m_zoom = ClampZoom(static_cast<float>(zoom / 1024.0));
    int32_t value = 0;
    if (memento->GetInteger(kXKey, value)) m_x = ClampPosition(value);
    if (memento->GetInteger(kYKey, value)) m_y = ClampPosition(value);
    if (memento->GetInteger(kFitKey, value)) m_fitToWidth = value != 0;
  }
  // Set even for a null memento; the fields then still hold a usable view.
  m_statePresent = true;
}

void CImageViewerNavigationLocation::ReleaseState() {
  // Only the flag is cleared here; zoom, position and fit mode keep their values.
  m_statePresent = false;
  CNavigationLocation::ReleaseState();
}

void CImageViewerNavigationLocation::RestoreLocation() {
  if (CResearchImageViewerEditor* editor = Editor(); editor != nullptr) {
    editor->ShowImage(m_zoom, m_x, m_y, m_fitToWidth, true);
  }
}

bool CImageViewerNavigationLocation::MergeInto(appframework::INavigationLocation* other) {
  auto* image = dynamic_cast<CImageViewerNavigationLocation*>(other);
  if (image == nullptr) return false;
  const sgutil::TMngPointer<appframework::IEditorInput> mine = GetInput();
  const sgutil::TMngPointer<appframework::IEditorInput> theirs = image->GetInput();
  // Both inputs must be there and equal; otherwise the other location is left untouched.
  if (mine == nullptr || theirs == nullptr || !mine->Equals(theirs.Get())) return false;
  // The copy runs from this location into the other, whose text stays its own.
  image->m_zoom = m_zoom;
  image->m_x = m_x;
  image->m_y = m_y;
  image->m_fitToWidth = m_fitToWidth;
  return true;
}

}  // namespace researchbrowserplugin
