#pragma once
// CStandInPage: the page the research editors open in until the
// workbench's own page opens editors. An editor is made by the factory
// registered for its id, as a top-level window of its own; a request for
// an input equal to an open editor's (IEditorInput::Equals) brings that
// editor forward instead of making another: the citation and
// synchronization marks the request carries replace those of their kind in
// the open editor's annotation model (marks of a kind the request lacks
// stay), and the editor is asked to show the place the request names.
// Requests are posted to the display (message 0x8000) and carried out when
// the message loop runs, as the workbench's runner does, so an editor never
// opens inside the operation that asked for it.
//
// Editors are kept until CloseEditor or CloseAllEditors. User-interface
// thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "appframework/parts/ieditorinput.h"
#include "sgutil/core/mngpointer.h"

namespace ureappframework {

class IStandInEditor {
 public:
  virtual ~IStandInEditor() = default;
  virtual sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() = 0;
  // Brings the editor's window forward.
  virtual void Activate() = 0;
  // A request equal to this editor's input arrived (its marks are in the
  // editor's model already): shows the place it names. By default the
  // editor stays where it is.
  virtual void ShowPlaceOf(appframework::IEditorInput& request) { (void)request; }
};

class CStandInPage {
 public:
  // Makes the editor of an input; empty when it cannot.
  using EditorFactory =
      std::function<sgutil::TMngPointer<IStandInEditor>(const sgutil::TMngPointer<appframework::IEditorInput>&)>;

  static CStandInPage& GetInstance();

  // Replaces the id's factory; an empty function removes it.
  void RegisterEditor(const std::u16string& editorId, EditorFactory factory);
  // Opens at once: an open editor with an equal input (activated when
  // asked), else a new one of the id's factory; empty for an id without
  // factory or a factory that makes nothing.
  sgutil::TMngPointer<IStandInEditor> OpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                                                 const std::u16string& editorId, bool activate);
  // Posts OpenEditor to the default display; false when the post failed.
  bool PostOpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input, const std::u16string& editorId);
  const std::vector<sgutil::TMngPointer<IStandInEditor>>& GetEditors() const { return m_editors; }
  void CloseEditor(IStandInEditor* editor);
  void CloseAllEditors() { m_editors.clear(); }

 private:
  sgutil::TMngPointer<IStandInEditor> FindEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input);

  std::map<std::u16string, EditorFactory> m_factories;
  std::vector<sgutil::TMngPointer<IStandInEditor>> m_editors;
};

}  // namespace ureappframework
