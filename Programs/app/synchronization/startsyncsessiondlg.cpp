#include "app/synchronization/startsyncsessiondlg.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "app/internal/syncchoices.h"
#include "platform/desktop/desktopentry.h"
#include "platform/system/clock.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgappshare/sharedservices.h"
#include "sgctls/controls/listview.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/registry/profile.h"
#include "sgutil/registry/registry.h"
#include "ureappshare/synchronizer.h"
#include "urectls/iconresources.h"

namespace {

using sgctls::controls::EDialogItemKind;

constexpr int32_t kTextLine1Id = 1161;
constexpr int32_t kTextLine2Id = 1162;
constexpr int32_t kLabelId = 1163;
// The check list's notification that a box changed.
constexpr uint32_t kClbnChkChange = 40;
constexpr int32_t kCheckBoxWidth = 16;

// Registrations are user-writable: a list of thousands, or values of
// megabytes, are no registrations of a real program.
constexpr uint32_t kMaximumRegistrations = 256;
constexpr std::size_t kMaximumValueUnits = 32767;
// The row text shown; longer names are cut.
constexpr std::size_t kMaximumRowTextUnits = 259;

// The longest wait for started programs to listen, and the step in which
// the listener count is looked at again.
constexpr uint32_t kListenerWaitMs = 10000;
constexpr uint32_t kListenerPollMs = 100;
constexpr uint32_t kMaximumPaintsPerStep = 256;

sgctls::controls::SDialogTemplate StartSyncSessionTemplate() {
  sgctls::controls::SDialogTemplate result;
  result.title = u"Starte Sitzung für Synchronisierung";
  result.width = 740;
  result.height = 290;
  result.items = {
      {EDialogItemKind::kImage, CStartSyncSessionDlg::kIconId, {12, 12, 44, 44}, u""},
      {EDialogItemKind::kStaticText,
       kTextLine1Id,
       {56, 12, 728, 30},
       u"Zurzeit läuft keine Anwendung, die auf die Synchronisierungsanfrage reagieren kann."},
      {EDialogItemKind::kStaticText,
       kTextLine2Id,
       {56, 32, 728, 50},
       u"Starte bitte die Synchronisierung, indem du eine oder mehrere der untenstehenden "
       u"Anwendungen auswählst."},
      {EDialogItemKind::kStaticText,
       kLabelId,
       {12, 62, 728, 80},
       u"Anwendungen, die Synchronisierung unterstützen:"},
      {EDialogItemKind::kDefaultButton, sgctls::controls::kIdOk, {538, 248, 628, 276}, u"Starten"},
      {EDialogItemKind::kButton, sgctls::controls::kIdCancel, {638, 248, 728, 276}, u"Abbrechen"},
  };
  return result;
}

// Where the list goes, below its label and above the buttons.
constexpr platform::Rect kListRect{12, 84, 728, 238};

std::u16string Bounded(std::u16string value) {
  if (value.size() > kMaximumValueUnits) value.resize(kMaximumValueUnits);
  return value;
}

std::u16string FileNameOf(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// A list of rows with a check box each: a click on the box or Space on
// the focused row turns it over and tells the dialog.
class CStartSyncSessionDlg::CCheckList : public sgctls::controls::CListView {
 public:
  struct SRow {
    std::u16string text;
    std::size_t application = 0;  // the row's item data
    bool ticked = false;
  };

  void AddRow(std::u16string text, std::size_t application) {
    if (text.size() > kMaximumRowTextUnits) text.resize(kMaximumRowTextUnits);
    m_rows.push_back({std::move(text), application, false});
    SetItemCount(static_cast<int32_t>(m_rows.size()));
  }
  void Clear() {
    m_rows.clear();
    SetItemCount(0);
  }
  const std::vector<SRow>& Rows() const { return m_rows; }
  void SetTicked(int32_t row, bool ticked, bool notify) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return;
    if (m_rows[static_cast<std::size_t>(row)].ticked == ticked) return;
    m_rows[static_cast<std::size_t>(row)].ticked = ticked;
    Invalidate();
    if (notify) SendCommand(kClbnChkChange);
  }

 protected:
  void GetCell(sgctls::controls::LvItem& item) override {
    if (item.item < 0 || static_cast<std::size_t>(item.item) >= m_rows.size()) return;
    const SRow& row = m_rows[static_cast<std::size_t>(item.item)];
    if ((item.mask & sgctls::controls::kLvifText) != 0)
      sgctls::controls::CopyCellText(item, row.text);
    if ((item.mask & sgctls::controls::kLvifState) != 0) {
      item.state =
          (item.state & ~sgctls::controls::kLvisStateImageMask) | ((row.ticked ? 2u : 1u) << 12);
    }
  }
  bool OnKeyDown(int32_t key) override {
    if (key == sgctls::controls::kVkSpace) {
      const int32_t focus = GetNextItem(-1, sgctls::controls::kLvniFocused);
      if (focus >= 0) Toggle(focus);
      return true;
    }
    return CListView::OnKeyDown(key);
  }
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override {
    CListView::OnMouse(message, point, keys);
    if (message != platform::kWmLButtonDown || point.x >= kCheckBoxWidth) return;
    const int32_t row = HitTest(point);
    if (row >= 0) Toggle(row);
  }

 private:
  void Toggle(int32_t row) { SetTicked(row, !m_rows[static_cast<std::size_t>(row)].ticked, true); }

  std::vector<SRow> m_rows;
};

CStartSyncSessionDlg::CStartSyncSessionDlg(platform::WindowHandle parent)
    : CDialog(StartSyncSessionTemplate()),
      m_parent(parent),
      m_list(std::make_unique<CCheckList>()) {}

CStartSyncSessionDlg::~CStartSyncSessionDlg() = default;

intptr_t CStartSyncSessionDlg::DoModal() { return CDialog::DoModal(m_parent); }

int32_t CStartSyncSessionDlg::GetRowCount() const {
  return static_cast<int32_t>(m_list->Rows().size());
}

std::u16string CStartSyncSessionDlg::GetRowText(int32_t row) const {
  return row >= 0 && row < GetRowCount() ? m_list->Rows()[static_cast<std::size_t>(row)].text
                                         : std::u16string();
}

bool CStartSyncSessionDlg::IsRowTicked(int32_t row) const {
  return row >= 0 && row < GetRowCount() && m_list->Rows()[static_cast<std::size_t>(row)].ticked;
}

void CStartSyncSessionDlg::SetRowTicked(int32_t row, bool ticked) {
  m_list->SetTicked(row, ticked, true);
}

bool CStartSyncSessionDlg::OnInitDialog() {
  if (const auto icon = urectls::LoadSharedIcon(kIconResource); icon != nullptr)
    SetItemImage(kIconId, *icon);
  if (m_list->GetHandle() == platform::kNoWindow) {
    m_list->Create(platform::kWsVisible | platform::kWsTabStop | platform::kWsVScroll, kListRect,
                   GetHandle(), kListId);
    m_list->SetExtendedStyle(sgctls::controls::kLvsExCheckBoxes);
    m_list->InsertColumn(0, u"Anwendung", kListRect.right - kListRect.left - 24);
  }
  m_applications.clear();
  m_list->Clear();

  // The user's registrations first; the machine's stand back behind a user
  // registration of the same name that was listed.
  std::set<std::u16string> listed;
  for (const int compartment : {sgutil::kRegistryUser, sgutil::kRegistryMachine}) {
    if (!sgutil::CProfile::KeyExists(compartment, kRegisteredAppsKey)) continue;
    std::vector<std::u16string> names;
    try {
      sgutil::CProfile apps(compartment, kRegisteredAppsKey, sgutil::kRegistryRead);
      const uint32_t count = std::min(apps.GetNumberOfSubKeys(), kMaximumRegistrations);
      for (uint32_t i = 0; i < count; ++i)
        names.push_back(apps.GetSubKeyAtPosition(static_cast<int>(i)));
    } catch (const sgutil::CException&) {
      // A key that cannot be read lists nothing; the other compartment may.
    }
    for (const std::u16string& name : names) {
      if (listed.contains(name)) continue;
      if (AddApplication(compartment, name)) listed.insert(name);
    }
  }

  bool focusMoved = false;
  if (m_applications.size() == 1) {
    m_list->SetTicked(0, true, false);
    platform::EnableWindow(GetDlgItem(sgctls::controls::kIdOk), true);
  } else if (m_applications.empty()) {
    platform::EnableWindow(GetDlgItem(sgctls::controls::kIdOk), false);
  } else {
    // Nothing remembered: the user chooses first. A remembered choice of
    // rows that are gone still lets "Starten" go on.
    const bool remembered = TickRemembered();
    platform::EnableWindow(GetDlgItem(sgctls::controls::kIdOk), remembered);
    if (!remembered) {
      platform::SetFocus(m_list->GetHandle());
      focusMoved = true;
    }
  }
  return !focusMoved;
}

bool CStartSyncSessionDlg::AddApplication(int compartment, const std::u16string& keyName) {
  SApplication application;
  application.keyName = keyName;
  bool hasDisplayName = false;
  try {
    sgutil::CProfile key(compartment, sgutil::CProfile::CombineKeyPath(kRegisteredAppsKey, keyName),
                         sgutil::kRegistryRead);
    if (!key.GetStringValue(u"Path", application.path)) return false;
    application.path = Bounded(std::move(application.path));
    if (application.path.empty() || !sgutil::FileExists(application.path)) return false;
    key.GetStringValue(u"StartIn", application.startFolder);
    key.GetStringValue(u"Parameters", application.parameters);
    hasDisplayName = key.GetStringValue(u"DisplayName", application.displayName);
  } catch (const sgutil::CException&) {
    // A registration that cannot be read is not listed.
    return false;
  }
  application.startFolder = Bounded(std::move(application.startFolder));
  application.parameters = Bounded(std::move(application.parameters));
  application.displayName = Bounded(std::move(application.displayName));
  // Without a display name of its own, a program is known by the name the
  // desktop lists it under, else by its file name.
  std::u16string text = application.displayName;
  if (!hasDisplayName) {
    text = platform::FindDesktopEntryName(application.path);
    if (text.empty()) text = FileNameOf(application.path);
  }
  m_list->AddRow(std::move(text), m_applications.size());
  m_applications.push_back(std::move(application));
  return true;
}

bool CStartSyncSessionDlg::TickRemembered() {
  const std::u16string section =
      sgutil::CProfile::CombineKeyPath(sgappshare::GetApplicationProfileKey(), kSection);
  std::u16string positions;
  std::u16string names;
  bool hasNames = false;
  try {
    if (sgutil::CProfile::KeyExists(sgutil::kRegistryUser, section)) {
      sgutil::CProfile profile(sgutil::kRegistryUser, section, sgutil::kRegistryRead);
      profile.GetStringValue(kLastSyncApps, positions);
      hasNames = profile.GetStringValue(kLastSyncAppNames, names);
    }
  } catch (const sgutil::CException&) {
    return false;
  }
  const auto& rows = m_list->Rows();
  if (hasNames) {
    const std::vector<std::u16string> chosen = syncchoices::ParseNames(names);
    if (chosen.empty()) return false;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const std::u16string& keyName = m_applications[rows[row].application].keyName;
      if (std::find(chosen.begin(), chosen.end(), keyName) != chosen.end()) {
        m_list->SetTicked(static_cast<int32_t>(row), true, false);
      }
    }
    return true;
  }
  const std::vector<int32_t> chosen = syncchoices::ParsePositions(positions);
  if (chosen.empty()) return false;
  for (const int32_t row : chosen) m_list->SetTicked(row, true, false);
  return true;
}

bool CStartSyncSessionDlg::OnCommand(int32_t id, uint32_t code) {
  if (id == kListId && code == kClbnChkChange) {
    UpdateOkButton();
    return true;
  }
  return CDialog::OnCommand(id, code);
}

void CStartSyncSessionDlg::UpdateOkButton() {
  bool any = false;
  for (const auto& row : m_list->Rows()) any = any || row.ticked;
  platform::EnableWindow(GetDlgItem(sgctls::controls::kIdOk), any);
}

void CStartSyncSessionDlg::OnOK() {
  // "Starten" stays enabled only while a row is ticked; Enter reaches here
  // whatever the button shows.
  if (!platform::IsWindowEnabled(GetDlgItem(sgctls::controls::kIdOk))) return;
  const uint32_t listening = CountListeners();
  std::vector<int32_t> tickedRows;
  uint32_t started = 0;
  const auto& rows = m_list->Rows();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (!rows[row].ticked) continue;
    tickedRows.push_back(static_cast<int32_t>(row));
    if (StartApplication(m_applications.at(rows[row].application))) ++started;
  }
  m_listenersArrived = false;
  if (started > 0) {
    WaitForListeners(listening + started);
    RememberChoice(tickedRows);
  }
  CDialog::OnOK();
}

void CStartSyncSessionDlg::WaitForListeners(uint32_t target) {
  // Only sent messages and paints are delivered: a started program may
  // send to our windows before it listens, and the windows keep painting,
  // but no click or key reaches the dialog or its owner while it waits.
  const uint32_t begin = platform::TickCount();
  while (true) {
    if (CountListeners() >= target) {
      m_listenersArrived = true;
      return;
    }
    const uint32_t waited = platform::TickCount() - begin;
    if (waited >= kListenerWaitMs) return;
    platform::MsgWaitForMultipleObjectsEx({}, std::min(kListenerPollMs, kListenerWaitMs - waited),
                                          platform::kQsSendMessage | platform::kQsPaint, 0);
    // A window that leaves itself invalid is handed WM_PAINT again and
    // again: a step serves a bounded number of paints, so the count and
    // the time limit are looked at again.
    platform::Message message;
    for (uint32_t paints = 0;
         paints < kMaximumPaintsPerStep &&
         platform::PeekMessage(message, platform::kNoWindow, platform::kWmPaint, platform::kWmPaint,
                               platform::kPmRemove);
         ++paints) {
      platform::DispatchMessage(message);
    }
  }
}

void CStartSyncSessionDlg::RememberChoice(const std::vector<int32_t>& rows) {
  std::vector<std::u16string> names;
  for (const int32_t row : rows) {
    names.push_back(
        m_applications[m_list->Rows()[static_cast<std::size_t>(row)].application].keyName);
  }
  try {
    sgutil::CProfile profile(
        sgutil::kRegistryUser,
        sgutil::CProfile::CombineKeyPath(sgappshare::GetApplicationProfileKey(), kSection),
        sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate);
    profile.SetStringValue(kLastSyncApps, syncchoices::FormatPositions(rows));
    profile.SetStringValue(kLastSyncAppNames, syncchoices::FormatNames(names));
  } catch (const sgutil::CException&) {
    // The programs run; only the choice is not remembered for next time.
  }
}

uint32_t CStartSyncSessionDlg::CountListeners() {
  return ureappshare::CSynchronizer::GetInstance().GetListenerCount();
}

bool CStartSyncSessionDlg::StartApplication(const SApplication& application) {
  // No parameters: the program gets no arguments at all, not its quoted path.
  return sgappshare::StartProcess(application.path, application.startFolder,
                                  application.parameters);
}
