#pragma once
// CExtractProgressMonitor: the progress shown while an extract document is
// generated: a modeless dialog ("Fortschritt", a bar and a cancel button)
// titled "Dokument wird erstellt...", over a main window that cannot be
// used meanwhile. BeginTask disables the main window and shows the dialog;
// Done ends the dialog and enables the main window again. The extract
// provider may leave by an exception or a cancel without calling Done: the
// destructor then does what Done does, so the main window never stays
// disabled. Worked and InternalWorked set the bar's absolute position.
//
// Lives only while the extract provider is made. User-interface thread.

#include <cstdint>
#include <memory>
#include <string>

#include "appframework/dialogs/progressmonitor.h"
#include "platform/windows/window.h"

namespace sgctls {
class CSGProgressDialog;
}

namespace researchbrowserplugin {

class CExtractProgressMonitor : public appframework::IProgressMonitor {
 public:
  static constexpr int32_t kProgressId = 1148;

  // The main window (may be kNoWindow) is the dialog's parent; it is not
  // owned. No window is made before BeginTask.
  explicit CExtractProgressMonitor(platform::WindowHandle mainWindow);
  ~CExtractProgressMonitor() override;
  CExtractProgressMonitor(const CExtractProgressMonitor&) = delete;
  CExtractProgressMonitor& operator=(const CExtractProgressMonitor&) = delete;

  void BeginTask(const std::u16string& name, int32_t totalWork) override;
  void Done() override;
  void InternalWorked(double work) override;
  // The dialog's cancel query, which handles the waiting messages first;
  // false while no dialog is up.
  bool IsCanceled() override;
  void SetCanceled(bool) override {}
  void SetTaskName(const std::u16string&) override {}
  void SubTask(const std::u16string&) override {}
  void Worked(int32_t work) override;

  // The dialog while it is up (tests); null before BeginTask and after Done.
  sgctls::CSGProgressDialog* GetDialog() const { return m_dialog.get(); }

 private:
  platform::WindowHandle m_mainWindow;
  std::u16string m_title;
  std::unique_ptr<sgctls::CSGProgressDialog> m_dialog;
  // Set by BeginTask, cleared by Done: the main window is disabled.
  bool m_running = false;
};

}  // namespace researchbrowserplugin
