#pragma once
// CNavigationLocation: the base of the places in an editor that the
// navigation history keeps. It remembers the editor (not owned; forgotten
// when the editor closes), the editor's input and that input's name at the
// time it was made, and listens to the editor's page for the close. After
// the close it takes up again only an editor of the same input on the same
// page, never another document. Dispose stops the listening and forgets
// the editor (a disposed location answers no editor); the destructor
// disposes a location that was not disposed. User-interface
// thread only.
//
// CDefaultNavigationLocationProvider makes the locations of editors that
// know no places of their own: CDefaultNavigationLocation knows only the
// editor and its input, and locations of equal inputs merge.

#include <string>

#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/workbench/navigationlocation.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IWorkbenchPage;

class CNavigationLocation : public INavigationLocation {
 public:
  explicit CNavigationLocation(IEditorPart* editor);
  ~CNavigationLocation() override;
  CNavigationLocation(const CNavigationLocation&) = delete;
  CNavigationLocation& operator=(const CNavigationLocation&) = delete;

  void Dispose() override;
  sgutil::TMngPointer<IEditorInput> GetInput() override { return m_input; }
  std::u16string GetText() override { return m_text; }
  void ReleaseState() override { m_input = {}; }
  void SetInput(const sgutil::TMngPointer<IEditorInput>& input) override { m_input = input; }
  // The location's editor; after it closed, the active editor of the
  // workbench's active page when that is the location's page and the
  // editor shows an input equal to the location's; else null.
  virtual IEditorPart* GetEditorPart();
  // The location's editor closed.
  virtual void PartClosed(IWorkbenchPart* part);

 protected:
  IWorkbenchPage* GetPage() const { return m_page; }

 private:
  class CPartListenerImpl : public IPartListener {
   public:
    explicit CPartListenerImpl(CNavigationLocation* location) : m_location(location) {}
    void PartActivated(IWorkbenchPart* /*part*/) override {}
    void PartBroughtToTop(IWorkbenchPart* /*part*/) override {}
    void PartClosed(IWorkbenchPart* part) override { m_location->PartClosed(part); }
    void PartDeactivated(IWorkbenchPart* /*part*/) override {}
    void PartOpened(IWorkbenchPart* /*part*/) override {}

   private:
    CNavigationLocation* m_location;
  };

  IEditorPart* m_editor;
  sgutil::TMngPointer<IEditorInput> m_input;
  std::u16string m_text;
  sgutil::TMngPointer<CPartListenerImpl> m_partListener;
  IWorkbenchPage* m_page = nullptr;
};

namespace internal {

class CDefaultNavigationLocation : public CNavigationLocation {
 public:
  CDefaultNavigationLocation(IEditorPart* editor, std::u16string text)
      : CNavigationLocation(editor), m_ownText(std::move(text)) {}
  std::u16string GetText() override { return m_ownText; }
  // True when both have an input and the inputs are equal.
  bool MergeInto(INavigationLocation* other) override;
  void ReleaseState() override { CNavigationLocation::ReleaseState(); }
  // Records the page's active editor in the page's history; the editor is
  // not moved.
  void RestoreLocation() override;
  void RestoreState(IMemento* /*memento*/) override {}
  void SaveState(IMemento* /*memento*/) override {}
  void Update() override {}

 private:
  std::u16string m_ownText;
};

class CDefaultNavigationLocationProvider : public INavigationLocationProvider {
 public:
  explicit CDefaultNavigationLocationProvider(IEditorPart* editor) : m_editor(editor) {}
  // With an empty text.
  sgutil::TMngPointer<INavigationLocation> CreateEmptyNavigationLocation() override;
  // With the name of the editor's input.
  sgutil::TMngPointer<INavigationLocation> CreateNavigationLocation() override;

 private:
  IEditorPart* m_editor;
};

}  // namespace internal
}  // namespace appframework
