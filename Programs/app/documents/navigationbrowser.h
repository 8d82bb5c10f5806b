#pragma once
// CNavigationBrowser: the document browser in the research area's pane. It
// shows the generated result documents of a search (search results, Bible
// citations, references, topics, help) and, when the user follows a hit or
// a list entry, a publication document. What it adds to the research
// document browser:
// - it keeps the objects of the shown content for its own commands;
// - a link whose target is a navigation document (document class 121)
//   opens inside the pane: the browser asks its parent, the research area
//   view, through notification 2150, after the current message;
// - a kind-5 link of a document of another class opens in a document
//   editor at the place its index names;
// - its own context menu, Shift+Enter (the link at the caret inside the
//   pane), and the kill-focus notification to the parent.
//
// The context menu binds its entries to actions by position, through a
// menu manager: its own link and move commands, the application's level
// and next/previous commands, and the window's Copy, Copy with Caption,
// Select All and Print, which run the handlers of the active part of the
// browser's workbench page (disabled without a page). The actions and the
// manager live only while the menu is open.
//
// The content changes only through SetDocument, SetPlainContent and
// CloseDocument. The open handler is shared with the view (the view
// replaces its own at every composition). Runners hold window handles
// only, so a browser or view that goes first makes their message go
// nowhere. User-interface thread only.

#include <cstdint>

#include "appframework/actions/action.h"
#include "platform/graphics/geometry.h"
#include "platform/windows/menu.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/threads/thread.h"
#include "ure/references/documenttextreference.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"

namespace appframework {
class IWorkbenchPage;
}

class CNavigationBrowser : public ureappframework::CResearchDocumentBrowser {
 public:
  // The notification that asks the parent to load a reference here.
  static constexpr int32_t kOpenDocumentCode = 2150;
  // Documents of this class open inside the pane.
  static constexpr uint32_t kNavigationDocumentClass = 121;
  static constexpr uint16_t kContextMenuId = 31210;

  // The record of notification 2150, sent by pointer within the process.
  struct SOpenDocumentNotification {
    platform::WindowHandle from = platform::kNoWindow;
    uintptr_t idFrom = 0;
    int32_t code = kOpenDocumentCode;
    int32_t publication = -1;
    int32_t document = -1;
    int32_t textStart = -1;
    int32_t textEnd = -1;
    uint32_t collection = 0;
  };

  // Sends notification 2150 for the reference to the parent, from the
  // display's queue.
  class COpenNavigationDocumentRunner : public sgutil::CThread {
   public:
    COpenNavigationDocumentRunner(platform::WindowHandle browser, platform::WindowHandle parent,
                                  const ure::CDocumentTextReference& reference);
    uint32_t Run() override;

   private:
    platform::WindowHandle m_browser;
    platform::WindowHandle m_parent;
    ure::CDocumentTextReference m_reference;
  };

  // The context menu's link commands: the link at the given position, or,
  // without one, at the start of the selection. Enabled exactly when a
  // position is given.
  class CLinkOpenAction : public appframework::CAction {
   public:
    CLinkOpenAction(CNavigationBrowser& browser, int32_t position, bool positionGiven);
    // Opens the link the ordinary way, as a click on it would.
    void Run() override;

   protected:
    int32_t Place() const;
    CNavigationBrowser& m_browser;

   private:
    int32_t m_position;
    bool m_positionGiven;
  };
  class CLinkNavigationOpenAction : public CLinkOpenAction {
   public:
    using CLinkOpenAction::CLinkOpenAction;
    // Follows the link inside the pane.
    void Run() override;
  };
  // Opens the reference taken when the menu was made in a document editor;
  // a reference without document or publication opens nothing.
  class CMoveDocumentAction : public appframework::CAction {
   public:
    CMoveDocumentAction(CNavigationBrowser& browser, const ure::CDocumentTextReference& reference,
                        bool enabled);
    void Run() override;

   private:
    CNavigationBrowser& m_browser;
    ure::CDocumentTextReference m_reference;
  };

  CNavigationBrowser();
  ~CNavigationBrowser() override;

  // The page whose active part handles the context menu's window commands;
  // not owned: the view sets it while it has a site and clears it when it
  // goes. Null: those commands stay disabled.
  void SetWorkbenchPage(appframework::IWorkbenchPage* page) { m_page = page; }

  // A child of the parent with the id and styles, at a zero rectangle;
  // false when the window cannot be made.
  bool Create(platform::WindowHandle parent, int32_t id, uint32_t style, uint32_t exStyle);
  using ureappframework::CResearchDocumentBrowser::Create;
  platform::WindowHandle GetHandle() const { return GetHookedWindow(); }
  // Destroys the window; nothing when there is none.
  void DestroyControl();

  // Shows a document with its index. publicationDocument: a library
  // document the view showed (true), or a generated one (false); current:
  // the reference of the shown document as the view gave it. The handler
  // is shared (may be empty).
  void SetDocument(
      const SContent& content,
      const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler>& openHandler,
      bool publicationDocument, const ure::CDocumentTextReference& current);
  // A document without index; the current reference becomes empty.
  void SetPlainContent(const SSimpleContent& content);
  // Releases the content's objects; the current reference stays.
  void CloseDocument() override;

  bool IsPublicationDocumentShown() const { return m_publicationDocument; }
  const ure::CDocumentTextReference& GetCurrentDocumentReference() const { return m_current; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() const { return m_documentIndex; }

  // Asks the parent to load the reference here, after the current message.
  void OpenDocumentLater(const ure::CDocumentTextReference& reference);
  // Opens the reference in a document editor at the start of the selection
  // (an end of -1 is no end; with neither, at 0). -1 without an open
  // handler, else 0.
  int32_t OpenInEditor(const ure::CDocumentTextReference& reference);
  // The shown publication document in an editor; -1 when the current
  // reference lacks document or publication.
  int32_t MoveCurrentDocumentToEditor();
  // Follows the link or reference at the position inside the pane.
  void NavigateToLinkTarget(int32_t position);
  // The single document the link at the position leads to; citation is set
  // when a publication citation stands there that does not resolve.
  bool ResolveLinkTarget(int32_t position, ure::CDocumentTextReference& reference, bool& citation);
  void ReportUnavailablePublicationCitation(int32_t position);
  // The context menu at a client point; (-1, -1) from the keyboard (at the
  // selection's start). link may be null.
  void ShowContextMenu(const sggui::CPoint& point, const fenk::CTextLink* link);
  // The document class of a target document id; none for -1 and for a
  // document the library does not place.
  bool GetTargetClass(int32_t documentId, uint32_t& documentClass,
                      ure::CDocumentReference& reference);

  // --- links ---
  void LinkSelected(const fenk::CTextLink& link) override;
  // An image-map link to a navigation document opens it here; any other
  // goes where the browser sends image links.
  void LinkSelected(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link) override;
  // Opens the target of a publication-citation image link here when it is
  // a navigation document; false otherwise.
  bool OpenImageLinkTarget(const ureapputil::CMultimediaMapLinkInfo& link);
  bool OpenTargets(const std::vector<ureappframework::SLinkTarget>& targets) override;

  // --- context menus ---
  void ContextMenu(const sggui::CPoint& point) override;
  void LinkContextMenu(const sggui::CPoint& point, const fenk::CTextLink& link) override;
  void TextContextMenu(const sggui::CPoint& point, uint32_t position) override;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  // Shows the pop-up at the screen point; the chosen command, 0 for none.
  virtual uint32_t TrackContextMenu(platform::MenuHandle popup, platform::Point screen);

 private:
  int32_t OwnDocumentId();
  // The lower end of the selection; -1 without one.
  int32_t SelectionStart();
  void OpenKindFiveInEditor(const fenk::CTextLink& link);
  platform::WindowHandle FrameWindow() const;

  bool m_publicationDocument = false;
  sgutil::TMngPointer<fenk::IDocument> m_shownDocument;
  sgutil::TMngPointer<ure::IDocumentIndex> m_documentIndex;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_styleInfo;
  sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> m_openHandler;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_objects;
  ure::CDocumentTextReference m_current;
  appframework::IWorkbenchPage* m_page = nullptr;
};
