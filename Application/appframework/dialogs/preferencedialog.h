#pragma once
// CPreferenceDialog: a modal dialog with the preference pages' tree on the
// left, the selected page on the right and OK, Cancel and Apply below.
// Pages are prepared when first needed (selected, shown, or asked at OK or
// Cancel) and their controls made once, in a composite the dialog keeps
// until it ends. OK ends the dialog (IDOK) only when every page accepts,
// Cancel (IDCANCEL) only when every page lets it go. The window is built
// from composites: contents, a tree area, a page area and a button bar.
// User-interface thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appframework/dialogs/preferencenode.h"
#include "appframework/nativewindow/win32composite.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/controls/treectrl.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

// What the dialog offers its pages.
class IPreferencePageContainer {
 public:
  virtual ~IPreferencePageContainer() = default;
  // The store given to pages without one; empty unless set.
  virtual sgutil::TMngPointer<IPreferenceStore> GetPreferenceStore() = 0;
  // OK is enabled exactly while the current page is valid, or while no page
  // is shown.
  virtual void UpdateButtons() = 0;
  virtual void UpdateMessage() = 0;
  virtual void UpdateTitle() = 0;
};

class IPageChangeProvider;

struct SPageChangedEvent {
  IPageChangeProvider* source = nullptr;
  sgutil::TMngPointer<IPreferencePage> page;
};

class IPageChangedListener {
 public:
  virtual ~IPageChangedListener() = default;
  virtual void PageChanged(const SPageChangedEvent& event) = 0;
};

// Listeners are not owned.
class IPageChangeProvider {
 public:
  virtual ~IPageChangeProvider() = default;
  // A listener already added is not added again.
  virtual void AddPageChangedListener(IPageChangedListener* listener) = 0;
  virtual void RemovePageChangedListener(IPageChangedListener* listener) = 0;
};

// Expands every item of a tree.
class CTreeViewer {
 public:
  explicit CTreeViewer(sgctls::controls::CTreeCtrl& tree) : m_tree(tree) {}
  virtual ~CTreeViewer() = default;
  // Walks the shown items from the first, expanding each, so the items an
  // expansion shows are reached too: 0.
  virtual int32_t ExpandAll();

 private:
  sgctls::controls::CTreeCtrl& m_tree;
};

class CPreferenceDialog : public sgctls::controls::CDialog,
                          public IPreferencePageContainer,
                          public IPageChangeProvider {
 public:
  static constexpr const char16_t* kTitle = u"Preferences";
  static constexpr int32_t kApplyId = 500;
  static constexpr int32_t kTreeId = 501;
  static constexpr int32_t kSeparatorId = 502;

  CPreferenceDialog(platform::WindowHandle parent, sgutil::TMngPointer<CPreferenceManager> manager);
  ~CPreferenceDialog() override;

  // Runs the dialog modally over the parent: IDOK or IDCANCEL (-1 when the
  // window cannot be made).
  intptr_t DoModal();

  // Ends the modal loop: IDCANCEL with the cancel flag set, else IDOK.
  virtual bool CloseDialog();
  virtual int32_t GetCancelFlag() const { return m_cancelFlag; }
  // 0 OK, 1 Cancel; anything else nothing.
  virtual void ButtonPressed(int32_t button);
  virtual void CancelPressed();
  virtual void ApplyPressed();
  virtual ext::win32::CWin32Composite* CreatePageContainer(ext::win32::CWin32Composite& parent);
  // A composite for one page's controls, in the page area.
  virtual sgutil::TMngPointer<ext::win32::CWin32Composite> CreatePageComposite(
      ext::win32::CWin32Composite& parent);
  // The first node of the node list with that id; empty when none.
  virtual sgutil::TMngPointer<IPreferenceNode> FindNodeById(const std::u16string& id);
  // 0 OK, 1 Cancel; null otherwise or before the window exists.
  virtual sgctls::controls::CButton* GetButton(int32_t which) const;
  virtual sgutil::TMngPointer<CPreferenceManager> GetPreferenceManager() const { return m_manager; }
  virtual CTreeViewer* GetTreeViewer() const { return m_treeViewer.get(); }
  // Stores write through at once: nothing is left to save.
  virtual void SaveDirtyStores() {}
  virtual bool IsCurrentPageValid();
  virtual void OkPressed();
  virtual void SetCancelFlag(int32_t flag) { m_cancelFlag = flag; }
  // Shows the node with that id; before the window exists it becomes the
  // first page shown.
  virtual void SelectNode(const std::u16string& id);
  // False for a node without a page.
  virtual bool ShowNode(const sgutil::TMngPointer<IPreferenceNode>& node);
  // Gives the node its page, the page this container and, when it keeps
  // its values in a store and has none, the default store.
  virtual void PreparePage(const sgutil::TMngPointer<IPreferenceNode>& node);
  virtual sgutil::TMngPointer<IPreferencePage> GetNodePage(
      const sgutil::TMngPointer<IPreferenceNode>& node);
  virtual void ShowCurrentPage();
  virtual sgutil::TMngPointer<IPreferencePage> GetCurrentPage() const { return m_currentPage; }
  virtual void SetCurrentPage(const sgutil::TMngPointer<IPreferencePage>& page);
  // The composite of the page shown; kNoWindow while none is.
  virtual platform::WindowHandle GetPageWindow() const { return m_pageWindow; }
  virtual void CreatePageControl(const sgutil::TMngPointer<IPreferencePage>& page,
                                 ext::win32::CWin32Composite& composite);
  virtual void FirePageChanged(const SPageChangedEvent& event);

  sgutil::TMngPointer<IPreferenceStore> GetPreferenceStore() override { return m_defaultStore; }
  void UpdateButtons() override;
  void UpdateMessage() override {}
  void UpdateTitle() override {}
  void AddPageChangedListener(IPageChangedListener* listener) override;
  void RemovePageChangedListener(IPageChangedListener* listener) override;

  // Tab and the arrow keys move the focus the dialog's own way, through
  // the composites that hold the pages' controls, unless the focus window
  // wants the key; every other message has the dialog's usual handling.
  bool PreTranslateMessage(const platform::Message& message) override;

  sgctls::controls::CTreeCtrl* GetTreeCtrl() const { return m_tree.get(); }
  ext::win32::CWin32Composite* GetPageArea() const { return m_pageArea.Get(); }
  ext::win32::CWin32Composite* GetButtonBar() const { return m_buttonBar.Get(); }
  ext::win32::CWin32Composite* GetTreeArea() const { return m_treeArea.Get(); }

 protected:
  bool OnInitDialog() override;
  void OnOK() override { ButtonPressed(0); }
  void OnCancel() override { ButtonPressed(1); }
  bool OnCommand(int32_t id, uint32_t code) override;
  platform::LResult OnNotify(sgctls::controls::NmHdr& header) override;
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void PostNcDestroy() override;

 private:
  class CContentsCompositeLayout;
  class CForwardingComposite;
  class CSeparator;

  void CreateContents();
  void CreateButtonsForButtonBar(ext::win32::CWin32Composite& parent);
  void CreateTreeArea(ext::win32::CWin32Composite& parent);
  void LayoutTreeAreaControl(platform::WindowHandle treeArea);
  void FillTree();
  void Relayout(int32_t width, int32_t height);
  void RelayoutToClient();
  // The index of the node in the node list (-1 when absent).
  int32_t IndexOfNode(const sgutil::TMngPointer<IPreferenceNode>& node);
  int32_t IndexOfPage(const IPreferencePage* page);
  void SelectTreeItemByData(intptr_t data);
  void OnSelectionChanged();
  // Every window of the dialog's tree goes before the dialog's own.
  void ReleaseWindows();

  platform::WindowHandle m_parent;
  sgutil::TMngPointer<CPreferenceManager> m_manager;
  std::vector<IPageChangedListener*> m_pageChangedListeners;
  sgutil::TMngPointer<IPreferenceStore> m_defaultStore;
  sgutil::TMngPointer<IPreferencePage> m_currentPage;
  int32_t m_cancelFlag = 1;
  std::map<const IPreferencePage*, sgutil::TMngPointer<ext::win32::CWin32Composite>>
      m_pageComposites;
  sgutil::TMngPointer<ext::win32::CWin32Composite> m_contents;
  sgutil::TMngPointer<ext::win32::CWin32Composite> m_pageArea;
  sgutil::TMngPointer<ext::win32::CWin32Composite> m_buttonBar;
  sgutil::TMngPointer<ext::win32::CWin32Composite> m_treeArea;
  platform::WindowHandle m_pageWindow = platform::kNoWindow;
  std::unique_ptr<sgctls::controls::CTreeCtrl> m_tree;
  std::unique_ptr<sgctls::controls::CButton> m_okButton;
  std::unique_ptr<sgctls::controls::CButton> m_cancelButton;
  std::unique_ptr<sgctls::controls::CButton> m_applyButton;
  std::unique_ptr<sgctls::controls::CControl> m_separator;
  std::unique_ptr<CTreeViewer> m_treeViewer;
};

}  // namespace appframework
