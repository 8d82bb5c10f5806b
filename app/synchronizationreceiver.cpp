#include "app/synchronizationreceiver.h"

#include <exception>
#include <string>

#include "app/applicationpreferencesfacade.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/ilanguage.h"
#include "fenkboimp/ilanguagesinfo.h"
#include "infobarplugin/infobar.h"
#include "platform/utf.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgutil/core/exception.h"
#include "ureappframework/browser/standinpage.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappframework/synchronization/synchronizationtargetinput.h"
#include "ureappshare/synchronizationlistener.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace synchronization_receiver {

constexpr char16_t kWindowClass[] = u"QuillanSynchronizationReceiver";
constexpr char16_t kFailureFormat[] = u"Synchronisation fehlgeschlagen f\u00FCr: [%l] %r - %t";

// The name of the event's language as the FENK languages give it; empty
// for an event without a language or one this system does not know.
std::u16string LanguageName(int32_t language) {
  if (language < 0 || language >= 0xFFFF) return {};
  try {
    fenk::ILanguagesInfo* languages = fenk::CFENKSystemObjectsProvider::GetLanguagesInfo();
    if (languages == nullptr) return {};
    const sgutil::TMngPointer<fenk::ILanguage> info = languages->GetLanguage(static_cast<uint16_t>(language));
    return info == nullptr ? std::u16string() : info->GetDisplayName();
  } catch (const std::exception&) {
    // The report goes out without the name rather than not at all.
    return {};
  }
}

// Event texts are FENK texts of the event's language.
std::u16string Readable(const fenk::CFENKString& text, int32_t language) {
  try {
    return fenk::FENKToUnicode(text, static_cast<uint16_t>(language), 1);
  } catch (const sgutil::CException&) {
    return text;
  }
}

}  // namespace synchronization_receiver

namespace sr = synchronization_receiver;

CSynchronizationReceiver::FOpen CSynchronizationReceiver::OpenOnStandInPage(const std::u16string& editorId) {
  return [editorId](const sgutil::TMngPointer<appframework::IEditorInput>& input) {
    ureappframework::CStandInPage::GetInstance().PostOpenEditor(input, editorId);
  };
}

std::u16string CSynchronizationReceiver::FailureText(const ureapputil::CSynchronizationEvent& event) {
  const std::u16string format = sr::kFailureFormat;
  std::u16string text;
  // One pass from the left: a description or title holding "%t" stays as it is.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size()) {
      const char16_t field = format[i + 1];
      if (field == u'l') {
        text += sr::LanguageName(event.GetLanguage());
        ++i;
        continue;
      }
      if (field == u'r' || field == u't') {
        text += sr::Readable(field == u'r' ? event.GetDescription() : event.GetTitle(), event.GetLanguage());
        ++i;
        continue;
      }
    }
    text += format[i];
  }
  return text;
}

CSynchronizationReceiver::CSynchronizationReceiver(ureappshare::CSynchronizer& synchronizer,
                                                   sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects,
                                                   FOpen open, std::FILE* err)
    : CSynchronizationReceiver(
          synchronizer, [objects = std::move(objects)] { return objects; }, std::move(open), err,
          platform::kNoWindow) {}

CSynchronizationReceiver::CSynchronizationReceiver(ureappshare::CSynchronizer& synchronizer, FObjects objects,
                                                   FOpen open, std::FILE* err, platform::WindowHandle owner)
    : m_objects(std::move(objects)), m_open(std::move(open)), m_err(err) {
  // Without its block the synchronizer lists no one: no event would ever
  // arrive, and the caller says the program does not follow.
  if (!synchronizer.IsAvailable()) SG_THROW(ureappshare::CSynchronizerUnavailableException);
  static const bool registered = [] {
    platform::WindowClass windowClass;
    windowClass.className = sr::kWindowClass;
    windowClass.procedure = &CSynchronizationReceiver::Procedure;
    platform::RegisterClass(windowClass);
    return true;
  }();
  (void)registered;
  // Never shown: it only receives.
  m_window = platform::CreateWindowEx(0, sr::kWindowClass, u"", platform::kWsPopup, 0, 0, 0, 0, owner, 0, 0,
                                      nullptr);
  if (m_window == platform::kNoWindow) {
    throw sgutil::CException(u"The synchronization window cannot be created.", u"synchronizationreceiver",
                             __LINE__);
  }
  try {
    m_listener = std::make_unique<ureappshare::CSynchronizationListener>(
        synchronizer, m_window, [this](const ureapputil::CSynchronizationEvent& event) { Open(event); });
  } catch (...) {
    platform::DestroyWindow(m_window);
    throw;
  }
  platform::SetWindowLongPtr(m_window, platform::kGwlpUserData, reinterpret_cast<intptr_t>(this));
  m_ownedByWindow = owner != platform::kNoWindow;
}

CSynchronizationReceiver::~CSynchronizationReceiver() {
  platform::SetWindowLongPtr(m_window, platform::kGwlpUserData, 0);
  m_listener.reset();
  platform::DestroyWindow(m_window);
}

platform::LResult CSynchronizationReceiver::Procedure(platform::WindowHandle window, uint32_t message,
                                                      platform::WParam wParam, platform::LParam lParam) {
  auto* receiver = reinterpret_cast<CSynchronizationReceiver*>(platform::GetWindowLongPtr(window, platform::kGwlpUserData));
  if (message == platform::kWmNcDestroy && receiver != nullptr && receiver->m_ownedByWindow) {
    // Its owner went: the receiver leaves the block with its window.
    delete receiver;
    return 0;
  }
  const uint32_t synchronize = ureappshare::GetSynchronizeMessage();
  if (receiver == nullptr || synchronize == 0 || message != synchronize) {
    return platform::DefWindowProc(window, message, wParam, lParam);
  }
  // A window of this process published it: that window shows the place.
  const sgutil::TMngPointer<ureappshare::CWin32MessagePostingSynchronizable> sender =
      ureappshare::CWin32MessagePostingSynchronizable::FromToken(static_cast<uint32_t>(wParam));
  if (sender != nullptr && sender->GetWindow() != platform::kNoWindow) return 0;
  receiver->m_listener->HandleMessage(message, wParam, lParam);
  return 0;
}

void CSynchronizationReceiver::Open(const ureapputil::CSynchronizationEvent& event) {
  // Start-up holds synchronization back until the program is put together.
  if (ureappframework::CSynchronizationManager::GetInstance().IsSuspended()) return;
  // A message about an earlier place is out of date now, followed or not.
  HideInfoBar();
  bool highlight = true;
  bool precise = true;
  if (CApplicationPreferencesFacade::GetResearchBrowserPlugin() != nullptr) {
    const std::shared_ptr<CApplicationPreferencesFacade>& preferences = CApplicationPreferencesFacade::GetInstance();
    // The user may refuse to be followed: the event is dropped unread.
    if (!preferences->GetSynchAccept()) return;
    highlight = preferences->GetSynchHighlight();
    precise = preferences->GetSynchProximity();
  }
  sgutil::TMngPointer<appframework::IEditorInput> input;
  try {
    input = ureappframework::BuildSynchronizationTargetInput(event, highlight, precise, m_objects());
  } catch (const std::exception&) {
    // A library file that cannot be read (whatever its reader throws):
    // reported as any place not found, and the program goes on.
  }
  if (input == nullptr) {
    const std::u16string failure = FailureText(event);
    if (m_err != nullptr) {
      std::fprintf(m_err, "%s\n", platform::ToUtf8(failure).c_str());
      std::fflush(m_err);
    }
    // The user sees it where the window shows messages.
    SetInfoBarMessage(failure);
    OpenInfoBar();
    return;
  }
  if (m_open) m_open(input);
  if (m_followed) m_followed(event);
}

void ShowFollowedPlace(platform::WindowHandle mainWindow, bool bringToFront, bool automatic, uint32_t listeners) {
  platform::FlashWindow(mainWindow, false);
  if (bringToFront && !automatic && listeners <= 2) sgctls::accessibility::BringWindowToFront(mainWindow);
}

std::unique_ptr<CSynchronizationReceiver> StartSynchronizationReceiver(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects, const std::u16string& editorId,
    std::FILE* err) {
  try {
    return std::make_unique<CSynchronizationReceiver>(ureappshare::CSynchronizer::GetInstance(), objects,
                                                      CSynchronizationReceiver::OpenOnStandInPage(editorId), err);
  } catch (const sgutil::CException& error) {
    if (err != nullptr) {
      std::fprintf(err, "Quillan does not follow its other instances: %s\n",
                   platform::ToUtf8(error.sgutil::CException::GetMessage()).c_str());
    }
    return nullptr;
  }
}
