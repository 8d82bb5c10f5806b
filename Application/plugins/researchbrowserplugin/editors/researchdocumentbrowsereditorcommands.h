#pragma once
// The commands of the document editor: each keeps its editor (a raw
// pointer; the editor owns its commands, which never outlive it) and runs
// one operation of it. The editor makes them once, with its part control,
// and registers those that answer the window's global commands as their
// handlers while it is active. Back and forward are the workbench's
// history commands and are not declared here. User-interface thread only.

#include <string>

#include "appframework/actions/action.h"
#include "appframework/dialogs/progressmonitor.h"
#include "appframework/nativewindow/defaultprintermanager.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"

namespace researchbrowserplugin {

// What every command of the editor keeps.
class CResearchDocumentBrowserEditor::CEditorAction : public appframework::CAction {
 public:
  explicit CEditorAction(CResearchDocumentBrowserEditor* editor) : m_editor(editor) {}

 protected:
  CResearchDocumentBrowserEditor* m_editor;
};

// Commands that run one operation of the editor and keep no state.
#define SG_EDITOR_COMMAND(name, call)                                 \
  class CResearchDocumentBrowserEditor::name : public CEditorAction { \
   public:                                                            \
    using CEditorAction::CEditorAction;                               \
    void Run() override { m_editor->call; }                           \
  };
SG_EDITOR_COMMAND(CCopyAction, Copy())
SG_EDITOR_COMMAND(CCopyWithCaptionAction, CopyWithCaption())
SG_EDITOR_COMMAND(CSelectAllAction, SelectAll())
// Publishes the editor's place at the user's request, marking it.
SG_EDITOR_COMMAND(CSynchronizeAction, Synchronize(false, true))
// One column; enabled while the browser shows several.
SG_EDITOR_COMMAND(CSingleColumnAction, SetColumnMode(false))
// Several columns; enabled while the browser shows one.
SG_EDITOR_COMMAND(CMultipleColumnsAction, SetColumnMode(true))
SG_EDITOR_COMMAND(CFindAction, Find())
SG_EDITOR_COMMAND(CCopySourceFENKAction, CopySourceFENK())
SG_EDITOR_COMMAND(CCopySourceFENKWithCaptionAction, CopySourceFENKWithCaption())
SG_EDITOR_COMMAND(CCopyFENKAction, CopyFENK())
SG_EDITOR_COMMAND(CCopyFENKWithCaptionAction, CopyFENKWithCaption())
SG_EDITOR_COMMAND(CCopyRTFAction, CopyRTF())
SG_EDITOR_COMMAND(CCopyRTFWithCaptionAction, CopyRTFWithCaption())
SG_EDITOR_COMMAND(CCopySourceRTFAction, CopySourceRTF())
SG_EDITOR_COMMAND(CCopySourceRTFWithCaptionAction, CopySourceRTFWithCaption())
SG_EDITOR_COMMAND(CCopyUnicodeAction, CopyUnicode())
SG_EDITOR_COMMAND(CCopyUnicodeWithCaptionAction, CopyUnicodeWithCaption())
SG_EDITOR_COMMAND(CCopySourceUnicodeAction, CopySourceUnicode())
SG_EDITOR_COMMAND(CCopySourceUnicodeWithCaptionAction, CopySourceUnicodeWithCaption())
SG_EDITOR_COMMAND(CCopyResearchHyperLinkAction, CopyResearchHyperLink())
SG_EDITOR_COMMAND(CCopyStandardReferenceAction, CopyStandardReference())
SG_EDITOR_COMMAND(CCopyRtfStandardReferenceLinkAction, CopyRtfStandardReferenceLink())
SG_EDITOR_COMMAND(CReadSelectionToAudioFileAction, ReadSelectionToAudioFile())
#undef SG_EDITOR_COMMAND

// Opens today's daily text in an editor of this editor's kind, through the
// page, which activates it.
class CResearchDocumentBrowserEditor::CHomeAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};

// The other column mode than the browser shows.
class CResearchDocumentBrowserEditor::CToggleColumnsAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};

// Anchor and caret change places; the new caret is scrolled into view.
class CResearchDocumentBrowserEditor::CReverseSelectionEndpointAction : public CEditorAction {
 public:
  explicit CReverseSelectionEndpointAction(CResearchDocumentBrowserEditor* editor);
  void Run() override;
};

// Publishes the target of the link at the selection's end.
class CResearchDocumentBrowserEditor::CSynchronizeLinkAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};

// Searches the shared pattern again, onwards or backwards.
class CResearchDocumentBrowserEditor::CFindNextAction : public CEditorAction {
 public:
  explicit CFindNextAction(CResearchDocumentBrowserEditor* editor);
  void Run() override { m_editor->FindAgain(true); }
};
class CResearchDocumentBrowserEditor::CFindPreviousAction : public CEditorAction {
 public:
  explicit CFindPreviousAction(CResearchDocumentBrowserEditor* editor);
  void Run() override { m_editor->FindAgain(false); }
};

// Moves the caret to the link that leads to the text at the caret (a
// footnote's or reference footnote's anchor, or a range link whose target
// holds the caret); enabled while the selection is empty and the caret
// lies in such a text of a library document.
class CResearchDocumentBrowserEditor::COpenLinkSourceAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  bool IsEnabled() const override;
  void Run() override;
};

// Opens the link at the selection's end; enabled while one lies there.
class CResearchDocumentBrowserEditor::COpenLinkAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  bool IsEnabled() const override;
  void Run() override;
};

// The print commands follow the default printer's changes until the editor
// is disposed: enabled while there is one.
class CResearchDocumentBrowserEditor::CPrintAction
    : public CEditorAction,
      public appframework::ext::CDefaultPrinterManager::IDefaultPrinterChangeListener {
 public:
  explicit CPrintAction(CResearchDocumentBrowserEditor* editor);
  ~CPrintAction() override;
  void Run() override { m_editor->Print(); }
  void DefaultPrinterChanged() override;
};
class CResearchDocumentBrowserEditor::CPrintDirectAction : public CPrintAction {
 public:
  using CPrintAction::CPrintAction;
  void Run() override { m_editor->PrintDirect(); }
};
class CResearchDocumentBrowserEditor::CPrintPreviewAction : public CPrintAction {
 public:
  using CPrintAction::CPrintAction;
  void Run() override { m_editor->PrintPreview(); }
};
class CResearchDocumentBrowserEditor::CPageSetupAction : public CPrintAction {
 public:
  using CPrintAction::CPrintAction;
  void Run() override { m_editor->PageSetup(); }
};

// Switches whether text dragged out of the browser goes as a research
// link; the only command with state of its own.
class CResearchDocumentBrowserEditor::CDragAsResearchHyperlinkAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};

// The readings of the browser, with the reading switches of the
// preferences.
class CResearchDocumentBrowserEditor::CReadFromCursorAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};
class CResearchDocumentBrowserEditor::CReadLinkAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};
class CResearchDocumentBrowserEditor::CReadLinksInParagraphAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};
class CResearchDocumentBrowserEditor::CReadSelectionAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};
class CResearchDocumentBrowserEditor::CRewindToPreviousItemAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};
class CResearchDocumentBrowserEditor::CSkipToNextItemAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};

// Stops both readers, and the screen reader's speech when it runs.
class CResearchDocumentBrowserEditor::CStopAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override;
};

// Writes the browser's selection, spoken with fixed switches, into the
// file, under the progress dialog.
class CReadSelectionToAudioFileRunner : public appframework::IRunnableWithProgress {
 public:
  CReadSelectionToAudioFileRunner(ureappframework::CResearchDocumentBrowser* browser,
                                  std::u16string path)
      : m_browser(browser), m_path(std::move(path)) {}
  void Run(const sgutil::TMngPointer<appframework::IProgressMonitor>& monitor) override;
  bool Succeeded() const { return m_succeeded; }

 private:
  ureappframework::CResearchDocumentBrowser* m_browser;
  std::u16string m_path;
  bool m_succeeded = false;
};

}  // namespace researchbrowserplugin
