#pragma once
// CWorkbench: the one workbench of the process. It holds the application's
// workbench advisor, its windows in the order they were opened (the first
// is the active one; the list only grows) and the presentation factory its
// stacks make their presentations with, chosen when it is made: the one
// the preference "presentationFactoryId" names, else the one the first
// product names, else the first registered one, else the built-in one.
// Destroying it lets go of the factory, the windows, then the advisor.
// User-interface thread only.

#include <vector>

#include "appframework/actions/status.h"
#include "appframework/presentations/abstractpresentationfactory.h"
#include "appframework/workbench/iworkbench.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CAbstractPresentationFactory;
class CWorkbenchAdvisor;
class IProduct;

namespace internal {

class CWorkbenchWindow;

class CWorkbench : public IWorkbench {
 public:
  explicit CWorkbench(const sgutil::TMngPointer<CWorkbenchAdvisor>& advisor);
  CWorkbench(const CWorkbench&) = delete;
  CWorkbench& operator=(const CWorkbench&) = delete;
  ~CWorkbench() override;

  // The workbench for IWorkbench; null for any other type.
  void* GetAdapter(const std::type_info& type) override;
  bool Close() override { return true; }
  sgutil::TMngPointer<IWorkbenchWindow> GetActiveWorkbenchWindow() override;
  sgutil::TMngPointer<IEditorRegistry> GetEditorRegistry() override;
  sgutil::TMngPointer<IPerspectiveRegistry> GetPerspectiveRegistry() override;
  sgutil::TMngPointer<IWorkbenchWindow> OpenWorkbenchWindow(const std::u16string& perspectiveId,
                                                            IAdaptable* input) override;
  sgutil::TMngPointer<IWorkbenchWindow> OpenWorkbenchWindow(IAdaptable* input) override;
  sgutil::TMngPointer<IWorkbenchPage> ShowPerspective(const std::u16string& perspectiveId,
                                                      IWorkbenchWindow* window,
                                                      IAdaptable* input) override;
  sgutil::TMngPointer<IWorkbenchPage> ShowPerspective(const std::u16string& perspectiveId,
                                                      IWorkbenchWindow* window) override;

  // Reopens the window saved in the workbench preference store where it
  // was (made reachable on its monitor's work area): code 0; code 1, and
  // nothing opened, when no usable placement was saved.
  sgutil::TMngPointer<IStatus> RestoreState();
  CWorkbenchAdvisor* GetAdvisor() const { return m_advisor.Get(); }
  sgutil::TMngPointer<CAbstractPresentationFactory> GetPresentationFactory() const {
    return m_presentationFactory;
  }
  std::vector<sgutil::TMngPointer<CWorkbenchWindow>> GetWorkbenchWindows() const {
    return m_windows;
  }

  // The factory named by the stored id, else by the first product's
  // property, else the first registered one, else the built-in one. No
  // product counts as no id.
  static sgutil::TMngPointer<CAbstractPresentationFactory> ChoosePresentationFactory(
      const std::u16string& storedId, const std::vector<sgutil::TMngPointer<IProduct>>& products);

 private:
  // Made, listed, its bars filled and updated.
  sgutil::TMngPointer<CWorkbenchWindow> MakeWindow();
  // The window advisor's hooks once the first page is open.
  static void RunOpenHooks(CWorkbenchWindow& window);

  sgutil::TMngPointer<CWorkbenchAdvisor> m_advisor;
  std::vector<sgutil::TMngPointer<CWorkbenchWindow>> m_windows;
  sgutil::TMngPointer<CAbstractPresentationFactory> m_presentationFactory;
};

}  // namespace internal
}  // namespace appframework
