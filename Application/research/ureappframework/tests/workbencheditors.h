#pragma once
// Research editors on a real workbench page, for tests of the code that
// finds the active editor and opens editors the way the program does (the
// workbench's active window, its active page). A test registers what the
// editors of an id are made of: a small body object of its own, which the
// editor part adapts to first; the part's input is the input it was opened
// with. Start the workbench with StartWorkbench inside a fixture derived
// from appframework::workbenchtest::WorkbenchTest, which ends it, or hold a
// CTestWorkbench where the fixture has another base.

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/editorpart.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/partinitexception.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/tests/preferencefixture.h"
#include "appframework/tests/workbenchfixture.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbenchadvisor.h"
#include "appframework/workbench/workbenchpage.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "testenvironment/registrysandbox.h"

namespace ureappframework::workbencheditors {

using Body = sgutil::TMngPointer<appframework::IAdaptable>;
using BodyFactory = std::function<Body(const sgutil::TMngPointer<appframework::IEditorInput>&)>;

inline std::map<std::u16string, BodyFactory>& BodyFactories() {
  static std::map<std::u16string, BodyFactory> factories;
  return factories;
}

// A body that adapts to nothing: the editor is its input alone.
class CPlainBody : public appframework::IAdaptable {
 public:
  void* GetAdapter(const std::type_info&) override { return nullptr; }
};
inline Body PlainBody(const sgutil::TMngPointer<appframework::IEditorInput>&) {
  return Body(new CPlainBody);
}

// An editor whose body answers first: what it adapts to, and the inputs
// shown again in it when the body takes them (appframework::IShowEditorInput).
class CTestEditorPart : public appframework::CEditorPart, public appframework::IShowEditorInput {
 public:
  void Init(const sgutil::TMngPointer<appframework::IEditorSite>& site,
            const sgutil::TMngPointer<appframework::IEditorInput>& input) override {
    SetSite(sgutil::TMngPointer<appframework::IWorkbenchPartSite>(site));
    SetInput(input);
    const auto factory = BodyFactories().find(site != nullptr ? site->GetId() : std::u16string());
    if (factory == BodyFactories().end() || !factory->second) {
      SG_THROW(appframework::CPartInitException, u"No test editor is registered for the id");
    }
    m_body = factory->second(input);
    if (m_body == nullptr)
      SG_THROW(appframework::CPartInitException, u"The test editor made no body");
    if (input != nullptr) SetPartName(input->GetName());
  }
  void CreatePartControl(appframework::ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
  void* GetAdapter(const std::type_info& type) override {
    if (void* answer = m_body != nullptr ? m_body->GetAdapter(type) : nullptr; answer != nullptr)
      return answer;
    return CEditorPart::GetAdapter(type);
  }
  void ShowEditorInput(const sgutil::TMngPointer<appframework::IEditorInput>& input) override {
    ++shownAgain;
    if (auto* show = dynamic_cast<appframework::IShowEditorInput*>(m_body.Get()))
      show->ShowEditorInput(input);
  }
  void DoSave(const sgutil::TMngPointer<appframework::IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }

  const Body& GetBody() const { return m_body; }
  template <class T>
  T* BodyAs() const {
    return dynamic_cast<T*>(m_body.Get());
  }
  // How often the page asked the editor to show an equal input again.
  int shownAgain = 0;

 private:
  Body m_body;
};

// Registers the id's editor part (once per process) and what its editors
// are made of from now on; an empty factory makes opening fail.
inline void RegisterTestEditor(const std::u16string& id, BodyFactory factory) {
  BodyFactories()[id] = std::move(factory);
  auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
  if (!parts->GetName(id).empty()) return;
  parts->RegisterPart(
      id, u"Test editor", u"",
      appframework::ext::CWorkbenchPartExtensions::Instantiator(
          new appframework::ext::TDynamicInstantiatorImpl<CTestEditorPart,
                                                          appframework::IWorkbenchPart>()));
}

// The active page of the workbench's active window; null without one.
inline appframework::internal::CWorkbenchPage* ActivePage() {
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  if (workbench == nullptr) return nullptr;
  const auto window = workbench->GetActiveWorkbenchWindow();
  if (window == nullptr) return nullptr;
  return dynamic_cast<appframework::internal::CWorkbenchPage*>(window->GetActivePage().Get());
}

// Starts the workbench with the advisor unless one runs; its page. Every
// editor opened stays open (the program keeps one and closes the one
// before), so that a test sees each editor that opened.
inline appframework::internal::CWorkbenchPage& StartWorkbench(
    const sgutil::TMngPointer<appframework::CWorkbenchAdvisor>& advisor) {
  if (appframework::CPlatformUI::GetWorkbench() == nullptr) {
    appframework::CScopedPreferenceStore store(
        sgutil::TMngPointer<appframework::IScopeContext>(new appframework::CInstanceScope()),
        u"org.eclipse.ui.workbench", u"org.eclipse.ui.workbench");
    store.SetValue(u"REUSE_OPEN_EDITORS", false);
    appframework::CPlatformUI::CreateWorkbench(nullptr, advisor);
  }
  appframework::internal::CWorkbenchPage* page = ActivePage();
  if (page == nullptr) throw std::logic_error("the test workbench has no active page");
  return *page;
}

// The shell of the workbench's active window; null without one.
inline appframework::ext::win32::CWin32Shell* ActiveShell() {
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  if (workbench == nullptr) return nullptr;
  const auto window = workbench->GetActiveWorkbenchWindow();
  return window != nullptr ? window->GetShell() : nullptr;
}

// Opens an editor of the id for the input at once, as a posted request
// does when it runs: an open editor with an equal input is reused. Null
// when none opens or it is no Part.
template <class Part>
Part* OpenEditorAs(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                   const std::u16string& id) {
  appframework::internal::CWorkbenchPage* page = ActivePage();
  if (page == nullptr) return nullptr;
  return dynamic_cast<Part*>(page->OpenEditor(input, id, true).Get());
}
inline CTestEditorPart* OpenTestEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                                       const std::u16string& id) {
  return OpenEditorAs<CTestEditorPart>(input, id);
}

inline constexpr char16_t kBodyEditorId[] = u"t.research.editor";

// Makes the body the active editor, in an editor of its own over the input
// (none: the body is an editor without input).
inline CTestEditorPart* ShowActiveEditor(
    const Body& body, const sgutil::TMngPointer<appframework::IEditorInput>& input = {}) {
  RegisterTestEditor(kBodyEditorId, [body](const auto&) { return body; });
  appframework::internal::CWorkbenchPage* page = ActivePage();
  if (page == nullptr) return nullptr;
  return dynamic_cast<CTestEditorPart*>(
      page->OpenEditor(input, kBodyEditorId, true,
                       appframework::internal::CWorkbenchPage::kMatchNone)
          .Get());
}

// The editors of the part class open on the active page, in the page's
// order.
template <class Part>
std::vector<Part*> OpenEditorsOf() {
  std::vector<Part*> editors;
  appframework::internal::CWorkbenchPage* page = ActivePage();
  if (page == nullptr) return editors;
  for (const auto& reference : page->GetEditorReferences()) {
    if (auto* editor = dynamic_cast<Part*>(reference->GetEditor(false).Get()))
      editors.push_back(editor);
  }
  return editors;
}

// The test editors open on the active page, in the page's order.
inline std::vector<CTestEditorPart*> OpenTestEditors() { return OpenEditorsOf<CTestEditorPart>(); }

// A workbench for the life of the object, with the test workbench's
// advisor and parts, in a registry sandbox of its own unless one is in
// place already; it is ended, its editors closed first, with its
// preferences, when the object goes.
class CTestWorkbench {
 public:
  CTestWorkbench() {
    if (std::getenv(platform::kRegistryUserDirVariable) == nullptr) m_sandbox.emplace();
    appframework::preferencetest::RegisterTestProduct();
    appframework::workbenchtest::RegisterTestParts();
    StartWorkbench(advisor);
  }
  ~CTestWorkbench() {
    // Editors still open end with their page, as when the program's
    // window goes with a document in it.
    if (appframework::CPlatformUI::GetWorkbench() != nullptr)
      appframework::CPlatformUI::Shutdown(advisor);
    appframework::CPlatformUI::ReleaseForNextTest();
    appframework::internal::CPreferencesService::ReleaseForNextTest();
  }
  CTestWorkbench(const CTestWorkbench&) = delete;
  CTestWorkbench& operator=(const CTestWorkbench&) = delete;

  sgutil::TMngPointer<appframework::workbenchtest::CRecordingAdvisor> advisor{
      new appframework::workbenchtest::CRecordingAdvisor()};

 private:
  std::optional<testenvironment::CRegistrySandbox> m_sandbox;
};

inline void CloseAllEditors() {
  if (appframework::internal::CWorkbenchPage* page = ActivePage()) page->CloseAllEditors(false);
}

}  // namespace ureappframework::workbencheditors
