#include "app/startup/sorrelgatelibraryapp.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/controls/applicationdisplaysettings.h"
#include "app/internal/asciicase.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/preferences/preferencedefaults.h"
#include "app/shell/applicationextensions.h"
#include "app/shell/applicationids.h"
#include "app/shell/applicationplugin.h"
#include "app/shell/applicationresourcebundles.h"
#include "app/shell/applicationworkbenchadvisor.h"
#include "app/shell/applicationworkbenchwindowadvisor.h"
#include "app/shell/printcontextprovider.h"
#include "app/startup/applicationedition.h"
#include "app/startup/applicationfeatures.h"
#include "app/startup/applicationversion.h"
#include "app/startup/commandhandover.h"
#include "app/startup/ddemessagemanager.h"
#include "app/startup/featuresconfigurationparser.h"
#include "app/startup/firstdocuments.h"
#include "app/startup/pluginstartup.h"
#include "app/startup/researchsummary.h"
#include "appframework/dialogs/messagebox.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/preferencesservice.h"
#include "appframework/preferences/product.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenkappframework/fenklocale.h"
#include "fenkbase/conversion/languagecodepages.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/storeunreadableexception.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/languages/languageutilities.h"
#include "platform/files/filesystem.h"
#include "platform/files/locations.h"
#include "platform/processes/thread.h"
#include "platform/system/errors.h"
#include "platform/system/registry.h"
#include "platform/system/systeminfo.h"
#include "platform/system/utf.h"
#include "platform/windows/display.h"
#include "platform/windows/messagebox.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/settingchange.h"
#include "platform/windows/window.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "sgappshare/sgbitmapsplashscreen.h"
#include "sgappshare/sharedservices.h"
#include "sgappshare/threadedmessagebox.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgctls/accessibility/texttospeech.h"
#include "sgdas/ifilestorage.h"
#include "sgdas/istreambuffercreator.h"
#include "sgmmutil/waveoutdevice.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/files/path.h"
#include "sgutil/messages/trace.h"
#include "sgutil/registry/registry.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/streams/filestreamexceptions.h"
#include "ure/collections/ilibrary.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/config/researchconfiguration.h"
#include "ure/config/uresystem.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/ureexceptions.h"
#include "ureappframework/favorites/favoritesmanager.h"
#include "ureappframework/favorites/favoritesuimanager.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureapputil/caches/cachedresearchconfiguration.h"
#include "ureapputil/caches/cachedresearchobjectsprovider.h"

namespace {

constexpr uint16_t kIdsDefaultLibrary = 32034;
constexpr uint16_t kIdsFavoritesExtension = 32073;
constexpr uint16_t kIdsLanguageSymbol = 32094;
constexpr char16_t kNotifyClass[] = u"QuillanApplicationNotify";
constexpr uint32_t kNotifyMessage = platform::kWmUser + 1;
constexpr char16_t kFeaturesFileName[] = u"sgluser.fenkxml";
constexpr char16_t kDefaultSettingsName[] = u"_Default";

std::atomic<CSorrelgateLibraryApp*> g_current{nullptr};
std::atomic<platform::WindowHandle> g_notifyWindow{platform::kNoWindow};

std::u16string MessageOf(const sgutil::CException& error) {
  std::u16string text = error.sgutil::CException::GetMessage();
  if (text.empty()) text = platform::FromUtf8(error.what());
  return text;
}

// What went wrong, for the user: the exception's own text (its kind's
// header only when it has none), the file it concerns, and what the system
// said of it; never the source file and line of the throw. Lines are
// joined by blanks.
std::u16string CauseOf(const sgutil::CException& error) {
  std::u16string text = error.sgutil::CException::GetMessage();
  if (text.empty()) text = error.GetMessage();
  if (const auto* file = dynamic_cast<const sgutil::CFileException*>(&error);
      file != nullptr && !file->GetFileName().empty() &&
      text.find(file->GetFileName()) == std::u16string::npos) {
    text = file->GetFileName() + u": " + text;
  }
  if (!error.GetNativeCause().empty()) text += u" (" + error.GetNativeCause() + u")";
  std::u16string joined;
  for (const char16_t unit : text) {
    if (unit == u'\r') continue;
    if (unit == u'\n') {
      if (!joined.empty() && joined.back() != u' ') joined += u' ';
      continue;
    }
    joined += unit;
  }
  while (!joined.empty() && joined.back() == u' ') joined.pop_back();
  return joined;
}

// Failures of the storage below the library: a removed medium, a file that
// went away.
bool IsStorageFailure(const std::exception& error) {
  return dynamic_cast<const sgdas::CFileStorageNotAvailableException*>(&error) != nullptr ||
         dynamic_cast<const ure::CPublicationNotAvailableException*>(&error) != nullptr ||
         dynamic_cast<const sgdas::CStreamBufferCreatorBufferNotAvailableException*>(&error) !=
             nullptr ||
         dynamic_cast<const sgutil::CFileStreamLogicException*>(&error) != nullptr;
}

// Voices that did not finish in time, kept until the process ends: their
// destruction would wait for the stuck device. Reachable, so no leak.
void AbandonSpeechEngine(std::unique_ptr<sgctls::accessibility::CTextToSpeech> engine) {
  static auto* abandoned = new std::vector<std::unique_ptr<sgctls::accessibility::CTextToSpeech>>();
  abandoned->push_back(std::move(engine));
}

}  // namespace

// A settings-set name from the command line names one key below the
// language's: no separator, no "." or "..", not empty, not too long.
bool IsUsableSettingsName(const std::u16string& name) {
  if (name.empty() || name.size() > CSorrelgateLibraryApp::kMaxSettingsNameLength) return false;
  if (name == u"." || name == u"..") return false;
  for (const char16_t unit : name) {
    if (unit == u'\\' || unit == u'/' || unit < 0x20) return false;
  }
  return true;
}

// Copies the user's key tree `from` to `to`; false, copying nothing, when
// `to` lies inside `from` (the copy would meet itself) or is `from`.
bool CopySettingsTree(const std::u16string& from, const std::u16string& to) {
  if (EqualsIgnoringAsciiCase(from, to)) return false;
  if (to.size() > from.size() && to[from.size()] == u'\\' &&
      EqualsIgnoringAsciiCase(to.substr(0, from.size()), from)) {
    return false;
  }
  sgutil::CopyRegistryRecursive(sgutil::kRegistryUser, from, sgutil::kRegistryUser, to);
  return true;
}

bool AddLibraryMultimediaManager(ure::IMultimediaManagerCollection& collection,
                                 ure::ILibrary& library, const fenk::CFENKString& librarySymbol) {
  const sgutil::TMngPointer<ure::IMultimediaManager> manager = library.GetMultimediaManager();
  if (manager.Get() == nullptr) return false;
  return collection.AddMultimediaManager(librarySymbol, manager);
}

std::u16string ProgramNameWithoutExtension(const std::u16string& programPath) {
  const std::size_t slash = programPath.find_last_of(u"/\\");
  std::u16string name = slash == std::u16string::npos ? programPath : programPath.substr(slash + 1);
  const std::size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos && dot > 0) name.erase(dot);
  return name;
}

bool IsInternetExplorerNewerThan4() {
  std::u16string version;
  try {
    sgutil::CRegistry key(sgutil::kRegistryMachine, u"Software\\Microsoft\\Internet Explorer",
                          sgutil::kRegistryRead);
    if (!key.GetStringValue(u"Version", version)) return false;
  } catch (const sgutil::CException&) {
    return false;
  }
  // The leading number (before the first dot); a value that starts with
  // no digit is no version.
  const std::optional<int32_t> major = ReadLeadingVersionNumber(version);
  return major.has_value() && *major > 4;
}

CSorrelgateLibraryApp::CSorrelgateLibraryApp() : m_installation(u"X") {
  g_current.store(this);
  fenk::AddSystemMessageHandler(GetFacade());
}

CSorrelgateLibraryApp::~CSorrelgateLibraryApp() {
  // No notification reaches the object while it goes, nor one in progress.
  CloseHandlerFacade();
  if (m_watchHook != 0)
    platform::UnhookWindowsHookEx(static_cast<platform::HookHandle>(m_watchHook));
  if (m_maintenanceTimer != 0) platform::KillTimer(platform::kNoWindow, m_maintenanceTimer);
  if (m_notifyWindow != platform::kNoWindow) {
    g_notifyWindow.store(platform::kNoWindow);
    platform::DestroyWindow(m_notifyWindow);
  }
  m_notificationBox.reset();
  CSorrelgateLibraryApp* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

CSorrelgateLibraryApp* CSorrelgateLibraryApp::GetCurrent() { return g_current.load(); }

IRunningApplication* GetRunningApplication() { return CSorrelgateLibraryApp::GetCurrent(); }

std::u16string CSorrelgateLibraryApp::LoadText(uint16_t id) {
  return sgutil::LoadApplicationString(id).value_or(u"");
}

std::u16string CSorrelgateLibraryApp::ShutdownArguments(const std::u16string& sentence) {
  return u"/shutdownmsg \"" + sentence + u"\"";
}

bool CSorrelgateLibraryApp::InitInstanceWith(const std::vector<std::u16string>& arguments) {
  m_commandLine.Parse(arguments);
  return InitInstance();
}

int CSorrelgateLibraryApp::Main(const std::vector<std::u16string>& arguments) {
  if (!InitInstanceWith(arguments)) {
    const int code = ExitInstance();
    return m_exitCode != 0 ? m_exitCode : code;
  }
  const int code = Run();
  const int exitCode = ExitInstance();
  return code != 0 ? code : exitCode;
}

bool CSorrelgateLibraryApp::InitInstance() {
  m_detail = IsDetailKeyDown();
  // No window follows or publishes a place while the program is being put
  // together; the block is lifted however start-up ends.
  auto& synchronization = ureappframework::CSynchronizationManager::GetInstance();
  synchronization.Suspend();
  // The paper the preferences take from the default printer is put once
  // the window shows (InitSteps), however start-up ends.
  preferencedefaults::HoldPrinterDefaults();
  bool started = false;
  try {
    started = InitSteps();
  } catch (const sgutil::CException& error) {
    m_threw = true;
    ShowStartupError(kIdsProblem, MessageOf(error), CauseOf(error));
  } catch (const std::exception& error) {
    m_threw = true;
    ShowStartupError(kIdsProblem, platform::FromUtf8(error.what()),
                     platform::FromUtf8(error.what()));
  } catch (...) {
    m_threw = true;
    ShowStartupError(kIdsProblem, u"");
  }
  if (!started && m_exitCode == 0 && !m_quietEnd) m_exitCode = 1;
  preferencedefaults::PutHeldPrinterDefaults();
  m_splash.reset();
  synchronization.Resume();
  // A place another instance published while the window was being put
  // together is followed now.
  CApplicationWorkbenchWindowAdvisor::FollowHeldSynchronizations();
  // The timer runs also after a start-up that threw; ExitInstance stops it.
  if (started || m_threw) {
    m_maintenanceTimer =
        platform::SetTimer(platform::kNoWindow, 0, m_maintenanceInterval, &OnMaintenanceTimer);
  }
  return started;
}

std::u16string CSorrelgateLibraryApp::SettingsStoreText(EStoreProblem problem,
                                                        const std::u16string& place) {
  std::u16string text = LoadText(problem == EStoreProblem::kDamaged ? kIdsSettingsStoreDamaged
                                                                    : kIdsSettingsStoreUnwritable);
  const std::size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, platform::ToNativePathText(place));
  return text;
}

CSorrelgateLibraryApp::EStoreProblem CSorrelgateLibraryApp::FindSettingsStoreProblem(
    std::u16string& place) {
  const std::string folder = platform::RegistryDirectory(platform::kRegistryUser);
  if (folder.empty()) return EStoreProblem::kNone;
  platform::RegistryKey key;
  if (platform::RegistryKey::Root(platform::kRegistryUser)
          .Open(u"Software", platform::kKeyRead, key) == platform::kErrorRegistryCorrupt) {
    place = platform::FromUtf8(folder + "/" + platform::kRegistryStoreFileName);
    return EStoreProblem::kDamaged;
  }
  if (!platform::CanCreateIn(folder)) {
    place = platform::FromUtf8(folder);
    return EStoreProblem::kUnwritable;
  }
  return EStoreProblem::kNone;
}

void CSorrelgateLibraryApp::ShowStartupError(uint16_t id, const std::u16string& detail,
                                             const std::u16string& named) {
  std::u16string text = LoadText(id);
  if (m_detail && !detail.empty()) text = detail;
  if (!named.empty()) text += u"\n\n" + named;
  // A store that cannot be used fails many steps, each in its own words;
  // the user is told the one thing to mend.
  std::u16string place;
  if (const EStoreProblem problem = FindSettingsStoreProblem(place);
      problem != EStoreProblem::kNone && !m_detail) {
    text = SettingsStoreText(problem, place);
  }
  std::fprintf(stderr, "Quillan cannot start: %s%s%s%s%s\n", platform::ToUtf8(LoadText(id)).c_str(),
               detail.empty() ? "" : " ", platform::ToUtf8(detail).c_str(),
               named.empty() ? "" : "\n", platform::ToUtf8(named).c_str());
  ShowStartupBox(text, LoadText(kIdsTitle), platform::kMbOk | platform::kMbIconError);
}

std::u16string CSorrelgateLibraryApp::LoadProblemsText() {
  auto* loaded = dynamic_cast<ure::CResearchConfiguration*>(m_opened.Get());
  if (loaded == nullptr) return {};
  std::u16string text;
  try {
    for (const std::u16string& problem : loaded->GetLoadProblems()) {
      text += (text.empty() ? u"" : u"\n") + problem;
    }
  } catch (const sgutil::CException& error) {
    text += (text.empty() ? u"" : u"\n") + MessageOf(error);
  }
  return text;
}

void CSorrelgateLibraryApp::ShowStartupBox(const std::u16string& text,
                                           const std::u16string& caption, uint32_t type) {
  // The splash is always on top: a box behind it could not be read or
  // answered.
  m_splash.reset();
  ShowBox(text, caption, type);
}

bool CSorrelgateLibraryApp::StopRequested() {
  DrainNotifications();
  if (m_startupStopped) m_quietEnd = true;
  return m_startupStopped;
}

uint16_t InterfaceLanguageForDesktop(uint16_t desktopLanguage) {
  constexpr uint16_t kGerman = 0x0407;
  constexpr uint16_t kPrimaryMask = 0x3FF;
  constexpr uint16_t kEnglishPrimary = 0x09;
  constexpr uint16_t kGermanPrimary = 0x07;
  const uint16_t primary = desktopLanguage & kPrimaryMask;
  if (primary == kEnglishPrimary || primary == kGermanPrimary) return desktopLanguage;
  return kGerman;
}

void CSorrelgateLibraryApp::ApplyDesktopLanguage() {
  m_resourceLanguage = InterfaceLanguageForDesktop(platform::DesktopLanguageId());
  sgutil::SetResourceLanguage(m_resourceLanguage);
  // Dates and the framework's own texts follow the same language; the code
  // page stays the process's.
  const auto current = appframework::ext::CLocale::GetDefault();
  appframework::ext::CLocale::SetDefault(
      sgutil::TMngPointer<appframework::ext::CLocale>(new appframework::ext::CLocale(
          current.Get() != nullptr ? current->GetCodePage() : sgutil::GetThreadCodePage(),
          m_resourceLanguage)));
}

bool CSorrelgateLibraryApp::InitSteps() {
  MakeNotifyWindow();
  if (StopRequested()) return false;
  ApplyDesktopLanguage();

  m_languageSymbol = LoadText(kIdsLanguageSymbol);
  m_installation.SetLanguageSymbol(m_languageSymbol);
  // The Arabic edition reads from right to left.
  appframework::SetDefaultOrientation(m_languageSymbol == u"A" ? appframework::kRightToLeft
                                                               : appframework::kLeftToRight);

  std::u16string shutdownText;
  if (m_commandLine.GetOption(u"shutdownmsg", shutdownText)) {
    ShowBox(shutdownText, LoadText(kIdsTitle) + u" Shutdown",
            platform::kMbOk | platform::kMbIconError);
    m_quietEnd = true;
    return false;
  }

  m_installation.CheckEditionLanguageKey();

  std::u16string sessionId;
  if (m_commandLine.GetOption(u"Session", sessionId)) {
    if (sessionId.empty() || !IsSessionKnown(sessionId)) {
      ShowStartupError(kIdsInvalidSession, u"");
      return false;
    }
  } else {
    try {
      sessionId = ReadRegisteredSessionId();
    } catch (...) {
      sessionId.clear();
    }
    if (!sessionId.empty() && !IsSessionKnown(sessionId)) sessionId.clear();
  }
  try {
    OpenSession(sessionId);
  } catch (const fenk::CFENKSystemStoreUnreadableException& error) {
    // The settings store, not the installation, is what fails: reinstalling
    // would not mend it. The cause names the store's file.
    ShowStartupError(kIdsProblem, MessageOf(error), CauseOf(error));
    return false;
  } catch (const sgutil::CException& error) {
    // Whatever keeps the session from opening (no unit installed, a session
    // the system does not list, a damaged unit) is the system files'.
    ShowStartupError(kIdsSystemFilesUnavailable, MessageOf(error), CauseOf(error));
    return false;
  }
  ShowSplashScreen();
  if (StopRequested()) return false;

  m_interfaceLanguage = FindUserInterfaceLanguage();
  if (m_interfaceLanguage && !IsLanguageSupported(*m_interfaceLanguage)) {
    m_splash.reset();
    ShowStartupError(kIdsSystemFilesUnavailable,
                     u"The FENK system is missing language support for the application.");
    return false;
  }

  ReadFeaturesFile();

  bool engine = false;
  std::u16string engineFailure;
  try {
    engine = StartResearchEngine();
  } catch (const sgutil::CException& failure) {
    engine = false;
    engineFailure = CauseOf(failure);
  } catch (const std::exception& failure) {
    engine = false;
    engineFailure = platform::FromUtf8(failure.what());
  } catch (...) {
    engine = false;
  }
  if (!engine) {
    ShowStartupError(kIdsDataUnavailable, u"The initialization of the research system failed.",
                     engineFailure);
    return false;
  }
  if (StopRequested()) return false;

  const std::u16string defaultName = GetDefaultConfigurationName();
  std::u16string name = defaultName;
  std::u16string asked;
  if (m_commandLine.GetOption(u"RsConfig", asked)) {
    if (!asked.empty() && HasConfiguration(asked)) {
      name = asked;
    } else if (m_detail) {
      ShowStartupBox(u"The specified research configuration, " + asked +
                         u", could not be located." +
                         u"\nThe default research configuration will be used instead.",
                     LoadText(kIdsTitle), platform::kMbOk | platform::kMbIconError);
    }
  }
  if (!HasConfiguration(name)) {
    ShowStartupError(kIdsDataUnavailable, u"The default research configuration is not available.");
    return false;
  }
  OpenConfiguration(name);
  m_configurationName = name;
  if (StopRequested()) return false;

  std::u16string symbol;
  if (!m_commandLine.GetOption(u"Lib", symbol)) symbol = LoadText(kIdsDefaultLibrary);
  const uint32_t libraries = GetLibraryCount();
  uint32_t chosen = 0;
  if (!symbol.empty()) {
    for (uint32_t i = 0; i < libraries; ++i) {
      if (GetLibrarySymbol(i) == symbol) {
        chosen = i;
        break;
      }
    }
  }
  // The chosen library, else the next one that opens: a library whose
  // files are damaged is left out as a damaged publication is, and named.
  // Each library that failed is named with its cause, a line each.
  std::u16string failures;
  const auto failed = [&](uint32_t index, std::u16string cause) {
    while (!cause.empty() && (cause.back() == u'\n' || cause.back() == u'\r')) cause.pop_back();
    failures += (failures.empty() ? u"" : u"\n") + GetLibrarySymbol(index) + u": " + cause;
  };
  bool opened = false;
  for (uint32_t k = 0; k < libraries && !opened; ++k) {
    const uint32_t index = (chosen + k) % libraries;
    try {
      OpenLibrary(index);
      m_librarySymbol = GetLibrarySymbol(index);
      opened = true;
    } catch (const sgutil::CException& error) {
      failed(index, MessageOf(error));
    } catch (...) {
      failed(index, u"The library could not be loaded.");
    }
  }
  if (!opened) {
    // No library opens: the files that failed, with their causes, and
    // what else was left out (a damaged list or library information, a
    // missing index).
    std::u16string named = LoadProblemsText();
    if (!failures.empty()) named += (named.empty() ? u"" : u"\n") + failures;
    if (named.empty()) {
      // Nothing was left out: the configuration names no library at all.
      ShowStartupError(
          kIdsDataUnavailable,
          libraries == 0
              ? u"The default research configuration does not have any libraries available."
              : u"The library could not be loaded.",
          named);
      return false;
    }
    // Damaged files are the user's to mend (a copy, a new build): the
    // program opens without a library and says which files kept it out,
    // so that its menus, its options and its help stay at hand.
    const std::u16string sentence =
        u"Quillan opens without a library: these files could not be read:";
    std::fprintf(stderr, "%s\n%s\n", platform::ToUtf8(sentence).c_str(),
                 platform::ToUtf8(named).c_str());
    ShowStartupBox(sentence + u"\n\n" + named, LoadText(kIdsTitle),
                   platform::kMbOk | platform::kMbIconWarning);
    if (StopRequested()) return false;
    // The settings stay those of the library asked for, so that they are
    // there again once it is mended.
    m_librarySymbol = libraries == 0 ? symbol : GetLibrarySymbol(chosen);
  } else if (std::u16string named = LoadProblemsText(); !failures.empty() || !named.empty()) {
    // A library opened: what was left out (another library, a damaged or
    // missing publication, a list that cannot be read) is named before the
    // program opens on the rest, so that the user knows what is missing
    // and which file to mend.
    if (!failures.empty()) named += (named.empty() ? u"" : u"\n") + failures;
    const std::u16string sentence =
        failures.empty() ? u"Quillan opens without these files, which could not be read:"
                         : u"Quillan opens without the library that could not be read:";
    std::fprintf(stderr, "%s\n%s\n", platform::ToUtf8(sentence).c_str(),
                 platform::ToUtf8(named).c_str());
    ShowStartupBox(sentence + u"\n\n" + named, LoadText(kIdsTitle),
                   platform::kMbOk | platform::kMbIconWarning);
    if (StopRequested()) return false;
  }
  if (IsMaintenancePending()) {
    StartNewInstance(ShutdownArguments(
        u"Due to maintenance on the research data, Sorrelgate Library is unavailable."));
    m_quietEnd = true;
    return false;
  }
  if (StopRequested()) return false;
  if (!IsLibraryLanguageSupported()) {
    ShowStartupError(kIdsSystemFilesUnavailable,
                     u"The FENK system is missing language support for the library.");
    return false;
  }

  StartResearchObjects();
  ChooseSettingsKey();

  // Favorites: the folder, an earlier edition's favorites on a first run,
  // and the file type's registration with the launcher.
  const std::u16string favorites = m_installation.SetFavoritesFolder(GetLibraryLanguageName());
  m_installation.MigrateOldFavorites();
  {
    std::error_code error;
    std::filesystem::create_directories(platform::ToNativePath(favorites), error);
  }
  m_installation.RegisterFavoritesFileType();
  TakeFavoritesManager(favorites);
  if (m_interfaceLanguage) ApplyLocale(*m_interfaceLanguage);
  RegisterResourceBundles();
  if (StopRequested()) return false;

  StartPlugins();
  if (m_accessibilityDefaultsPending) {
    m_accessibilityDefaultsPending = false;
    InitializeAccessibilityDefaults();
  }
  if (ShowsOtherFileTypes()) {
    ureappframework::favorites::win32::CFavoritesManager::GetInstance().SetAcceptOtherFiles(true);
  }
  try {
    m_waveOut = MakeWaveOutDevice();
  } catch (const sgmmutil::CWaveOutDeviceDoesNotExistException&) {
    m_waveOut.reset();
  }
  if (!StartSpeech()) {
    m_quietEnd = true;
    return false;
  }
  if (!HasDisplay()) {
    std::printf("No display: the workbench window is not shown.\n");
    m_quietEnd = true;
    return false;
  }
  StartCommandHandover();
  if (CreateWorkbench() != 0) {
    ShowStartupError(kIdsProblem, u"The workbench could not be created.");
    return false;
  }
  m_mainWindow = FindMainWindow();
  // Asked once the window shows: the print service's answer (its client
  // loaded, a connection or two) took the first paint's time, and nothing
  // the window shows before a document opens follows it.
  CheckDefaultPrinter();
  preferencedefaults::PutHeldPrinterDefaults();
  if (StopRequested()) return false;
  // From now on the windows hear of changed desktop fonts, X resources and
  // default printers as Windows' broadcast would tell them.
  WatchSettingChanges();
  Greet();
  std::printf("The workbench window is open; closing it ends Quillan.\n");
  std::fflush(stdout);
  if (m_mainWindow != platform::kNoWindow && m_watchHook == 0) {
    m_watchHook = static_cast<uintptr_t>(platform::SetWindowsHookEx(
        platform::kWhCallWndProc, &WatchMainWindow, 0, platform::CurrentThreadId()));
  }
  if (StopRequested()) return false;

  // A file named on the command line opens once the loop runs, after the
  // first documents (RunMessageLoop).
  m_splash.reset();
  if (StopRequested()) return false;

  OfferStartUpHelp();

  if (IsMaintenancePending()) {
    StartNewInstance(ShutdownArguments(
        u"Due to maintenance on the research data, Sorrelgate Library is unavailable."));
    m_quietEnd = true;
    return false;
  }
  m_initialised = true;
  return true;
}

void CSorrelgateLibraryApp::ReadFeaturesFile() {
  std::u16string path;
  if (!m_commandLine.GetOption(u"Features", path)) {
    std::u16string current;
    platform::CurrentFolder(current);
    path = current + u"\\" + kFeaturesFileName;
  }
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(platform::ToNativePath(path), error))
    return;
  // The file is optional: one that cannot be read or parsed leaves every
  // feature as it was, and start-up goes on.
  try {
    CFeaturesConfigurationParser::Features features;
    CFeaturesConfigurationParser::ParseFile(path, features);
    CApplicationFeatures::GetInstance().Apply(features);
  } catch (const sgutil::CException& failure) {
    if (m_detail)
      ShowStartupBox(MessageOf(failure), LoadText(kIdsTitle),
                     platform::kMbOk | platform::kMbIconError);
  } catch (const std::exception& failure) {
    if (m_detail) {
      ShowStartupBox(platform::FromUtf8(failure.what()), LoadText(kIdsTitle),
                     platform::kMbOk | platform::kMbIconError);
    }
  }
}

void CSorrelgateLibraryApp::ChooseSettingsKey() {
  const std::u16string registryKey =
      std::u16string(u"SOFTWARE\\") + kApplicationRegistryKey + u"\\";
  std::u16string settings =
      m_languageSymbol + u"\\" + kDefaultSettingsName + u"\\" + m_librarySymbol;
  const std::u16string defaultKey = registryKey + settings;
  std::u16string name;
  if (m_commandLine.GetOption(u"AppSettingsName", name)) {
    if (IsUsableSettingsName(name)) {
      m_cascade = false;
      settings = m_languageSymbol + u"\\" + name + u"\\" + m_librarySymbol;
      const std::u16string key = registryKey + settings;
      if (name == u"ACCESSIBILITY") {
        // Takes effect only with the accessibility string, which the
        // shipped table lacks; then the name only chooses the key.
        const std::optional<std::u16string> mode =
            sgutil::LoadApplicationString(kIdsAccessibilityMode);
        if (mode.has_value()) CApplicationDisplaySettings::GetInstance().SetAccessibilityMode(true);
        // A set of that name made now starts with accessibility on; the
        // preferences exist only once the plug-ins have started.
        m_accessibilityDefaultsPending = mode.has_value() && *mode != u"0" &&
                                         !sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, key);
      } else if (!sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, key) &&
                 sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, defaultKey)) {
        CopySettingsTree(defaultKey, key);
      }
    } else if (m_detail) {
      ShowStartupBox(u"The settings set \"" + name +
                         u"\" cannot be used; the default settings are used instead.",
                     LoadText(kIdsTitle), platform::kMbOk | platform::kMbIconError);
    }
  }
  m_settingsKey = settings;
  sgappshare::SetApplicationProfile(kApplicationRegistryKey, settings);
  AddGlobalAtoms();
}

void CSorrelgateLibraryApp::TakeFavoritesManager(const std::u16string& folder) {
  auto& manager = ureappframework::favorites::win32::CFavoritesManager::GetInstance();
  try {
    manager.SetFavoritesFolder(folder);
  } catch (const sgutil::CPathLogicException&) {
    // A folder that could not be made: the program goes on without
    // favorites to list.
    std::fprintf(stderr, "The favorites folder %s cannot be used.\n",
                 platform::ToUtf8(folder).c_str());
  }
  const std::u16string extension = LoadText(kIdsFavoritesExtension);
  manager.SetExtension(extension.empty() ? std::u16string(kFavoritesExtension) : extension);
  m_favoritesTaken = true;
}

void CSorrelgateLibraryApp::AddGlobalAtoms() {
  // The names are kept for the conversations the program accepts; the
  // platform has no global atoms to hold them in.
  std::u16string program;
  if (platform::ProgramPath(program) == 0) m_ddeService = ProgramNameWithoutExtension(program);
  m_ddeTopic = m_languageSymbol;
}

void CSorrelgateLibraryApp::RegisterResourceBundles() {
  appframework::ext::CResourceBundle::RegisterBundle(
      sgutil::TMngPointer<appframework::ext::CResourceBundle>(
          new CResearchBrowserResourceBundle()));
  // The framework's texts from the program's table, in the interface's
  // language; the keys the table lacks (the read-aloud texts) come from the
  // framework's own texts.
  appframework::ext::CResourceBundle::RegisterBundle(
      sgutil::TMngPointer<appframework::ext::CResourceBundle>(
          new CUREAppFrameworkResourceBundle()));
}

// --- Splash screen -------------------------------------------------------------

void CSorrelgateLibraryApp::ShowSplashScreen() {
  if (!m_commandLine.m_bShowSplash || !HasDisplay() || m_splash != nullptr) return;
  // The compiled bitmap is a BMP file; the splash takes what follows its
  // 14-byte file header.
  constexpr std::size_t kFileHeaderSize = 14;
  std::span<const uint8_t> picture;
  if (const auto bitmap = sgutil::FindApplicationResource(sgutil::kResourceBitmap, kIdbSplash);
      bitmap && bitmap->size() > kFileHeaderSize && (*bitmap)[0] == 'B' && (*bitmap)[1] == 'M') {
    picture = bitmap->subspan(kFileHeaderSize);
  }
  m_splash = std::make_unique<sgappshare::CSGBitmapSplashScreen>(picture, platform::kNoWindow);
  if (!m_splash->Create(platform::kNoWindow)) {
    m_splash.reset();
    return;
  }
  // Start-up runs without a message loop: the picture is painted now.
  platform::ShowWindow(m_splash->GetHandle(), platform::kSwShow);
  platform::UpdateWindow(m_splash->GetHandle());
}

platform::WindowHandle CSorrelgateLibraryApp::GetSplashWindow() const {
  return m_splash != nullptr ? m_splash->GetHandle() : platform::kNoWindow;
}

// --- Speech ------------------------------------------------------------------

void CSorrelgateLibraryApp::MakeSpeechEngineIfNone() {
  if (m_speech == nullptr) {
    m_speech = MakeSpeechEngine(&m_speechListener);
    m_speech->Initialize();
  }
}

bool CSorrelgateLibraryApp::StartSpeech() {
  const SSpeechSettings settings = ReadSpeechSettings();
  if (!settings.accessibility) return true;
  m_speech = MakeSpeechEngine(&m_speechListener);
  if (m_speech->Initialize() != sgctls::accessibility::S_OK) {
    if (!IsWebBrowserComponentNewerThan4()) {
      ShowStartupBox(LoadText(kIdsSpeechUnavailable), LoadText(kIdsTitle),
                     platform::kMbOk | platform::kMbIconError);
    } else if (AskToStartSpeechSupportSetup()) {
      // The setup installs speech support for the next start; this one
      // ends cleanly. On no, the program runs without speech.
      return false;
    }
  }
  StartScreenReader(settings);
  m_screenReaderStarted = true;
  return true;
}

void CSorrelgateLibraryApp::Greet() {
  const SSpeechSettings settings = ReadSpeechSettings();
  if (!settings.accessibility || !settings.readingAutomatically) return;
  MakeSpeechEngineIfNone();
  m_speech->SetRate(settings.rate);
  // Only a user who looks at the program hears it start.
  if (!IsActiveWindowOurs()) return;
  const std::u16string greeting = LoadText(kIdsGreeting);
  if (greeting.empty()) return;
  // One request handed over without waiting, the voice settings leading
  // the words: start-up never waits for the sound device.
  m_speech->Speak(settings.voiceSettings + sgctls::accessibility::EscapeForSpeechMarkup(greeting));
}

void CSorrelgateLibraryApp::SayFarewell(const SSpeechSettings& settings) {
  // One bound for the whole farewell, the end of what is still spoken
  // included: a wait that gives up has used all that was left of it.
  const auto start = std::chrono::steady_clock::now();
  bool spent = false;
  const auto left = [&]() -> uint32_t {
    if (spent) return 0;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    return elapsed >= static_cast<long long>(kFarewellWaitMs)
               ? 0
               : static_cast<uint32_t>(kFarewellWaitMs - elapsed);
  };
  if (settings.accessibility && settings.readingAutomatically) {
    MakeSpeechEngineIfNone();
    // What is still spoken (the greeting) ends first, within the bound.
    if (m_speech->Stop(left()) != sgctls::accessibility::S_OK) spent = true;
    m_speech->SetRate(settings.rate);
    // The voice settings lead the words in one request, handed over
    // without waiting; only the wait for its end is bounded.
    const std::u16string farewell = LoadText(kIdsFarewell);
    if (!farewell.empty() &&
        m_speech->Speak(settings.voiceSettings + sgctls::accessibility::EscapeForSpeechMarkup(
                                                     farewell)) == sgctls::accessibility::S_OK &&
        !m_speech->WaitUntilDone(left())) {
      spent = true;
    }
  }
  // The stop ends what a hung engine still holds.
  if (m_speech != nullptr && m_speech->Stop(left()) != sgctls::accessibility::S_OK) spent = true;
  // A voice that did not finish within the bound would keep its owner
  // waiting without end when it goes: it is left to the process's end.
  if (spent && m_speech != nullptr) AbandonSpeechEngine(std::move(m_speech));
  // The reader may also have been started while the program ran, when the
  // user turned accessibility on.
  if (m_screenReaderStarted || sgctls::accessibility::IsScreenReaderActive()) {
    StopScreenReader();
    m_screenReaderStarted = false;
  }
}

bool CSorrelgateLibraryApp::AskToStartSpeechSupportSetup() {
  m_splash.reset();
  if (!AskYesNo(LoadText(kIdsSpeechSetupQuestion), LoadText(kIdsTitle))) return false;
  std::u16string program;
  try {
    sgutil::CRegistry key(sgutil::kRegistryMachine,
                          std::u16string(u"SOFTWARE\\") + kApplicationRegistryKey + u"\\" +
                              m_languageSymbol + u"\\Accessibility",
                          sgutil::kRegistryRead);
    if (!key.GetStringValue(kRegSpeechSupportSetup, program)) return false;
  } catch (const sgutil::CException&) {
    return false;
  }
  if (program.empty()) return false;
  return m_installation.StartProcess(program, u"", u"");
}

void CSorrelgateLibraryApp::OfferStartUpHelp() {
  if (!CanPrintStartUpHelpDocument() || !IsStartUpHelpPrintingOn()) return;
  // Printing the start-up help is a one-time offer: whatever happens to it
  // (no printer, a printer error, a damaged help document), start-up goes
  // on and the switch goes off.
  if (IsDefaultPrinterAvailable()) {
    try {
      PrintStartUpHelpDocument();
    } catch (const sgutil::CException& error) {
      ShowStartupBox(MessageOf(error), LoadText(kIdsTitle),
                     platform::kMbOk | platform::kMbIconError);
    } catch (const std::exception& error) {
      ShowStartupBox(platform::FromUtf8(error.what()), LoadText(kIdsTitle),
                     platform::kMbOk | platform::kMbIconError);
    } catch (...) {
      ShowStartupBox(LoadText(kIdsProblem), LoadText(kIdsTitle),
                     platform::kMbOk | platform::kMbIconError);
    }
  }
  SwitchOffStartUpHelpPrinting();
}

bool CSorrelgateLibraryApp::IsStartUpHelpPrintingOn() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  return facade != nullptr && facade->GetStartUpHelpDocumentPrinting();
}

bool CSorrelgateLibraryApp::IsDefaultPrinterAvailable() {
  return CApplicationDisplaySettings::GetInstance().IsDefaultPrinterAvailable();
}

void CSorrelgateLibraryApp::PrintStartUpHelpDocument() {
  ::PrintStartUpHelpDocument(m_researchObjects);
}

void CSorrelgateLibraryApp::SwitchOffStartUpHelpPrinting() {
  // Printing the start-up help is a one-time offer: whatever happens to
  // it, start-up goes on and the switch goes off.
  try {
    const auto& facade = CApplicationPreferencesFacade::GetInstance();
    if (facade != nullptr) facade->SetStartUpHelpDocumentPrinting(false);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "The start-up help switch cannot be written: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "The start-up help switch cannot be written.\n");
  }
}

// --- The loop ----------------------------------------------------------------

int CSorrelgateLibraryApp::Run() {
  const bool detail = IsDetailKeyDown();
  const std::u16string title = LoadText(kIdsTitle);
  try {
    return RunMessageLoop();
  } catch (const std::exception& error) {
    const bool storage = IsStorageFailure(error);
    std::u16string text = LoadText(storage ? kIdsDataUnavailable : kIdsProblem);
    if (detail) {
      const auto* own = dynamic_cast<const sgutil::CException*>(&error);
      text = own != nullptr ? MessageOf(*own) : platform::FromUtf8(error.what());
    }
    std::fprintf(stderr, "Quillan ends after a failure: %s\n", error.what());
    ShowBox(text, title, platform::kMbOk | platform::kMbIconError);
  } catch (...) {
    std::fprintf(stderr, "Quillan ends after an unknown failure.\n");
    ShowBox(LoadText(kIdsProblem), title, platform::kMbOk | platform::kMbIconError);
  }
  // The program may be inconsistent now: nothing more of it runs, and the
  // failure is reported as one.
  EndProcessNow(1);
  return 1;
}

int CSorrelgateLibraryApp::RunMessageLoop() {
  // The window shows painted before the first documents are laid out,
  // which takes longer than all the rest the first look needs. The windows
  // waiting for their paint are painted directly, each once, not through
  // the queue: taking messages from it also runs what arrived meanwhile,
  // such as a document the launcher handed over, which the first documents
  // would then cover. One that asks again while being painted is left to
  // the loop.
  std::vector<platform::WindowHandle> topLevels;
  platform::EnumThreadWindows(
      platform::CurrentThreadId(),
      [](platform::WindowHandle window, platform::LParam data) {
        reinterpret_cast<std::vector<platform::WindowHandle>*>(data)->push_back(window);
        return true;
      },
      reinterpret_cast<platform::LParam>(&topLevels));
  // Listed topmost first: the ones below paint first.
  std::for_each(topLevels.rbegin(), topLevels.rend(), PaintWaitingTree);
  OpenFirstDocuments();
  if (m_quitPosted) return m_quitCode;
  OpenCommandLineFile();
  if (m_quitPosted) return m_quitCode;
  platform::Message message{};
  for (;;) {
    for (int idle = 0;
         !platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmNoRemove);) {
      if (!OnIdle(idle++)) break;
    }
    const int32_t taken = platform::GetMessage(message, platform::kNoWindow, 0, 0);
    if (taken == 0) return static_cast<int>(message.wParam);
    if (taken < 0) return 1;
    DispatchLoopMessage(message);
  }
}

void CSorrelgateLibraryApp::DispatchLoopMessage(const platform::Message& message) {
  // The main window's message filter sees every queued message first.
  if (PreTranslateInMainWindow(message)) return;
  // While this loop dispatches, a timer or notification that reaches the
  // program through another loop (a dialog's, a message box's, a menu's)
  // runs inside that nested loop.
  const bool own =
      (message.message == platform::kWmTimer && message.window == platform::kNoWindow &&
       message.wParam == m_maintenanceTimer) ||
      (m_notifyWindow != platform::kNoWindow && message.window == m_notifyWindow);
  const bool outerOwn = m_ownDispatch;
  ++m_dispatchDepth;
  m_ownDispatch = own;
  platform::DispatchMessage(message);
  m_ownDispatch = outerOwn;
  --m_dispatchDepth;
}

bool CSorrelgateLibraryApp::InModalLoop() const {
  if (m_dispatchDepth > 0 && !m_ownDispatch) return true;
  return m_mainWindow != platform::kNoWindow && platform::IsWindow(m_mainWindow) &&
         !platform::IsWindowEnabled(m_mainWindow);
}

bool CSorrelgateLibraryApp::OnIdle(int count) {
  if (count == 0 && m_favoritesTaken) {
    ureappframework::favorites::win32::CFavoritesManager::GetInstance().PollChangeNotification();
  }
  // A close that waited for a modal loop goes now that the main loop is
  // idle again.
  if (m_closePending && !InModalLoop()) {
    m_closePending = false;
    m_closePosted = true;
    platform::PostMessage(m_mainWindow, platform::kWmClose, 0, 0);
  }
  return false;
}

platform::LResult CSorrelgateLibraryApp::WatchMainWindow(int32_t code, platform::WParam wParam,
                                                         platform::LParam lParam) {
  CSorrelgateLibraryApp* app = GetCurrent();
  if (code == platform::kHcAction && app != nullptr) {
    const auto* data = reinterpret_cast<const platform::CallWindowProcedureData*>(lParam);
    // The main window gone ends the loop, as it ends the program.
    if (data->message == platform::kWmNcDestroy && data->window == app->m_mainWindow &&
        !app->m_quitPosted) {
      app->m_quitPosted = true;
      app->m_quitCode = 0;
      platform::PostQuitMessage(0);
    }
  }
  return platform::CallNextHookEx(platform::HookHandle{}, code, wParam, lParam);
}

// --- Maintenance and notifications -------------------------------------------

void CSorrelgateLibraryApp::OnMaintenanceTimer(platform::WindowHandle, uint32_t message,
                                               uintptr_t id, uint32_t) {
  CSorrelgateLibraryApp* app = GetCurrent();
  if (app == nullptr || message != platform::kWmTimer || id != app->m_maintenanceTimer) return;
  app->OnTimer();
}

void CSorrelgateLibraryApp::OnTimer() {
  if (!m_stopSeen) {
    CheckMaintenance();
    return;
  }
  // A stop was acted on: the close goes on once no modal loop runs.
  if (!platform::IsWindow(m_mainWindow)) return;
  if (InModalLoop()) return;
  if (m_closePending) {
    m_closePending = false;
    m_closePosted = true;
    platform::PostMessage(m_mainWindow, platform::kWmClose, 0, 0);
  } else if (m_closePosted) {
    // The close was refused: the stop does not wait for the user.
    platform::DestroyWindow(m_mainWindow);
  }
}

void CSorrelgateLibraryApp::CheckMaintenance() {
  if (m_stopSeen || !IsMaintenancePending()) return;
  m_stopSeen = true;
  StartNewInstance(ShutdownArguments(
      u"Due to maintenance on the research data, Sorrelgate Library was shut down."));
  RequestMainWindowClose();
}

void CSorrelgateLibraryApp::RequestMainWindowClose() {
  if (m_mainWindow == platform::kNoWindow || !platform::IsWindow(m_mainWindow)) {
    m_startupStopped = true;
    return;
  }
  // Inside a modal loop the window (the dialog's owner, or the window
  // whose objects the loop's caller uses) must not go: the close is posted
  // once the main loop is idle again.
  if (InModalLoop()) {
    m_closePending = true;
    return;
  }
  m_closePosted = true;
  platform::PostMessage(m_mainWindow, platform::kWmClose, 0, 0);
}

void CSorrelgateLibraryApp::OnMessage(fenk::CFENKSystemMessage message) {
  {
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.push_back(std::move(message));
  }
  const platform::WindowHandle window = g_notifyWindow.load();
  if (window != platform::kNoWindow) platform::PostMessage(window, kNotifyMessage, 0, 0);
}

void CSorrelgateLibraryApp::MakeNotifyWindow() {
  if (m_notifyWindow != platform::kNoWindow) return;
  platform::WindowClass windowClass;
  windowClass.procedure = &NotifyProcedure;
  windowClass.className = kNotifyClass;
  platform::RegisterClass(windowClass);
  m_notifyWindow = platform::CreateWindowEx(0, kNotifyClass, u"", platform::kWsPopup, 0, 0, 0, 0,
                                            platform::kNoWindow, 0, 0, nullptr);
  g_notifyWindow.store(m_notifyWindow);
}

platform::LResult CSorrelgateLibraryApp::NotifyProcedure(platform::WindowHandle window,
                                                         uint32_t message, platform::WParam wParam,
                                                         platform::LParam lParam) {
  if (message == kNotifyMessage) {
    if (CSorrelgateLibraryApp* app = GetCurrent()) app->DrainNotifications();
    return 0;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

void CSorrelgateLibraryApp::DrainNotifications() {
  std::deque<fenk::CFENKSystemMessage> messages;
  {
    std::lock_guard<std::mutex> lock(m_queueLock);
    messages.swap(m_queue);
  }
  for (const fenk::CFENKSystemMessage& message : messages) HandleNotification(message);
}

void CSorrelgateLibraryApp::HandleNotification(const fenk::CFENKSystemMessage& message) {
  const std::u16string title = LoadText(kIdsTitle);
  switch (message.GetType()) {
    case fenk::CFENKSystemMessage::kNotificationText:
      ShowNotification(message.GetText(), title + u": System Notification",
                       platform::kMbOk | platform::kMbIconInformation);
      break;
    case fenk::CFENKSystemMessage::kSessionNoLongerValid:
      ShowNotification(message.GetText(), title + u": System Notification",
                       platform::kMbOk | platform::kMbIconWarning);
      break;
    case fenk::CFENKSystemMessage::kBlockedForMaintenance:
      if (m_stopSeen) break;
      m_stopSeen = true;
      StartNewInstance(ShutdownArguments(u"Due to maintenance on the FENK system files, " + title +
                                         u" is unavailable."));
      RequestMainWindowClose();
      break;
    default:
      break;
  }
}

// --- Shut-down ---------------------------------------------------------------

int CSorrelgateLibraryApp::ExitInstance() {
  if (m_exited) return 0;
  m_exited = true;
  // Notifications end first: none arrives while the members go.
  CloseHandlerFacade();
  if (m_maintenanceTimer != 0) {
    platform::KillTimer(platform::kNoWindow, m_maintenanceTimer);
    m_maintenanceTimer = 0;
  }
  if (m_watchHook != 0) {
    platform::UnhookWindowsHookEx(static_cast<platform::HookHandle>(m_watchHook));
    m_watchHook = 0;
  }
  // The user's speech settings as they stand at the close: the plug-ins
  // that keep them stop with the workbench.
  const SSpeechSettings speech = m_initialised ? ReadSpeechSettings() : SSpeechSettings();
  // The font decisions listen to the research browser's store, which goes
  // with the workbench; a decision asked for while the workbench closes is
  // forgotten again after it. Nothing is handed to a program that is going.
  CApplicationDisplaySettings::GetInstance().ForgetFontDecisions();
  m_handover.reset();
  StopWatchingSettingChanges();
  ShutdownWorkbench();
  m_ddeManager.reset();
  CApplicationDisplaySettings::GetInstance().ForgetFontDecisions();
  if (m_favoritesTaken)
    ureappframework::favorites::win32::CFavoritesManager::GetInstance().CloseChangeNotification();
  // The engine and the screen reader stop however start-up ended; only a
  // program that started says farewell.
  SayFarewell(speech);
  ShutdownPreferences();
  m_notificationBox.reset();
  m_researchObjects = {};
  m_configuration = {};
  CloseSession();
  return 0;
}

void CSorrelgateLibraryApp::WatchSettingChanges() { platform::WatchSettingChanges(); }
void CSorrelgateLibraryApp::StopWatchingSettingChanges() { platform::StopWatchingSettingChanges(); }

void CSorrelgateLibraryApp::InitializeAccessibilityDefaults() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  if (facade == nullptr) return;
  facade->SetAccessibilityEnabled(true);
  facade->SetAccessibilityDisplay(true);
}

void CSorrelgateLibraryApp::ShutdownPreferences() {
  appframework::internal::CPreferencesService::Shutdown();
}

// --- Where the program meets the system --------------------------------------

bool CSorrelgateLibraryApp::IsDetailKeyDown() {
  return platform::GetKeyState(platform::kVkShift) < 0 &&
         platform::GetKeyState(platform::kVkControl) < 0;
}

void CSorrelgateLibraryApp::ShowBox(const std::u16string& text, const std::u16string& caption,
                                    uint32_t type) {
  if (!platform::IsDisplayOpen()) {
    std::fprintf(stderr, "%s: %s\n", platform::ToUtf8(caption).c_str(),
                 platform::ToUtf8(text).c_str());
    return;
  }
  if ((type & platform::kMbIconMask) == platform::kMbIconError) {
    appframework::OpenError(platform::kNoWindow, caption, text);
  } else {
    platform::MessageBox(platform::kNoWindow, text, caption, type);
  }
}

void CSorrelgateLibraryApp::ShowNotification(const std::u16string& text,
                                             const std::u16string& caption, uint32_t type) {
  if (!platform::IsDisplayOpen()) {
    std::fprintf(stderr, "%s: %s\n", platform::ToUtf8(caption).c_str(),
                 platform::ToUtf8(text).c_str());
    return;
  }
  if (m_notificationBox == nullptr)
    m_notificationBox = std::make_unique<sgappshare::CThreadedMessageBox::CMBRunner>();
  m_notificationBox->Show(m_mainWindow, text, caption, type);
}

bool CSorrelgateLibraryApp::StartNewInstance(const std::u16string& arguments) {
  std::u16string program;
  if (platform::ProgramPath(program) != 0) return false;
  return sgappshare::StartProcess(program, u"", arguments);
}

void CSorrelgateLibraryApp::EndProcessNow(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

std::optional<uint16_t> CSorrelgateLibraryApp::FindUserInterfaceLanguage() {
  try {
    return fenk::CFENKSystemObjectsProvider::GetLanguagesInfo(GetSession())
        ->GetLanguageIndex(m_languageSymbol);
  } catch (const fenk::CLanguageSymbolNotFoundException&) {
    // A system without the table's language still serves its libraries:
    // the interface keeps the process's locale. Nothing is wrong for the
    // user, so the note goes to the trace only.
    try {
      sgutil::CTrace::Trace(
          SG_SOURCE_FILE, __LINE__, u"\\\\Quillan\\Startup\\Language",
          u"The FENK system has no language \"%s\"; the interface keeps the system's locale.",
          m_languageSymbol.c_str());
    } catch (const sgutil::CException&) {
      // The note is for a developer's trace: the start goes on without it.
    }
    return std::nullopt;
  }
}

bool CSorrelgateLibraryApp::IsLanguageSupported(uint16_t language) {
  return m_session.IsLanguageAvailable(language);
}

void CSorrelgateLibraryApp::ApplyLocale(uint16_t language) {
  const int windowsLanguage = fenk::GetLanguageWindowsLangID(language);
  const uint16_t lcid =
      windowsLanguage > 0 && windowsLanguage <= 0xFFFF ? static_cast<uint16_t>(windowsLanguage) : 0;
  appframework::ext::CLocale::SetDefault(sgutil::TMngPointer<appframework::ext::CLocale>(
      new appframework::ext::CLocale(fenk::GetLanguageCodePage(language), lcid)));
  fenkappframework::CFENKLocale::SetInstance(sgutil::TMngPointer<fenkappframework::CFENKLocale>(
      new fenkappframework::CFENKLocale(language)));
  if (lcid != 0) platform::SetThreadLocale(lcid);
  // The program's strings keep the desktop's language, whatever language
  // the FENK locale writes in.
  if (m_resourceLanguage != 0) sgutil::SetResourceLanguage(m_resourceLanguage);
}

bool CSorrelgateLibraryApp::IsSessionKnown(const std::u16string& id) {
  return fenk::CFENKSystemSession::IsSessionConfigured(id);
}

std::u16string CSorrelgateLibraryApp::ReadRegisteredSessionId() {
  sgutil::CRegistry key(
      sgutil::kRegistryMachine,
      std::u16string(u"SOFTWARE\\") + kApplicationRegistryKey + u"\\" + m_languageSymbol + u"\\App",
      sgutil::kRegistryRead);
  std::u16string id;
  key.GetStringValue(u"SessionId", id);
  return id;
}

void CSorrelgateLibraryApp::OpenSession(const std::u16string& id) {
  m_session.Open(id);
  // The unit's scripts and its code conversion are read now rather than
  // by the first text that needs them: a damaged scripts or conversion
  // file is then named as what keeps the program from starting, not
  // hidden behind the library lists that would fail on it next, each
  // under its own name.
  fenk::CFENKSystemObjectsProvider::GetScriptsInfo(GetSession());
  fenk::ConvertFENKToWString(GetSession(), fenk::ConvertWStringToFENK(GetSession(), u"a", 0, 0), 0,
                             0);
}

void CSorrelgateLibraryApp::CloseSession() {
  if (m_session.IsOpen()) m_session.Close();
}

sgutil::CSession* CSorrelgateLibraryApp::GetSession() { return m_session.GetSession(); }

bool CSorrelgateLibraryApp::StartResearchEngine() {
  return ure::InitializeResearchConfigurations(GetSession());
}

bool CSorrelgateLibraryApp::HasConfiguration(const std::u16string& name) {
  return !name.empty() && ure::HasResearchConfiguration(GetSession(), name);
}

std::u16string CSorrelgateLibraryApp::GetDefaultConfigurationName() {
  return ure::GetDefaultResearchConfigurationId(GetSession());
}

void CSorrelgateLibraryApp::OpenConfiguration(const std::u16string& name) {
  m_opened = ure::GetResearchConfiguration(GetSession(), name, true);
  m_configuration = sgutil::TMngPointer<ure::IResearchConfiguration>(
      new ureapputil::CCachedResearchConfiguration(m_opened));
}

uint32_t CSorrelgateLibraryApp::GetLibraryCount() { return m_configuration->GetLibraryCount(); }

std::u16string CSorrelgateLibraryApp::GetLibrarySymbol(uint32_t index) {
  return fenk::ConvertFENKToWString(
      GetSession(), m_configuration->GetCollectionSymbol(m_configuration->GetLibraryID(index)),
      0xFFFF, 0);
}

void CSorrelgateLibraryApp::OpenLibrary(uint32_t index) {
  m_configuration->SelectLibrary(index);
  if (m_configuration->GetLibrary(m_configuration->GetCurrentLibraryID()).Get() == nullptr) {
    throw sgutil::CException(u"The library could not be loaded.", u"sorrelgatelibraryapp", 1);
  }
}

bool CSorrelgateLibraryApp::IsMaintenancePending() {
  return m_configuration.Get() != nullptr && m_configuration->IsBlocked();
}

bool CSorrelgateLibraryApp::CurrentLibraryInformation(fenk::CFENKString& title,
                                                      fenk::CFENKString& symbol,
                                                      uint16_t& language) {
  // With no library open (every one left out) there is none to tell of.
  if (m_configuration.Get() == nullptr) return false;
  try {
    return m_configuration->GetLibraryInformation(m_configuration->GetCurrentLibraryID(), title,
                                                  symbol, language);
  } catch (const sgutil::CException&) {
    return false;
  }
}

bool CSorrelgateLibraryApp::IsLibraryLanguageSupported() {
  fenk::CFENKString title;
  fenk::CFENKString symbol;
  uint16_t language = 0;
  // A library that names no language cannot be checked; its texts show as
  // they can.
  if (!CurrentLibraryInformation(title, symbol, language)) return true;
  return m_session.IsLanguageAvailable(language);
}

bool CSorrelgateLibraryApp::ShowsOtherFileTypes() {
  CSorrelgateLibraryPlugin* plugin = CSorrelgateLibraryPlugin::GetDefault();
  if (plugin == nullptr) return false;
  const auto store = plugin->GetPreferenceStore();
  return store != nullptr && store->GetBoolean(kPrefShowOtherFileTypesBesidesResearchFavorites);
}

std::u16string CSorrelgateLibraryApp::GetLibraryLanguageName() {
  fenk::CFENKString title;
  fenk::CFENKString symbol;
  uint16_t language = 0;
  if (!CurrentLibraryInformation(title, symbol, language)) return u"English";
  const auto info =
      fenk::CFENKSystemObjectsProvider::GetLanguagesInfo(GetSession())->GetLanguage(language);
  const std::u16string name = info.Get() == nullptr ? std::u16string() : info->GetDisplayName();
  return name.empty() ? u"English" : name;
}

void CSorrelgateLibraryApp::StartResearchObjects() {
  // The program names the publications without opening them.
  StartResearch(GetSession(), m_opened, m_configurationName, false, stdout);
  m_researchObjects = sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(
      new ureapputil::CCachedResearchObjectsProvider(m_configuration, m_configurationName));
  // The library's own pictures and recordings join the multimedia the
  // program finds by name.
  const auto collection = m_researchObjects->GetMultimediaManagerCollection();
  sgutil::TMngPointer<ure::ILibrary> library;
  try {
    library = m_researchObjects->GetLibrary();
  } catch (const sgutil::CException&) {
    // Opened without a library: there are none of its media.
  }
  fenk::CFENKString title;
  fenk::CFENKString symbol;
  uint16_t language = 0;
  if (collection.Get() != nullptr && library.Get() != nullptr &&
      CurrentLibraryInformation(title, symbol, language)) {
    AddLibraryMultimediaManager(*collection, *library, symbol);
  }
}

void CSorrelgateLibraryApp::StartPlugins() {
  if (!::StartPlugins(stdout, stderr, [] { RegisterApplicationExtensions(); })) {
    throw sgutil::CException(u"The plug-ins cannot be started.", u"sorrelgatelibraryapp", 2);
  }
}

void CSorrelgateLibraryApp::OpenCommandLineFile() {
  // A file named on the command line ("quillan /home/u/a.sgfav", or the
  // launcher's start for a file) is what the user asked to see: it opens
  // over the first documents, in front. After "/p" it is printed, and the
  // program, started for that alone, ends once it has printed.
  const auto command = m_commandLine.m_nShellCommand;
  if (m_commandLine.m_strFileName.empty()) return;
  if ((command == sgappshare::CCommandLineInfo::FilePrint ||
       command == sgappshare::CCommandLineInfo::FilePrintTo) &&
      m_ddeManager != nullptr) {
    m_ddeManager->PrintFavorite(m_commandLine.m_strFileName);
    return;
  }
  if (command != sgappshare::CCommandLineInfo::FileOpen) return;
  try {
    OpenFavoritesFile(m_commandLine.m_strFileName);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "The file %s cannot be opened: %s\n",
                 platform::ToUtf8(m_commandLine.m_strFileName).c_str(), error.what());
  }
}

void CSorrelgateLibraryApp::OpenFavoritesFile(const std::u16string& path) {
  if (m_configuration.Get() == nullptr) return;
  fenk::CFENKString title;
  fenk::CFENKString symbol;
  uint16_t language = 0;
  CurrentLibraryInformation(title, symbol, language);
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> provider = m_researchObjects;
  if (provider.Get() == nullptr) {
    provider.Reset(
        new ureapputil::CCachedResearchObjectsProvider(m_configuration, m_configurationName));
  }
  std::u16string editorId;
  if (const auto& facade = CApplicationPreferencesFacade::GetInstance(); facade != nullptr) {
    editorId = facade->GetResearchDocumentBrowserEditorId();
  }
  // A file that does not open is reported in the information bar; the
  // program goes on.
  ureappframework::favorites::CFavoritesUIManager::GetInstance().OpenFavoriteFile(
      path, language, provider, editorId);
}

void CSorrelgateLibraryApp::CheckDefaultPrinter() {
  CApplicationDisplaySettings::GetInstance().CheckDefaultPrinter();
}

bool CSorrelgateLibraryApp::HasDisplay() { return platform::IsDisplayOpen(); }

CSorrelgateLibraryApp::SSpeechSettings CSorrelgateLibraryApp::ReadSpeechSettings() {
  SSpeechSettings settings;
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  if (facade == nullptr) return settings;
  settings.accessibility = facade->GetAccessibilityEnabled();
  settings.readingAutomatically = facade->GetReadingAutomaticallyEnabled();
  settings.rate = facade->GetSpeakingRate();
  settings.voiceSettings = facade->GetSpeechSettings();
  settings.caretFrame = facade->GetAccessibilityCaretFrameDisplay();
  settings.caretFrameRgb = facade->GetAccessibilityCaretFrameColor().GetValue();
  settings.caretFrameTransparency = facade->GetAccessibilityCaretFrameTransparency();
  return settings;
}

std::unique_ptr<sgmmutil::CWaveOutDevice> CSorrelgateLibraryApp::MakeWaveOutDevice() {
  return std::make_unique<sgmmutil::CWaveOutDevice>();
}

std::unique_ptr<sgctls::accessibility::CTextToSpeech> CSorrelgateLibraryApp::MakeSpeechEngine(
    sgctls::accessibility::ITextToSpeechListener* listener) {
  return std::make_unique<sgctls::accessibility::CTextToSpeech>(listener);
}

bool CSorrelgateLibraryApp::AskYesNo(const std::u16string& text, const std::u16string& caption) {
  if (!platform::IsDisplayOpen()) return false;
  return appframework::OpenQuestion(platform::kNoWindow, caption, text);
}

bool CSorrelgateLibraryApp::IsWebBrowserComponentNewerThan4() {
  return IsInternetExplorerNewerThan4();
}

void CSorrelgateLibraryApp::StartScreenReader(const SSpeechSettings& settings) {
  using Reader = sgctls::accessibility::CWin32ScreenReaderImpl;
  if (settings.caretFrame) {
    // The setting is 0x00RRGGBB; the highlight takes the platform's
    // 0x00BBGGRR.
    const uint32_t rgb = settings.caretFrameRgb;
    Reader::SetHighlightColor(static_cast<platform::ColorRef>(
        ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)));
    Reader::SetHighlightTransparency(settings.caretFrameTransparency);
    Reader::SetHighlightEnabled(true);
  } else {
    Reader::SetHighlightEnabled(false);
  }
  Reader::Start();
  Reader::SetAnnouncementsEnabled(settings.readingAutomatically);
  Reader::SetFocusAnnouncedOnlyWithTab(false);
  Reader::SetSpeakingRate(settings.rate);
  if (!settings.voiceSettings.empty()) Reader::ApplySpeechSettings(settings.voiceSettings);
}

void CSorrelgateLibraryApp::StopScreenReader() {
  sgctls::accessibility::CWin32ScreenReaderImpl::Stop();
}

bool CSorrelgateLibraryApp::IsActiveWindowOurs() {
  const platform::WindowHandle active = platform::GetActiveWindow();
  return active != platform::kNoWindow && platform::IsWindow(active);
}

int32_t CSorrelgateLibraryApp::CreateWorkbench() {
  m_advisor = sgutil::TMngPointer<CApplicationWorkbenchAdvisor>(
      new CApplicationWorkbenchAdvisor(LoadText(kIdsTitle), m_researchObjects));
  m_advisor->SetCascade(m_cascade);
  return appframework::CPlatformUI::CreateWorkbench(
      appframework::CPlatformUI::GetDefaultDisplay(),
      sgutil::TMngPointer<appframework::CWorkbenchAdvisor>(m_advisor));
}

platform::WindowHandle CSorrelgateLibraryApp::FindMainWindow() {
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  if (workbench.Get() == nullptr) return platform::kNoWindow;
  const auto window = workbench->GetActiveWorkbenchWindow();
  if (window.Get() == nullptr || window->GetShell() == nullptr) return platform::kNoWindow;
  return window->GetShell()->GetHandle();
}

bool CSorrelgateLibraryApp::PreTranslateInMainWindow(const platform::Message& message) {
  if (m_advisor.Get() == nullptr) return false;
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  if (workbench.Get() == nullptr) return false;
  const auto window = workbench->GetActiveWorkbenchWindow();
  if (window.Get() == nullptr || window->GetShell() == nullptr) return false;
  return window->GetShell()->PreTranslateMessage(message);
}

void CSorrelgateLibraryApp::StartCommandHandover() {
  m_ddeManager = std::make_unique<CDDEMessageManager>(m_researchObjects, [this] {
    // A program started only to print goes once it has printed.
    const auto command = m_commandLine.m_nShellCommand;
    if ((command == sgappshare::CCommandLineInfo::FilePrint ||
         command == sgappshare::CCommandLineInfo::FilePrintTo) &&
        m_mainWindow != platform::kNoWindow) {
      platform::PostMessage(m_mainWindow, platform::kWmClose, 0, 0);
    }
  });
  std::u16string program;
  if (platform::ProgramPath(program) != 0) return;
  try {
    m_handover = std::make_unique<CCommandHandover>(
        program, [this](const std::u16string& command) { return OnDDECommand(command); });
  } catch (const sgutil::CException& failure) {
    // Without the port the launcher starts new instances instead of
    // handing files to this one.
    std::fprintf(stderr, "Handed-over commands are not taken: %s\n",
                 platform::ToUtf8(MessageOf(failure)).c_str());
  }
}

bool CSorrelgateLibraryApp::OnDDECommand(const std::u16string& command) {
  return m_ddeManager != nullptr && m_ddeManager->OnDDECommand(command);
}

bool CSorrelgateLibraryApp::OnDDERequest(const std::u16string& item, std::u16string& answer) {
  return m_ddeManager != nullptr && m_ddeManager->OnDDERequest(item, answer);
}

void CSorrelgateLibraryApp::ShutdownWorkbench() {
  if (m_advisor.Get() == nullptr) return;
  appframework::CPlatformUI::Shutdown(
      sgutil::TMngPointer<appframework::CWorkbenchAdvisor>(m_advisor));
  m_advisor = {};
}

void CSorrelgateLibraryApp::OpenFirstDocuments() {
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  if (workbench.Get() == nullptr || m_researchObjects.Get() == nullptr) return;
  const auto window = workbench->GetActiveWorkbenchWindow();
  if (window.Get() == nullptr) return;
  const auto page = window->GetActivePage();
  auto* workbenchPage = dynamic_cast<appframework::internal::CWorkbenchPage*>(page.Get());
  if (workbenchPage == nullptr) return;
  ::OpenFirstDocuments(*workbenchPage, m_researchObjects, researchbrowserplugin::kDocumentEditorId,
                       stdout, stderr);
}
