#pragma once
// The application's own action factories beside the workbench's standard
// ones: a factory has an id and makes the action for a workbench window.
// Its one member is Home, whose action opens today's daily text in the
// research document editor of the window's page.
//
// There is one Home action for all windows: the first Create makes it for
// its window and every later Create answers the same action. The action
// holds its window weakly; once the window is gone, running it does
// nothing. User-interface thread only.

#include <string>

#include "appframework/actions/workbenchaction.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IWorkbenchWindow;
class IWorkbenchPage;
}  // namespace appframework
namespace ureapputil {
class IResearchObjectsProvider;
}

class CApplicationActionFactory {
 public:
  explicit CApplicationActionFactory(std::u16string id) : m_id(std::move(id)) {}
  virtual ~CApplicationActionFactory() = default;
  CApplicationActionFactory(const CApplicationActionFactory&) = delete;
  CApplicationActionFactory& operator=(const CApplicationActionFactory&) = delete;

  virtual sgutil::TMngPointer<appframework::IAction> Create(
      const sgutil::TMngPointer<appframework::IWorkbenchWindow>& window) = 0;
  std::u16string GetId() const { return m_id; }

 private:
  std::u16string m_id;
};

class CHomeActionFactory : public CApplicationActionFactory {
 public:
  class CHomeAction : public appframework::ext::CWorkbenchAction {
   public:
    explicit CHomeAction(const sgutil::TMngPointer<appframework::IWorkbenchWindow>& window);
    // Opens today's daily text on the window's active page, over the
    // research objects of the page's research area view; an open editor
    // of the same day is activated instead. Does nothing when the window
    // is gone, or has no page or no research area view. Failures of the
    // input or of opening the editor pass on.
    void Run() override;

   private:
    sgutil::TWeakPointer<appframework::IWorkbenchWindow> m_window;
  };

  CHomeActionFactory();
  // The first call makes the action for its window; every call answers it.
  sgutil::TMngPointer<appframework::IAction> Create(
      const sgutil::TMngPointer<appframework::IWorkbenchWindow>& window) override;

 private:
  sgutil::TMngPointer<appframework::IAction> m_action;
};

// The process's Home factory, id "home".
extern CHomeActionFactory* const kHomeActionFactory;

// Opens today's daily text in the document editor on the page: the editor
// id is the preference's (the document editor's own id when there are no
// preferences). Only a workbench page can open editors; on any other page
// nothing happens.
void OpenTodaysDailyText(appframework::IWorkbenchPage& page,
                         const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider);
