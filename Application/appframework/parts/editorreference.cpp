/*
 * Stands in for one editor and creates the real part on demand. GetEditor(true) runs MakeEditor,
 * which builds the pane's window, the site and the part in that order and undoes them if a step
 * throws. ReleaseEditor takes the part down again but keeps the pane and the listener list, so a
 * later editor can be made from the same reference. Title, name and dirty state are answered from
 * the input or the part, whichever exists.
 */
#include "appframework/parts/editorreference.h"

#include <algorithm>
#include <exception>

#include "appframework/layout/editorpane.h"
#include "appframework/layout/presentablepart.h"
#include "appframework/nativewindow/profilememento.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/editorsite.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/partorientation.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/workbench/workbenchexception.h"
#include "appframework/workbench/workbenchpage.h"
#include "sgutil/core/exception.h"

namespace appframework::internal {

sgutil::TMngPointer<CEditorReference> CEditorReference::Create(
    IWorkbenchPage* page, platform::WindowHandle parent, const std::u16string& editorId,
    const std::u16string& partName, const sgutil::TMngPointer<CImage>& titleImage,
    const sgutil::TMngPointer<IEditorInput>& input, const std::u16string& factoryId) {
  sgutil::TMngPointer<CEditorReference> reference(
      new CEditorReference(page, parent, editorId, partName, titleImage, input, factoryId));
  // Set here and not in the constructor, because a weak pointer needs an owning pointer to start
  // from. Being weak, it does not keep the reference alive by itself.
  reference->m_self = sgutil::TWeakPointer<CEditorReference>(reference);
  return reference;
}

CEditorReference::CEditorReference(IWorkbenchPage* page, platform::WindowHandle parent,
                                   const std::u16string& editorId, const std::u16string& partName,
                                   const sgutil::TMngPointer<CImage>& titleImage,
                                   const sgutil::TMngPointer<IEditorInput>& input,
                                   const std::u16string& factoryId)
    : m_page(page),
      m_parent(parent),
      m_editorId(editorId),
      m_partName(partName),
      m_titleImage(titleImage),
      m_input(input),
      m_factoryId(factoryId) {}

// Lets go of the presentable part before the site, pane and part. The explicit Dispose calls are
// in ReleaseEditor, not here.
CEditorReference::~CEditorReference() {
  m_presentablePart = {};
  m_site = {};
  m_pane = {};
  m_part = {};
}

namespace {

// Answers whether the list changed. AddPropertyListener passes a listener on to the part only on
// true, so a null or repeated listener is not registered there either.
bool EditorReferenceAdd(std::vector<IPropertyListener*>& list, IPropertyListener* listener) {
  if (listener == nullptr || std::find(list.begin(), list.end(), listener) != list.end())
    return false;
  list.push_back(listener);
  return true;
}

bool EditorReferenceRemove(std::vector<IPropertyListener*>& list, IPropertyListener* listener) {
  const auto found = std::find(list.begin(), list.end(), listener);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

}  // namespace

void CEditorReference::AddPartPropertyListener(IPropertyListener* listener) {
  EditorReferenceAdd(m_partPropertyListeners, listener);
}

void CEditorReference::AddPropertyListener(IPropertyListener* listener) {
  // The editor, once it exists, tells the listener itself.
  if (EditorReferenceAdd(m_propertyListeners, listener) && m_part.Get() != nullptr) {
    m_part->AddPropertyListener(listener);
  }
}

void CEditorReference::RemovePartPropertyListener(IPropertyListener* listener) {
  EditorReferenceRemove(m_partPropertyListeners, listener);
}

void CEditorReference::RemovePropertyListener(IPropertyListener* listener) {
  // A listener that was not in the list is not taken off the part.
  if (EditorReferenceRemove(m_propertyListeners, listener) && m_part.Get() != nullptr) {
    m_part->RemovePropertyListener(listener);
  }
}

std::u16string CEditorReference::GetContentDescription() {
  return m_part.Get() != nullptr ? m_part->GetContentDescription() : std::u16string();
}

sgutil::TMngPointer<IWorkbenchPart> CEditorReference::GetPart(bool restore) {
  return sgutil::TMngPointer<IWorkbenchPart>(GetEditor(restore));
}

std::u16string CEditorReference::GetPartProperty(const std::u16string& key) {
  const auto found = m_partProperties.find(key);
  return found != m_partProperties.end() ? found->second : std::u16string();
}

std::u16string CEditorReference::GetTitle() {
  return m_part.Get() != nullptr ? m_part->GetTitle() : std::u16string();
}

sgutil::TMngPointer<CImage> CEditorReference::GetTitleImage() {
  if (m_titleImage.Get() != nullptr) return m_titleImage;
  return m_part.Get() != nullptr ? m_part->GetTitleImage() : sgutil::TMngPointer<CImage>();
}

std::u16string CEditorReference::GetTitleToolTip() {
  std::u16string toolTip = m_input.Get() != nullptr ? m_input->GetToolTipText() : std::u16string();
  if (toolTip.empty() && m_part.Get() != nullptr) toolTip = m_part->GetTitleToolTip();
  return toolTip;
}

bool CEditorReference::IsDirty() {
  // Without an editor, or with one that is not an ISaveablePart, the cast gives null and the
  // answer is false.
  auto* saveable = dynamic_cast<ISaveablePart*>(m_part.Get());
  return saveable != nullptr && saveable->IsDirty();
}

std::u16string CEditorReference::GetName() {
  std::u16string name = m_input.Get() != nullptr ? m_input->GetName() : std::u16string();
  // An input with an empty name counts like a missing input here.
  if (name.empty() && m_part.Get() != nullptr) name = m_part->GetTitle();
  return name;
}

sgutil::TMngPointer<CEditorPane> CEditorReference::GetEditorPane() {
  if (m_pane.Get() == nullptr) m_pane = sgutil::TMngPointer<CEditorPane>(new CEditorPane(this));
  return m_pane;
}

sgutil::TMngPointer<CPartPane> CEditorReference::GetPane() { return GetEditorPane(); }

sgutil::TMngPointer<CPresentablePart> CEditorReference::GetPresentablePart() {
  // Not created ahead of the part it wraps. ReleaseEditor drops it, so each new editor gets its
  // own.
  if (m_presentablePart.Get() == nullptr && m_part.Get() != nullptr) {
    m_presentablePart = sgutil::TMngPointer<CPresentablePart>(new CPresentablePart(
        sgutil::TMngPointer<IWorkbenchPart>(m_part),
        sgutil::TMngPointer<IEditorReference>(m_self.Lock()), GetEditorPane().Get()));
  }
  return m_presentablePart;
}

sgutil::TMngPointer<IEditorPart> CEditorReference::GetEditor(bool restore) {
  // m_part is set only after MakeEditor returns. While the editor's Init and CreatePartControl
  // run, GetEditor(false) still answers empty, and a throw leaves the reference without an editor.
  if (m_part.Get() == nullptr && restore) m_part = MakeEditor();
  return m_part;
}

// Makes and initialises a part without storing it in m_part; m_site, however, is set along the
// way. The window must come before the site, since CreateSite takes the pane's existing control,
// and the site before Init, which receives it.
sgutil::TMngPointer<IEditorPart> CEditorReference::MakeEditor() {
  const sgutil::TMngPointer<CEditorPane> pane = GetEditorPane();
  auto* extensions = ext::CWorkbenchPartExtensions::GetInstance();
  // Starts the contributing plug-in on first use; an unknown id starts
  // nothing and the editor is made all the same.
  const std::u16string pluginId = extensions->GetPluginId(m_editorId);
  if (!pluginId.empty()) ext::CPluginRegistry::GetInstance()->GetPlugin(pluginId);
  const sgutil::TMngPointer<IEditorPart> editor =
      extensions->CreatePart(m_editorId).DynamicCast<IEditorPart>();
  // Thrown before the try block: this call has made no window or site yet, so there is nothing to
  // undo.
  if (editor.Get() == nullptr) SG_THROW(CWorkbenchException);

  bool initialised = false;
  try {
    const sgutil::TMngPointer<ext::win32::CWin32Composite> control = pane->GetControl(m_parent);
    ApplyPartOrientation(editor.Get(), control->GetHWND());
    // A click into the editor activates it.
    if (auto* listener = dynamic_cast<IListener*>(m_page)) control->AddListener(listener);
    // Kept in the member before Init runs, so that GetSite answers during Init and DisposeSite can
    // find the site after a failure.
    m_site = CreateSite(pluginId);
    // A part whose Init (or RestoreState) was called, even one that threw,
    // may hold what it made there: it is disposed.
    initialised = true;
    // RestoreState comes before Init, so the editor has not yet been handed its site or input when
    // it reads the state.
    if (auto* persistable = dynamic_cast<IPersistableEditor*>(editor.Get())) {
      const sgutil::TMngPointer<IMemento> state = CreateRootMemento()->GetChild(m_editorId);
      persistable->RestoreState(state.Get());
    }
    editor->Init(sgutil::TMngPointer<IEditorSite>(m_site), m_input);
    editor->CreatePartControl(control.Get());
  } catch (...) {
    try {
      DisposeSite();
    } catch (...) {  // the first failure is the one to tell
    }
    // If GetControl throws, the flag is still false and the part is released without Dispose. If
    // CreatePartControl throws, the flag is true and the part is disposed after its site.
    if (initialised) {
      try {
        editor->Dispose();
      } catch (...) {  // the first failure is the one to tell
      }
    }
    // The window goes last, after the site and the part that were built on it.
    pane->DisposeControl();
    throw;
  }
  // Attaches the listeners collected so far, including any added while the editor was being made.
  // They miss what the editor fired during Init; later ones are attached by AddPropertyListener.
  for (IPropertyListener* listener : m_propertyListeners) editor->AddPropertyListener(listener);
  return editor;
}

// Detaches everything from the reference first and disposes afterwards, so code called during
// disposal finds no editor here and a nested call returns at once.
void CEditorReference::ReleaseEditor() {
  if (m_part.Get() == nullptr) return;
  // Keeps the part alive after m_part is cleared, until its Dispose has run.
  const sgutil::TMngPointer<IEditorPart> editor = m_part;
  // Done before Dispose, so these listeners hear nothing the editor fires while it is going away.
  for (IPropertyListener* listener : m_propertyListeners) editor->RemovePropertyListener(listener);
  m_presentablePart = {};
  m_part = {};
  // A context menu that fails to go does not keep the editor alive: its
  // failure passes on once the editor is gone.
  std::exception_ptr menusFailure;
  try {
    DisposeSite();
  } catch (...) {
    menusFailure = std::current_exception();
  }
  // The pane itself stays: a stack may still hold the presentable part,
  // which reaches it, until it lets the part go.
  try {
    // The window is destroyed whether or not Dispose throws. If both the site and the editor fail,
    // the editor's exception is the one passed on and the stored one is dropped.
    editor->Dispose();
  } catch (...) {
    if (m_pane.Get() != nullptr) m_pane->DisposeControl();
    throw;
  }
  if (m_pane.Get() != nullptr) m_pane->DisposeControl();
  if (menusFailure) std::rethrow_exception(menusFailure);
}

sgutil::TMngPointer<CEditorSite> CEditorReference::CreateSite(const std::u16string& pluginId) {
  // Asks only for an existing control and makes none, so MakeEditor calls GetControl beforehand.
  const sgutil::TMngPointer<ext::win32::CWin32Composite> control =
      GetEditorPane()->GetExistingControl();
  sgutil::TMngPointer<IActionBars2> actionBars;
  // Only a CWorkbenchPage supplies shared bars; with another page, or none, the site gets an empty
  // pointer.
  if (auto* page = dynamic_cast<CWorkbenchPage*>(m_page))
    actionBars = page->GetEditorActionBars(m_editorId);
  IWorkbenchWindow* window = m_page != nullptr ? m_page->GetWorkbenchWindow() : nullptr;
  return sgutil::TMngPointer<CEditorSite>(
      new CEditorSite(m_page, control.Get(), window, m_editorId, m_partName, pluginId, actionBars));
}

// The site knows the editor's context menus only by address, and an editor
// may let them go in its Dispose: the site is disposed before the editor.
void CEditorReference::DisposeSite() {
  const sgutil::TMngPointer<CEditorSite> site = m_site;
  // Cleared before Dispose, so a throwing site is still forgotten and a second call does nothing.
  // The local pointer keeps the site alive meanwhile.
  m_site = {};
  if (site.Get() != nullptr) site->Dispose();
}

}  // namespace appframework::internal
