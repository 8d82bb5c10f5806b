#pragma once
// Editors: parts that show an editor input; the page gives them their site
// and input and asks them to save. Their base classes are CEditorPart and
// its window-owning extensions (editorpart.h, abstracteditorpart.h).

#include <cstdint>

#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/iworkbenchpart.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IProgressMonitor;

// A part with content of its own that may hold unsaved changes. Each
// editor decides how it saves.
class ISaveablePart {
 public:
  virtual ~ISaveablePart() = default;
  // The monitor may be empty.
  virtual void DoSave(const sgutil::TMngPointer<IProgressMonitor>& monitor) = 0;
  virtual void DoSaveAs() = 0;
  virtual bool IsDirty() = 0;
  virtual bool IsSaveAsAllowed() = 0;
  // Whether closing the part should offer to save it.
  virtual bool IsSaveOnCloseNeeded() = 0;
};

// A saveable part that answers for itself what saving all parts does with
// it, instead of the page's prompt.
class ISaveablePart2 : public virtual ISaveablePart {
 public:
  static constexpr int32_t kSaveYes = 0;      // save without asking
  static constexpr int32_t kSaveNo = 1;       // leave it unsaved
  static constexpr int32_t kSaveCancel = 2;   // stop: nothing further is saved or closed
  static constexpr int32_t kSaveDefault = 3;  // the page asks as for any part
  virtual int32_t PromptToSaveOnClose() = 0;
};

class IEditorPart : public virtual IWorkbenchPart2, public virtual ISaveablePart {
 public:
  virtual sgutil::TMngPointer<IEditorInput> GetEditorInput() = 0;
  // Empty before Init, and when the site is no editor site.
  virtual sgutil::TMngPointer<IEditorSite> GetEditorSite() = 0;
  // Gives the editor its site and its input, before CreatePartControl. An
  // editor that cannot show the input throws CPartInitException.
  virtual void Init(const sgutil::TMngPointer<IEditorSite>& site,
                    const sgutil::TMngPointer<IEditorInput>& input) = 0;
};

// An open editor that can be told to show an input again (the page tells it
// when the input it was asked to open is the one it shows).
class IShowEditorInput {
 public:
  virtual ~IShowEditorInput() = default;
  virtual void ShowEditorInput(const sgutil::TMngPointer<IEditorInput>& input) = 0;
};

}  // namespace appframework
