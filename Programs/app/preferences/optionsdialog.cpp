/*
 * Builds the options property sheet from its pages, runs it modally and remembers which page was
 * active. What the dialog needs from its surroundings, such as the speech check, the setup
 * question, the history check and message boxes, goes through a replaceable table of functions
 * shared by the process. The constructor decides which pages exist, and the active index is saved
 * while the sheet is being destroyed so that it outlives the window.
 */
#include "app/preferences/optionsdialog.h"

#include "app/controls/applicationdisplaysettings.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/shell/runningapplication.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbenchpage.h"
#include "platform/windows/messagebox.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/accessibility/texttospeech.h"
#include "sgutil/resources/applicationresources.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace {

constexpr uint16_t kIdsOk = 32109;
constexpr uint16_t kIdsCancel = 32032;

// Finds out by trying: a temporary speech object is initialized and dropped again on return. Zero
// or a positive result counts as success, a negative one as failure.
bool SpeechAvailable() {
  sgctls::accessibility::CTextToSpeech test(nullptr);
  return test.Initialize() >= 0;
}

bool AskToStartSpeechSetup() {
  IRunningApplication* app = GetRunningApplication();
  return app != nullptr && app->AskToStartSpeechSupportSetup();
}

// A missing workbench, window or page counts as no history. The cast also gives null for a page of
// another class, which ends the same way.
bool HistoryHasEntries() {
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  if (workbench.Get() == nullptr) return false;
  const auto window = workbench->GetActiveWorkbenchWindow();
  if (window.Get() == nullptr) return false;
  const auto page = window->GetActivePage();
  auto* workbenchPage = dynamic_cast<appframework::internal::CWorkbenchPage*>(page.Get());
  return workbenchPage != nullptr && !workbenchPage->GetNavigationHistory().GetLocations().empty();
}

void ShowMessage(platform::WindowHandle owner, const std::u16string& text) {
  platform::MessageBox(owner, text, sgutil::LoadApplicationString(57344).value_or(u""),
                       platform::kMbOk | platform::kMbIconExclamation);
}

// The documents' HTML views are the program's own, which read every
// reading option; the old-component branch of the accessibility page
// (reading options off and wiped) is for callers that say otherwise.
bool BrowserComponentReadsEveryOption() { return true; }

// The functions are matched to the fields of SEnvironment by position, so their order here must
// follow the declaration.
COptionsDialog::SEnvironment DefaultEnvironment() {
  return {SpeechAvailable, BrowserComponentReadsEveryOption, AskToStartSpeechSetup,
          HistoryHasEntries, ShowMessage};
}

}  // namespace

// Filled with the defaults on the first call and returned by reference, so a replaced entry stays
// in force until ResetEnvironment.
COptionsDialog::SEnvironment& COptionsDialog::Environment() {
  static SEnvironment environment = DefaultEnvironment();
  return environment;
}

void COptionsDialog::ResetEnvironment() { Environment() = DefaultEnvironment(); }

bool COptionsDialog::HasBibleCitations(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider) {
  return provider.Get() != nullptr && !provider->GetBibleReferences().empty();
}

// A negative start page becomes 0. The page order sets the indexes: with Bible citations, text is
// 0, citations 1, synchronization 2 and accessibility 3; without them, synchronization is 1 and
// accessibility 2.
COptionsDialog::COptionsDialog(
    std::u16string caption,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    platform::WindowHandle parent, int32_t startPage)
    : CPropertySheet(std::move(caption), startPage < 0 ? 0 : startPage),
      m_textPage(*this),
      m_accessibilityPage(*this),
      m_provider(provider),
      m_parent(parent) {
  AddPage(&m_textPage);
  // The citation page gets the provider even when it is not added to the sheet.
  m_citationPage.SetResearchObjects(provider);
  if (HasBibleCitations(provider)) AddPage(&m_citationPage);
  AddPage(&m_synchronizePage);
  // The accessibility page is the one place where the user turns
  // accessibility (and with it the Accessibility menu) on or off: it is
  // offered whatever the mode; the mode alone brings the high contrast.
  AddPage(&m_accessibilityPage);
  if (CApplicationDisplaySettings::GetInstance().IsAccessibilityMode()) {
    const auto& facade = CApplicationPreferencesFacade::GetInstance();
    m_highContrast = facade != nullptr && facade->GetAccessibilityHighContrastBrowserDisplay();
  }
}

COptionsDialog::~COptionsDialog() {
  // The pages are members: the window and its pages go before them.
  DestroyControl();
}

intptr_t COptionsDialog::DoModal() { return CPropertySheet::DoModal(m_parent); }

bool COptionsDialog::OnInitDialog() {
  // The base class runs first; the button texts are replaced afterwards.
  const bool result = CPropertySheet::OnInitDialog();
  platform::SetWindowText(GetDlgItem(sgctls::controls::kIdOk),
                          sgutil::LoadApplicationString(kIdsOk).value_or(u""));
  platform::SetWindowText(GetDlgItem(sgctls::controls::kIdCancel),
                          sgutil::LoadApplicationString(kIdsCancel).value_or(u""));
  platform::SetWindowText(GetDlgItem(kApplyId), u"");
  return result;
}

void COptionsDialog::OnDestroySheet() { m_activePageIndex = GetActiveIndex(); }
