#pragma once
// CResearchHTMLBrowserEditor: the workbench editor that shows a web page
// or a file of the library, most often a PDF document, in the document
// viewer: either a multimedia item (a file item, opened at the place its
// map names, or an item whose data the viewer shows itself) or a plain URL
// (URL mode, chosen at Init for the editor's life). It offers copy, select
// all, print, print without dialog, five text sizes, synchronize and
// Backspace for back and Shift+Backspace for forward; an item whose record
// cannot be read offers none of copy, select all, printing and text sizes
// (the record's second type byte is the item's file format, 2 for a PDF,
// and restricts nothing). It publishes the item's synchronization id to
// the other windows and running instances. While "ToolbarVisible" is on
// when its window is made, a tool bar at its top carries back, forward,
// home, copy, print without dialog, the text-size menu and synchronize;
// the viewer's context menu offers copy, select all, print and
// synchronize.
//
// Lifecycle: constructed (no window) -> Init (throws
// appframework::CPartInitException "Invalid editor input for
// CResearchHTMLBrowserEditor" for an input that is neither an item whose
// multimedia manager the research objects know nor a URL) ->
// CreatePartControl -> events -> Dispose, which takes back every listener
// the editor put on the parent composite and the preference node, so that
// the composite never calls a disposed editor. User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/parts/iselectionprovider.h"
#include "appframework/parts/nativewindow/mfcabstracteditorpart.h"
#include "appframework/preferences/ipreferences.h"
#include "appframework/workbench/navigationlocation.h"
#include "sgctls/accessibility/accessibleobject.h"
#include "sgctls/controls/rebar.h"
#include "sgctls/sgtoolbar.h"
#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/browser/researchhtmlviewer.h"
#include "ureappframework/browser/researchpartinterfaces.h"

namespace ure {
class IMultimediaData;
}

namespace ureappshare {
class CSynchronizer;
}

namespace ureapputil {
class IResearchObjectsProvider;
}

namespace researchbrowserplugin {

class CResearchHTMLBrowserEditor
    : public appframework::ext::win32::CMFCAbstractEditorPart,
      public appframework::INavigationLocationProvider,
      public ureappframework::IResearchSynchronizationSource,
      public sggui::IPaintListener,
      public appframework::IEclipsePreferences::IPreferenceChangeListener,
      public appframework::ISelectionProvider {
 public:
  // The viewer in the editor's window: Backspace goes back and
  // Shift+Backspace forward, each only while enabled; a context-menu
  // request shows the editor's menu, never the viewer's own. A screen
  // reader asking for its client area gets the viewer's own object, which
  // answers the five requests (name, description, role, state, keyboard
  // shortcut) as the window's standard object does.
  class CPartSpecificHTMLViewer : public ureappframework::CResearchHTMLViewer {
   public:
    explicit CPartSpecificHTMLViewer(CResearchHTMLBrowserEditor& editor)
        : m_editor(editor), m_accessible(*this) {}

   protected:
    bool OnKeyDown(int32_t key) override;
    platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;

   private:
    // Lives as long as the viewer; each request goes to the standard
    // object of the viewer's window as it is at that moment.
    class CAccessibleObject final : public sgctls::accessibility::IAccessibleObject {
     public:
      explicit CAccessibleObject(CPartSpecificHTMLViewer& viewer) : m_viewer(viewer) {}
      sgctls::accessibility::HRESULT GetName(int32_t childId, std::u16string& name) override;
      sgctls::accessibility::HRESULT GetDescription(int32_t childId,
                                                    std::u16string& description) override;
      sgctls::accessibility::HRESULT GetRole(int32_t childId, int32_t& role) override;
      sgctls::accessibility::HRESULT GetState(int32_t childId, uint32_t& state) override;
      sgctls::accessibility::HRESULT GetKeyboardShortcut(int32_t childId,
                                                         std::u16string& shortcut) override;

     private:
      std::shared_ptr<sgctls::accessibility::IAccessibleObject> Standard() const;

      CPartSpecificHTMLViewer& m_viewer;
    };

    CResearchHTMLBrowserEditor& m_editor;
    CAccessibleObject m_accessible;
  };

  // The editor's commands; each calls one operation of its editor.
  class CEditorAction : public appframework::CAction {
   public:
    explicit CEditorAction(CResearchHTMLBrowserEditor* editor) : m_editor(editor) {}

   protected:
    CResearchHTMLBrowserEditor* m_editor;
  };
  class CCopyAction;
  class CSelectAllAction;
  class CPrintAction;
  class CPrintDirectAction;
  class CSynchronizeAction;
  class COpenLinkAction;
  class CHomeAction;
  // Sets the relative text size (0 largest to 4 smallest) and saves the
  // plug-in's preferences.
  class CTextSizeAction : public appframework::CAction {
   public:
    explicit CTextSizeAction(int32_t size) : m_size(size) {}
    int32_t GetSize() const { return m_size; }
    void Run() override;

   private:
    int32_t m_size;
  };

  static constexpr int32_t kTextSizeCount = 5;
  // The strip above and below the viewer.
  static constexpr int32_t kMargin = 4;

  CResearchHTMLBrowserEditor();
  ~CResearchHTMLBrowserEditor() override;
  CResearchHTMLBrowserEditor(const CResearchHTMLBrowserEditor&) = delete;
  CResearchHTMLBrowserEditor& operator=(const CResearchHTMLBrowserEditor&) = delete;

  void Init(const sgutil::TMngPointer<appframework::IEditorSite>& site,
            const sgutil::TMngPointer<appframework::IEditorInput>& input) override;
  // Throws sgutil::CException when the viewer's window cannot be made.
  void CreatePartControl(appframework::ext::win32::CWin32Composite* parent) override;
  void SetFocus() override;
  void Dispose() override;
  // This editor for its class, the synchronization source for that
  // interface, otherwise the base's answer.
  void* GetAdapter(const std::type_info& type) override;
  void DoSave(const sgutil::TMngPointer<appframework::IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }
  // --- appframework::INavigationLocationProvider ---
  // Both stand for the page shown: the part name as the history's text;
  // marking the same input again adds no entry.
  sgutil::TMngPointer<appframework::INavigationLocation> CreateEmptyNavigationLocation() override;
  sgutil::TMngPointer<appframework::INavigationLocation> CreateNavigationLocation() override;

  // Lays the viewer out in the parent's new size (never a negative one).
  void Size(const sggui::CSize& size) override;

  void Paint(sggui::IGraphics& graphics) override;
  void PreferenceChange(
      const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) override;

  // The selection is always empty; setting it does nothing. A listener is
  // kept once; removal drops it.
  void AddSelectionChangedListener(appframework::ISelectionChangedListener* listener) override;
  sgutil::TMngPointer<appframework::ISelection> GetSelection() override;
  void RemoveSelectionChangedListener(appframework::ISelectionChangedListener* listener) override;
  void SetSelection(const sgutil::TMngPointer<appframework::ISelection>&) override {}

  // Publishes the item's synchronization id (nothing in URL mode, before
  // the window exists or for an item without one).
  void Synchronize(int32_t automatic) override;
  // Puts the editor's commands behind the window's global action ids:
  // copy, select all and print (new objects on every call), synchronize,
  // the five text sizes and open link.
  void SetGlobalActionHandlers();

  // The parent composite's messages: menu messages and the history
  // buttons' drop-downs go to the frame, the text-size button's drop-down
  // shows the text-size menu, and menu and accelerator commands of the
  // tool bar's buttons run the buttons' actions.
  static bool HandleCompositeMessage(uint32_t hookData, platform::WindowHandle window,
                                     uint32_t message, platform::WParam wParam,
                                     platform::LParam lParam, platform::LResult* result);
  // The five text sizes under the tool bar's button (a rectangle of the
  // tool bar); the view takes the focus back when none is chosen.
  void ShowTextSizeMenu(const platform::Rect& button);
  // Copy, select all, print and synchronize at the screen point ((-1, -1):
  // the keyboard's request, at the viewer's centre).
  void ShowContextMenu(platform::Point screen);

  bool IsUrlMode() const { return !m_url.empty(); }
  bool IsRestricted() const { return m_restricted; }
  CPartSpecificHTMLViewer& GetViewer() { return m_view; }
  // The address the viewer was sent to; empty when nothing was shown.
  const std::u16string& GetShownAddress() const { return m_shownAddress; }
  appframework::CAction* GetTextSizeAction(int32_t size) const;
  appframework::CAction* GetSynchronizeAction() const { return m_synchronizeAction.Get(); }
  appframework::IAction* GetHomeAction() const { return m_homeAction.Get(); }
  // Null unless the tool bar was made.
  sgctls::CSGToolBar* GetToolBar() const { return m_toolBar.get(); }
  sgctls::controls::CReBar* GetReBar() const { return m_reBar.get(); }
  appframework::CToolBarManager* GetToolBarManager() const { return m_toolBarManager.Get(); }
  sgutil::TMngPointer<appframework::IAction> MakeCopyAction();
  sgutil::TMngPointer<appframework::IAction> MakeSelectAllAction();
  sgutil::TMngPointer<appframework::IAction> MakePrintAction();
  sgutil::TMngPointer<appframework::IAction> MakePrintDirectAction();
  // Stand-ins for the process-wide synchronizer and the printer choice
  // (tests); null / empty restores them.
  void SetSynchronizer(ureappshare::CSynchronizer* synchronizer) { m_synchronizer = synchronizer; }
  void SetPrinterChooser(ureappframework::CResearchHTMLViewer::PrinterChooser chooser);

  // What the command operations do; each does nothing for a restricted item.
  void Copy();
  void SelectAll();
  void Print(bool prompt);

 private:
  // The item's record as the editor reads it.
  struct SItem {
    uint32_t kind = 0;
    // The file format (0 HTML, 1 MHT, 2 PDF, 4 SVG).
    uint8_t format = 0;
    std::u16string title;
    std::u16string caption;
    uint32_t synchronizationId = 0;
  };

  void CreateActions();
  void CreateToolBar();
  void Home();
  void LoadContent();
  void UpdateActions();
  void UpdateTextSizeChecks();
  void UpdateStatusLine();
  void LayOut();
  std::optional<SItem> ReadItem();

  CPartSpecificHTMLViewer m_view;
  appframework::ext::win32::CWin32Composite* m_parent = nullptr;
  sggui::CSize m_size;
  sgutil::TMngPointer<appframework::IAction> m_backAction;
  sgutil::TMngPointer<appframework::IAction> m_forwardAction;
  std::array<sgutil::TMngPointer<CTextSizeAction>, kTextSizeCount> m_textSizeActions;
  sgutil::TMngPointer<appframework::CAction> m_synchronizeAction;
  sgutil::TMngPointer<appframework::CAction> m_openLinkAction;
  sgutil::TMngPointer<appframework::IAction> m_homeAction;
  std::unique_ptr<sgctls::controls::CReBar> m_reBar;
  std::unique_ptr<sgctls::CSGToolBar> m_toolBar;
  sgutil::TMngPointer<appframework::CToolBarManager> m_toolBarManager;
  bool m_hasToolBar = false;
  // The re-bar's left edge: the width of the line painted left of it.
  int32_t m_reBarLeft = 1;
  uint32_t m_hookContext = 0;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  // The item's data and its numbers (item mode).
  sgutil::TMngPointer<ure::IMultimediaData> m_data;
  uint32_t m_item = 0;
  int32_t m_mapIndex = -1;
  std::u16string m_url;
  std::u16string m_urlTitle;
  std::u16string m_shownAddress;
  std::vector<appframework::ISelectionChangedListener*> m_selectionListeners;
  bool m_restricted = false;
  bool m_listening = false;
  ureappshare::CSynchronizer* m_synchronizer = nullptr;
};

}  // namespace researchbrowserplugin
