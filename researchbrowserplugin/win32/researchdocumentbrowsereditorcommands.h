#pragma once
// The commands of the document editor that its tool bar carries: each keeps
// its editor (a raw pointer; the editor owns its commands, which never
// outlive it) and runs one operation of it. Back and forward are the
// workbench's history commands and are not declared here. User-interface
// thread only.

#include "appframework/actions/action.h"
#include "researchbrowserplugin/win32/researchdocumentbrowsereditor.h"

namespace researchbrowserplugin {

namespace internal {

// Runs the editor's copy, direct print and synchronize operations. The
// commands are built before every operation they call is: an operation
// the editor does not offer leaves the command without effect.
template <class Editor>
void RunCopy(Editor& editor) {
  if constexpr (requires(Editor& each) { each.Copy(); }) editor.Copy();
}
template <class Editor>
void RunPrintDirect(Editor& editor) {
  if constexpr (requires(Editor& each) { each.PrintDirect(); }) editor.PrintDirect();
}
// Publishes the editor's place at the user's request, marking it.
template <class Editor>
void RunSynchronize(Editor& editor) {
  if constexpr (requires(Editor& each) { each.Synchronize(false, true); }) editor.Synchronize(false, true);
}

}  // namespace internal

// What every command of the editor keeps.
class CResearchDocumentBrowserEditor::CEditorAction : public appframework::CAction {
 public:
  explicit CEditorAction(CResearchDocumentBrowserEditor* editor) : m_editor(editor) {}

 protected:
  CResearchDocumentBrowserEditor* m_editor;
};

// Opens today's daily text in an editor of this editor's kind, through the
// page, which activates it.
class CResearchDocumentBrowserEditor::CHomeAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};

class CResearchDocumentBrowserEditor::CCopyAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override { internal::RunCopy(*m_editor); }
};

class CResearchDocumentBrowserEditor::CPrintDirectAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override { internal::RunPrintDirect(*m_editor); }
};

class CResearchDocumentBrowserEditor::CSynchronizeAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override { internal::RunSynchronize(*m_editor); }
};

// One column; enabled while the browser shows several.
class CResearchDocumentBrowserEditor::CSingleColumnAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override { m_editor->SetColumnMode(false); }
};

// Several columns; enabled while the browser shows one.
class CResearchDocumentBrowserEditor::CMultipleColumnsAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override { m_editor->SetColumnMode(true); }
};

// The other column mode than the browser shows.
class CResearchDocumentBrowserEditor::CToggleColumnsAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};

}  // namespace researchbrowserplugin
