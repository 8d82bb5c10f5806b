// The default printer's cache and its listeners, over a fake list of CUPS
// queues, and the settings change a changed printer defaults file brings.

#include "appframework/nativewindow/defaultprintermanager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/printer.h"
#include "platform/processes/thread.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/settingchange.h"
#include "platform/windows/window.h"
#include "testenvironment/temporaryfolder.h"

namespace appframework {
namespace {

using Listener = ext::CDefaultPrinterManager::IDefaultPrinterChangeListener;

// The fake printer list: its default queue (none when empty) and how often
// it was asked.
struct SFakePrinters {
  std::string defaultQueue;
  int queries = 0;
};
SFakePrinters g_fakePrinters;

bool FakeDefaultPrinter(platform::PrinterSettings& settings) {
  // Counts failed queries too, which lets a test prove that even the answer "no default printer"
  // is cached.
  ++g_fakePrinters.queries;
  if (g_fakePrinters.defaultQueue.empty()) return false;
  settings.queue = g_fakePrinters.defaultQueue;
  return true;
}

bool FindProviderWindow(platform::WindowHandle window, platform::LParam data) {
  // Returning true goes on to the next window; false stops the enumeration at the first match, so
  // a single window receives the message.
  if (platform::GetWindowText(window) != u"DefaultPrinterDataProviderMessageReceiver") return true;
  *reinterpret_cast<platform::WindowHandle*>(data) = window;
  return false;
}

// Sends the settings change to every window of the thread that has the
// provider's name, as the system's broadcast would.
void BroadcastSettingChange() {
  platform::WindowHandle provider = platform::kNoWindow;
  platform::EnumThreadWindows(platform::CurrentThreadId(), &FindProviderWindow,
                              reinterpret_cast<platform::LParam>(&provider));
  // The provider's window must exist by now. The fixture sees to that by asking for the printer
  // data before its first broadcast.
  ASSERT_NE(provider, platform::kNoWindow);
  platform::SendMessage(provider, platform::kWmSettingChange, 0, 0);
}

class CCountingPrinterListener : public Listener {
 public:
  void DefaultPrinterChanged() override {
    ++calls;
    // The list is shared by all listeners of this class, so it shows the sequence across them,
    // which the separate counters cannot.
    order.push_back(this);
    // Removes listeners while the manager is still in its round of calls, which is the case the
    // manager has to survive.
    for (Listener* listener : toRemove)
      ext::CDefaultPrinterManager::GetInstance().RemoveListener(listener);
  }
  int calls = 0;
  std::vector<Listener*> toRemove;
  static std::vector<Listener*> order;
};
std::vector<Listener*> CCountingPrinterListener::order;

class DefaultPrinterTest : public ::testing::Test {
 protected:
  // The fake is installed before the body runs, so the first request there already goes to it and
  // not to the real printers.
  DefaultPrinterTest() : m_previousQuery(ext::SetDefaultPrinterQuery(&FakeDefaultPrinter)) {
    // The provider lives for the process: start every test from a dropped cache.
    ext::GetDefaultPrinterData();
    BroadcastSettingChange();
    // Must come after the request and the broadcast above, because the request can raise the query
    // counter.
    g_fakePrinters = {};
    CCountingPrinterListener::order.clear();
  }
  ~DefaultPrinterTest() override {
    // The manager outlives the test while these listeners are members of it, so they are taken out
    // whether or not the test added them.
    for (auto& listener : m_listeners)
      ext::CDefaultPrinterManager::GetInstance().RemoveListener(&listener);
    ext::SetDefaultPrinterQuery(m_previousQuery);
  }

  ext::DefaultPrinterQuery m_previousQuery;
  CCountingPrinterListener m_listeners[2];
};

TEST_F(DefaultPrinterTest, NoDefaultIsAskedOnceUntilTheSettingsChange) {
  ext::CDefaultPrinterManager& manager = ext::CDefaultPrinterManager::GetInstance();
  manager.AddListener(&m_listeners[0]);
  manager.AddListener(&m_listeners[1]);
  manager.AddListener(&m_listeners[1]);

  EXPECT_EQ(ext::GetDefaultPrinterData().Get(), nullptr);
  EXPECT_EQ(ext::GetDefaultPrinterData().Get(), nullptr);
  // Two requests, one query: the missing printer is remembered like a found one.
  EXPECT_EQ(g_fakePrinters.queries, 1);

  g_fakePrinters.defaultQueue = "office";
  // Changing the fake alone would go unnoticed; the broadcast drops the cached answer and tells
  // the listeners. The second listener was added twice and is still called once.
  BroadcastSettingChange();
  EXPECT_EQ(m_listeners[0].calls, 1);
  EXPECT_EQ(m_listeners[1].calls, 1);
  // Listeners are told in the order of their addresses, not of their adding. In the array, element
  // 0 has the lower address.
  Listener* first = std::min<Listener*>(&m_listeners[0], &m_listeners[1]);
  ASSERT_EQ(CCountingPrinterListener::order.size(), 2u);
  EXPECT_EQ(CCountingPrinterListener::order[0], first);

  const sgutil::TMngPointer<CPrinterData> data = ext::GetDefaultPrinterData();
  ASSERT_NE(data.Get(), nullptr);
  EXPECT_EQ(data->driverName, u"winspool");
  EXPECT_EQ(data->deviceName, u"office");
  EXPECT_EQ(ext::GetDefaultPrinterData().Get(), data.Get());
  // One query before the change and one after it. Neither the broadcast nor the repeated request
  // adds another.
  EXPECT_EQ(g_fakePrinters.queries, 2);

  manager.RemoveListener(&m_listeners[1]);
  BroadcastSettingChange();
  EXPECT_EQ(m_listeners[0].calls, 2);
  EXPECT_EQ(m_listeners[1].calls, 1);
}

TEST_F(DefaultPrinterTest, AListenerThatRemovesItselfAndTheNextKeepsTheNextFromBeingTold) {
  auto* early = std::min(&m_listeners[0], &m_listeners[1]);
  auto* late = std::max(&m_listeners[0], &m_listeners[1]);
  // The listener with the lower address is called first. It takes out itself and the other during
  // its call, so late stays at 0, and the second broadcast reaches neither.
  early->toRemove = {early, late};
  ext::CDefaultPrinterManager::GetInstance().AddListener(early);
  ext::CDefaultPrinterManager::GetInstance().AddListener(late);
  BroadcastSettingChange();
  EXPECT_EQ(early->calls, 1);
  EXPECT_EQ(late->calls, 0);
  BroadcastSettingChange();
  EXPECT_EQ(early->calls, 1);
}

// The platform watches the files that name the default printer and tells
// the program's top-level windows, the provider's among them.
TEST_F(DefaultPrinterTest, AChangedDefaultsFileReachesTheListenersAsASettingsChange) {
  testenvironment::CTemporaryFolder folder;
  folder.Put("home/.cups/lpoptions", "Default office\n");
  folder.Put("system/lpoptions", "");
  // Points the two variables at the temporary folder and restores them even if an assertion leaves
  // the test early. Declared after the folder, it is destroyed before the folder goes.
  struct SEnvironment {
    explicit SEnvironment(const testenvironment::CTemporaryFolder& folder) {
      for (const char* name : {"HOME", "CUPS_SERVERROOT"}) {
        const char* value = std::getenv(name);
        // An unset variable is stored as nullopt, apart from one set to an empty string, so that
        // it is unset again afterwards.
        saved.emplace_back(name,
                           value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      }
      setenv("HOME", folder.Native("home").c_str(), 1);
      setenv("CUPS_SERVERROOT", folder.Native("system").c_str(), 1);
    }
    ~SEnvironment() {
      // The watch ends before the variables change back, since it was started for the files in the
      // temporary folder.
      platform::StopWatchingSettingChanges();
      for (const auto& [name, value] : saved) {
        if (value) {
          setenv(name.c_str(), value->c_str(), 1);
        } else {
          unsetenv(name.c_str());
        }
      }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  } environment(folder);
  // Starts only after the files and variables are in place, so the state written above is what
  // later checks compare with.
  ASSERT_TRUE(platform::WatchSettingChanges());
  ext::CDefaultPrinterManager::GetInstance().AddListener(&m_listeners[0]);
  // Nothing changed since the watch began.
  EXPECT_FALSE(platform::CheckSettingChanges());
  EXPECT_EQ(m_listeners[0].calls, 0);

  folder.Put("home/.cups/lpoptions", "Default home-office\nDest home-office media=A4\n");
  EXPECT_TRUE(platform::CheckSettingChanges());
  EXPECT_EQ(m_listeners[0].calls, 1);

  // The second watched file counts on its own, even though the user's file still names another
  // default.
  folder.Put("system/lpoptions", "Default lab\n");
  EXPECT_TRUE(platform::CheckSettingChanges());
  EXPECT_EQ(m_listeners[0].calls, 2);
  // A change is reported once; the next check without a new write finds nothing and calls no
  // listener.
  EXPECT_FALSE(platform::CheckSettingChanges());
  EXPECT_EQ(m_listeners[0].calls, 2);
}

}  // namespace
}  // namespace appframework
