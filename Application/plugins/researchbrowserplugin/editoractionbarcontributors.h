#pragma once
// The action-bar contributors of the plug-in's editors. The page makes one
// contributor per editor id and window and tells it which editor became
// active; the contributor lets that editor put its own commands behind the
// window's global action ids (SetGlobalActionHandlers). Contributors add
// nothing to menus, tool bars or the status line. An editor of another
// class, or null, is passed over. User-interface thread only.

#include "appframework/parts/editoractionbarcontributor.h"

namespace appframework {
class IEditorPart;
}

namespace researchbrowserplugin {

class CResearchDocumentBrowserEditor;
class CResearchHTMLBrowserEditor;
class CResearchImageViewerEditor;
class CResearchMultimediaViewerEditor;
class CResearchVideoViewerEditor;

// Instantiated where the editor class is complete (the module's
// registration).
template <class Editor>
class TResearchEditorActionBarContributor : public appframework::CEditorActionBarContributor {
 public:
  void SetActiveEditor(appframework::IEditorPart* editor) override {
    static_assert(sizeof(Editor) > 0, "the editor class must be complete here");
    appframework::CEditorActionBarContributor::SetActiveEditor(editor);
    if (auto* active = dynamic_cast<Editor*>(editor)) active->SetGlobalActionHandlers();
  }
};

class CResearchDocumentBrowserEditorActionBarContributor
    : public TResearchEditorActionBarContributor<CResearchDocumentBrowserEditor> {};
class CResearchImageViewerActionBarContributor
    : public TResearchEditorActionBarContributor<CResearchImageViewerEditor> {};
class CResearchVideoViewerActionBarContributor
    : public TResearchEditorActionBarContributor<CResearchVideoViewerEditor> {};
class CResearchMultimediaViewerActionBarContributor
    : public TResearchEditorActionBarContributor<CResearchMultimediaViewerEditor> {};
class CResearchHTMLBrowserActionBarContributor
    : public TResearchEditorActionBarContributor<CResearchHTMLBrowserEditor> {};

}  // namespace researchbrowserplugin
