#include "app/readaloud/readaloudactions.h"

#include "app/internal/preferencekeys.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/shell/applicationids.h"
#include "appframework/preferences/preferencesservice.h"
#include "appframework/preferences/scopecontexts.h"
#include "infobarplugin/infobar.h"
#include "platform/media/waveout.h"
#include "sgutil/resources/applicationresources.h"
#include "ureappframework/actions/researchactionfactory.h"

namespace {

using ureappframework::accessibility::kReadFasterFactory;
using ureappframework::accessibility::kReadSlowerFactory;

constexpr int32_t kFastest = CApplicationPreferencesFacade::kMaximumSpeakingRate;
constexpr int32_t kSlowest = CApplicationPreferencesFacade::kMinimumSpeakingRate;

// The rate as stored: the facade's getter answers within the range, but a
// rate stored outside it must keep Faster disabled and let Slower step
// down from it one by one.
int32_t StoredSpeakingRate() {
  const auto service = appframework::internal::CPreferencesService::GetPreferencesService();
  return service.Get() != nullptr ? service->GetInt(kResearchAccPluginId, kPrefSpeakingRate, 0, {})
                                  : 0;
}

void SetSpeakingRate(int32_t rate) {
  CApplicationPreferencesFacade::GetInstance()->SetSpeakingRate(rate);
}

bool IsAccessibilityEvent(const appframework::CPropertyChangeEvent& event) {
  return event.GetProperty() == kCategoryAccessibility;
}

// "No sound device": the info bar's text when a reading cannot be heard.
constexpr uint16_t kIdsNoSoundDevice = 32172;

// The commands that read aloud into the sound device (not into a file,
// not the ones that stop or change the rate).
bool ReadsIntoTheDevice(const std::u16string& id) {
  namespace reading = ureappframework::accessibility;
  for (const auto* factory :
       {reading::kReadFromCursorFactory, reading::kReadLinkFactory,
        reading::kReadLinksInParagraphFactory, reading::kReadSelectionFactory,
        reading::kSkipToNextItemFactory, reading::kRewindToPreviousItemFactory}) {
    if (factory->GetId() == id) return true;
  }
  return false;
}

}  // namespace

CReadFasterAction::CReadFasterAction() {
  SetId(kReadFasterFactory->GetId());
  SetActionDefinitionId(kReadFasterFactory->GetId());
  CApplicationPreferencesFacade::GetInstance()->AddPropertyChangeListener(this);
  SetEnabled(StoredSpeakingRate() < kFastest);
}

CReadFasterAction::~CReadFasterAction() {
  CApplicationPreferencesFacade::GetInstance()->RemovePropertyChangeListener(this);
}

void CReadFasterAction::Run() {
  const int32_t rate = StoredSpeakingRate();
  if (rate < kFastest) SetSpeakingRate(rate + 1);
}

void CReadFasterAction::PropertyChange(const appframework::CPropertyChangeEvent& event) {
  if (IsAccessibilityEvent(event)) SetEnabled(StoredSpeakingRate() < kFastest);
}

CReadSlowerAction::CReadSlowerAction() {
  SetId(kReadSlowerFactory->GetId());
  SetActionDefinitionId(kReadSlowerFactory->GetId());
  CApplicationPreferencesFacade::GetInstance()->AddPropertyChangeListener(this);
  SetEnabled(StoredSpeakingRate() > kSlowest);
}

CReadSlowerAction::~CReadSlowerAction() {
  CApplicationPreferencesFacade::GetInstance()->RemovePropertyChangeListener(this);
}

void CReadSlowerAction::Run() {
  const int32_t rate = StoredSpeakingRate();
  if (rate > kSlowest) SetSpeakingRate(rate - 1);
}

void CReadSlowerAction::PropertyChange(const appframework::CPropertyChangeEvent& event) {
  if (IsAccessibilityEvent(event)) SetEnabled(StoredSpeakingRate() > kSlowest);
}

CReadAloudProxyAction::CReadAloudProxyAction(
    const sgutil::TMngPointer<appframework::IAction>& inner)
    : m_inner(inner) {
  SetId(m_inner->GetId());
  SetActionDefinitionId(m_inner->GetActionDefinitionId());
  SetText(m_inner->GetText());
  UpdateEnablement();
  SetChecked(m_inner->IsChecked());
  m_inner->AddPropertyChangeListener(this);
  if (auto* node = appframework::CInstanceScope().GetNode(kApplicationPluginId); node != nullptr) {
    node->AddPreferenceChangeListener(this);
  }
  m_listening = true;
}

CReadAloudProxyAction::~CReadAloudProxyAction() { StopListening(); }

void CReadAloudProxyAction::Run() {
  // Without a device the reading would not wait for any sound: it would
  // run through the document item after item, silently.
  if (ReadsIntoTheDevice(GetId()) && platform::WaveOutDeviceCount() == 0) {
    SetInfoBarMessage(
        sgutil::LoadApplicationString(kIdsNoSoundDevice).value_or(u"No sound device"));
    OpenInfoBar();
    return;
  }
  m_inner->Run();
}

void CReadAloudProxyAction::Dispose() {
  if (!m_listening) return;
  StopListening();
  if (auto* workbenchAction =
          dynamic_cast<appframework::CActionFactory::IWorkbenchAction*>(m_inner.Get())) {
    workbenchAction->Dispose();
  }
}

void CReadAloudProxyAction::StopListening() {
  if (!m_listening) return;
  m_listening = false;
  // The node is looked up again: the tree the proxy was made in may have
  // been replaced, and the new node never knew the proxy.
  if (auto* node = appframework::CInstanceScope().GetNode(kApplicationPluginId); node != nullptr) {
    node->RemovePreferenceChangeListener(this);
  }
  m_inner->RemovePropertyChangeListener(this);
}

void CReadAloudProxyAction::PreferenceChange(
    const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) {
  const std::u16string key = event.GetKey();
  if (key == kPrefReadAloudActivated || key == kPrefAccessibilityEnabled) UpdateEnablement();
}

void CReadAloudProxyAction::PropertyChange(const appframework::CPropertyChangeEvent& event) {
  const std::u16string property = event.GetProperty();
  if (property == appframework::kPropertyEnabled) {
    UpdateEnablement();
  } else if (property == appframework::kPropertyChecked) {
    SetChecked(m_inner->IsChecked());
  }
}

void CReadAloudProxyAction::UpdateEnablement() {
  const auto service = appframework::internal::CPreferencesService::GetPreferencesService();
  // Switching accessibility on is how a user asks for reading aloud: the
  // Accessibility menu it brings must not be all grey.
  const bool activated =
      service.Get() != nullptr &&
      (service->GetBoolean(kApplicationPluginId, kPrefReadAloudActivated, false, {}) ||
       service->GetBoolean(kApplicationPluginId, kPrefAccessibilityEnabled, false, {}));
  SetEnabled(activated && m_inner->IsEnabled());
}
