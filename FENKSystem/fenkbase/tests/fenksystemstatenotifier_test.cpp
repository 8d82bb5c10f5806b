#include "fenkbase/system/fenksystemstatenotifier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/utf.h"
#include "sgutil/messages/abstractmessagehandler.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/threads/event.h"
#include "testenvironment/temporaryfolder.h"

namespace fenk {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// Failure guard for waits on the notifier's threads; a passing test never
// waits this long.
constexpr uint32_t kGuardMs = 60000;

sgutil::CSession Session(const char16_t* name) {
  return *sgutil::CSessionManager::GetInstance().GetSession(name);
}

// Collects messages as "session type text", with the thread they came on;
// an optional action runs first (the synchronous handler's work).
class CCollector : public sgutil::TAbstractMessageHandler<CFENKSystemMessage> {
 public:
  void OnMessage(CFENKSystemMessage message) override {
    if (m_action) m_action(message);
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.push_back(platform::ToUtf8(message.GetSession().GetID()) + " " +
                         std::to_string(message.GetType()) + " " +
                         platform::ToUtf8(message.GetText()));
    m_threads.push_back(std::this_thread::get_id());
    m_arrived.Set();
  }

  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> taken;
    taken.swap(m_messages);
    m_threads.clear();
    return taken;
  }

  // Waits until count messages have come (or the guard ran out) and takes
  // them.
  std::vector<std::string> TakeAtLeast(std::size_t count) {
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_messages.size() >= count) break;
        m_arrived.Reset();
      }
      if (!sgutil::CEventWaiter(&m_arrived).Wait(kGuardMs)) break;
    }
    return Take();
  }

  std::vector<std::thread::id> Threads() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_threads;
  }

  std::function<void(const CFENKSystemMessage&)> m_action;

 private:
  std::mutex m_lock;
  std::vector<std::string> m_messages;
  std::vector<std::thread::id> m_threads;
  sgutil::CEvent m_arrived;
};

class FENKSystemStateNotifier : public testing::Test {
 protected:
  FENKSystemStateNotifier() {
    notifier.SetSynchronousHandler(synchronous.GetFacade());
    notifier.AddMessageHandler(application.GetFacade());
  }

  std::u16string Path(const char* name) const { return folder.Windows(name); }
  // Writes the file with a last-write time of its own, so that every change
  // shows whatever the file system's clock granularity.
  void Write(const char* name, const std::string& bytes, int second) {
    folder.Put(name, bytes);
    fs::last_write_time(folder.Native(name), m_base + std::chrono::seconds(second));
  }

  testenvironment::CTemporaryFolder folder;
  sgutil::TFacadeClosing<CCollector> synchronous;
  sgutil::TFacadeClosing<CCollector> application;
  // Only checked on request, unless a test makes its own.
  sgutil::TFacadeClosing<CFENKSystemStateNotifier> notifier{0, 0};

 private:
  const fs::file_time_type m_base = fs::file_time_type::clock::now() - std::chrono::hours(1);
};

TEST_F(FENKSystemStateNotifier, MarkersBlockAndNotifyDuringTheFirstCheck) {
  const sgutil::CSession session = Session(u"NOTIFIER A");
  Write("stopunit.fenkadmin", "", 0);
  Write("notify.fenkadmin",
        "\xEF\xBB\xBF"
        "Back at 5 \xE2\x80\x93 the admins",
        0);
  notifier.RegisterStopUnitFile(session, Path("stopunit.fenkadmin"));
  notifier.RegisterNotifyFile(session, Path("notify.fenkadmin"));

  notifier.CheckFilesNow();
  // The synchronous handler has had both on this thread before the check
  // returned; the application gets them once delivery runs.
  const std::vector<std::string> expected = {
      "NOTIFIER A 0 The FENK session 'NOTIFIER A' has been blocked to perform maintenance.",
      "NOTIFIER A 2 Back at 5 \xE2\x80\x93 the admins"};
  EXPECT_THAT(synchronous.Threads(),
              ElementsAre(std::this_thread::get_id(), std::this_thread::get_id()));
  EXPECT_EQ(synchronous.Take(), expected);
  EXPECT_THAT(application.Take(), IsEmpty());
  notifier.StartThreads();
  EXPECT_EQ(application.TakeAtLeast(2), expected);
}

TEST_F(FENKSystemStateNotifier, MarkerChangesAfterTheFirstCheck) {
  const sgutil::CSession session = Session(u"NOTIFIER B");
  Write("notify.fenkadmin", "", 0);
  notifier.RegisterStopUnitFile(session, Path("stopunit.fenkadmin"));
  notifier.RegisterNotifyFile(session, Path("notify.fenkadmin"));
  notifier.CheckFilesNow();
  EXPECT_THAT(synchronous.Take(), IsEmpty()) << "a missing stop marker, an empty notify file";

  struct SStep {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> messages;
  };
  const std::vector<SStep> steps = {
      {"notify text written",
       [&] { Write("notify.fenkadmin", "first", 1); },
       {"NOTIFIER B 2 first"}},
      {"notify text replaced whole",
       [&] { Write("notify.fenkadmin", "second text", 2); },
       {"NOTIFIER B 2 second text"}},
      {"notify file touched without change",
       [&] { Write("notify.fenkadmin", "second text", 3); },
       {}},
      {"notify file in UTF-16",
       [&] { Write("notify.fenkadmin", std::string("\xFF\xFEh\0i\0", 6), 4); },
       {"NOTIFIER B 2 hi"}},
      {"notify file emptied", [&] { Write("notify.fenkadmin", "", 5); }, {}},
      {"stop marker created",
       [&] { Write("stopunit.fenkadmin", "", 6); },
       {"NOTIFIER B 0 The FENK session 'NOTIFIER B' has been blocked to perform maintenance."}},
      {"stop marker changed", [&] { Write("stopunit.fenkadmin", "x", 7); }, {}},
      {"stop marker deleted", [&] { fs::remove(folder.Native("stopunit.fenkadmin")); }, {}},
  };
  for (const SStep& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    notifier.CheckFilesNow();
    EXPECT_EQ(synchronous.Take(), step.messages);
  }
}

TEST_F(FENKSystemStateNotifier, CriticalFilesInvalidateEveryRegisteredSessionInOrder) {
  const sgutil::CSession first = Session(u"NOTIFIER C1");
  const sgutil::CSession second = Session(u"NOTIFIER C2");
  Write("SCRIPTS", "scripts", 0);
  const std::u16string scripts = Path("SCRIPTS");
  const std::u16string missing = Path("LANGUAGES.XML");
  notifier.RegisterFile(first, scripts);
  notifier.RegisterFile(second, scripts);
  notifier.RegisterFile(first, scripts);  // read again: no second message
  notifier.RegisterFile(first, missing);
  notifier.CheckFilesNow();
  const std::string s = platform::ToUtf8(scripts);
  const std::string m = platform::ToUtf8(missing);
  EXPECT_THAT(synchronous.Take(),
              ElementsAre("NOTIFIER C1 1 The FENK session 'NOTIFIER C1' is not valid because '" +
                          m + "' does not exist."));

  Write("SCRIPTS", "scripts", 1);
  notifier.CheckFilesNow();
  EXPECT_THAT(synchronous.Take(),
              ElementsAre("NOTIFIER C1 1 The FENK session 'NOTIFIER C1' is no longer valid due "
                          "to a change in '" +
                              s + "'.",
                          "NOTIFIER C2 1 The FENK session 'NOTIFIER C2' is no longer valid due "
                          "to a change in '" +
                              s + "'."));

  fs::remove(folder.Native("SCRIPTS"));
  Write("LANGUAGES.XML", "<languages/>", 2);
  notifier.CheckFilesNow();
  EXPECT_THAT(synchronous.Take(),
              ElementsAre("NOTIFIER C1 1 The FENK session 'NOTIFIER C1' is no longer valid "
                          "because '" +
                              s + "' has been deleted.",
                          "NOTIFIER C2 1 The FENK session 'NOTIFIER C2' is no longer valid "
                          "because '" +
                              s + "' has been deleted."))
      << "a critical file that appears posts nothing";
}

TEST_F(FENKSystemStateNotifier, WatcherThreadsFindAChangedCriticalFileWithinTheirInterval) {
  // A session start: the unit's system file was read and registered, the
  // markers are registered and checked once, and the threads started.
  sgutil::TFacadeClosing<CFENKSystemStateNotifier> polling(20, 20);
  polling.AddMessageHandler(application.GetFacade());
  const sgutil::CSession session = Session(u"NOTIFIER D");
  Write("SCRIPTS", "scripts", 0);
  polling.RegisterFile(session, Path("SCRIPTS"));
  polling.RegisterStopUnitFile(session, Path("stopunit.fenkadmin"));
  polling.RegisterNotifyFile(session, Path("notify.fenkadmin"));
  polling.CheckFilesNow();
  polling.StartThreads();

  // Touched later, the file is found by the watcher's own thread, with
  // nobody asking.
  Write("SCRIPTS", "scripts", 1);
  EXPECT_THAT(application.TakeAtLeast(1),
              ElementsAre("NOTIFIER D 1 The FENK session 'NOTIFIER D' is no longer valid due to "
                          "a change in '" +
                          platform::ToUtf8(Path("SCRIPTS")) + "'."));
}

TEST_F(FENKSystemStateNotifier, ASessionStartHoldingItsLockDoesNotWaitForTheWatcherThread) {
  // The system's handler shuts a blocked session down under the session
  // start lock; a session start holds that lock while it registers and
  // checks markers.
  std::recursive_mutex startLock;
  sgutil::CEvent handlerWaits;
  synchronous.m_action = [&](const CFENKSystemMessage&) {
    handlerWaits.Set();
    std::lock_guard<std::recursive_mutex> shutDown(startLock);
  };
  const sgutil::CSession first = Session(u"NOTIFIER E1");
  const sgutil::CSession second = Session(u"NOTIFIER E2");
  notifier.RegisterStopUnitFile(first, Path("first/stopunit.fenkadmin"));
  notifier.CheckFilesNow();
  notifier.StartThreads();

  std::unique_lock<std::recursive_mutex> start(startLock);
  // The marker watcher's thread finds the first session blocked and waits
  // for the start lock in the handler ...
  Write("first/stopunit.fenkadmin", "", 0);
  notifier.RequestUpdate();
  ASSERT_TRUE(sgutil::CEventWaiter(&handlerWaits).Wait(kGuardMs));
  // ... while this start registers and checks the second session's marker,
  // whose own shut-down runs here under the lock this thread holds.
  Write("second/stopunit.fenkadmin", "", 0);
  notifier.RegisterStopUnitFile(second, Path("second/stopunit.fenkadmin"));
  notifier.CheckFilesNow();
  start.unlock();

  std::vector<std::string> delivered = application.TakeAtLeast(2);
  std::sort(delivered.begin(), delivered.end());
  EXPECT_THAT(delivered, ElementsAre(testing::StartsWith("NOTIFIER E1 0"),
                                     testing::StartsWith("NOTIFIER E2 0")));
}

TEST_F(FENKSystemStateNotifier, AFailingHandlerLeavesDeliveryRunning) {
  // Handlers are called newest first: this one, made before the
  // application's, is called after it.
  sgutil::TFacadeClosing<CCollector> failing;
  failing.m_action = [](const CFENKSystemMessage&) { throw std::runtime_error("handler broke"); };
  synchronous.m_action = failing.m_action;
  sgutil::TFacadeClosing<CFENKSystemStateNotifier> isolated{0, 0};
  isolated.SetSynchronousHandler(synchronous.GetFacade());
  isolated.AddMessageHandler(failing.GetFacade());
  isolated.AddMessageHandler(application.GetFacade());
  const sgutil::CSession session = Session(u"NOTIFIER F");
  Write("notify.fenkadmin", "one", 0);
  isolated.RegisterNotifyFile(session, Path("notify.fenkadmin"));
  isolated.StartThreads();
  isolated.CheckFilesNow();
  Write("notify.fenkadmin", "two", 1);
  isolated.CheckFilesNow();
  EXPECT_THAT(application.TakeAtLeast(2), ElementsAre("NOTIFIER F 2 one", "NOTIFIER F 2 two"));
}

}  // namespace
}  // namespace fenk
