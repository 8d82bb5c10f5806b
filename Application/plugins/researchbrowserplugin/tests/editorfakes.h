#pragma once
// Small doubles around the research document editor: editor inputs (a
// file path, a document reference with a range, both at once, none of the
// known kinds), a content provider over a document in memory with
// descriptions that name the range they describe, and the workbench around
// an editor: a page that keeps part listeners, a workbench window over a
// shell, action bars with a status line, and the editor site made from
// them. Header only.

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/editorsite.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/ipatheditorinput.h"
#include "appframework/tests/nullpage.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "researchbrowserplugin/contentdescriptions.h"
#include "ure/collections/ilibrary.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace researchbrowserplugin::editorfakes {

// Answers IEditorInput and the interfaces it is given.
class CInputBase : public appframework::IEditorInput {
 public:
  bool Exists() override { return true; }
  bool Equals(appframework::IEditorInput* other) override { return other == this; }
  std::u16string GetName() override { return u"input"; }
  std::u16string GetToolTipText() override { return GetName(); }
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(appframework::IEditorInput))
      return static_cast<appframework::IEditorInput*>(this);
    return nullptr;
  }
};

class CPathInput : public CInputBase, public appframework::IPathEditorInput {
 public:
  explicit CPathInput(std::u16string path) : m_path(std::move(path)) {}
  std::u16string GetPath() override { return m_path; }
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(appframework::IPathEditorInput))
      return static_cast<appframework::IPathEditorInput*>(this);
    return CInputBase::GetAdapter(type);
  }

 private:
  std::u16string m_path;
};

// A document reference with a range and no research objects. Equal to any
// other reference input: the workbench shows it in the editor that is open.
class CReferenceInput : public CInputBase,
                        public ureappframework::IResearchDocumentReferenceEditorInput {
 public:
  CReferenceInput(int32_t start, int32_t length) : m_reference(1, 1, start, length) {}
  bool Equals(appframework::IEditorInput* other) override {
    return dynamic_cast<CReferenceInput*>(other) != nullptr;
  }
  ureappframework::ResearchObjectsPointer GetResearchObjectsProvider() override { return {}; }
  ure::CDocumentTextReference GetDocumentReference() override { return m_reference; }
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(ureappframework::IResearchDocumentReferenceEditorInput)) {
      return static_cast<ureappframework::IResearchDocumentReferenceEditorInput*>(this);
    }
    return CInputBase::GetAdapter(type);
  }

 private:
  ure::CDocumentTextReference m_reference;
};

// Both a document reference and a file path.
class CReferenceAndPathInput : public CReferenceInput, public appframework::IPathEditorInput {
 public:
  explicit CReferenceAndPathInput(std::u16string path)
      : CReferenceInput(0, 0), m_path(std::move(path)) {}
  std::u16string GetPath() override { return m_path; }
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(appframework::IPathEditorInput))
      return static_cast<appframework::IPathEditorInput*>(this);
    return CReferenceInput::GetAdapter(type);
  }

 private:
  std::u16string m_path;
};

// The pieces one after the other. Appending keeps g++ 12 at -O3 from
// taking a literal put before a temporary string for an overflow.
inline std::u16string Text(std::initializer_list<std::u16string_view> pieces) {
  std::u16string text;
  for (const std::u16string_view piece : pieces) text.append(piece);
  return text;
}

// FENK codes of a Unicode text in the language.
inline fenk::CFENKString Fenk(const std::u16string& text, uint16_t language = 0) {
  return fenk::UnicodeToFENK(text, language, 1);
}

// A content over a document in memory, described as research contents
// are: its short title and title are fixed, its range citations name the
// range ("L<start>-<end>", "full <start>") and are counted.
class CFakeProvider : public ureappframework::IResearchBrowserContentProvider {
 public:
  explicit CFakeProvider(sgutil::TMngPointer<fenk::IDocument> document)
      : m_document(std::move(document)) {}

  bool HasResearchObjectsProvider() override { return false; }
  bool HasLibrary() override { return false; }
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider() override {
    return {};
  }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return {}; }
  sgutil::TMngPointer<fenk::IDocument> GetDocument() override { return m_document; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override { return {}; }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDocumentStyleInfo() override { return styles; }
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> GetPublicationReferenceFormatInfo()
      override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return {}; }
  sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> GetCaptionSupplier() override {
    return {};
  }
  sgutil::TMngPointer<fenk::ITextLinkProvider> GetTextLinkProvider() override { return {}; }
  ure::CPublicationCitationInfo GetCitationInfo() override { return {}; }
  int32_t GetSelectionStart() override { return selectionStart; }
  int32_t GetSelectionEnd() override { return selectionEnd; }
  int32_t GetStartPosition() override { return -1; }
  int32_t GetDocumentId() override { return -1; }
  fenk::CFENKString GetCaption(int32_t, int32_t) override { return {}; }
  fenk::CFENKString GetDefaultCaption() override { return {}; }
  fenk::CFENKString GetFileNameBase() override { return documentFirst; }
  fenk::CFENKString GetTitle() override { return documentSecond; }
  fenk::CFENKString GetRangeCitation(int32_t start, int32_t end) override {
    ++firstLocationCalls;
    lastStart = start;
    lastEnd = end;
    return Fenk(Text({u"L", Number(start), u"-", Number(end)}));
  }
  fenk::CFENKString GetRangeCitationWithTitle(int32_t start, int32_t) override {
    ++secondLocationCalls;
    return Fenk(Text({u"full ", Number(start)}));
  }
  void AttachToBrowser(fenk::IBrowserModel*, fenk::IBrowserView*, fenk::IBrowserController*,
                       fenk::ITextLinkEventListener*,
                       ureappframework::IResearchDocumentOpenHandler*) override {}
  sgutil::TMngPointer<fenk::IBrowserModel> CreateBrowserModel(
      const sgutil::TMngPointer<fenk::IBrowserModel>& defaultModel) override {
    return defaultModel;
  }

  static std::u16string Number(int32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
  }

  sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles;
  fenk::CFENKString documentFirst;
  fenk::CFENKString documentSecond;
  int32_t selectionStart = 0;
  int32_t selectionEnd = 0;
  int firstLocationCalls = 0;
  int secondLocationCalls = 0;
  int32_t lastStart = -2;
  int32_t lastEnd = -2;

 private:
  sgutil::TMngPointer<fenk::IDocument> m_document;
};

// The same content with descriptions of its own, which come first.
class CDescribedProvider : public CFakeProvider, public IContentDescriptions {
 public:
  using CFakeProvider::CFakeProvider;
  fenk::CFENKString GetFirstDocumentDescription() override { return Fenk(u"own first"); }
  fenk::CFENKString GetSecondDocumentDescription() override { return Fenk(u"own second"); }
  fenk::CFENKString GetFirstLocationDescription(int32_t start, int32_t) override {
    return Fenk(Text({u"own ", Number(start)}));
  }
  fenk::CFENKString GetSecondLocationDescription(int32_t, int32_t) override { return {}; }
};

// A page that keeps its part listeners.
class CListenerPage : public appframework::testpages::CNullWorkbenchPage {
 public:
  void AddPartListener(appframework::IPartListener* listener) override {
    listeners.push_back(listener);
  }
  void RemovePartListener(appframework::IPartListener* listener) override {
    std::erase(listeners, listener);
  }
  using CNullWorkbenchPage::AddPartListener;
  using CNullWorkbenchPage::RemovePartListener;
  std::vector<appframework::IPartListener*> listeners;
};

// A workbench window over a shell; only the shell is asked for.
class CShellWindow : public appframework::IWorkbenchWindow {
 public:
  explicit CShellWindow(appframework::ext::win32::CWin32Shell* shell) : m_shell(shell) {}
  void AddPageListener(appframework::IPageListener*) override {}
  void AddPerspectiveListener(appframework::IPerspectiveListener*) override {}
  sgutil::TMngPointer<appframework::IWorkbenchPage> GetActivePage() override { return {}; }
  void RemovePageListener(appframework::IPageListener*) override {}
  void RemovePerspectiveListener(appframework::IPerspectiveListener*) override {}
  bool Close() override { return true; }
  appframework::ext::win32::CWin32Shell* GetShell() override { return m_shell; }
  appframework::IWorkbench* GetWorkbench() override { return nullptr; }
  bool IsApplicationMenu(const std::u16string&) override { return false; }
  sgutil::TMngPointer<appframework::IWorkbenchPage> OpenPage(const std::u16string&,
                                                             appframework::IAdaptable*) override {
    return {};
  }
  sgutil::TMngPointer<appframework::IWorkbenchPage> OpenPage(appframework::IAdaptable*) override {
    return {};
  }
  void Run(bool, bool, const sgutil::TMngPointer<appframework::IRunnableWithProgress>&) override {}
  void SetActivePage(const sgutil::TMngPointer<appframework::IWorkbenchPage>&) override {}

 private:
  appframework::ext::win32::CWin32Shell* m_shell;
};

// Action bars whose only part is the status line.
class CStatusBars : public appframework::IActionBars2 {
 public:
  void ClearGlobalActionHandlers() override {
    handlers.clear();
    ++clears;
  }
  sgutil::TMngPointer<appframework::IAction> GetGlobalActionHandler(
      const std::u16string& id) override {
    for (const auto& [each, handler] : handlers) {
      if (each == id) return handler;
    }
    return {};
  }
  sgutil::TMngPointer<appframework::IMenuManager> GetMenuManager() override { return {}; }
  sgutil::TMngPointer<appframework::IStatusLineManager> GetStatusLineManager() override {
    return statusLine;
  }
  sgutil::TMngPointer<appframework::IToolBarManager> GetToolBarManager() override { return {}; }
  void SetGlobalActionHandler(const std::u16string& id,
                              const sgutil::TMngPointer<appframework::IAction>& handler) override {
    handlers.emplace_back(id, handler);
  }
  void UpdateActionBars() override { ++updates; }
  sgutil::TMngPointer<appframework::ICoolBarManager> GetCoolBarManager() override { return {}; }

  std::u16string Message() const {
    return dynamic_cast<appframework::CStatusLineManager*>(statusLine.Get())->GetMessage();
  }

  sgutil::TMngPointer<appframework::IStatusLineManager> statusLine{
      new appframework::CStatusLineManager()};
  // The global handlers in the order they were set.
  std::vector<std::pair<std::u16string, sgutil::TMngPointer<appframework::IAction>>> handlers;
  int clears = 0;
  int updates = 0;
};

// A main window (a shell) with a composite that fills it, a page, and the
// editor site made over them.
class CEditorHost {
 public:
  CEditorHost() : window(&shell) {
    shell.Create(u"Quillan", platform::kWsPopup | platform::kWsVisible, {0, 0, 640, 480},
                 platform::kNoWindow);
    composite.Create(shell.GetHandle(), sggui::CRect{0, 0, 640, 480}, false, false,
                     platform::kWsChild | platform::kWsVisible, 0, 0, false);
    site.Reset(new appframework::internal::CEditorSite(
        &page, &composite, &window, u"editor", u"Research Document Browser",
        u"sg.ui.researchBrowserPlugin", bars.DynamicCast<appframework::IActionBars2>()));
  }
  ~CEditorHost() {
    site->Dispose();
    platform::DestroyWindow(composite.GetHWND());
  }
  CEditorHost(const CEditorHost&) = delete;
  CEditorHost& operator=(const CEditorHost&) = delete;

  sgutil::TMngPointer<appframework::IEditorSite> Site() {
    return site.DynamicCast<appframework::IEditorSite>();
  }

  appframework::ext::win32::CWin32Shell shell;
  appframework::ext::win32::CWin32Composite composite;
  CListenerPage page;
  CShellWindow window;
  sgutil::TMngPointer<CStatusBars> bars{new CStatusBars()};
  sgutil::TMngPointer<appframework::internal::CEditorSite> site;
};

}  // namespace researchbrowserplugin::editorfakes
