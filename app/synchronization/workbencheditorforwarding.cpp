#include "app/synchronization/workbencheditorforwarding.h"

#include "appframework/parts/ieditorpart.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbenchpage.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "ureappframework/browser/standinpage.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace {

// The workbench editor as the stand-in page's callers see it. The page is
// held weakly: the editor may outlive neither it nor its window.
class CWorkbenchEditor : public ureappframework::IStandInEditor {
 public:
  CWorkbenchEditor(const sgutil::TMngPointer<appframework::IEditorPart>& editor,
                   const sgutil::TMngPointer<appframework::IWorkbenchPage>& page)
      : m_editor(editor), m_page(page) {}
  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() override {
    // The lock keeps the editor alive for this call; once it is gone, callers get an empty input.
    const auto editor = m_editor.Lock();
    return editor.Get() != nullptr ? editor->GetEditorInput() : sgutil::TMngPointer<appframework::IEditorInput>();
  }
  void Activate() override {
    const auto editor = m_editor.Lock();
    const auto page = m_page.Lock();
    if (editor.Get() != nullptr && page.Get() != nullptr) page->Activate(editor.Get());
  }

 private:
  sgutil::TWeakPointer<appframework::IEditorPart> m_editor;
  sgutil::TWeakPointer<appframework::IWorkbenchPage> m_page;
};

sgutil::TMngPointer<ureappframework::IStandInEditor> OpenInWorkbench(
    const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  // Looked up anew for each request, so the page active at that moment gets the document; a
  // missing link in the chain gives an empty result.
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  if (workbench.Get() == nullptr) return {};
  const auto window = workbench->GetActiveWorkbenchWindow();
  if (window.Get() == nullptr) return {};
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = window->GetActivePage();
  // The cast also yields null for a null page, so one check covers both cases.
  auto* workbenchPage = dynamic_cast<appframework::internal::CWorkbenchPage*>(page.Get());
  if (workbenchPage == nullptr) return {};
  const sgutil::TMngPointer<appframework::IEditorPart> editor =
      workbenchPage->OpenEditor(input, researchbrowserplugin::kDocumentEditorId, true);
  if (editor.Get() == nullptr) return {};
  return sgutil::TMngPointer<ureappframework::IStandInEditor>(new CWorkbenchEditor(editor, page));
}

// The static holds a strong reference, so the objects live until a later call replaces or clears
// them.
sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& ForwardedObjects() {
  static sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects;
  return objects;
}

}  // namespace

void ForwardDocumentEditorRequestsToWorkbench(
    bool forward, const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  // When forwarding ends, the objects argument is ignored.
  ForwardedObjects() = forward ? objects : sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>();
  ureappframework::CStandInPage::GetInstance().RegisterEditor(
      researchbrowserplugin::kDocumentEditorId,
      forward ? ureappframework::CStandInPage::EditorFactory(&OpenInWorkbench)
              : ureappframework::CStandInPage::EditorFactory());
}

// Returns a copy, which stays valid after forwarding is removed.
sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetWorkbenchResearchObjects() {
  return ForwardedObjects();
}
