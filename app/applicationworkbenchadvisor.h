#pragma once
// CApplicationWorkbenchAdvisor: the application's hooks into the workbench,
// as far as the first window needs them: the research perspective (the
// editor area alone until the application's views are registered), the
// window's title, and whether the first window is cascaded. The advisor
// holds the research objects of the start for the windows it opens.
// User-interface thread only.

#include <string>

#include "appframework/workbench/workbenchadvisor.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

class CApplicationWorkbenchAdvisor : public appframework::CWorkbenchAdvisor {
 public:
  // The provider (may be empty) is the process's research objects, which
  // the windows the advisor opens reach the research data through.
  explicit CApplicationWorkbenchAdvisor(
      std::u16string title,
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects = {});

  std::u16string GetInitialWindowPerspectiveId() override;
  void Initialize(const sgutil::TMngPointer<appframework::IWorkbenchConfigurer>& configurer) override;
  void PreWindowOpen(const sgutil::TMngPointer<appframework::IWorkbenchWindowConfigurer>& configurer) override;

  void SetCascade(bool cascade) { m_cascade = cascade; }
  bool GetCascade() const { return m_cascade; }
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& GetResearchObjectsProvider()
      const {
    return m_researchObjects;
  }

  // Registers the research perspective once per process.
  static void RegisterPerspective();

 private:
  std::u16string m_title;
  bool m_cascade = true;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
};
