#pragma once
// IResearchAreaView: what the workbench window asks of the research area
// view (view id "ResearchAreaView"). The window finds the view on its
// active page and reaches this interface by dynamic_cast, so a view part
// that implements it is driven by the window; a page without such a view
// is left alone. The Focus and Activate operations activate the view in
// its page first. User-interface thread only.

#include <string>

#include "sgutil/core/mngpointer.h"

namespace ureapputil {
class IResearchObjectsProvider;
}

class IResearchAreaView {
 public:
  virtual ~IResearchAreaView() = default;

  // The research objects the view searches and shows.
  virtual void SetResearchObjects(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) = 0;
  // The id of the editor that documents chosen in the view open in.
  virtual void SetDocumentEditorId(const std::u16string& editorId) = 0;
  // Asks for the keyboard focus once the messages waiting now are handled.
  virtual void PostFocusRunner() = 0;
  // Whether a result item of the active results list is selected.
  virtual bool HasSelectedResult() = 0;
  // The number field of the current group's navigation tool bar.
  virtual void ActivateAndFocusToolBar() = 0;
  virtual void ActivateAndFocusSearchBar() = 0;
  virtual void FocusPublicationList() = 0;
  // The next (true) or previous result item of the active results tab; the
  // next or previous document of the results.
  virtual void GoToNextOrPreviousItem(bool next) = 0;
  virtual void GoToNextOrPreviousDocument(bool next) = 0;
};
