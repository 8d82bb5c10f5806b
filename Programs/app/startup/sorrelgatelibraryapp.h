#pragma once
// CSorrelgateLibraryApp: the one application object of Quillan. Main runs
// the program's life: InitInstance puts the system together in a fixed
// order (command line, edition key, FENK session, features file, research
// engine, configuration and library, settings set, favorites, plug-ins,
// default printer, workbench, maintenance timer), each failing step showing
// its box and ending; Run is the message loop with its last guard;
// ExitInstance shuts down once, in order.
//
// FENK system notifications may arrive on any thread: OnMessage only queues
// them and wakes the user-interface thread, which acts on them (a box for
// warnings and information, a new instance and the close for a maintenance
// stop). A maintenance stop of the research data, checked every 3 s, starts
// a new instance that tells the user why and closes the main window; while
// a modal loop runs, the close waits until the main window is enabled.
//
// The protected operations are where the program meets the FENK system,
// the research engine, the workbench, the display and other processes;
// tests replace them. Everything else runs on the user-interface thread,
// OnMessage excepted.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/runningapplication.h"
#include "app/startup/applicationcommandline.h"
#include "app/startup/applicationinstallation.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemmessage.h"
#include "fenkbase/system/fenksystemsession.h"
#include "platform/windows/message.h"
#include "sgappshare/threadedmessagebox.h"
#include "sgctls/accessibility/texttospeechadapter.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/messages/abstractmessagehandler.h"

namespace ure {
class ILibrary;
class IMultimediaManagerCollection;
class IResearchConfiguration;
}  // namespace ure
namespace ureapputil {
class IResearchObjectsProvider;
}
namespace sgctls::accessibility {
class CTextToSpeech;
}
namespace sgappshare {
class CSGBitmapSplashScreen;
}
namespace sgmmutil {
class CWaveOutDevice;
}
class CApplicationWorkbenchAdvisor;
class CCommandHandover;

// The language of the program's own strings for the desktop's message
// language (a Windows language id, 0 for none): English texts where they
// exist for an English desktop, German ones everywhere else, German being
// the language every string of the program has.
uint16_t InterfaceLanguageForDesktop(uint16_t desktopLanguage);

class CDDEMessageManager;

class CSorrelgateLibraryApp : public sgutil::TAbstractMessageHandler<fenk::CFENKSystemMessage>,
                              public IRunningApplication {
 public:
  // Message ids of the application's string table.
  static constexpr uint16_t kIdsDataUnavailable = 32044;
  static constexpr uint16_t kIdsProblem = 32047;
  static constexpr uint16_t kIdsInvalidSession = 32050;
  static constexpr uint16_t kIdsSystemFilesUnavailable = 32053;
  static constexpr uint16_t kIdsTitle = 57344;
  static constexpr uint16_t kIdsSpeechSetupQuestion = 32016;
  static constexpr uint16_t kIdsSpeechUnavailable = 32017;
  static constexpr uint16_t kIdsGreeting = 32966;
  static constexpr uint16_t kIdsFarewell = 32967;
  // Whether the "ACCESSIBILITY" settings set makes an accessibility mode
  // ("0": no); the shipped table has none.
  static constexpr uint16_t kIdsAccessibilityMode = 32081;
  // Start-up stopped by the user's settings store: damaged or unreadable
  // (its file for %s), or in a folder that cannot be written (the folder).
  static constexpr uint16_t kIdsSettingsStoreDamaged = 32190;
  static constexpr uint16_t kIdsSettingsStoreUnwritable = 32191;
  static constexpr uint16_t kIdbSplash = 1000;

  // The farewell is waited for at most this long: a hung synthesizer or
  // sound device must not keep the program from ending.
  static constexpr uint32_t kFarewellWaitMs = 5000;

  // The user's speech and screen-reader settings, as start-up and the
  // shut-down read them.
  struct SSpeechSettings {
    bool accessibility = false;
    bool readingAutomatically = false;
    int32_t rate = 0;
    std::u16string voiceSettings;  // speech markup; empty for none
    bool caretFrame = false;
    uint32_t caretFrameRgb = 0;  // 0x00RRGGBB
    int32_t caretFrameTransparency = 0;
  };

  static constexpr uint32_t kMaintenanceIntervalMs = 3000;

  // Settings-set names longer than this are refused.
  static constexpr std::size_t kMaxSettingsNameLength = 64;

  // Registers with the FENK system's notifier.
  CSorrelgateLibraryApp();
  ~CSorrelgateLibraryApp() override;
  CSorrelgateLibraryApp(const CSorrelgateLibraryApp&) = delete;
  CSorrelgateLibraryApp& operator=(const CSorrelgateLibraryApp&) = delete;

  // The application object that lives; null before and after.
  static CSorrelgateLibraryApp* GetCurrent();

  // The whole life over the arguments after the program's name: start-up,
  // then the loop and the shut-down; the exit code.
  int Main(const std::vector<std::u16string>& arguments);

  // Parses the arguments, then InitInstance.
  bool InitInstanceWith(const std::vector<std::u16string>& arguments);
  virtual bool InitInstance();
  virtual int Run();
  virtual int ExitInstance();

  // Any thread: queued for the user-interface thread.
  void OnMessage(fenk::CFENKSystemMessage message) override;
  // The maintenance check of the research data, also run by the timer.
  void CheckMaintenance();

  void SetMaintenanceInterval(uint32_t ms) { m_maintenanceInterval = ms; }

  // What start-up settled, for the program and its tests.
  bool IsInitialised() const { return m_initialised; }
  bool IsDetail() const { return m_detail; }
  const CApplicationCommandLine& GetCommandLine() const { return m_commandLine; }
  CApplicationInstallation& GetInstallation() { return m_installation; }
  const std::u16string& GetLanguageSymbol() const { return m_languageSymbol; }
  std::optional<uint16_t> GetInterfaceLanguage() const { return m_interfaceLanguage; }
  // The names a DDE client reaches the program by: the service, the
  // program file's name without extension, and the topic, the language
  // symbol. Set with the settings set; empty before.
  const std::u16string& GetDdeServiceName() const { return m_ddeService; }
  const std::u16string& GetDdeTopic() const { return m_ddeTopic; }
  const std::u16string& GetConfigurationName() const { return m_configurationName; }
  const std::u16string& GetSettingsKey() const override { return m_settingsKey; }
  bool GetCascade() const { return m_cascade; }
  platform::WindowHandle GetMainWindow() const override { return m_mainWindow; }
  uintptr_t GetMaintenanceTimer() const { return m_maintenanceTimer; }

  // A command handed over by another program (the launcher's handover),
  // carried out by the DDE manager; false before it exists.
  bool OnDDECommand(const std::u16string& command) override;
  // A data request of a conversation; false when not answered.
  bool OnDDERequest(const std::u16string& item, std::u16string& answer);

  // Asks whether to install speech support and starts the setup program
  // the installation records; true when the user agreed and it started. A
  // missing or unreadable record counts as not started.
  bool AskToStartSpeechSupportSetup() override;
  // Accessibility on, with its display: the settings a new accessibility
  // settings set starts with. Each change is announced to the facade's
  // listeners.
  static void InitializeAccessibilityDefaults();
  sgctls::accessibility::CTextToSpeech* GetSpeechEngine() const { return m_speech.get(); }
  // The machine's wave-out device; null when it has none.
  sgmmutil::CWaveOutDevice* GetWaveOutDevice() const { return m_waveOut.get(); }
  // The splash screen's window while start-up shows it, else none.
  platform::WindowHandle GetSplashWindow() const;

  // The arguments of a new instance that tells about a stop.
  static std::u16string ShutdownArguments(const std::u16string& sentence);
  // A string of the application's table (empty when it has none).
  static std::u16string LoadText(uint16_t id);

  // What keeps the user's settings store from being used.
  enum class EStoreProblem { kNone, kDamaged, kUnwritable };
  // The start-up box's text for a store problem (not kNone) at the place
  // (the store's file, or its folder), with the place in its native form.
  static std::u16string SettingsStoreText(EStoreProblem problem, const std::u16string& place);

 protected:
  // --- Where the program meets the system (tests replace these) ----------
  // Shift and Ctrl both held.
  virtual bool IsDetailKeyDown();
  // The user's settings store looked at after start-up failed: damaged or
  // unreadable (place: its file), its folder not writable (place: the
  // folder), or fine.
  virtual EStoreProblem FindSettingsStoreProblem(std::u16string& place);
  virtual void ShowBox(const std::u16string& text, const std::u16string& caption, uint32_t type);
  virtual void ShowNotification(const std::u16string& text, const std::u16string& caption,
                                uint32_t type);
  virtual bool StartNewInstance(const std::u16string& arguments);
  // Ends the process at once (after a failure escaped the loop).
  [[noreturn]] virtual void EndProcessNow(int code);

  // The index of the FENK language that the table's language symbol names;
  // none when the session's languages do not know the symbol.
  virtual std::optional<uint16_t> FindUserInterfaceLanguage();
  virtual bool IsLanguageSupported(uint16_t language);
  // Makes the language the user interface's: the workbench's locale, the
  // FENK locale and the thread's locale; the program's strings keep the
  // desktop's language.
  virtual void ApplyLocale(uint16_t language);
  // Sets the language of the program's strings and of the default locale
  // from the desktop's (InterfaceLanguageForDesktop), first thing at start.
  virtual void ApplyDesktopLanguage();
  virtual bool IsSessionKnown(const std::u16string& id);
  virtual std::u16string ReadRegisteredSessionId();
  virtual void OpenSession(const std::u16string& id);
  virtual void CloseSession();
  virtual sgutil::CSession* GetSession();
  virtual bool StartResearchEngine();
  virtual bool HasConfiguration(const std::u16string& name);
  virtual std::u16string GetDefaultConfigurationName();
  virtual void OpenConfiguration(const std::u16string& name);
  virtual uint32_t GetLibraryCount();
  virtual std::u16string GetLibrarySymbol(uint32_t index);
  virtual void OpenLibrary(uint32_t index);
  virtual bool IsMaintenancePending();
  virtual std::u16string GetLibraryLanguageName();
  // Whether the session has the current library's language.
  virtual bool IsLibraryLanguageSupported();
  // The application's switch that lets the favorites menus list every file.
  virtual bool ShowsOtherFileTypes();
  virtual void StartResearchObjects();
  virtual void StartPlugins();
  virtual void CheckDefaultPrinter();
  // Whether windows can be shown; without a display start-up ends before
  // the workbench.
  virtual bool HasDisplay();
  // 0 when the workbench and its first window were made.
  virtual int32_t CreateWorkbench();
  virtual platform::WindowHandle FindMainWindow();
  virtual void ShutdownWorkbench();
  // The desktop's setting changes reach the windows of the thread (a
  // settings change for new fonts, X resources, default printers).
  virtual void WatchSettingChanges();
  virtual void StopWatchingSettingChanges();
  // Writes what the preference nodes still hold, while the registry is
  // there; nodes that go later write nothing.
  virtual void ShutdownPreferences();
  // Once the loop starts: the default Bible's first book and the first
  // reference work's first document in the workbench's document editor
  // (Programs/app/startup/firstdocuments.h).
  virtual void OpenFirstDocuments();
  // The favorites file the command line names, opened in the workbench.
  virtual void OpenFavoritesFile(const std::u16string& path);
  // Opens the file the command line asks to open, if any: after the first
  // documents, so that it is the one in front.
  void OpenCommandLineFile();
  // The start-up help is offered once, when its switch is on and a default
  // printer exists; the switch then goes off however the offer ended.
  // While the program cannot print the help document, no offer is made and
  // the switch stays on, so the user's one offer is not used up.
  virtual bool IsStartUpHelpPrintingOn();
  virtual bool IsDefaultPrinterAvailable();
  virtual bool CanPrintStartUpHelpDocument() { return true; }
  virtual void PrintStartUpHelpDocument();
  virtual void SwitchOffStartUpHelpPrinting();

  // sgmmutil::CWaveOutDeviceDoesNotExistException on a machine without one.
  virtual std::unique_ptr<sgmmutil::CWaveOutDevice> MakeWaveOutDevice();
  // Speech and the program's own screen reader.
  virtual SSpeechSettings ReadSpeechSettings();
  virtual std::unique_ptr<sgctls::accessibility::CTextToSpeech> MakeSpeechEngine(
      sgctls::accessibility::ITextToSpeechListener* listener);
  // A yes/no question box; true for yes.
  virtual bool AskYesNo(const std::u16string& text, const std::u16string& caption);
  virtual bool IsWebBrowserComponentNewerThan4();
  virtual void StartScreenReader(const SSpeechSettings& settings);
  virtual void StopScreenReader();
  // Whether the active window belongs to this program.
  virtual bool IsActiveWindowOurs();

  // Makes the DDE manager and opens the handover port, before the first
  // window is placed (the port makes this instance one that is counted).
  virtual void StartCommandHandover();

  // The message loop proper; its exit code.
  virtual int RunMessageLoop();

 private:
  bool InitSteps();
  // Dispatches a message the loop took, as the loop does.
  void DispatchLoopMessage(const platform::Message& message);
  void ReadFeaturesFile();
  void OfferStartUpHelp();
  void TakeFavoritesManager(const std::u16string& folder);
  // False when start-up is to end (the speech setup was started).
  bool StartSpeech();
  void Greet();
  void SayFarewell(const SSpeechSettings& settings);
  void MakeSpeechEngineIfNone();
  // Shown from the session's opening to the end of start-up, unless the
  // command line asks for none.
  void ShowSplashScreen();
  void RegisterResourceBundles();
  void AddGlobalAtoms();
  bool OnIdle(int count);
  // Whether a loop other than the main loop runs: one nested in the main
  // loop's dispatch (a dialog, a message box, a menu), or the main window
  // disabled by a modal window.
  bool InModalLoop() const;
  bool PreTranslateInMainWindow(const platform::Message& message);
  // The box shows the resource text (the detail instead when the detail
  // keys were held) and, always, the files named: what start-up could not
  // read; stderr gets all three. When the user's settings store is what
  // fails, the box says so instead, with its file or folder and what the
  // user can do; stderr still gets the technical text.
  void ShowStartupError(uint16_t id, const std::u16string& detail,
                        const std::u16string& named = {});
  // The files of the opened configuration that were left out, one line
  // each with its cause; empty when none was.
  std::u16string LoadProblemsText();
  // The open library's information; false when it has none or no library
  // is open.
  bool CurrentLibraryInformation(fenk::CFENKString& title, fenk::CFENKString& symbol,
                                 uint16_t& language);
  // A box of start-up: the splash goes first.
  void ShowStartupBox(const std::u16string& text, const std::u16string& caption, uint32_t type);
  bool StopRequested();
  void ChooseSettingsKey();
  void DrainNotifications();
  void HandleNotification(const fenk::CFENKSystemMessage& message);
  void RequestMainWindowClose();
  void OnTimer();
  void MakeNotifyWindow();
  static platform::LResult NotifyProcedure(platform::WindowHandle window, uint32_t message,
                                           platform::WParam wParam, platform::LParam lParam);
  static void OnMaintenanceTimer(platform::WindowHandle window, uint32_t message, uintptr_t id,
                                 uint32_t time);
  static platform::LResult WatchMainWindow(int32_t code, platform::WParam wParam,
                                           platform::LParam lParam);

  bool m_initialised = false;
  bool m_detail = false;
  bool m_exited = false;
  int m_exitCode = 0;
  bool m_quietEnd = false;  // start-up ended as it should (no failure)
  bool m_threw = false;
  int m_quitCode = 0;
  fenk::CFENKSystemSession m_session;
  sgutil::TMngPointer<ure::IResearchConfiguration> m_opened;
  sgutil::TMngPointer<ure::IResearchConfiguration> m_configuration;
  uintptr_t m_maintenanceTimer = 0;
  uint32_t m_maintenanceInterval = kMaintenanceIntervalMs;
  CApplicationCommandLine m_commandLine;
  CApplicationInstallation m_installation;
  std::u16string m_languageSymbol;
  // The language of the program's strings, once the desktop's is known.
  uint16_t m_resourceLanguage = 0;
  std::optional<uint16_t> m_interfaceLanguage;
  std::u16string m_ddeService;
  std::u16string m_ddeTopic;
  std::u16string m_configurationName;
  std::u16string m_librarySymbol;
  std::u16string m_settingsKey;
  bool m_cascade = true;
  // A new "ACCESSIBILITY" settings set: its defaults are written once the
  // plug-ins that keep the preferences have started.
  bool m_accessibilityDefaultsPending = false;
  // The process's research objects, which the workbench's windows and the
  // favorites opener reach the research data through.
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  sgutil::TMngPointer<CApplicationWorkbenchAdvisor> m_advisor;
  std::unique_ptr<CDDEMessageManager> m_ddeManager;
  std::unique_ptr<CCommandHandover> m_handover;
  platform::WindowHandle m_mainWindow{};
  platform::WindowHandle m_notifyWindow{};
  uintptr_t m_watchHook = 0;
  bool m_stopSeen = false;        // a maintenance stop was acted on
  bool m_closePending = false;    // a close waits for a modal loop to end
  bool m_closePosted = false;     // the close was posted; destroy on the next tick
  bool m_startupStopped = false;  // a stop arrived before the main window
  bool m_quitPosted = false;
  int m_dispatchDepth = 0;     // the main loop's dispatches under way
  bool m_ownDispatch = false;  // the innermost one is the timer's or a notification's
  bool m_favoritesTaken = false;
  std::unique_ptr<sgmmutil::CWaveOutDevice> m_waveOut;
  sgctls::accessibility::CTextToSpeechAdapter m_speechListener;
  std::unique_ptr<sgctls::accessibility::CTextToSpeech> m_speech;
  bool m_screenReaderStarted = false;
  std::unique_ptr<sgappshare::CSGBitmapSplashScreen> m_splash;

  std::mutex m_queueLock;
  std::deque<fenk::CFENKSystemMessage> m_queue;
  std::unique_ptr<sgappshare::CThreadedMessageBox::CMBRunner> m_notificationBox;
};

// A settings-set name from the command line that names one key below the
// language's key: not empty, at most kMaxSettingsNameLength units, no "\"
// or "/" or control character, not "." or "..".
bool IsUsableSettingsName(const std::u16string& name);
// Whether the machine's record of the web browser component names a major
// version above 4 ("6.0.2900" does, "4.72", an empty or missing one not).
bool IsInternetExplorerNewerThan4();
// Registers the library's own multimedia manager in the collection for the
// library's symbol; false when the library has none, or the collection
// keeps one of that name already.
bool AddLibraryMultimediaManager(ure::IMultimediaManagerCollection& collection,
                                 ure::ILibrary& library, const fenk::CFENKString& librarySymbol);
// A program file's name without folder and extension ("/opt/q/quillan" and
// "C:\\Q\\Quillan.exe" give "quillan" and "Quillan"); a name that is only
// an extension keeps it.
std::u16string ProgramNameWithoutExtension(const std::u16string& programPath);
// Copies the user's key tree `from` to `to`; false, copying nothing, when
// `to` is `from` or lies inside it (the copy would meet itself).
bool CopySettingsTree(const std::u16string& from, const std::u16string& to);
