// The application object's life over a fake system: start-up's order and
// its boxes, the settings set, the features file, the maintenance stop and
// the FENK notifications from other threads, the loop's last guard, and
// the shut-down that runs once.

#include "app/startup/sorrelgatelibraryapp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/applicationresourcebundles.h"
#include "app/shell/runningapplication.h"
#include "app/startup/applicationedition.h"
#include "app/startup/applicationfeatures.h"
#include "appframework/dialogs/messagebox.h"
#include "appframework/widgets/resourcebundle.h"
#include "featuresfile.h"
#include "fenkbase/system/fenksystem.h"
#include "guiwindow/testdisplay.h"
#include "librarystubs.h"
#include "platform/graphics/image.h"
#include "platform/system/utf.h"
#include "platform/windows/messagebox.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/accessibility/texttospeech.h"
#include "sgdas/ifilestorage.h"
#include "sgmmutil/waveoutdevice.h"
#include "sgutil/registry/registry.h"
#include "sgutil/sessions/session.h"
#include "sgutil/sessions/sessionmanager.h"
#include "speechfakes/fakevoice.h"
#include "surfacecheck/surfacecheck.h"
#include "ure/multimedia/compositemultimediamanager.h"
#include "ure/multimedia/multimediamanagercollection.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/favorites/favoritesmanager.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "usersandbox.h"

namespace {

// The fake's steps, as it logs them.
enum class EFault {
  kNone,
  kSessionOpen,
  kInterfaceLanguage,
  kEngine,
  kConfiguration,
  kLibrary,
  kLibraryLanguage,
  kWorkbench
};

struct SProcessEnded {
  int code;
};

class CFakeAppObject : public CSorrelgateLibraryApp {
 public:
  std::vector<std::string> log;
  std::vector<std::u16string> boxes;
  std::vector<std::u16string> notifications;
  std::vector<std::u16string> newInstances;
  EFault fault = EFault::kNone;
  bool detailKeys = false;
  bool maintenance = false;
  std::vector<std::u16string> libraries = {u"sgx-other", u"sgx-sglib"};
  uint32_t openedLibrary = 99;
  std::function<void()> duringLibrary;
  std::function<void()> inLoop;
  std::function<void()> duringResearchObjects;
  // The user closes the window once the loop runs.
  bool closeInLoop = true;
  platform::WindowHandle window{};

  ~CFakeAppObject() override {
    // The shut-down first: the window's end must not end another loop.
    ExitInstance();
    if (window != platform::kNoWindow && platform::IsWindow(window))
      platform::DestroyWindow(window);
  }

 protected:
  bool IsDetailKeyDown() override { return detailKeys; }
  void ShowBox(const std::u16string& text, const std::u16string& caption, uint32_t) override {
    boxes.push_back(caption + u"|" + text);
    splashAtBox.push_back(GetSplashWindow() != platform::kNoWindow);
    if (onBox) onBox();
  }

 public:
  std::function<void()> onBox;
  // Per box and question: whether the splash window was still there.
  std::vector<bool> splashAtBox;
  bool splashSeen = false;

 protected:
  void ShowNotification(const std::u16string& text, const std::u16string& caption,
                        uint32_t) override {
    notifications.push_back(caption + u"|" + text);
  }
  bool StartNewInstance(const std::u16string& arguments) override {
    newInstances.push_back(arguments);
    return true;
  }
  [[noreturn]] void EndProcessNow(int code) override { throw SProcessEnded{code}; }
  bool IsSessionKnown(const std::u16string& id) override { return id == u"Sample"; }
  std::u16string ReadRegisteredSessionId() override { return u"Gone"; }
  void OpenSession(const std::u16string& id) override {
    log.push_back("session " + platform::ToUtf8(id));
    if (fault == EFault::kSessionOpen) {
      throw fenk::CFENKSystemSessionUnavailableException(
          u"The specified FENK session is not available.", u"test", 1);
    }
  }
  void CloseSession() override { log.push_back("close session"); }
  sgutil::CSession* GetSession() override { return nullptr; }
  bool StartResearchEngine() override {
    log.push_back("engine");
    splashSeen = splashSeen || GetSplashWindow() != platform::kNoWindow;
    if (fault == EFault::kEngine) throw std::runtime_error("no engine");
    return true;
  }
  bool HasConfiguration(const std::u16string& name) override {
    return fault != EFault::kConfiguration && (name == u"Default" || name == u"Other");
  }
  std::u16string GetDefaultConfigurationName() override { return u"Default"; }
  void OpenConfiguration(const std::u16string& name) override {
    log.push_back("configuration " + platform::ToUtf8(name));
  }
  uint32_t GetLibraryCount() override { return static_cast<uint32_t>(libraries.size()); }
  std::u16string GetLibrarySymbol(uint32_t index) override { return libraries.at(index); }
  void OpenLibrary(uint32_t index) override {
    log.push_back("library " + std::to_string(index));
    openedLibrary = index;
    if (duringLibrary) duringLibrary();
    if (fault == EFault::kLibrary || failingLibrary == index) {
      throw sgdas::CFileStorageNotAvailableException(u"removed", u"test", 1);
    }
  }
  bool IsMaintenancePending() override { return maintenance; }
  std::u16string GetLibraryLanguageName() override { return u"English"; }
  bool IsLibraryLanguageSupported() override { return fault != EFault::kLibraryLanguage; }
  std::optional<uint16_t> FindUserInterfaceLanguage() override { return interfaceLanguage; }
  bool IsLanguageSupported(uint16_t) override { return fault != EFault::kInterfaceLanguage; }
  // The test process keeps its own strings' language.
  void ApplyDesktopLanguage() override {}
  void ApplyLocale(uint16_t language) override {
    log.push_back("locale " + std::to_string(language));
  }

 public:
  std::optional<uint16_t> interfaceLanguage;
  // A library whose opening fails, besides the fault.
  std::optional<uint32_t> failingLibrary;
  bool otherFileTypes = false;
  bool ShowsOtherFileTypes() override { return otherFileTypes; }

  // Speech: the settings, a voice the test drives (none: no synthesizer),
  // the question's answer and the web browser component's age.
  SSpeechSettings speech;
  std::shared_ptr<sgctls::accessibility::testkit::SFakeEngine> engine =
      std::make_shared<sgctls::accessibility::testkit::SFakeEngine>();
  bool synthesizer = true;
  bool answerYes = false;
  bool newerBrowser = true;
  SSpeechSettings ReadSpeechSettings() override { return speech; }
  std::unique_ptr<sgctls::accessibility::CTextToSpeech> MakeSpeechEngine(
      sgctls::accessibility::ITextToSpeechListener* listener) override {
    log.push_back("speech engine");
    return std::make_unique<sgctls::accessibility::CTextToSpeech>(
        listener, [this]() -> std::unique_ptr<platform::SpeechVoice> {
          if (!synthesizer) return nullptr;
          ++engine->voicesMade;
          return std::make_unique<sgctls::accessibility::testkit::CFakeVoice>(engine);
        });
  }
  bool AskYesNo(const std::u16string&, const std::u16string&) override {
    log.push_back("question");
    splashAtBox.push_back(GetSplashWindow() != platform::kNoWindow);
    return answerYes;
  }
  bool IsWebBrowserComponentNewerThan4() override { return newerBrowser; }
  void StartScreenReader(const SSpeechSettings&) override { log.push_back("screen reader on"); }
  void StopScreenReader() override { log.push_back("screen reader off"); }
  bool IsActiveWindowOurs() override { return true; }
  // The machine has no wave-out device unless a test says so.
  bool waveOut = false;
  int waveOutAsked = 0;
  std::unique_ptr<sgmmutil::CWaveOutDevice> MakeWaveOutDevice() override {
    ++waveOutAsked;
    if (!waveOut)
      throw sgmmutil::CWaveOutDeviceDoesNotExistException(u"Wave audio device not found.", u"test",
                                                          1);
    return nullptr;
  }
  // The plain texts the voice was asked to speak, in order.
  std::vector<std::u16string> Spoken() const {
    std::vector<std::u16string> texts;
    for (const auto& request : engine->requests) {
      if (!request.text.empty() && (request.flags & platform::kSpeakPersistXml) == 0)
        texts.push_back(request.text);
    }
    return texts;
  }

 protected:
  void StartResearchObjects() override {
    log.push_back("research objects");
    if (duringResearchObjects) duringResearchObjects();
  }
  void StartPlugins() override { log.push_back("plug-ins"); }
  void CheckDefaultPrinter() override { log.push_back("printer"); }
  bool HasDisplay() override { return true; }
  int32_t CreateWorkbench() override {
    log.push_back("workbench");
    if (fault == EFault::kWorkbench) return 1;
    window = platform::CreateWindowEx(0, u"Static", u"Workbench", platform::kWsOverlapped, 0, 0,
                                      100, 100, platform::kNoWindow, 0, 0, nullptr);
    return 0;
  }
  platform::WindowHandle FindMainWindow() override { return window; }
  void ShutdownWorkbench() override { log.push_back("shut workbench"); }
  // The process's preferences stay usable for the other tests, and its
  // thread starts no timers.
  void ShutdownPreferences() override { ++preferencesShutDown; }
  void WatchSettingChanges() override {}
  void StopWatchingSettingChanges() override {}

 public:
  int preferencesShutDown = 0;

 protected:
  void SwitchOffStartUpHelpPrinting() override { log.push_back("help printing off"); }
  bool IsStartUpHelpPrintingOn() override { return helpPrinting; }
  bool IsDefaultPrinterAvailable() override { return printer; }
  bool CanPrintStartUpHelpDocument() override { return canPrintHelp; }
  void PrintStartUpHelpDocument() override {
    log.push_back("help printing");
    if (printHelp) printHelp();
  }

 public:
  // The start-up help's switch, the default printer and the printing.
  bool helpPrinting = true;
  bool canPrintHelp = true;
  bool printer = false;
  std::function<void()> printHelp;

 protected:
  void OpenFavoritesFile(const std::u16string& path) override {
    log.push_back("open " + platform::ToUtf8(path));
  }
  void OpenFirstDocuments() override {
    log.push_back("first documents");
    if (inLoop) inLoop();
    if (closeInLoop) platform::PostMessage(window, platform::kWmClose, 0, 0);
  }
};
using CFakeApp = sgutil::TFacadeClosing<CFakeAppObject>;

// The installation starts no launcher or setup program of the machine.
void StartsNoProcess(CFakeApp& app) {
  app.GetInstallation().SetProcessStarter(
      [](const std::u16string&, const std::u16string&, const std::u16string&) { return false; });
}

std::string Joined(const std::vector<std::string>& log) {
  std::string text;
  for (const std::string& entry : log) text += (text.empty() ? "" : ", ") + entry;
  return text;
}

std::u16string Box(uint16_t id, const std::u16string& text = {}) {
  return CSorrelgateLibraryApp::LoadText(CSorrelgateLibraryApp::kIdsTitle) + u"|" +
         (text.empty() ? CSorrelgateLibraryApp::LoadText(id) : text);
}

class SorrelgateLibraryApp : public ::testing::Test {
 protected:
  SorrelgateLibraryApp() {
    CApplicationFeatures::GetInstance().ResetForTest();
    StartsNoProcess(m_app);
  }
  CUserSandbox m_user;
  CFakeApp m_app;
};

TEST_F(SorrelgateLibraryApp, StartsInOrderAndShutsDownOnce) {
  const int code = m_app.Main({u"-LIB", u"sgx-sglib"});
  EXPECT_EQ(code, 0);
  // A machine without wave-out device starts all the same.
  EXPECT_EQ(m_app.waveOutAsked, 1);
  EXPECT_EQ(m_app.GetWaveOutDevice(), nullptr);
  EXPECT_EQ(Joined(m_app.log),
            "session , engine, configuration Default, library 1, research objects, plug-ins, "
            "workbench, printer, "
            "help printing off, first documents, shut workbench, close session");
  EXPECT_TRUE(m_app.IsInitialised());
  EXPECT_TRUE(m_app.boxes.empty());
  EXPECT_EQ(m_app.GetSettingsKey(), u"X\\_Default\\sgx-sglib");
  EXPECT_TRUE(m_app.GetCascade());
  EXPECT_EQ(m_app.ExitInstance(), 0);
  EXPECT_EQ(Joined(m_app.log).find("close session"), Joined(m_app.log).rfind("close session"));
  // The preferences are written once, at the end.
  EXPECT_EQ(m_app.preferencesShutDown, 1);
}

// The windows reach the living application object through its interface
// and see what start-up settled.
TEST_F(SorrelgateLibraryApp, IsTheRunningApplicationWhileItLives) {
  IRunningApplication* running = GetRunningApplication();
  ASSERT_EQ(running, static_cast<IRunningApplication*>(&m_app));
  ASSERT_TRUE(m_app.InitInstanceWith({u"-LIB", u"sgx-sglib"}));
  EXPECT_EQ(running->GetSettingsKey(), u"X\\_Default\\sgx-sglib");
  m_app.ExitInstance();
}

// Each failing step shows its box once and ends through the shut-down.
TEST_F(SorrelgateLibraryApp, EachFailingStepShowsItsBoxAndEnds) {
  struct SCase {
    EFault fault;
    std::vector<std::u16string> arguments;
    uint16_t box;
    const char* steps;
  } cases[] = {
      {EFault::kNone, {u"/Session", u"NoSuch"}, CSorrelgateLibraryApp::kIdsInvalidSession, ""},
      {EFault::kSessionOpen, {}, CSorrelgateLibraryApp::kIdsSystemFilesUnavailable, "session , "},
      {EFault::kInterfaceLanguage,
       {},
       CSorrelgateLibraryApp::kIdsSystemFilesUnavailable,
       "session , "},
      {EFault::kEngine, {}, CSorrelgateLibraryApp::kIdsDataUnavailable, "session , engine, "},
      {EFault::kConfiguration,
       {},
       CSorrelgateLibraryApp::kIdsDataUnavailable,
       "session , engine, "},
      {EFault::kLibraryLanguage,
       {},
       CSorrelgateLibraryApp::kIdsSystemFilesUnavailable,
       "session , engine, configuration Default, library 1, "},
      {EFault::kWorkbench,
       {},
       CSorrelgateLibraryApp::kIdsProblem,
       "session , engine, configuration Default, library 1, research objects, locale 2, plug-ins, "
       "workbench, "},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.box);
    CFakeApp app;
    StartsNoProcess(app);
    app.fault = c.fault;
    app.interfaceLanguage = 2;
    EXPECT_EQ(app.Main(c.arguments), 1);
    ASSERT_EQ(app.boxes.size(), 1u);
    // A failure with a cause of its own names it below the fixed sentence.
    const std::u16string cause = c.fault == EFault::kSessionOpen
                                     ? u"\n\nThe specified FENK session is not available."
                                 : c.fault == EFault::kEngine ? u"\n\nno engine"
                                                              : u"";
    EXPECT_EQ(app.boxes[0], Box(0, CSorrelgateLibraryApp::LoadText(c.box) + cause));
    EXPECT_FALSE(app.IsInitialised());
    EXPECT_EQ(Joined(app.log), std::string(c.steps) + "shut workbench, close session");
  }
}

TEST_F(SorrelgateLibraryApp, WithTheDetailKeysTheBoxShowsTheDetail) {
  m_app.detailKeys = true;
  m_app.fault = EFault::kEngine;
  EXPECT_EQ(m_app.Main({u"/RsConfig", u"Missing"}), 1);
  ASSERT_EQ(m_app.boxes.size(), 1u);
  EXPECT_EQ(m_app.boxes[0],
            Box(0, u"The initialization of the research system failed.\n\nno engine"));
}

TEST_F(SorrelgateLibraryApp, AMissingConfigurationFallsBackToTheDefault) {
  for (const bool detail : {false, true}) {
    SCOPED_TRACE(detail);
    CFakeApp app;
    app.detailKeys = detail;
    ASSERT_TRUE(app.InitInstanceWith({u"/RsConfig", u"Missing"}));
    EXPECT_EQ(app.GetConfigurationName(), u"Default");
    const std::vector<std::u16string> detailBox = {
        Box(0,
            u"The specified research configuration, Missing, could not be located.\n"
            u"The default research configuration will be used instead.")};
    EXPECT_EQ(app.boxes, detail ? detailBox : std::vector<std::u16string>{});
    app.ExitInstance();
  }
}

TEST_F(SorrelgateLibraryApp, TheLibraryIsChosenBySymbolElseTheFirst) {
  struct SCase {
    std::vector<std::u16string> arguments;
    uint32_t library;
  } cases[] = {
      {{}, 1}, {{u"/lib", u"sgx-other"}, 0}, {{u"-LIB", u"sgx-none"}, 0}, {{u"/Lib", u""}, 0}};
  for (const SCase& c : cases) {
    CFakeApp app;
    ASSERT_TRUE(app.InitInstanceWith(c.arguments));
    EXPECT_EQ(app.openedLibrary, c.library);
    app.ExitInstance();
  }
  // A library that cannot be opened is named in a box, and the next one
  // opens.
  CFakeApp fallback;
  fallback.failingLibrary = 1;
  ASSERT_TRUE(fallback.InitInstanceWith({}));
  EXPECT_EQ(fallback.openedLibrary, 0u);
  ASSERT_EQ(fallback.boxes.size(), 1u);
  EXPECT_NE(fallback.boxes[0].find(u"sgx-sglib: removed"), std::u16string::npos);
  fallback.ExitInstance();
  // When no library opens, the box names each one with its cause and the
  // program opens without one, on the settings of the library asked for.
  CFakeApp none;
  none.fault = EFault::kLibrary;
  ASSERT_TRUE(none.InitInstanceWith({}));
  EXPECT_EQ(Joined(none.log),
            "session , engine, configuration Default, library 1, library 0, research objects, "
            "plug-ins, workbench, "
            "printer, help printing off");
  EXPECT_EQ(none.boxes, std::vector<std::u16string>{
                            Box(0,
                                u"Quillan opens without a library: these files could not "
                                u"be read:\n\nsgx-sglib: removed\nsgx-other: removed")});
  EXPECT_EQ(none.GetSettingsKey(), u"X\\_Default\\sgx-sglib");
  none.ExitInstance();
  // A configuration that names no library at all has nothing to open.
  CFakeApp empty;
  empty.libraries.clear();
  EXPECT_FALSE(empty.InitInstanceWith({}));
  EXPECT_EQ(empty.boxes,
            std::vector<std::u16string>{Box(CSorrelgateLibraryApp::kIdsDataUnavailable)});
}

TEST_F(SorrelgateLibraryApp, AShutdownMessageShowsItsBoxAndNothingElse) {
  EXPECT_EQ(m_app.Main({u"/shutdownmsg", u"Hello"}), 0);
  EXPECT_EQ(m_app.boxes, std::vector<std::u16string>{
                             CSorrelgateLibraryApp::LoadText(CSorrelgateLibraryApp::kIdsTitle) +
                             u" Shutdown|Hello"});
  EXPECT_EQ(Joined(m_app.log), "shut workbench, close session");
}

// A bad registered session id is dropped for the default session; a bad
// one on the command line is refused.
TEST_F(SorrelgateLibraryApp, SessionIds) {
  ASSERT_TRUE(m_app.InitInstanceWith({}));
  EXPECT_EQ(m_app.log.front(), "session ");
  m_app.ExitInstance();
  CFakeApp named;
  ASSERT_TRUE(named.InitInstanceWith({u"/Session", u"Sample"}));
  EXPECT_EQ(named.log.front(), "session Sample");
  named.ExitInstance();
  CFakeApp empty;
  EXPECT_FALSE(empty.InitInstanceWith({u"/Session"}));
  EXPECT_EQ(empty.boxes,
            std::vector<std::u16string>{Box(CSorrelgateLibraryApp::kIdsInvalidSession)});
}

// A settings set starts as a copy of the default set; a name that would
// reach another key is not taken.
TEST_F(SorrelgateLibraryApp, SettingsSets) {
  const std::u16string base = std::u16string(u"SOFTWARE\\") + kApplicationRegistryKey + u"\\X\\";
  {
    sgutil::CRegistry key(sgutil::kRegistryUser, base + u"_Default\\sgx-sglib",
                          sgutil::kRegistryWrite | sgutil::kRegistryCreate);
    key.SetStringValue(u"Size", u"12");
  }
  ASSERT_TRUE(m_app.InitInstanceWith({u"/AppSettingsName", u"Work"}));
  EXPECT_EQ(m_app.GetSettingsKey(), u"X\\Work\\sgx-sglib");
  EXPECT_FALSE(m_app.GetCascade());
  std::u16string size;
  sgutil::CRegistry work(sgutil::kRegistryUser, base + u"Work\\sgx-sglib", sgutil::kRegistryRead);
  EXPECT_TRUE(work.GetStringValue(u"Size", size));
  EXPECT_EQ(size, u"12");
  m_app.ExitInstance();

  for (const std::u16string& name : std::vector<std::u16string>{u"_Default\\sgx-sglib\\x", u"..",
                                                                u"a/b", std::u16string(65, u'n')}) {
    SCOPED_TRACE(platform::ToUtf8(name));
    CFakeApp app;
    ASSERT_TRUE(app.InitInstanceWith({u"/AppSettingsName", name}));
    EXPECT_EQ(app.GetSettingsKey(), u"X\\_Default\\sgx-sglib");
    EXPECT_TRUE(app.GetCascade());
    EXPECT_FALSE(
        sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, base + u"_Default\\sgx-sglib\\x"));
    app.ExitInstance();
  }
}

TEST(SettingsTree, ACopyIntoItselfIsRefused) {
  testenvironment::CRegistrySandbox sandbox;
  {
    sgutil::CRegistry key(sgutil::kRegistryUser, u"SOFTWARE\\A\\B",
                          sgutil::kRegistryWrite | sgutil::kRegistryCreate);
    key.SetStringValue(u"v", u"1");
  }
  EXPECT_FALSE(CopySettingsTree(u"SOFTWARE\\A", u"SOFTWARE\\A\\B\\C"));
  EXPECT_FALSE(CopySettingsTree(u"SOFTWARE\\A", u"software\\a"));
  EXPECT_FALSE(sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, u"SOFTWARE\\A\\B\\C"));
  EXPECT_TRUE(CopySettingsTree(u"SOFTWARE\\A", u"SOFTWARE\\AB"));
  EXPECT_TRUE(sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, u"SOFTWARE\\AB\\B"));
}

// The features file is optional: a bad one leaves the switches off and
// start-up goes on; a good one switches on.
TEST_F(SorrelgateLibraryApp, FeaturesFile) {
  const testenvironment::CTemporaryFolder& folder = m_user.Folder();
  struct SCase {
    std::string bytes;
    bool on;
  } cases[] = {
      {FeaturesFile(
           u"<Features><Feature name=\"readSelectionToAudioFile\" available=\"true\"/></Features>"),
       false},
      {"readSelectionToAudioFile=true\n", false},
      {FeaturesFile(
           u"<FeaturesConfig><Feature name=\"readSelectionToAudioFile\" available=\"true\"/>"
           u"<Other/></FeaturesConfig>"),
       false},
      {FeaturesFile(
           u"<FeaturesConfig><Feature name=\"readSelectionToAudioFile\" available=\"true\"/>"
           u"</FeaturesConfig>"),
       true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.on);
    CApplicationFeatures::GetInstance().ResetForTest();
    folder.Put("features.fenkxml", c.bytes);
    CFakeApp app;
    ASSERT_TRUE(app.InitInstanceWith({u"/Features", folder.Windows("features.fenkxml")}));
    EXPECT_EQ(CApplicationFeatures::GetInstance().IsReadSelectionToAudioFile(), c.on);
    EXPECT_TRUE(app.boxes.empty());
    app.ExitInstance();
  }
  CApplicationFeatures::GetInstance().ResetForTest();
}

TEST_F(SorrelgateLibraryApp, AMaintenanceStopAtStartUpHandsOverToANewInstance) {
  m_app.maintenance = true;
  EXPECT_EQ(m_app.Main({}), 0);
  EXPECT_EQ(m_app.newInstances,
            std::vector<std::u16string>{u"/shutdownmsg \"Due to maintenance on the research data, "
                                        u"Sorrelgate Library is unavailable.\""});
  EXPECT_TRUE(m_app.boxes.empty());
  EXPECT_EQ(m_app.log.back(), "close session");
}

// While the loop runs, a stop starts one new instance and closes the main
// window, which ends the loop and the program.
TEST_F(SorrelgateLibraryApp, AMaintenanceStopWhileRunningClosesTheWindow) {
  m_app.SetMaintenanceInterval(10);
  m_app.closeInLoop = false;
  m_app.inLoop = [this] { m_app.maintenance = true; };
  EXPECT_EQ(m_app.Main({}), 0);
  EXPECT_EQ(m_app.newInstances,
            std::vector<std::u16string>{u"/shutdownmsg \"Due to maintenance on the research data, "
                                        u"Sorrelgate Library was shut down.\""});
  EXPECT_FALSE(platform::IsWindow(m_app.window));
  EXPECT_EQ(m_app.log.back(), "close session");
}

// A modal loop keeps the window: the close waits until it is enabled.
TEST_F(SorrelgateLibraryApp, TheStopWaitsForAModalLoop) {
  m_app.SetMaintenanceInterval(10);
  m_app.closeInLoop = false;
  ASSERT_TRUE(m_app.InitInstanceWith({}));
  platform::EnableWindow(m_app.window, false);
  m_app.maintenance = true;
  m_app.CheckMaintenance();
  m_app.CheckMaintenance();
  EXPECT_EQ(m_app.newInstances.size(), 1u);
  platform::Message message{};
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
  EXPECT_TRUE(platform::IsWindow(m_app.window));
  platform::EnableWindow(m_app.window, true);
  EXPECT_EQ(m_app.Run(), 0);
  EXPECT_FALSE(platform::IsWindow(m_app.window));
  m_app.ExitInstance();
}

// A FENK maintenance notification from another thread, during start-up:
// start-up ends through the shut-down, and one new instance tells why.
TEST_F(SorrelgateLibraryApp, AFENKStopFromAnotherThreadDuringStartUp) {
  const sgutil::CSession session =
      *sgutil::CSessionManager::GetInstance().GetSession(u"ApplicationTest");
  m_app.duringLibrary = [&] {
    std::thread notifier([&] {
      m_app.OnMessage(
          fenk::CFENKSystemMessage(session, fenk::CFENKSystemMessage::kBlockedForMaintenance, u""));
      m_app.OnMessage(
          fenk::CFENKSystemMessage(session, fenk::CFENKSystemMessage::kBlockedForMaintenance, u""));
    });
    notifier.join();
  };
  EXPECT_EQ(m_app.Main({}), 0);
  const std::u16string title = CSorrelgateLibraryApp::LoadText(CSorrelgateLibraryApp::kIdsTitle);
  EXPECT_EQ(
      m_app.newInstances,
      std::vector<std::u16string>{u"/shutdownmsg \"Due to maintenance on the FENK system files, " +
                                  title + u" is unavailable.\""});
  EXPECT_FALSE(m_app.IsInitialised());
  EXPECT_EQ(Joined(m_app.log),
            "session , engine, configuration Default, library 1, shut workbench, close session");
  EXPECT_EQ(m_app.log.back(), "close session");
}

// In the loop: warnings and information show their boxes without stopping
// anything; a stop closes the window.
TEST_F(SorrelgateLibraryApp, FENKNotificationsFromAnotherThreadInTheLoop) {
  const sgutil::CSession session =
      *sgutil::CSessionManager::GetInstance().GetSession(u"ApplicationTest");
  m_app.closeInLoop = false;
  m_app.inLoop = [&] {
    std::thread notifier([&] {
      m_app.OnMessage(
          fenk::CFENKSystemMessage(session, fenk::CFENKSystemMessage::kNotificationText, u"Hi"));
      m_app.OnMessage(fenk::CFENKSystemMessage(
          session, fenk::CFENKSystemMessage::kSessionNoLongerValid, u"Old"));
      m_app.OnMessage(fenk::CFENKSystemMessage(session, 7, u"ignored"));
      m_app.OnMessage(
          fenk::CFENKSystemMessage(session, fenk::CFENKSystemMessage::kBlockedForMaintenance, u""));
    });
    notifier.join();
  };
  EXPECT_EQ(m_app.Main({}), 0);
  const std::u16string caption =
      CSorrelgateLibraryApp::LoadText(CSorrelgateLibraryApp::kIdsTitle) + u": System Notification|";
  EXPECT_EQ(m_app.notifications, (std::vector<std::u16string>{caption + u"Hi", caption + u"Old"}));
  EXPECT_EQ(m_app.newInstances.size(), 1u);
  EXPECT_FALSE(platform::IsWindow(m_app.window));
}

// A failure that escapes the loop: its box once, and the process ends at
// once with a failure code, without the shut-down.
TEST_F(SorrelgateLibraryApp, AFailureEscapingTheLoopEndsTheProcess) {
  struct SCase {
    std::function<void()> fail;
    bool detail;
    std::u16string box;
  } cases[] = {
      {[] { throw sgdas::CFileStorageNotAvailableException(u"medium removed", u"test", 1); }, false,
       Box(CSorrelgateLibraryApp::kIdsDataUnavailable)},
      {[] { throw sgdas::CFileStorageNotAvailableException(u"medium removed", u"test", 1); }, true,
       Box(0, sgdas::CFileStorageNotAvailableException(u"medium removed", u"test", 1)
                  .sgutil::CException::GetMessage())},
      {[] { throw sgutil::CException(u"other", u"test", 1); }, false,
       Box(CSorrelgateLibraryApp::kIdsProblem)},
      {[] { throw std::runtime_error("plain"); }, false, Box(CSorrelgateLibraryApp::kIdsProblem)},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.box));
    CFakeApp app;
    ASSERT_TRUE(app.InitInstanceWith({}));
    app.detailKeys = c.detail;
    app.inLoop = c.fail;
    EXPECT_THAT([&] { app.Run(); },
                testing::Throws<SProcessEnded>(testing::Field(&SProcessEnded::code, 1)));
    EXPECT_EQ(app.boxes, std::vector<std::u16string>{c.box});
    EXPECT_EQ(app.log.back(), "first documents");
  }
}

// A start-up that threw still starts the maintenance timer; the shut-down
// stops it.
TEST_F(SorrelgateLibraryApp, AStartUpThatThrewStillStartsTheTimer) {
  m_app.duringResearchObjects = [] { throw std::logic_error("unexpected"); };
  EXPECT_FALSE(m_app.InitInstanceWith({}));
  EXPECT_EQ(m_app.boxes.size(), 1u);
  EXPECT_NE(m_app.GetMaintenanceTimer(), 0u);
  m_app.ExitInstance();
  EXPECT_EQ(m_app.GetMaintenanceTimer(), 0u);
}

// Notifications that keep coming while the program shuts down and the
// object goes are dropped once the shut-down began; none reaches a member
// that is going.
TEST_F(SorrelgateLibraryApp, NotificationsDuringTheShutDownAreDropped) {
  auto app = std::make_unique<CFakeApp>();
  ASSERT_TRUE(app->InitInstanceWith({}));
  const auto facade = app->GetFacade().Lock();
  ASSERT_NE(facade.Get(), nullptr);
  const sgutil::CSession session =
      *sgutil::CSessionManager::GetInstance().GetSession(u"ApplicationTest");
  std::atomic<bool> stop{false};
  std::atomic<int> sent{0};
  std::thread notifier([&] {
    while (!stop.load()) {
      facade->OnMessage(
          fenk::CFENKSystemMessage(session, fenk::CFENKSystemMessage::kNotificationText, u"x"));
      ++sent;
    }
  });
  while (sent.load() < 100) std::this_thread::yield();
  app->ExitInstance();
  app.reset();
  const int before = sent.load();
  while (sent.load() < before + 100) std::this_thread::yield();
  stop = true;
  notifier.join();
  // The wake-ups posted before the shut-down go with the thread's queue.
  platform::Message message{};
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

// A first start of this edition over an installation recorded under the
// application id: the 2010 edition's favorites come over with the current
// extension, the launcher's registration is started once, and the start-up
// help switch goes off.
TEST_F(SorrelgateLibraryApp, AFirstStartCarriesFavoritesOverAndRegistersTheFileType) {
  const std::filesystem::path old =
      m_user.DataHome() / "Sorrelgate" / "Sorrelgate Library 2010" / "X" / "Favoriten";
  std::filesystem::create_directories(old / "sub");
  std::ofstream(old / "a.slfX") << "A";
  std::ofstream(old / "sub" / "b.SLFX") << "B";
  {
    sgutil::CRegistry key(sgutil::kRegistryMachine, std::u16string(kInstallLocationKey) + u"\\X",
                          sgutil::kRegistryWrite | sgutil::kRegistryCreate);
    key.SetStringValue(kApplicationId, m_user.Folder().Windows("build/app"));
  }
  m_user.Folder().Put("build/launcher/tessary", "#!/bin/sh\n");
  std::vector<std::u16string> starts;
  m_app.GetInstallation().SetProcessStarter(
      [&](const std::u16string& program, const std::u16string&, const std::u16string& arguments) {
        starts.push_back(program + u" " + arguments);
        return true;
      });
  EXPECT_EQ(m_app.Main({u"-LIB", u"sgx-sglib"}), 0);
  const std::filesystem::path current =
      m_user.DataHome() / "Sorrelgate" / "Research Favorites" / "English";
  EXPECT_TRUE(std::filesystem::is_regular_file(current / "a.sgfav"));
  EXPECT_TRUE(std::filesystem::is_regular_file(current / "sub" / "b.sgfav"));
  EXPECT_EQ(starts, std::vector<std::u16string>{m_user.Folder().Windows("build/launcher/tessary") +
                                                u" /register"});
  EXPECT_NE(Joined(m_app.log).find("workbench, printer, help printing off"), std::string::npos);
}

}  // namespace

namespace {

// A favorites folder that cannot be made (a file stands where its parent
// belongs) leaves the favorites without a folder; the program starts.
TEST_F(SorrelgateLibraryApp, AFavoritesFolderThatCannotBeMadeDoesNotEndStartUp) {
  std::filesystem::create_directories(m_user.DataHome());
  std::ofstream(m_user.DataHome() / "Sorrelgate") << "not a folder";
  EXPECT_EQ(m_app.Main({}), 0);
  EXPECT_TRUE(m_app.boxes.empty());
  EXPECT_TRUE(m_app.IsInitialised());
  EXPECT_NE(Joined(m_app.log).find("plug-ins"), std::string::npos);
}

}  // namespace

namespace {

// A plain argument is the file to open, once the loop runs, after the
// first documents, which would otherwise cover it; an option's value, or
// no file, opens nothing.
TEST(SorrelgateLibraryAppFile, AFileOnTheCommandLineOpensAfterTheFirstDocuments) {
  struct SCase {
    std::vector<std::u16string> arguments;
    const char* opened;
  } cases[] = {
      {{u"/home/u/a.sgfav"},
       "workbench, printer, help printing off, first documents, open /home/u/a.sgfav, shut "
       "workbench"},
      {{u"-Lib", u"sgx-sglib", u"/home/u/b c.sgfav"},
       "workbench, printer, help printing off, first documents, open /home/u/b c.sgfav, shut "
       "workbench"},
      {{u"-Features", u"/home/u/a.sgfav"},
       "workbench, printer, help printing off, first documents, shut workbench"},
      {{}, "workbench, printer, help printing off, first documents, shut workbench"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.opened);
    CUserSandbox user;
    CFakeApp app;
    StartsNoProcess(app);
    EXPECT_EQ(app.Main(c.arguments), 0);
    EXPECT_NE(Joined(app.log).find(c.opened), std::string::npos) << Joined(app.log);
  }
}

}  // namespace

namespace {

// The shipped table's language symbol ("X") reads from left to right,
// whatever the orientation was before.
TEST_F(SorrelgateLibraryApp, TheLanguageSymbolSetsTheOrientation) {
  appframework::SetDefaultOrientation(appframework::kRightToLeft);
  EXPECT_EQ(m_app.Main({}), 0);
  EXPECT_EQ(appframework::GetDefaultOrientation(), appframework::kLeftToRight);
}

}  // namespace

namespace {

// A step that ends start-up with its box (here the workbench) starts no
// maintenance timer; only an exception does.
TEST_F(SorrelgateLibraryApp, AnEndedStartUpStartsNoTimer) {
  m_app.fault = EFault::kWorkbench;
  EXPECT_FALSE(m_app.InitInstanceWith({}));
  EXPECT_EQ(m_app.boxes.size(), 1u);
  EXPECT_EQ(m_app.GetMaintenanceTimer(), 0u);
}

// The windows waiting for their paint are painted before the first
// documents open, and nothing else the loop would take runs before them:
// a document handed over meanwhile would be covered by them.
TEST_F(SorrelgateLibraryApp, WindowsArePaintedBeforeTheFirstDocumentsAndNothingElseRuns) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "x", 1), 1);
  bool handedOver = false;
  ASSERT_TRUE(platform::AddLoopDescriptor(ends[0], POLLIN, [&](int descriptor, short) {
    char byte;
    handedOver = read(descriptor, &byte, 1) == 1 || handedOver;
  }));
  platform::WindowHandle shown = platform::kNoWindow;
  platform::WindowHandle inside = platform::kNoWindow;
  m_app.duringResearchObjects = [&] {
    shown = platform::CreateWindowEx(0, u"Static", u"Shown",
                                     platform::kWsOverlapped | platform::kWsVisible, 0, 0, 60, 60,
                                     platform::kNoWindow, 0, 0, nullptr);
    inside =
        platform::CreateWindowEx(0, u"Static", u"Inside", platform::kWsChild | platform::kWsVisible,
                                 10, 10, 20, 20, shown, 0, 0, nullptr);
  };
  std::vector<bool> waitingAtFirstDocuments;
  bool handedOverBeforeFirstDocuments = true;
  m_app.inLoop = [&] {
    platform::Rect pending;
    for (const platform::WindowHandle window : {shown, inside}) {
      waitingAtFirstDocuments.push_back(platform::GetUpdateRect(window, pending));
    }
    handedOverBeforeFirstDocuments = handedOver;
  };
  EXPECT_EQ(m_app.Main({}), 0);
  EXPECT_EQ(waitingAtFirstDocuments, std::vector<bool>({false, false}));
  EXPECT_FALSE(handedOverBeforeFirstDocuments);
  EXPECT_TRUE(platform::RemoveLoopDescriptor(ends[0]));
  close(ends[0]);
  close(ends[1]);
  platform::DestroyWindow(shown);
}

}  // namespace

namespace {

// Synchronization with other instances is held back while start-up runs,
// and lifted however start-up ends: started, ended by a step, or thrown.
TEST_F(SorrelgateLibraryApp, SynchronizationIsHeldBackWhileStartUpRuns) {
  struct SCase {
    const char* name;
    EFault fault;
    bool throws;
    bool started;
  } cases[] = {
      {"started", EFault::kNone, false, true},
      {"ended by the workbench", EFault::kWorkbench, false, false},
      {"thrown", EFault::kNone, true, false},
  };
  auto& synchronization = ureappframework::CSynchronizationManager::GetInstance();
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CFakeApp app;
    StartsNoProcess(app);
    app.fault = c.fault;
    bool heldBack = false;
    app.duringResearchObjects = [&] {
      heldBack = synchronization.IsSuspended();
      if (c.throws) throw std::runtime_error("broken");
    };
    EXPECT_EQ(app.InitInstanceWith({}), c.started);
    EXPECT_TRUE(heldBack);
    EXPECT_FALSE(synchronization.IsSuspended());
    app.ExitInstance();
  }
}

// The application's switch lets the favorites menus list every file of the
// folder, not only favorites files.
TEST_F(SorrelgateLibraryApp, TheOtherFileTypesSwitchReachesTheFavoritesManager) {
  auto& favorites = ureappframework::favorites::win32::CFavoritesManager::GetInstance();
  for (const bool other : {false, true}) {
    SCOPED_TRACE(other);
    CUserSandbox user;
    CFakeApp app;
    StartsNoProcess(app);
    app.otherFileTypes = other;
    favorites.SetAcceptOtherFiles(false);
    ASSERT_TRUE(app.InitInstanceWith({}));
    const std::filesystem::path folder =
        user.DataHome() / "Sorrelgate" / "Research Favorites" / "English";
    std::ofstream(folder / "a.sgfav") << "A";
    std::ofstream(folder / "notes.txt") << "B";
    std::vector<std::u16string> folders;
    std::vector<std::u16string> files;
    int32_t driveType = 0;
    favorites.ListFolder(favorites.GetFavoritesFolder(), folders, files, driveType);
    EXPECT_EQ(files.size(), other ? 2u : 1u);
    app.ExitInstance();
    favorites.SetAcceptOtherFiles(false);
  }
}

}  // namespace

namespace {

using sgctls::accessibility::testkit::SFakeEngine;

// Speech follows the accessibility settings: the engine and the screen
// reader with accessibility on; the greeting once the window is open and
// the farewell at the close only while reading aloud is on; the engine
// stops at the close.
TEST_F(SorrelgateLibraryApp, SpeechFollowsTheAccessibilitySettings) {
  const std::u16string greeting =
      CSorrelgateLibraryApp::LoadText(CSorrelgateLibraryApp::kIdsGreeting);
  const std::u16string farewell =
      CSorrelgateLibraryApp::LoadText(CSorrelgateLibraryApp::kIdsFarewell);
  ASSERT_FALSE(greeting.empty());
  ASSERT_FALSE(farewell.empty());
  struct SCase {
    bool accessibility;
    bool reading;
    std::vector<std::u16string> spoken;
    const char* steps;
  } cases[] = {
      {false, false, {}, "plug-ins, workbench, printer, help printing off"},
      {true,
       false,
       {},
       "plug-ins, speech engine, screen reader on, workbench, printer, help printing off"},
      {true,
       true,
       {greeting, farewell},
       "plug-ins, speech engine, screen reader on, workbench, printer, help printing off"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.accessibility << c.reading);
    CUserSandbox user;
    CFakeApp app;
    StartsNoProcess(app);
    app.speech.accessibility = c.accessibility;
    app.speech.readingAutomatically = c.reading;
    app.speech.rate = 3;
    EXPECT_EQ(app.Main({}), 0);
    EXPECT_NE(Joined(app.log).find(c.steps), std::string::npos) << Joined(app.log);
    EXPECT_EQ(app.Spoken(), c.spoken);
    EXPECT_EQ(app.engine->voicesMade, c.accessibility ? 1 : 0);
    if (c.reading) {
      EXPECT_EQ(app.engine->rate, 3);
      // The farewell was waited for, all waits of the close within its bound.
      EXPECT_GT(app.engine->waitedMs, 0u);
      EXPECT_LE(app.engine->waitedMs, CSorrelgateLibraryApp::kFarewellWaitMs);
    }
    EXPECT_EQ(Joined(app.log).find("screen reader off") != std::string::npos, c.accessibility);
    EXPECT_TRUE(app.boxes.empty());
  }
}

// An engine that never finishes speaking does not keep the program from
// ending: the farewell is waited for within its bound, then the engine is
// stopped.
TEST_F(SorrelgateLibraryApp, AHungEngineDoesNotHoldTheCloseBack) {
  m_app.speech.accessibility = true;
  m_app.speech.readingAutomatically = true;
  m_app.engine->hangs = true;
  EXPECT_EQ(m_app.Main({}), 0);
  EXPECT_GE(m_app.engine->waits, 1);
  EXPECT_LE(m_app.engine->lastWaitMs, CSorrelgateLibraryApp::kFarewellWaitMs);
  // Every wait of the close together stays within the one bound.
  EXPECT_LE(m_app.engine->waitedMs, CSorrelgateLibraryApp::kFarewellWaitMs);
  EXPECT_FALSE(m_app.Spoken().empty());
  EXPECT_EQ(m_app.Spoken().back(),
            CSorrelgateLibraryApp::LoadText(CSorrelgateLibraryApp::kIdsFarewell));
  // The stop's purge came after the farewell.
  ASSERT_FALSE(m_app.engine->requests.empty());
  EXPECT_NE(m_app.engine->requests.back().flags & platform::kSpeakPurgeBeforeSpeak, 0u);
  // The stuck voice is not destroyed (its end would wait for the device):
  // it is left to the process's end.
  EXPECT_EQ(m_app.GetSpeechEngine(), nullptr);
  EXPECT_EQ(m_app.engine->voicesDestroyed, 0);
}

// The voice settings lead the greeting and the farewell in the same
// request, and nothing of start-up or the close is handed to the voice to
// be waited for: a stuck device cannot hold start-up.
TEST_F(SorrelgateLibraryApp, TheVoiceSettingsAreNeverSpokenSynchronously) {
  const std::u16string settings = u"<volume level=\"40\"/>";
  m_app.speech.accessibility = true;
  m_app.speech.readingAutomatically = true;
  m_app.speech.voiceSettings = settings;
  m_app.engine->finishesOnWait = true;
  std::vector<sgctls::accessibility::testkit::SFakeEngine::SRequest> atStart;
  m_app.inLoop = [&] { atStart = m_app.engine->requests; };
  EXPECT_EQ(m_app.Main({}), 0);
  const std::u16string greeting =
      CSorrelgateLibraryApp::LoadText(CSorrelgateLibraryApp::kIdsGreeting);
  const std::u16string farewell =
      CSorrelgateLibraryApp::LoadText(CSorrelgateLibraryApp::kIdsFarewell);
  EXPECT_EQ(m_app.Spoken(),
            (std::vector<std::u16string>{settings + greeting, settings + farewell}));
  ASSERT_FALSE(atStart.empty());
  for (const auto& request : m_app.engine->requests) {
    EXPECT_NE(request.flags & platform::kSpeakAsync, 0u) << platform::ToUtf8(request.text);
  }
  // A voice that finished goes with its owner.
  EXPECT_NE(m_app.GetSpeechEngine(), nullptr);
}

// A start-up that ends after speech started (here the workbench fails)
// still stops the engine and the screen reader at the close.
TEST_F(SorrelgateLibraryApp, AFailedStartUpStopsTheScreenReader) {
  m_app.speech.accessibility = true;
  m_app.fault = EFault::kWorkbench;
  EXPECT_EQ(m_app.Main({}), 1);
  EXPECT_FALSE(m_app.IsInitialised());
  EXPECT_NE(Joined(m_app.log).find("screen reader on"), std::string::npos) << Joined(m_app.log);
  EXPECT_NE(Joined(m_app.log).find("shut workbench, screen reader off, close session"),
            std::string::npos)
      << Joined(m_app.log);
}

// Without a synthesizer: an old web browser component gets the box; else
// the user is asked to install speech support. A setup that starts ends
// this start-up cleanly; a "no", or a setup that is not recorded, lets the
// program start without speech.
TEST_F(SorrelgateLibraryApp, WithoutSynthesizerTheSpeechSetupIsOffered) {
  const std::u16string setupKey =
      std::u16string(u"SOFTWARE\\") + kApplicationRegistryKey + u"\\X\\Accessibility";
  struct SCase {
    const char* name;
    bool newerBrowser;
    bool yes;
    bool recorded;
    bool started;
    int setups;
    bool box;
  } cases[] = {
      {"old browser component", false, true, true, true, 0, true},
      {"no", true, false, true, true, 0, false},
      {"yes", true, true, true, false, 1, false},
      {"yes, no setup recorded", true, true, false, true, 0, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CUserSandbox user;
    if (c.recorded) {
      sgutil::CRegistry key(sgutil::kRegistryMachine, setupKey,
                            sgutil::kRegistryWrite | sgutil::kRegistryCreate);
      key.SetStringValue(u"SpeechSupportSetup", u"/opt/speech/setup");
    }
    CFakeApp app;
    std::vector<std::u16string> setups;
    app.GetInstallation().SetProcessStarter(
        [&](const std::u16string& program, const std::u16string&, const std::u16string&) {
          if (program == u"/opt/speech/setup") setups.push_back(program);
          return program == u"/opt/speech/setup";
        });
    app.speech.accessibility = true;
    app.synthesizer = false;
    app.newerBrowser = c.newerBrowser;
    app.answerYes = c.yes;
    EXPECT_EQ(app.Main({}), 0);
    EXPECT_EQ(app.IsInitialised(), c.started);
    EXPECT_EQ(static_cast<int>(setups.size()), c.setups);
    EXPECT_EQ(app.boxes,
              c.box ? std::vector<std::u16string>{Box(CSorrelgateLibraryApp::kIdsSpeechUnavailable)}
                    : std::vector<std::u16string>{});
    EXPECT_EQ(Joined(app.log).find("workbench, printer") != std::string::npos, c.started);
  }
}

TEST(WebBrowserComponent, ItsMajorVersionMustBeAbove4) {
  struct SCase {
    const char16_t* version;  // null: no key
    bool newer;
  } cases[] = {{nullptr, false}, {u"", false},  {u"4.72", false}, {u"6.0.2900", true},
               {u"5.", true},    {u"11", true}, {u"x.1", false},  {u"99999999999.0", true}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.version == nullptr ? "no key" : platform::ToUtf8(c.version));
    testenvironment::CRegistrySandbox sandbox;
    if (c.version != nullptr) {
      sgutil::CRegistry key(sgutil::kRegistryMachine, u"Software\\Microsoft\\Internet Explorer",
                            sgutil::kRegistryWrite | sgutil::kRegistryCreate);
      key.SetStringValue(u"Version", c.version);
    }
    EXPECT_EQ(IsInternetExplorerNewerThan4(), c.newer);
  }
}

}  // namespace

namespace {

// The splash picture shows, painted, from the session's opening to the end
// of start-up, unless the program runs as a server; it is gone once
// start-up ended, however it ended.
TEST_F(SorrelgateLibraryApp, TheSplashScreenShowsWhileStartUpRuns) {
  struct SCase {
    std::vector<std::u16string> arguments;
    EFault fault;
    bool shown;
  } cases[] = {{{}, EFault::kNone, true},
               {{u"/Embedding"}, EFault::kNone, false},
               {{}, EFault::kWorkbench, true}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arguments.size() << static_cast<int>(c.fault));
    CFakeApp app;
    StartsNoProcess(app);
    app.fault = c.fault;
    platform::WindowHandle splash = platform::kNoWindow;
    bool visible = false;
    platform::Rect rect;
    app.duringResearchObjects = [&] {
      splash = app.GetSplashWindow();
      visible = splash != platform::kNoWindow && platform::IsWindowVisible(splash);
      if (visible) platform::GetWindowRect(splash, rect);
    };
    app.InitInstanceWith(c.arguments);
    EXPECT_EQ(visible, c.shown);
    if (c.shown) {
      EXPECT_EQ(rect.right - rect.left, 320);
      EXPECT_EQ(rect.bottom - rect.top, 120);
      EXPECT_FALSE(platform::IsWindow(splash));
    }
    EXPECT_EQ(app.GetSplashWindow(), platform::kNoWindow);
    app.ExitInstance();
  }
}

// Every box and question of start-up shows with the splash gone: behind
// the picture, which stays on top, a box could be neither read nor
// answered.
TEST_F(SorrelgateLibraryApp, NoStartUpBoxStaysBehindTheSplash) {
  struct SCase {
    const char* name;
    EFault fault;
    std::vector<std::u16string> arguments;
    bool detail;
    bool synthesizer;
  } cases[] = {
      {"engine", EFault::kEngine, {}, false, true},
      {"configuration", EFault::kConfiguration, {}, false, true},
      {"library", EFault::kLibrary, {}, false, true},
      {"library language", EFault::kLibraryLanguage, {}, false, true},
      {"workbench", EFault::kWorkbench, {}, false, true},
      {"unknown configuration, detail keys", EFault::kNone, {u"/RsConfig", u"Missing"}, true, true},
      {"speech setup question", EFault::kNone, {}, false, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CFakeApp app;
    StartsNoProcess(app);
    app.fault = c.fault;
    app.detailKeys = c.detail;
    app.synthesizer = c.synthesizer;
    app.speech.accessibility = !c.synthesizer;
    app.InitInstanceWith(c.arguments);
    EXPECT_TRUE(app.splashSeen) << "the splash showed before the box";
    ASSERT_FALSE(app.splashAtBox.empty());
    for (const bool splash : app.splashAtBox) EXPECT_FALSE(splash);
    app.ExitInstance();
  }
}

// On a real display: the splash shows while start-up runs; when start-up
// fails, the screen no longer shows it once the box comes.
TEST_F(SorrelgateLibraryApp, OnScreenTheErrorBoxComesWithTheSplashGone) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  platform::Image before;
  platform::Image atBox;
  platform::Rect where;
  CFakeApp app;
  StartsNoProcess(app);
  app.fault = EFault::kLibraryLanguage;
  app.duringLibrary = [&] {
    const platform::WindowHandle splash = app.GetSplashWindow();
    ASSERT_NE(splash, platform::kNoWindow);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return testsupport::HasPaintedAll(splash); }));
    platform::GetWindowRect(splash, where);
    platform::SyncDisplay();
    before = platform::ReadDisplayedScreen();
  };
  app.onBox = [&] {
    platform::SyncDisplay();
    atBox = platform::ReadDisplayedScreen();
  };
  EXPECT_FALSE(app.InitInstanceWith({}));
  app.ExitInstance();
  testsupport::SaveSurface("quillan_splash_before_box", before);
  testsupport::SaveSurface("quillan_splash_at_box", atBox);
  ASSERT_GT(before.width, 0u);
  ASSERT_EQ(atBox.width, before.width);
  // The splash's gold rule and its light ground, then not any more.
  const uint32_t x = static_cast<uint32_t>(where.left);
  const uint32_t y = static_cast<uint32_t>(where.top);
  EXPECT_EQ(before.At(x + 160, y + 38) & 0xFFFFFF, 0xd4a017u);
  EXPECT_EQ(before.At(x + 30, y + 50) & 0xFFFFFF, 0xf4f1e8u);
  EXPECT_NE(atBox.At(x + 160, y + 38) & 0xFFFFFF, 0xd4a017u);
  EXPECT_NE(atBox.At(x + 30, y + 50) & 0xFFFFFF, 0xf4f1e8u);
}

// On a real display the splash window shows the picture: the blue field,
// the lighter band and the gold rules.
TEST_F(SorrelgateLibraryApp, TheSplashScreenPaintsItsPicture) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  platform::Image shown;
  // The application goes before the display closes.
  CFakeApp app;
  StartsNoProcess(app);
  app.duringResearchObjects = [&] {
    const platform::WindowHandle splash = app.GetSplashWindow();
    ASSERT_NE(splash, platform::kNoWindow);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return testsupport::HasPaintedAll(splash); }));
    shown = testsupport::ReadDisplayedWindowWhenPainted(splash);
  };
  ASSERT_TRUE(app.InitInstanceWith({}));
  app.ExitInstance();
  testsupport::SaveSurface("quillan_splash", shown);
  ASSERT_EQ(shown.width, 320u);
  ASSERT_EQ(shown.height, 120u);
  EXPECT_EQ(shown.At(160, 10) & 0xFFFFFF, 0x1f3a5fu);
  EXPECT_EQ(shown.At(310, 60) & 0xFFFFFF, 0x2e5a88u);
  EXPECT_EQ(shown.At(160, 38) & 0xFFFFFF, 0xd4a017u);
  EXPECT_EQ(shown.At(30, 50) & 0xFFFFFF, 0xf4f1e8u);
}

}  // namespace

namespace {

// The table's language, when the FENK system knows it, becomes the
// interface's locale once the favorites are in place; a system without it
// keeps the process's locale.
// The program's strings are German, some of them in English too: an
// English desktop gets those in English, every other desktop German.
TEST(InterfaceLanguage, EnglishForAnEnglishDesktopGermanOtherwise) {
  const struct {
    uint16_t desktop;
    uint16_t strings;
  } cases[] = {{0, 0x0407},      {0x0409, 0x0409}, {0x0809, 0x0809}, {0x0407, 0x0407},
               {0x0807, 0x0807}, {0x040C, 0x0407}, {0x0C0A, 0x0407}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    EXPECT_EQ(InterfaceLanguageForDesktop(c.desktop), c.strings);
  }
}

TEST_F(SorrelgateLibraryApp, TheInterfaceLanguageBecomesTheLocale) {
  m_app.interfaceLanguage = 2;
  ASSERT_TRUE(m_app.InitInstanceWith({}));
  EXPECT_NE(Joined(m_app.log).find("research objects, locale 2, plug-ins"), std::string::npos)
      << Joined(m_app.log);
  m_app.ExitInstance();
  CFakeApp unknown;
  StartsNoProcess(unknown);
  ASSERT_TRUE(unknown.InitInstanceWith({}));
  EXPECT_EQ(Joined(unknown.log).find("locale"), std::string::npos);
  unknown.ExitInstance();
}

}  // namespace

namespace {

// A DDE client reaches the program by its file's name without extension,
// with the language symbol as topic.
TEST(DdeNames, TheServiceIsTheProgramNameWithoutExtension) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"/opt/sorrelgate/quillan", u"quillan"}, {u"C:\\Programs\\Quillan.exe", u"Quillan"},
      {u"quillan.bin.exe", u"quillan.bin"},     {u"/a.b/quillan", u"quillan"},
      {u"/opt/.quillan", u".quillan"},          {u"", u""}};
  for (const auto& [path, name] : cases) {
    SCOPED_TRACE(platform::ToUtf8(path));
    EXPECT_EQ(ProgramNameWithoutExtension(path), name);
  }
}

TEST_F(SorrelgateLibraryApp, StartUpSetsTheDdeNames) {
  EXPECT_TRUE(m_app.GetDdeServiceName().empty());
  ASSERT_TRUE(m_app.InitInstanceWith({}));
  EXPECT_EQ(m_app.GetDdeServiceName(), u"app_tests");
  EXPECT_EQ(m_app.GetDdeTopic(), u"X");
  m_app.ExitInstance();
}

}  // namespace

namespace {

// Start-up registers the framework's texts of the program's table; a key
// the table lacks (the read-aloud texts) still has the framework's text.
TEST_F(SorrelgateLibraryApp, StartUpRegistersTheFrameworkTextsOfTheTable) {
  ASSERT_TRUE(m_app.InitInstanceWith({}));
  const auto bundle =
      appframework::ext::CResourceBundle::GetBundle(CUREAppFrameworkResourceBundle::kId);
  EXPECT_NE(dynamic_cast<CUREAppFrameworkResourceBundle*>(bundle.Get()), nullptr);
  // A key only the table has.
  const std::u16string question = CSorrelgateLibraryApp::LoadText(32064);
  ASSERT_FALSE(question.empty());
  EXPECT_EQ(ureappframework::FrameworkBundleText(u"EXTRACT_QUESTION_ITEM_NAME"), question);
  // Keys only the framework has.
  EXPECT_TRUE(bundle->GetString(u"ACCESSIBILITY_VERSE_PRELUDE").empty());
  EXPECT_FALSE(ureappframework::FrameworkBundleText(u"ACCESSIBILITY_VERSE_PRELUDE").empty());
  EXPECT_FALSE(ureappframework::FrameworkBundleText(u"ACCESSIBILITY_END_OF_DOCUMENT").empty());
  EXPECT_TRUE(ureappframework::FrameworkBundleText(u"NO_SUCH_KEY").empty());
  m_app.ExitInstance();
}

// A loop nested in the main loop's dispatch (a box without owner, a menu)
// leaves the main window enabled. A maintenance stop found there starts the
// new instance at once, but the window goes only once the main loop is
// idle again, not under the nested loop.
std::function<void()> g_nestedLoop;

platform::LResult NestedLoopProcedure(platform::WindowHandle window, uint32_t message,
                                      platform::WParam wParam, platform::LParam lParam) {
  if (message == platform::kWmUser && g_nestedLoop) {
    g_nestedLoop();
    return 0;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(SorrelgateLibraryApp, TheStopWaitsForALoopNestedInTheMainLoop) {
  m_app.SetMaintenanceInterval(10);
  m_app.closeInLoop = false;
  platform::WindowClass windowClass;
  windowClass.procedure = &NestedLoopProcedure;
  windowClass.className = u"QuillanTestNestedLoop";
  platform::RegisterClass(windowClass);
  const platform::WindowHandle helper =
      platform::CreateWindowEx(0, u"QuillanTestNestedLoop", u"", platform::kWsPopup, 0, 0, 0, 0,
                               platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(helper, platform::kNoWindow);
  bool keptUnderNestedLoop = false;
  std::size_t instancesInNestedLoop = 0;
  g_nestedLoop = [&] {
    m_app.maintenance = true;
    platform::Message message{};
    // The maintenance timer fires inside this loop (every 10 ms, so the
    // wait below wakes up to see its limit).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_app.newInstances.empty() && std::chrono::steady_clock::now() < giveUp &&
           platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0) {
      platform::DispatchMessage(message);
    }
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
    instancesInNestedLoop = m_app.newInstances.size();
    keptUnderNestedLoop = platform::IsWindow(m_app.window);
    // No stop came: the test ends the program itself and fails below.
    if (instancesInNestedLoop == 0) platform::PostMessage(m_app.window, platform::kWmClose, 0, 0);
  };
  m_app.inLoop = [&] { platform::PostMessage(helper, platform::kWmUser, 0, 0); };
  EXPECT_EQ(m_app.Main({}), 0);
  g_nestedLoop = nullptr;
  platform::DestroyWindow(helper);
  EXPECT_EQ(instancesInNestedLoop, 1u);
  EXPECT_TRUE(keptUnderNestedLoop);
  EXPECT_FALSE(platform::IsWindow(m_app.window));
  EXPECT_EQ(m_app.newInstances.size(), 1u);
}

}  // namespace

namespace {

// The library's own multimedia manager joins the multimedia collection,
// bound to the library; a second one of that name is not taken, and a
// library without one adds nothing.
class CLibraryWithMultimedia : public stubs::CStubLibrary {
 public:
  sgutil::TMngPointer<ure::IMultimediaManager> manager;
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return manager; }
};

TEST(LibraryMultimedia, TheLibrarysManagerJoinsTheCollectionOncePerName) {
  const fenk::CFENKString library(u"sgx-sglib");
  ure::CRegisterOnlyMultimediaManagerCollection collection(fenk::CFENKString(u"Multimedia"),
                                                           fenk::CFENKString(u"mm"));
  CLibraryWithMultimedia none;
  EXPECT_FALSE(AddLibraryMultimediaManager(collection, none, library));
  EXPECT_EQ(collection.GetCount(), 0u);

  CLibraryWithMultimedia own;
  own.manager.Reset(
      new ure::CCompositeMultimediaManager(0, fenk::CFENKString(u"sglib-mm"), {}, 0, 0));
  EXPECT_TRUE(AddLibraryMultimediaManager(collection, own, library));
  ASSERT_EQ(collection.GetCount(), 1u);
  EXPECT_EQ(collection.GetMultimediaManager(0).Get(), own.manager.Get());
  EXPECT_TRUE(collection.IsLibraryEntry(0, library));
  EXPECT_FALSE(collection.IsLibraryEntry(0, fenk::CFENKString(u"sgx-other")));
  EXPECT_FALSE(AddLibraryMultimediaManager(collection, own, library));
  EXPECT_EQ(collection.GetCount(), 1u);
}

}  // namespace

namespace {

// The start-up help is offered only with its switch on and a default
// printer; a printing that fails shows its text and start-up goes on; the
// switch goes off however the offer ended.
TEST(StartUpHelp, IsOfferedOnceAndCannotEndStartUp) {
  struct SCase {
    const char* name;
    bool on;
    bool printer;
    bool canPrint;
    int throws;  // 0 nothing, 1 the program's exception, 2 a standard one
    const char* steps;
    bool box;
  } cases[] = {
      {"printed", true, true, true, 0, "workbench, printer, help printing, help printing off, ",
       false},
      {"printer error", true, true, true, 1,
       "workbench, printer, help printing, help printing off, ", true},
      {"other failure", true, true, true, 2,
       "workbench, printer, help printing, help printing off, ", true},
      {"no printer", true, false, true, 0, "workbench, printer, help printing off, ", false},
      {"switched off", false, true, true, 0, "workbench, printer, ", false},
      // The switch stays for a program that will print the document.
      {"cannot print yet", true, true, false, 0, "workbench, printer, ", false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CUserSandbox user;
    CApplicationFeatures::GetInstance().ResetForTest();
    CFakeApp app;
    StartsNoProcess(app);
    app.closeInLoop = false;
    app.helpPrinting = c.on;
    app.printer = c.printer;
    app.canPrintHelp = c.canPrint;
    app.printHelp = [&] {
      if (c.throws == 1) throw sgutil::CException(u"The printer is out of paper.", u"test", 1);
      if (c.throws == 2) throw std::runtime_error("no memory for the job");
    };
    EXPECT_TRUE(app.InitInstanceWith({}));
    EXPECT_TRUE(app.IsInitialised());
    const std::string log = Joined(app.log) + ", ";
    EXPECT_NE(log.find(c.steps), std::string::npos) << log;
    EXPECT_EQ(log.find("help printing, "), log.rfind("help printing, ")) << "at most one offer";
    if (!c.canPrint) {
      EXPECT_EQ(log.find("help printing"), std::string::npos) << log;
    }
    ASSERT_EQ(app.boxes.size(), c.box ? 1u : 0u);
    if (c.throws == 1) {
      EXPECT_EQ(app.boxes[0].rfind(Box(0, u"The printer is out of paper."), 0), 0u)
          << platform::ToUtf8(app.boxes[0]);
    }
    app.ExitInstance();
  }
}

}  // namespace
