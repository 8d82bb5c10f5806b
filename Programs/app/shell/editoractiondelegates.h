#pragma once
// The application's delegates for the commands of the research editors'
// menus. The forwarders run the handler that the editor registered in its
// action bars under a global action id (copy, copy with caption, actual
// size, fit to width, zoom in, zoom out, select all); the others hand the
// editor's document and selection to the research area view of the
// editor's page (search, extract, move the document to the research area,
// search the text of a picture's region).
//
// A delegate serves the editor last given to SetActiveEditor and holds it
// weakly: once that editor has closed, and while it has no handler, view
// or adapter that a command needs, the command is disabled and running it
// does nothing. An editor that its page does not list is not held at all.
// Failures of the handlers and of the view pass to the caller.
// User-interface thread only.

#include <cstdint>
#include <string>

#include "appframework/actions/actiondelegate.h"
#include "appframework/parts/ieditorpart.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IAction;
class IAdaptable;
class IWorkbenchPage;
}  // namespace appframework

// The base: keeps the editor weakly.
class CEditorActionDelegate : public appframework::CActionDelegate,
                              public appframework::IEditorActionDelegate {
 public:
  // Remembers the editor; derived delegates also set the action's state.
  void SetActiveEditor(appframework::IAction* action, appframework::IEditorPart* editor) override;

 protected:
  // The editor while it is open; empty otherwise.
  sgutil::TMngPointer<appframework::IEditorPart> GetEditor() const { return m_editor.Lock(); }
  // The handler the editor registered under the id; empty when none.
  static sgutil::TMngPointer<appframework::IAction> FindHandler(appframework::IEditorPart* editor,
                                                                const std::u16string& id);
  // The editor's page; null when it has none.
  static appframework::IWorkbenchPage* PageOf(appframework::IEditorPart& editor);

 private:
  sgutil::TWeakPointer<appframework::IEditorPart> m_editor;
};

// Runs the editor's handler of the global action id; enabled as the handler
// was when the editor became active.
class CForwardingEditorActionDelegate : public CEditorActionDelegate {
 public:
  void SetActiveEditor(appframework::IAction* action, appframework::IEditorPart* editor) override;
  void Run(appframework::IAction* action) override;

 protected:
  explicit CForwardingEditorActionDelegate(std::u16string id) : m_id(std::move(id)) {}
  sgutil::TMngPointer<appframework::IAction> Handler() const;

 private:
  std::u16string m_id;
};

// The two copy commands also follow the selection: enabled exactly while
// it is not empty (and the editor has the handler).
class CCopyingEditorActionDelegate : public CForwardingEditorActionDelegate {
 public:
  void SelectionChanged(appframework::IAction* action,
                        appframework::ISelection* selection) override;

 protected:
  using CForwardingEditorActionDelegate::CForwardingEditorActionDelegate;
};

class CCopyActionDelegate final : public CCopyingEditorActionDelegate {
 public:
  CCopyActionDelegate();
};

class CCopyWithCaptionActionDelegate final : public CCopyingEditorActionDelegate {
 public:
  CCopyWithCaptionActionDelegate();
};

class CActualSizeActionDelegate final : public CForwardingEditorActionDelegate {
 public:
  CActualSizeActionDelegate();
};

class CFitToWidthActionDelegate final : public CForwardingEditorActionDelegate {
 public:
  CFitToWidthActionDelegate();
};

class CZoomInActionDelegate final : public CForwardingEditorActionDelegate {
 public:
  CZoomInActionDelegate();
};

class CZoomOutActionDelegate final : public CForwardingEditorActionDelegate {
 public:
  CZoomOutActionDelegate();
};

// Select All of the document editor's context menu: runs the editor's
// "selectAll" handler. Leaves the action's state alone.
class CSelectAllActionDelegate final : public CForwardingEditorActionDelegate {
 public:
  CSelectAllActionDelegate();
  void SetActiveEditor(appframework::IAction* action, appframework::IEditorPart* editor) override;
};

// Searches the research area for the selected range of the document (the
// word at the caret when nothing is selected), whichever way the
// selection was made. Leaves the action's state alone.
class CSearchActionDelegate final : public CEditorActionDelegate {
 public:
  void Run(appframework::IAction* action) override;
};

// Extracts the Bible citations and publication references of the selection
// into the research area. Enabled when the editor became active with a
// selection, or with the caret inside a Bible or publication citation;
// the state is kept until the next editor.
class CExtractActionDelegate final : public CEditorActionDelegate {
 public:
  void SetActiveEditor(appframework::IAction* action, appframework::IEditorPart* editor) override;
  void Run(appframework::IAction* action) override;
};

// Shows the editor's document in the research area's navigation browser
// and publication list, at the caret, converted to the current library
// when it belongs to another. Enabled while the page has the research area
// view and the document can be shown in the current library; running
// does nothing when it cannot.
class CMoveDocumentToResearchAreaActionDelegate final : public CEditorActionDelegate {
 public:
  void SetActiveEditor(appframework::IAction* action, appframework::IEditorPart* editor) override;
  void Run(appframework::IAction* action) override;
};

// The picture viewer's search: searches the research area for the text of
// the selected region as one phrase. Enabled while the picture viewer has
// a selection.
class CSearchImageViewerActionDelegate final : public CEditorActionDelegate {
 public:
  void SetActiveEditor(appframework::IAction* action, appframework::IEditorPart* editor) override;
  void Run(appframework::IAction* action) override;
};

// Prints what the editor shows through its own print command, as its menu's
// Print does (the print dialog first): true when the editor has an enabled
// print handler and it ran. The program hands favorites it is asked to
// print to this.
bool RunEditorsPrintCommand(appframework::IAdaptable& editor);
