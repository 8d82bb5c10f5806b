/*
 * Ties a place in the navigation history to an editor held by bare address, which a part listener
 * keeps valid: the constructor registers the listener with the page, PartClosed drops the editor,
 * and GetEditorPart returns the editor still held or takes up the active one. A null
 * m_partListener also marks a location as disposed. The default location merges by input and
 * restores through GetEditorPart, and its provider makes such locations for one editor.
 */
#include "appframework/parts/navigationlocation.h"

#include <utility>

#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbenchpage.h"

namespace appframework {

CNavigationLocation::CNavigationLocation(IEditorPart* editor)
    : m_editor(editor), m_partListener(new CPartListenerImpl(this)) {
  // Without an editor the page stays null as well, so GetEditorPart answers null for good, even
  // after SetInput.
  if (editor == nullptr) return;
  m_input = editor->GetEditorInput();
  if (m_input != nullptr) m_text = m_input->GetName();
  if (const sgutil::TMngPointer<IWorkbenchPartSite> site = editor->GetSite(); site != nullptr) {
    m_page = site->GetPage();
  }
  if (m_page != nullptr) m_page->AddPartListener(m_partListener.Get());
}

// The qualified call states which version runs: the derived part is already gone here, so an
// override of Dispose would not be reached.
CNavigationLocation::~CNavigationLocation() {
  // A location dropped without Dispose must not leave its listener in the
  // page's list.
  CNavigationLocation::Dispose();
}

void CNavigationLocation::Dispose() {
  // Deaf to the page from now on, the location cannot tell when its editor
  // goes, so it lets go of it too.
  m_editor = nullptr;
  if (m_partListener == nullptr) return;
  // The page was given only the listener's address, so the removal has to come before the listener
  // is released below.
  if (m_page != nullptr) m_page->RemovePartListener(m_partListener.Get());
  m_partListener = {};
}

void CNavigationLocation::PartClosed(IWorkbenchPart* part) {
  // The cast brings both sides to the same base, so that the addresses can be compared. Input and
  // text are kept, because GetEditorPart needs the input to recognise an editor opened again.
  if (m_editor != nullptr && static_cast<IWorkbenchPart*>(m_editor) == part) m_editor = nullptr;
}

IEditorPart* CNavigationLocation::GetEditorPart() {
  if (m_editor != nullptr) return m_editor;
  // Only an editor that this location could have come from is taken up:
  // one on the location's own page (whose closing the location hears)
  // showing an equal input.
  if (m_page == nullptr || m_input == nullptr || m_partListener == nullptr) return nullptr;
  const sgutil::TMngPointer<IWorkbench> workbench = CPlatformUI::GetWorkbench();
  if (workbench == nullptr) return nullptr;
  const sgutil::TMngPointer<IWorkbenchWindow> window = workbench->GetActiveWorkbenchWindow();
  if (window == nullptr) return nullptr;
  const sgutil::TMngPointer<IWorkbenchPage> page = window->GetActivePage();
  if (page.Get() != m_page) return nullptr;
  const sgutil::TMngPointer<IEditorPart> editor = page->GetActiveEditor();
  if (editor == nullptr) return nullptr;
  const sgutil::TMngPointer<IEditorInput> input = editor->GetEditorInput();
  if (input == nullptr || !m_input->Equals(input.Get())) return nullptr;
  // Kept from here on: the next call returns it without a search, until PartClosed or Dispose
  // drops it.
  m_editor = editor.Get();
  return m_editor;
}

namespace internal {

// After ReleaseState there is no input, so the location merges with nothing. The texts are not
// compared.
bool CDefaultNavigationLocation::MergeInto(INavigationLocation* other) {
  if (other == nullptr) return false;
  const sgutil::TMngPointer<IEditorInput> mine = GetInput();
  const sgutil::TMngPointer<IEditorInput> theirs = other->GetInput();
  return mine != nullptr && theirs != nullptr && mine->Equals(theirs.Get());
}

void CDefaultNavigationLocation::RestoreLocation() {
  IEditorPart* editor = GetEditorPart();
  if (editor == nullptr) return;
  const sgutil::TMngPointer<IWorkbenchPartSite> site = editor->GetSite();
  // The history is reached through CWorkbenchPage; a page of another class ends the restore
  // without effect.
  auto* page = site != nullptr ? dynamic_cast<CWorkbenchPage*>(site->GetPage()) : nullptr;
  if (page == nullptr) return;
  // The active editor is what gets marked, and it may be another one than GetEditorPart found.
  const sgutil::TMngPointer<IEditorPart> active = page->GetActiveEditor();
  if (active != nullptr) page->GetNavigationHistory().MarkLocation(active.Get());
}

sgutil::TMngPointer<INavigationLocation>
CDefaultNavigationLocationProvider::CreateEmptyNavigationLocation() {
  return sgutil::TMngPointer<INavigationLocation>(new CDefaultNavigationLocation(m_editor, u""));
}

sgutil::TMngPointer<INavigationLocation>
CDefaultNavigationLocationProvider::CreateNavigationLocation() {
  // Stays empty without an editor or an input, which gives the same location as
  // CreateEmptyNavigationLocation.
  std::u16string text;
  if (m_editor != nullptr) {
    if (const sgutil::TMngPointer<IEditorInput> input = m_editor->GetEditorInput();
        input != nullptr) {
      text = input->GetName();
    }
  }
  return sgutil::TMngPointer<INavigationLocation>(new CDefaultNavigationLocation(m_editor, text));
}

}  // namespace internal
}  // namespace appframework
