#pragma once
// CStartSyncSessionDlg: "Starte Sitzung für Synchronisierung", shown when
// a window wants to synchronize and no other window listens. It lists the
// applications registered as synchronization receivers (the sub-keys of
// "Software\Sorrelgate\FENK\System\Synchronization\Registered Apps", the
// user's first, then the machine's not named by the user's), each with a
// check box, and starts the ticked ones with "Starten".
//
// The registrations are data any program of the user can write: a
// registration whose program file is missing is not listed, one whose
// command line would not fit the platform's limit starts nothing. Started
// programs get no descriptors but the standard streams. The choice is
// remembered in the application's profile, section "Synchronize", as list
// positions ("LastSyncApps") and as key names ("LastSyncAppNames", which
// wins when present, since positions move when registrations come or go).
//
// "Starten" waits, at most ten seconds, until as many more windows listen
// to the synchronizer as programs were started; meanwhile the thread's
// sent messages and paints are delivered (a starting program may send to
// our windows before it listens), but no input. One modal run per object.
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sgctls/controls/dialog.h"

class CStartSyncSessionDlg : public sgctls::controls::CDialog {
 public:
  static constexpr int32_t kIconId = 1159;
  static constexpr int32_t kListId = 1160;
  static constexpr uint16_t kIconResource = 1468;

  struct SApplication {
    std::u16string keyName;  // the registration's sub-key
    std::u16string path;
    std::u16string startFolder;
    std::u16string parameters;
    std::u16string displayName;
  };

  explicit CStartSyncSessionDlg(platform::WindowHandle parent);
  ~CStartSyncSessionDlg() override;

  // The dialog over the parent given at construction: kIdOk after
  // "Starten", kIdCancel otherwise, -1 when it cannot be shown.
  intptr_t DoModal();
  using sgctls::controls::CDialog::DoModal;

  // The listed applications, in row order (valid after OnInitDialog).
  const std::vector<SApplication>& GetApplications() const { return m_applications; }
  int32_t GetRowCount() const;
  std::u16string GetRowText(int32_t row) const;
  bool IsRowTicked(int32_t row) const;
  // Ticks or clears a row as a click on its box does.
  void SetRowTicked(int32_t row, bool ticked);
  // Whether the last "Starten" stopped waiting because the listeners came
  // (false when it ran out of time or started nothing).
  bool ListenersArrived() const { return m_listenersArrived; }

  // The profile entries of the remembered choice.
  static constexpr char16_t kSection[] = u"Synchronize";
  static constexpr char16_t kLastSyncApps[] = u"LastSyncApps";
  static constexpr char16_t kLastSyncAppNames[] = u"LastSyncAppNames";
  static constexpr char16_t kRegisteredAppsKey[] =
      u"Software\\Sorrelgate\\FENK\\System\\Synchronization\\Registered Apps";

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(int32_t id, uint32_t code) override;

  // The number of windows listening to the process's synchronizer.
  virtual uint32_t CountListeners();
  // Starts the application; false when it could not be started.
  virtual bool StartApplication(const SApplication& application);

 private:
  class CCheckList;

  // Offers one registration; true when it was listed.
  bool AddApplication(int compartment, const std::u16string& keyName);
  // Ticks the remembered rows; false when nothing was remembered.
  bool TickRemembered();
  void UpdateOkButton();
  void WaitForListeners(uint32_t target);
  void RememberChoice(const std::vector<int32_t>& rows);

  platform::WindowHandle m_parent;
  std::unique_ptr<CCheckList> m_list;
  std::vector<SApplication> m_applications;
  bool m_listenersArrived = false;
};
