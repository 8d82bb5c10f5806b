#pragma once
// CEditorPart: the base of editors. It keeps the editor's input and hands
// out its site as an editor site. Each editor gives Init (which takes the
// site with SetSite and the input with SetInput, or throws
// CPartInitException), CreatePartControl, SetFocus and the save
// operations. User-interface thread only.

#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/workbenchpart.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CEditorPart : public CWorkbenchPart, public IEditorPart {
 public:
  // Itself as IEditorPart, else what CWorkbenchPart answers.
  void* GetAdapter(const std::type_info& type) override;
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return m_editorInput; }
  // The site seen as an editor site, taken on the first call that finds a
  // site and kept; empty (and nothing kept) before the part has a site.
  sgutil::TMngPointer<IEditorSite> GetEditorSite() override;
  // The locale's reading direction.
  int32_t GetOrientation() override { return kOrientationNone; }

  // Stores the input; tells nobody.
  virtual void SetInput(const sgutil::TMngPointer<IEditorInput>& input) { m_editorInput = input; }
  // Stores another input and tells kPropertyIdInput; the same input object
  // changes nothing.
  virtual void SetInputWithNotify(const sgutil::TMngPointer<IEditorInput>& input);

 private:
  sgutil::TMngPointer<IEditorSite> m_editorSite;
  sgutil::TMngPointer<IEditorInput> m_editorInput;
};

}  // namespace appframework
