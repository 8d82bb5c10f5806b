#pragma once
// CApplicationActionBarAdvisor: the commands the main window offers and
// where. It makes every global action of the application and registers it
// with the window's action-bar configurer, builds the menu bar (Library,
// Edit, View, Search, Favorites, Help) over the window's native main menu,
// puts the Synchronize pane on the status line, appends the user's own
// commands ("USER_ACTIONS" of the locations "ALL_USERS" and "PERSONAL") to
// Help, and keeps the radio-style search actions and the Accessibility
// menu in step with the preferences.
//
// The menu managers flagged true stay bound to the native pop-ups (their
// entries keep the native labels and ids); Help, flagged false, is built
// from its items, so that the user's commands can follow About. The
// Accessibility menu is a native pop-up (menu 31200) put in front of Help
// while accessibility or reading aloud is on; the window then answers the
// shortcuts of table 31201, else those of table 31206.
//
// The advisor works on its own window only (from its configurer), never on
// whatever window happens to be active. Dispose (or the destructor, when
// Dispose never ran) removes every listener and disposes the registered
// actions, so no later preference change reaches an action or advisor
// that is gone. User-interface thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appframework/actions/iaction.h"
#include "appframework/actions/propertychange.h"
#include "appframework/preferences/ipreferences.h"
#include "appframework/workbench/actionbaradvisor.h"
#include "platform/windows/message.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class CMenuManager;
class IContributionManager;
}  // namespace appframework
namespace ure {
class ILibrary;
}
namespace ureapputil {
class IResearchObjectsProvider;
}
namespace ureappframework::favorites::win32 {
class CFavoritesMenuMediator;
}

// The window's shortcut tables: the main one, and the one while the
// Accessibility menu shows.
inline constexpr uint16_t kMainAcceleratorTable = 31206;
inline constexpr uint16_t kAccessibilityAcceleratorTable = 31201;
inline constexpr uint16_t kAccessibilityMenuResource = 31200;
// The command that tells the Accessibility pop-up is in the menu bar, and
// the reading-into-an-audio-file entry.
inline constexpr uint32_t kAccessibilityMenuMarker = 32879;
inline constexpr uint32_t kReadSelectionToAudioFileCommand = 30000;

// The table the frame answers (kMainAcceleratorTable unless another was
// loaded into it).
uint16_t GetFrameAcceleratorTable(platform::WindowHandle frame);
void LoadFrameAcceleratorTable(platform::WindowHandle frame, uint16_t table);
// The command of table 31201's own keys (the read-aloud commands) for the
// key with exactly these modifiers; 0 when the key is not one of them (the
// main table's keys apply then).
uint32_t FindAccessibilityAcceleratorCommand(uint32_t virtualKey, bool control, bool shift,
                                             bool alt);

// One line of a "USER_ACTIONS" file that makes an entry: a separator, or a
// command with its verb ("url" or "shell"), id, menu text, target and
// parameters (empty for "url").
struct SUserActionLine {
  bool separator = false;
  std::u16string verb;
  std::u16string id;
  std::u16string text;
  std::u16string target;
  std::u16string parameters;
  bool operator==(const SUserActionLine&) const = default;
};

// Splits text at the separator: a token per separator and the last one
// (also empty after a trailing separator); none for an empty text. With
// trim, spaces (only U+0020) are taken off both ends of each token.
std::vector<std::string> SplitText(std::string_view text, char separator, bool trim);

// The entries of a "USER_ACTIONS" file for the application name: a leading
// separator when the file has at least one line, then per line (line feed
// and one carriage return taken off; empty and "#" lines skipped) a
// separator for "sep", a command for five fields "url", "all" or the name,
// … or six fields "shell", "all" or the name, …; any other line, and a line
// that is not valid UTF-8, is skipped.
std::vector<SUserActionLine> ParseUserActions(std::string_view bytes,
                                              const std::u16string& applicationName);

class CApplicationActionBarAdvisor
    : public appframework::CActionBarAdvisor,
      public appframework::IEclipsePreferences::IPreferenceChangeListener,
      public appframework::IPropertyChangeListener {
 public:
  // The advisor listens to the instance node "SorrelgateLibrary" from here
  // on. The provider may be empty (no library).
  CApplicationActionBarAdvisor(
      const sgutil::TMngPointer<appframework::IActionBarConfigurer>& configurer,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider);
  ~CApplicationActionBarAdvisor() override;

  // Without kFillProxy a new favorites mediator replaces the earlier one
  // first; then the base's steps.
  void FillActionBars(uint32_t flags) override;
  // Stops listening, disposes the favorites mediator and then the
  // registered actions; a second call does nothing.
  void Dispose() override;

  // Shows or hides the Accessibility menu in the window's menu bar and
  // loads the matching shortcut table. When the window has no shell or no
  // menu bar yet, nothing changes and false is answered.
  bool ShowAccessibilityMenu(bool show);
  // Appends the location's user actions for the application name to the
  // menu; an entry that is missing, cannot be read or is empty adds
  // nothing.
  void FillUserActions(appframework::CMenuManager& menu, const std::u16string& location,
                       const std::u16string& applicationName);

  // Shows the Accessibility menu while accessibility or reading aloud is
  // on, hides it otherwise.
  void FollowAccessibilityPreferences();

  // "ReadAloudActivated" of the node shows or hides the Accessibility
  // menu as the property of that name does.
  void PreferenceChange(
      const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) override;
  void PropertyChange(const appframework::CPropertyChangeEvent& event) override;

  // The action of a slot, by the row of the action table (1 … 58); empty
  // before MakeActions or for another row.
  sgutil::TMngPointer<appframework::IAction> GetRowAction(int row) const;

 protected:
  void MakeActions(appframework::IWorkbenchWindow* window) override;
  void FillMenuBar(const sgutil::TMngPointer<appframework::IMenuManager>& menuBar) override;
  void FillStatusLine(
      const sgutil::TMngPointer<appframework::IStatusLineManager>& statusLine) override;
  // The bytes of "USER_ACTIONS" under the location through the default
  // session's data-access redirector; none when it is missing, cannot be
  // read, or is longer than 1 MiB.
  virtual std::optional<std::string> ReadUserActions(const std::u16string& location);

 private:
  static constexpr int kRows = 58;
  void Make(int row, const sgutil::TMngPointer<appframework::IAction>& action);
  appframework::IWorkbenchWindow* OwnWindow();
  bool ReadAloudActivated();
  bool AccessibilityMenuWanted();
  void StopListening();
  void UpdateSearchTypeChecks();
  void UpdateSpaceCharacterChecks();

  bool m_accessibility = false;
  sgutil::TMngPointer<appframework::IAction> m_rows[kRows];
  // The media of the place read in the active document editor; in the View
  // menu, as no other menu or tool bar of the window carries it.
  sgutil::TMngPointer<appframework::IAction> m_multimedia;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  sgutil::TMngPointer<ureappframework::favorites::win32::CFavoritesMenuMediator>
      m_favoritesMediator;
  bool m_nodeListener = false;
  bool m_facadeListener = false;
  bool m_disposed = false;
  uint32_t m_serial = 0;
};
