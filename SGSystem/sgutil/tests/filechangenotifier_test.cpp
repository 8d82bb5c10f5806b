#include "sgutil/files/filechangenotifier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/utf.h"
#include "sgutil/files/fileexistencepollingthread.h"
#include "sgutil/messages/abstractmessagehandler.h"
#include "sgutil/messages/asynchronousmessagegeneratoradapter.h"
#include "sgutil/threads/event.h"
#include "testenvironment/temporaryfolder.h"

namespace sgutil {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// Failure guard for the waits on the adapter's thread; a passing test never
// waits this long.
constexpr uint32_t kDeliveryGuardMs = 60000;

// Collects the notifier's messages as "kind name" (the file name alone), on
// whichever thread sends them.
class CCollector : public TAbstractMessageHandler<CServiceMessage> {
 public:
  void OnMessage(CServiceMessage message) override {
    const std::string path = platform::ToUtf8(message.GetPath());
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.push_back(std::to_string(message.GetKind()) + " " +
                         path.substr(path.find_last_of("\\/") + 1));
    m_arrived.Set();
  }

  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> taken(m_messages.begin(), m_messages.end());
    m_messages.clear();
    return taken;
  }

  // Waits for messages until one equals last; returns them all, last
  // included, or what came when the guard ran out.
  std::vector<std::string> TakeThrough(const std::string& last) {
    std::vector<std::string> taken;
    for (;;) {
      std::vector<std::string> more = Take();
      taken.insert(taken.end(), more.begin(), more.end());
      if (std::find(taken.begin(), taken.end(), last) != taken.end()) return taken;
      if (!CEventWaiter(&m_arrived).Wait(kDeliveryGuardMs)) return taken;
      m_arrived.Reset();
    }
  }

 private:
  std::mutex m_lock;
  std::deque<std::string> m_messages;
  CEvent m_arrived;
};

class FileChangeNotifier : public testing::Test {
 protected:
  std::u16string Path(const char* name) const { return folder.Windows(name); }

  // Writes the file with a last-write time of its own, seconds after an
  // hour ago, so that every change shows whatever the file system's clock
  // granularity. The file is made beside and renamed into place, so that a
  // notifier on another thread never sees it half written.
  void Write(const char* name, const std::string& bytes, int second) {
    const std::string beside = std::string(name) + ".new";
    folder.Put(beside, bytes);
    SetTime(beside.c_str(), second);
    fs::rename(folder.Native(beside), folder.Native(name));
  }
  void SetTime(const char* name, int second) {
    fs::last_write_time(folder.Native(name), m_base + std::chrono::seconds(second));
  }

  testenvironment::CTemporaryFolder folder;
  TFacadeClosing<CCollector> collector;

 private:
  const fs::file_time_type m_base = fs::file_time_type::clock::now() - std::chrono::hours(1);
};

TEST_F(FileChangeNotifier, ReportsFirstLooksAppearancesChangesAndDisappearances) {
  for (bool compareContent : {false, true}) {
    SCOPED_TRACE(compareContent ? "content" : "time only");
    TFacadeClosing<CFileChangeNotifier> notifier(compareContent);
    collector.RegisterWithGenerator(notifier.GetFacade());
    Write("present", "abc", 0);
    fs::remove(folder.Native("missing"));
    notifier.AddFile(Path("present"));
    notifier.AddFile(Path("missing"));
    notifier.AddFile(Path("PRESENT"));  // the same file again
    notifier.RequestUpdate();
    EXPECT_THAT(collector.Take(), ElementsAre("3 present", "4 missing"));

    Write("missing", "x", 1);
    notifier.RequestUpdate();
    EXPECT_THAT(collector.Take(), ElementsAre("1 missing"));
    notifier.RequestUpdate();
    EXPECT_THAT(collector.Take(), ElementsAre());

    // A new time with the same bytes, also an earlier one, is a change only
    // when content is not compared.
    SetTime("present", 5);
    notifier.RequestUpdate();
    SetTime("present", -5);
    notifier.RequestUpdate();
    const std::vector<std::string> touched =
        compareContent ? std::vector<std::string>{}
                       : std::vector<std::string>{"0 present", "0 present"};
    EXPECT_EQ(collector.Take(), touched);
    Write("present", "abd", 6);
    notifier.RequestUpdate();
    EXPECT_THAT(collector.Take(), ElementsAre("0 present"));

    fs::remove(folder.Native("missing"));
    notifier.RequestUpdate();
    EXPECT_THAT(collector.Take(), ElementsAre("2 missing"));
    fs::remove(folder.Native("present"));
    collector.UnregisterFromGenerator(notifier.GetFacade());
  }
}

TEST_F(FileChangeNotifier, ChangesBetweenAddingAndTheFirstUpdateAreReportedByIt) {
  for (bool compareContent : {false, true}) {
    SCOPED_TRACE(compareContent ? "content" : "time only");
    TFacadeClosing<CFileChangeNotifier> notifier(compareContent);
    collector.RegisterWithGenerator(notifier.GetFacade());
    Write("changed", "abc", 0);
    Write("deleted", "abc", 0);
    fs::remove(folder.Native("appeared"));
    notifier.AddFile(Path("changed"));
    notifier.AddFile(Path("deleted"));
    notifier.AddFile(Path("appeared"));
    Write("changed", "abd", 1);
    fs::remove(folder.Native("deleted"));
    Write("appeared", "x", 0);
    notifier.RequestUpdate();
    EXPECT_THAT(collector.Take(), ElementsAre("3 changed", "3 deleted", "4 appeared", "0 changed",
                                              "2 deleted", "1 appeared"));
    fs::remove(folder.Native("changed"));
    fs::remove(folder.Native("appeared"));
    collector.UnregisterFromGenerator(notifier.GetFacade());
  }
}

TEST_F(FileChangeNotifier, AFileWrittenAgainWithinTheTickOfTheLookIsReported) {
  // Writes of one size that the file system's clock cannot tell apart: the
  // file keeps the stamp that the look before saw.
  for (bool compareContent : {false, true}) {
    SCOPED_TRACE(compareContent ? "content" : "time only");
    TFacadeClosing<CFileChangeNotifier> notifier(compareContent);
    collector.RegisterWithGenerator(notifier.GetFacade());
    folder.Put("file", "abc");
    const auto written = fs::last_write_time(folder.Native("file"));
    const auto rewrite = [&](const char* bytes) {
      folder.Put("file", bytes);
      fs::last_write_time(folder.Native("file"), written);
    };
    notifier.AddFile(Path("file"));
    rewrite("abd");
    notifier.RequestUpdate();
    EXPECT_THAT(collector.Take(), ElementsAre("3 file", "0 file"));
    rewrite("abe");
    notifier.RequestUpdate();
    EXPECT_THAT(collector.Take(), ElementsAre("0 file"));
    rewrite("abe");  // the same bytes
    notifier.RequestUpdate();
    EXPECT_THAT(collector.Take(), ElementsAre());
    collector.UnregisterFromGenerator(notifier.GetFacade());
  }
}

TEST_F(FileChangeNotifier, AFileThatCannotBeReadIsAChangeAndLeavesNoDigest) {
  TFacadeClosing<CFileChangeNotifier> notifier(true);
  collector.RegisterWithGenerator(notifier.GetFacade());
  Write("file", "abc", 0);
  notifier.AddFile(Path("file"));
  notifier.RequestUpdate();
  collector.Take();
  // A pipe in its place: there, with a new time, but no content to read.
  fs::remove(folder.Native("file"));
  ASSERT_EQ(mkfifo(folder.Native("file").c_str(), 0600), 0);
  SetTime("file", 1);
  notifier.RequestUpdate();
  EXPECT_THAT(collector.Take(), ElementsAre("0 file"));
  // The same bytes as before come back: a change, as no digest was kept.
  fs::remove(folder.Native("file"));
  Write("file", "abc", 2);
  notifier.RequestUpdate();
  EXPECT_THAT(collector.Take(), ElementsAre("0 file"));
}

class CThrowingHandler : public TAbstractMessageHandler<CServiceMessage> {
 public:
  void OnMessage(CServiceMessage) override {
    if (refuse) throw std::runtime_error("refused");
  }
  bool refuse = true;
};

TEST_F(FileChangeNotifier, FilesAddedButNotYetWatchedWhenAnUpdateFailsWaitForTheNext) {
  TFacadeClosing<CFileChangeNotifier> notifier(false);
  TFacadeClosing<CThrowingHandler> throwing;
  collector.RegisterWithGenerator(notifier.GetFacade());
  throwing.RegisterWithGenerator(notifier.GetFacade());  // hears first, and fails
  notifier.AddFile(Path("a"));
  notifier.AddFile(Path("b"));
  EXPECT_THROW(notifier.RequestUpdate(), std::runtime_error);
  throwing.refuse = false;
  notifier.RequestUpdate();
  EXPECT_THAT(collector.Take(), ElementsAre("4 a", "4 b"));
}

TEST_F(FileChangeNotifier, BehindAnAdapterItReportsFromItsOwnThread) {
  TFacadeClosing<CFileChangeNotifier> notifier(true);
  TAsynchronousMessageGeneratorAdapter<CServiceMessage> adapter(&notifier, 50);
  collector.RegisterWithGenerator(adapter.GetFacade());
  // A second file marks the end of an update: files are checked in the order
  // they were added, so what an update says of the first comes before what
  // it says of the second.
  notifier.AddFile(Path("file"));
  notifier.AddFile(Path("marker"));
  adapter.Start();
  adapter.RequestUpdate();
  EXPECT_THAT(collector.TakeThrough("4 marker"), ElementsAre("4 file", "4 marker"));

  Write("file", "abc", 0);
  EXPECT_THAT(collector.TakeThrough("1 file"), ElementsAre("1 file"));
  SetTime("file", 1);  // touched, same bytes
  Write("marker", "", 0);
  EXPECT_THAT(collector.TakeThrough("1 marker"), ElementsAre("1 marker"));
  Write("file", "abd", 2);
  EXPECT_THAT(collector.TakeThrough("0 file"), ElementsAre("0 file"));
  fs::remove(folder.Native("file"));
  EXPECT_THAT(collector.TakeThrough("2 file"), ElementsAre("2 file"));
  adapter.Stop();
}

TEST_F(FileChangeNotifier, ThePollingThreadAnswersFromItsLastPass) {
  Write("there", "x", 0);
  CFileExistencePollingThread polling;
  polling.AddFile(Path("there"));
  polling.AddFile(Path("absent"));
  EXPECT_FALSE(polling.FileExists(Path("there")));  // no pass yet
  polling.Start();
  ASSERT_TRUE(polling.Join(kInfinite));
  EXPECT_TRUE(polling.FileExists(Path("there")));
  EXPECT_FALSE(polling.FileExists(Path("absent")));
  EXPECT_FALSE(polling.FileExists(Path("unknown")));

  Write("late", "x", 0);
  polling.AddFile(Path("late"));
  EXPECT_FALSE(polling.FileExists(Path("late")));
  polling.Start();
  ASSERT_TRUE(polling.Join(kInfinite));
  EXPECT_TRUE(polling.FileExists(Path("late")));
}

}  // namespace
}  // namespace sgutil
