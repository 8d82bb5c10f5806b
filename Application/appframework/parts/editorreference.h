#pragma once
// CEditorReference: a page's reference to one open editor. The editor part
// is made on the first GetEditor(true): the plug-in that contributes the
// editor is started, the part is made by the workbench-part extensions,
// gets its pane window in the page's window, its reading direction, its
// site and its input, and then builds its window. ReleaseEditor disposes of
// the part, its site, its window and its presentable part; the reference
// stays and would make a new part when asked again. A reference is made
// through Create, so that its presentable part can keep it (weakly).
// User-interface thread only.

#include <map>
#include <string>
#include <vector>

#include "appframework/parts/editorsite.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/parts/workbenchpartreference.h"
#include "platform/windows/window.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

class CEditorPane;
class CPartPane;
class CPresentablePart;

class CEditorReference : public CWorkbenchPartReference, public IEditorReference {
 public:
  // The page outlives the reference; the editor's pane window is made in
  // the parent window. The title image, when given, wins over the part's.
  static sgutil::TMngPointer<CEditorReference> Create(
      IWorkbenchPage* page, platform::WindowHandle parent, const std::u16string& editorId,
      const std::u16string& partName, const sgutil::TMngPointer<CImage>& titleImage,
      const sgutil::TMngPointer<IEditorInput>& input, const std::u16string& factoryId);
  ~CEditorReference() override;
  CEditorReference(const CEditorReference&) = delete;
  CEditorReference& operator=(const CEditorReference&) = delete;

  void AddPartPropertyListener(IPropertyListener* listener) override;
  void AddPropertyListener(IPropertyListener* listener) override;
  std::u16string GetContentDescription() override;
  std::u16string GetId() override { return m_editorId; }
  IWorkbenchPage* GetPage() override { return m_page; }
  sgutil::TMngPointer<IWorkbenchPart> GetPart(bool restore) override;
  std::u16string GetPartName() override { return m_partName; }
  std::u16string GetPartProperty(const std::u16string& key) override;
  std::u16string GetTitle() override;
  sgutil::TMngPointer<CImage> GetTitleImage() override;
  // The input's tool tip, else the editor's once it exists.
  std::u16string GetTitleToolTip() override;
  bool IsDirty() override;
  void RemovePartPropertyListener(IPropertyListener* listener) override;
  void RemovePropertyListener(IPropertyListener* listener) override;

  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return m_input; }
  // With restore, makes the editor when it does not exist. An id that makes
  // no editor throws CWorkbenchException; what the editor's Init or
  // CreatePartControl throws passes on. Either way nothing made for the
  // editor is kept: its site is disposed, the part is disposed when Init had
  // run, and the pane's window is destroyed.
  sgutil::TMngPointer<IEditorPart> GetEditor(bool restore) override;
  std::u16string GetFactoryId() override { return m_factoryId; }
  // The input's name, else the editor's title once it exists.
  std::u16string GetName() override;
  bool IsPinned() override { return false; }

  // Disposes of the editor, its site (with the context menus registered
  // there), its window and its presentable part; nothing when the editor
  // does not exist. The pane stays for the next editor. What a context
  // menu's disposal throws passes on once the editor is gone.
  virtual void ReleaseEditor();
  // The editor's pane (GetEditorPane).
  sgutil::TMngPointer<CPartPane> GetPane() override;
  // Made on first request.
  virtual sgutil::TMngPointer<CEditorPane> GetEditorPane();
  // The editor's site for the page, the pane's window, the page's window,
  // the editor id, the part name and the plug-in id, with the page's action
  // bars of the editor id (none outside a workbench page).
  virtual sgutil::TMngPointer<CEditorSite> CreateSite(const std::u16string& pluginId);
  // Made on first request once the editor exists; empty before.
  sgutil::TMngPointer<CPresentablePart> GetPresentablePart() override;
  // The site of the editor while it exists; empty before and after.
  sgutil::TMngPointer<CEditorSite> GetSite() const { return m_site; }

 private:
  // Disposes and forgets the site.
  void DisposeSite();

  CEditorReference(IWorkbenchPage* page, platform::WindowHandle parent,
                   const std::u16string& editorId, const std::u16string& partName,
                   const sgutil::TMngPointer<CImage>& titleImage,
                   const sgutil::TMngPointer<IEditorInput>& input, const std::u16string& factoryId);
  sgutil::TMngPointer<IEditorPart> MakeEditor();

  IWorkbenchPage* m_page;
  platform::WindowHandle m_parent;
  std::u16string m_editorId;
  std::u16string m_partName;
  sgutil::TMngPointer<CImage> m_titleImage;
  std::vector<IPropertyListener*> m_partPropertyListeners;
  std::vector<IPropertyListener*> m_propertyListeners;
  sgutil::TMngPointer<IEditorInput> m_input;
  std::u16string m_factoryId;
  sgutil::TMngPointer<IEditorPart> m_part;
  std::map<std::u16string, std::u16string> m_partProperties;
  sgutil::TWeakPointer<CEditorReference> m_self;
  sgutil::TMngPointer<CEditorPane> m_pane;
  sgutil::TMngPointer<CPresentablePart> m_presentablePart;
  sgutil::TMngPointer<CEditorSite> m_site;
};

}  // namespace appframework::internal
