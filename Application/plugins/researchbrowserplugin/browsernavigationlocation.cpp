/*
 * Keeps one place in an editor for the navigation history: it is read from the editor, may be
 * folded into another location, and can later be shown again. Reading and restoring go through the
 * editor's adapters, and a step whose adapter is missing is skipped. The selection and the
 * citation mark are tracked separately, and only the selection passes through a memento. Restoring
 * sets the input first and then measures the stored positions against the document found
 * afterwards, since that text may differ from the one they were read in.
 */
#include "researchbrowserplugin/browsernavigationlocation.h"

#include <algorithm>
#include <utility>

#include "appframework/nativewindow/profilememento.h"
#include "appframework/parts/editorpart.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "ureappframework/browser/researchannotationmodel.h"

namespace researchbrowserplugin {

namespace {

// Null both for a missing editor and for one without the adapter, so callers need a single check.
// The static_cast verifies nothing at run time: it relies on the adapter answered being the T
// asked for.
template <class T>
T* AdapterOf(appframework::IEditorPart* editor) {
  return editor != nullptr ? static_cast<T*>(editor->GetAdapter(typeid(T))) : nullptr;
}

}  // namespace

CBrowserNavigationLocation::CBrowserNavigationLocation(appframework::IEditorPart* editor,
                                                       std::u16string text, bool takeSelection)
    : CNavigationLocation(editor), m_text(std::move(text)) {
  if (takeSelection) ReadSelection();
  // Read even without takeSelection, so a location with anchor -1 can still carry a citation mark.
  UpdateCitationRange();
}

void CBrowserNavigationLocation::ReadSelection() {
  if (auto* view = AdapterOf<fenk::IBrowserView>(GetEditorPart()); view != nullptr) {
    view->GetSelection(m_anchor, m_selection);
  }
}

// Takes the first citation mark in the model's order and ignores later ones. With no model or no
// such mark only the flag is cleared; the old start and end stay and mean nothing until the flag
// is set again.
void CBrowserNavigationLocation::UpdateCitationRange() {
  m_hasCitationRange = false;
  auto* model = AdapterOf<ureappframework::IResearchAnnotationModel>(GetEditorPart());
  if (model == nullptr) return;
  for (auto at = model->GetAnnotationsBegin(); at != model->GetAnnotationsEnd(); ++at) {
    const auto& [annotation, position] = at->second;
    if (annotation == nullptr || position == nullptr ||
        annotation->GetType() != ureappframework::kCitationAnnotationType) {
      continue;
    }
    // The mark comes with the input (library data, other instances): its
    // end is worked out without overflow and kept in range.
    const int64_t first = position->GetOffset();
    // Offset 2147483640 with length 100 sums to 2147483740 in 64 bits and is stored as 2147483647.
    const int64_t last = first + position->GetLength();
    m_citationStart = position->GetOffset();
    m_citationEnd = static_cast<int32_t>(std::clamp<int64_t>(last, INT32_MIN, INT32_MAX));
    m_hasCitationRange = true;
    return;
  }
}

void CBrowserNavigationLocation::Update() {
  if (appframework::IEditorPart* editor = GetEditorPart(); editor != nullptr)
    SetInput(editor->GetEditorInput());
  // Without a browser view the earlier anchor and selection survive, whereas the citation flag is
  // worked out anew.
  ReadSelection();
  UpdateCitationRange();
}

void CBrowserNavigationLocation::SaveState(appframework::IMemento* memento) {
  if (memento == nullptr) return;
  memento->PutInteger(kAnchorKey, m_anchor);
  memento->PutInteger(kSelectionKey, m_selection);
}

void CBrowserNavigationLocation::RestoreState(appframework::IMemento* memento) {
  if (memento != nullptr) {
    memento->GetInteger(kAnchorKey, m_anchor);
    memento->GetInteger(kSelectionKey, m_selection);
  }
  // Set even for a null memento, in which case the current anchor and selection are kept.
  m_statePresent = true;
}

void CBrowserNavigationLocation::ReleaseState() {
  m_statePresent = false;
  CNavigationLocation::ReleaseState();
}

bool CBrowserNavigationLocation::MergeInto(appframework::INavigationLocation* other) {
  auto* location = dynamic_cast<CBrowserNavigationLocation*>(other);
  if (location == nullptr) return false;
  const sgutil::TMngPointer<appframework::IEditorInput> mine = GetInput();
  const sgutil::TMngPointer<appframework::IEditorInput> theirs = location->GetInput();
  if (mine == nullptr || theirs == nullptr || !mine->Equals(theirs.Get())) return false;
  // Nothing is copied here: this location has no place to pass on, so the other keeps its own.
  if (m_anchor == -1) return true;
  if (location->m_anchor == -1) return false;
  // Closed ranges: a selection that ends where the other starts touches it.
  const auto low = [](int32_t a, int32_t b) {
    // As unsigned, a negative position ranks above all valid ones: -1 becomes 4294967295. Taking
    // min and max also orders a backward selection, whose anchor lies behind its moving end.
    return std::min(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
  };
  const auto high = [](int32_t a, int32_t b) {
    return std::max(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
  };
  // Selections 10 to 20 and 20 to 30 merge, as 20 is not below 20, and the other location ends up
  // with 10 to 20, not the union; 21 to 30 would stay separate.
  if (high(m_anchor, m_selection) < low(location->m_anchor, location->m_selection) ||
      high(location->m_anchor, location->m_selection) < low(m_anchor, m_selection)) {
    return false;
  }
  location->m_anchor = m_anchor;
  location->m_selection = m_selection;
  location->m_hasCitationRange = m_hasCitationRange;
  location->m_citationStart = m_citationStart;
  location->m_citationEnd = m_citationEnd;
  return true;
}

void CBrowserNavigationLocation::RestoreLocation() {
  appframework::IEditorPart* editor = GetEditorPart();
  if (editor == nullptr) return;
  if (const auto site = editor->GetSite(); site != nullptr) {
    if (auto* page = dynamic_cast<appframework::internal::CWorkbenchPage*>(site->GetPage());
        page != nullptr) {
      // Marked before the input and selection change below; if the active editor is this one, it
      // would otherwise already show the restored place.
      if (const auto active = page->GetActiveEditor(); active != nullptr) {
        page->GetNavigationHistory().MarkLocation(active.Get());
      }
    }
  }
  if (auto* part = dynamic_cast<appframework::CEditorPart*>(editor);
      part != nullptr && GetInput() != nullptr) {
    part->SetInput(GetInput());
  }
  // Asked for after SetInput, so that the length taken below is that of the document now shown.
  auto* view = AdapterOf<fenk::IBrowserView>(editor);
  auto* model = AdapterOf<fenk::IBrowserModel>(editor);
  // -1: no document to measure the places against.
  int64_t length = -1;
  if (view != nullptr && model != nullptr && model->GetBrowserDocument() != nullptr) {
    length = model->GetBrowserDocument()->GetTextLength();
    if (m_anchor == -1) {
      view->SetSelection(0, 0, true, false);
    } else {
      // A document that changed since may be shorter: the place stays
      // within its text.
      const int64_t last = std::max<int64_t>(length - 2, 0);
      const auto inText = [last](int32_t position) {
        return static_cast<int32_t>(std::clamp<int64_t>(position, 0, last));
      };
      view->ShowPosition(inText(m_selection), 2);
      view->SetSelection(inText(m_anchor), inText(m_selection), false, false);
    }
  }
  // Without a stored mark, a citation mark the editor shows now is left as it is.
  if (m_hasCitationRange) {
    if (auto* annotations = AdapterOf<ureappframework::IResearchAnnotationModel>(editor);
        annotations != nullptr) {
      // Only the citation mark is the location's; search hits and the
      // synchronization mark stay.
      ureappframework::RemoveAnnotationsOfType(ureappframework::kCitationAnnotationType,
                                               *annotations);
      // The mark goes back inside the text, ordered, however it was made.
      int64_t first = std::min(m_citationStart, m_citationEnd);
      int64_t last = std::max(m_citationStart, m_citationEnd);
      // With length 100, a stored range of 120 to 90 becomes 90 to 100, so the mark gets length
      // 10. Without a document only the ordering applies.
      if (length >= 0) {
        first = std::clamp<int64_t>(first, 0, length);
        last = std::clamp<int64_t>(last, 0, length);
      }
      annotations->AddAnnotation(
          ureappframework::CreateCitationAnnotation(),
          ureappframework::PositionPointer(new appframework::CPosition(
              static_cast<int32_t>(first), static_cast<int32_t>(last - first))));
    }
  }
}

}  // namespace researchbrowserplugin
