/*
 * Gives each page call a fixed, neutral answer, so a derived page overrides only the calls its
 * test cares about. Calls that return nothing drop their arguments, lookups yield an empty pointer
 * or list, and yes-or-no calls say true. The class has no fields, so no call affects a later one
 * and they may come in any order.
 */
#pragma once
// A workbench page that holds nothing and does nothing: the base of the
// tests' stand-in pages, which override what their test looks at.

#include <string>
#include <vector>

#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/perspectives/perspectivedescriptor.h"

namespace appframework::testpages {

// Listeners handed in are not kept, so a derived page that has to notify them must store them
// itself. Overriding one overload, such as one AddPartListener, hides the other for calls made
// through the derived type; calls through IWorkbenchPage still reach both.
class CNullWorkbenchPage : public IWorkbenchPage {
 public:
  void AddPartListener(IPartListener2*) override {}
  void AddPartListener(IPartListener*) override {}
  sgutil::TMngPointer<IWorkbenchPart> GetActivePart() override { return {}; }
  void RemovePartListener(IPartListener2*) override {}
  void RemovePartListener(IPartListener*) override {}
  void Activate(IWorkbenchPart*) override {}
  void BringToTop(IWorkbenchPart*) override {}
  // True means the close was not refused, so a caller that goes on only after success does so
  // here. The save flag is ignored.
  bool CloseAllEditors(bool) override { return true; }
  bool CloseEditor(IEditorPart*, bool) override { return true; }
  bool Close() override { return true; }
  sgutil::TMngPointer<IViewPart> FindView(const std::u16string&) override { return {}; }
  sgutil::TMngPointer<IViewReference> FindViewReference(const std::u16string&,
                                                        const std::u16string&) override {
    return {};
  }
  sgutil::TMngPointer<IViewReference> FindViewReference(const std::u16string&) override {
    return {};
  }
  sgutil::TMngPointer<IEditorPart> GetActiveEditor() override { return {}; }
  std::vector<sgutil::TMngPointer<IEditorReference>> GetEditorReferences() override { return {}; }
  sgutil::TMngPointer<IPerspectiveDescriptor> GetPerspective() override { return {}; }
  // A plain null, unlike the empty managed pointers of the lookups: code that reaches the window
  // through this page has to cope with having none.
  IWorkbenchWindow* GetWorkbenchWindow() override { return nullptr; }
  void HideView(IViewPart*) override {}
  bool IsEditorAreaVisible() override { return true; }
  bool IsPartVisible(IWorkbenchPart*) override { return true; }
  void ResetPerspective() override {}
  bool SaveAllEditors(bool) override { return true; }
  void SavePerspective() override {}
  void SavePerspectiveAs(const sgutil::TMngPointer<IPerspectiveDescriptor>&) override {}
  void SetEditorAreaVisible(bool) override {}
  void SetPerspective(const sgutil::TMngPointer<IPerspectiveDescriptor>&) override {}
  sgutil::TMngPointer<IViewPart> ShowView(const std::u16string&, const std::u16string&,
                                          int32_t) override {
    return {};
  }
  sgutil::TMngPointer<IViewPart> ShowView(const std::u16string&) override { return {}; }
  void ActivateDefaultPart() override {}
  void AddSelectionListener(ISelectionListener*) override {}
  sgutil::TMngPointer<ISelection> GetSelection(const std::u16string&) override { return {}; }
  sgutil::TMngPointer<ISelection> GetSelection() override { return {}; }
  void RemoveSelectionListener(ISelectionListener*) override {}
};

}  // namespace appframework::testpages
