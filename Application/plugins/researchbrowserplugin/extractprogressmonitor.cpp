/*
 * Drives a modeless progress dialog and the enabled state of the main window from the progress
 * calls of a running task. BeginTask and Done form a pair guarded by m_running, and the destructor
 * closes a pair left open. Between them the dialog receives positions and answers the cancel
 * query; outside them those calls have no effect and report no cancel.
 */
#include "researchbrowserplugin/extractprogressmonitor.h"

#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "platform/windows/screen.h"
#include "sgctls/progressdialog.h"

namespace researchbrowserplugin {

namespace {

constexpr char16_t kBundleId[] = u"sg.ui.researchBrowserPlugin.resourceBundle";

std::u16string GeneratingDocumentText() {
  const auto bundle = appframework::ext::CResourceBundle::GetBundle(kBundleId);
  // A missing bundle and an empty text both end in the built-in German wording, so the title is
  // never empty.
  std::u16string text =
      bundle != nullptr ? bundle->GetString(u"GENERATING_DOCUMENT") : std::u16string();
  return text.empty() ? std::u16string(u"Dokument wird erstellt...") : text;
}

sgctls::controls::SDialogTemplate ExtractProgressTemplate() {
  using sgctls::controls::EDialogItemKind;
  sgctls::controls::SDialogTemplate result;
  result.title = u"Fortschritt";
  result.width = 260;
  result.height = 90;
  result.items = {
      {EDialogItemKind::kProgressBar, CExtractProgressMonitor::kProgressId, {10, 14, 250, 32}, u""},
      {EDialogItemKind::kButton, sgctls::controls::kIdCancel, {95, 48, 165, 72}, u"Abbrechen"}};
  return result;
}

}  // namespace

CExtractProgressMonitor::CExtractProgressMonitor(platform::WindowHandle mainWindow)
    : m_mainWindow(mainWindow), m_title(GeneratingDocumentText()) {}

CExtractProgressMonitor::~CExtractProgressMonitor() {
  if (m_running) Done();
}

void CExtractProgressMonitor::BeginTask(const std::u16string& /*name*/, int32_t totalWork) {
  // A second call during a running task is ignored, its totalWork included; the first range stays.
  if (m_running) return;
  // Set before the window is disabled and the dialog made, so that Done still enables the main
  // window when either step fails.
  m_running = true;
  if (m_mainWindow != platform::kNoWindow) platform::EnableWindow(m_mainWindow, false);
  m_dialog = std::make_unique<sgctls::CSGProgressDialog>(ExtractProgressTemplate(), m_title, u"", 0,
                                                         kProgressId, 0, m_mainWindow,
                                                         sgctls::CSGProgressDialog::kNormalMode);
  if (m_dialog->Create()) {
    platform::ShowWindow(m_dialog->GetHandle(), platform::kSwShow);
    m_dialog->Begin(totalWork);
  }
}

void CExtractProgressMonitor::Done() {
  if (!m_running) return;
  m_running = false;
  if (m_dialog != nullptr) {
    // When Create failed, or the window has gone since, there is nothing to end and only the
    // object is released.
    if (platform::IsWindow(m_dialog->GetHandle())) m_dialog->End();
    m_dialog.reset();
  }
  if (m_mainWindow != platform::kNoWindow) platform::EnableWindow(m_mainWindow, true);
}

void CExtractProgressMonitor::InternalWorked(double work) {
  // The fraction is dropped: 7.9 sets position 7.
  if (m_dialog != nullptr) m_dialog->SetPosition(static_cast<int32_t>(work));
}

bool CExtractProgressMonitor::IsCanceled() {
  // Done releases the dialog, and the answer is false from then on, so a caller must ask before
  // calling Done.
  return m_dialog != nullptr && m_dialog->IsCancelled();
}

void CExtractProgressMonitor::Worked(int32_t work) {
  if (m_dialog != nullptr) m_dialog->SetPosition(work);
}

}  // namespace researchbrowserplugin
