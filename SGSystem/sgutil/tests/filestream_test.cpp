#include "sgutil/filestream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/utf.h"
#include "registrysandbox.h"
#include "sgutil/event.h"
#include "sgutil/filestreamexceptions.h"
#include "sgutil/internal/traceinternal.h"
#include "sgutil/mailslotchannel.h"
#include "sgutil/registry.h"
#include "sgutil/trace.h"

namespace sgutil {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kTraceSlot[] = u"\\\\.\\mailslot\\FENK_TRACE";
constexpr char16_t kDebugKey[] = u"Software\\Sorrelgate\\FENK\\Settings\\Debug";
constexpr char16_t kMarkerCategory[] = u"marker";

// Failure guard for the wait on delivery; a passing test never waits this
// long.
constexpr uint32_t kDeliveryGuardMs = 60000;

// Collects what reaches the trace slot until a marker event arrives.
class CTraceCollector : public IPushConsumer {
 public:
  CTraceCollector() : m_channel(kTraceSlot) {
    m_channel.ForConsumers()->ObtainPushSupplier()->ConnectPushConsumer(this);
  }
  void Push(const CAnyEvent& event) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_texts.push_back(event.GetText());
    if (event.GetText() == CTraceEvent(kMarkerCategory, u"", u"").GetText()) m_marked.Set();
  }
  void DisconnectPushConsumer() override {}

  // Everything traced before the call, in order.
  std::vector<std::u16string> Collect() {
    CMailSlotChannel(kTraceSlot).Push(CTraceEvent(kMarkerCategory, u"", u""));
    EXPECT_TRUE(CEventWaiter(&m_marked).Wait(kDeliveryGuardMs)) << "delivery timed out";
    std::lock_guard<std::mutex> guard(m_lock);
    m_texts.pop_back();
    return m_texts;
  }

 private:
  CMailSlotChannel m_channel;
  std::mutex m_lock;
  std::vector<std::u16string> m_texts;
  CEvent m_marked;
};

class FileStreamTest : public testing::RegistrySandbox {
 protected:
  void SetUp() override {
    RegistrySandbox::SetUp();
    internal::ResetTraceSwitch();
    fs::create_directory(m_root / "files");
  }
  void TearDown() override {
    internal::ResetTraceSwitch();
    RegistrySandbox::TearDown();
  }

  std::u16string PathOf(const std::string& name) const {
    return platform::FromUtf8((m_root / "files" / name).string());
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(m_root / "files" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// The category and message of a trace event's text, with their separators.
std::u16string TraceFields(std::u16string_view category, const std::u16string& message) {
  std::u16string fields = u"trace";
  fields += u'\0';
  fields += category;
  fields += u'\0';
  fields += message;
  fields += u'\0';
  return fields;
}

TEST_F(FileStreamTest, EditsAFileInPlaceAndTracesItsOpeningAndClosing) {
  CRegistry(kRegistryUser, kDebugKey, kRegistryWrite | kRegistryCreate)
      .SetNumberValue(u"Tracing", 1);
  CTraceCollector collector;
  const std::u16string path = PathOf("edited.txt");
  {
    TFileStream<char> stream(path, kFileStreamRead | kFileStreamWrite | kFileStreamCreate);
    stream.Write("abcde", 5);
    stream.Seek(2, kSeekFromBegin);
    stream.Insert("XYZ", 3);
    stream.Seek(1, kSeekFromBegin);
    stream.Delete(2);
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
  }
  EXPECT_EQ(Get("edited.txt"), "aYZcde");

  const std::vector<std::u16string> texts = collector.Collect();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].rfind(TraceFields(u"\\\\sgutil\\FileStream\\Open", u"Opened file " + path), 0),
            0u);
  EXPECT_EQ(
      texts[1].rfind(TraceFields(u"\\\\sgutil\\FileStream\\Close", u"Closed file " + path), 0), 0u);
}

TEST_F(FileStreamTest, NothingIsTracedWhileTracingIsOff) {
  CTraceCollector collector;
  TFileStream<char> stream(PathOf("f"), kFileStreamWrite | kFileStreamCreate);
  stream.Close();
  EXPECT_THAT(collector.Collect(), ::testing::IsEmpty());
}

TEST_F(FileStreamTest, OpensClosesAndReopensItsOwnBuffer) {
  TFileStream<char> stream(PathOf("a"), kFileStreamRead | kFileStreamWrite | kFileStreamCreate);
  EXPECT_TRUE(stream.IsOpen());
  stream.Write("first", 5);
  EXPECT_THROW(stream.Open(PathOf("b"), kFileStreamCreate), CFileStreamNotClosedException);
  stream.Close();
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_THROW(stream.GetLength(), CFileStreamNotOpenException);

  stream.Open(PathOf("a"), kFileStreamRead);
  char bytes[8] = {};
  EXPECT_EQ(stream.Read(bytes, 8), 5u);
  EXPECT_EQ(std::string(bytes, 5), "first");
}

TEST_F(FileStreamTest, DestroyingTheStreamClosesTheFile) {
  const uint32_t unshared = kFileStreamRead | kFileStreamWrite | kFileStreamCreate |
                            kFileStreamNoReadSharing | kFileStreamNoWriteSharing;
  { TFileStream<char> stream(PathOf("f"), unshared); }
  // Nobody holds the file any more.
  TFileStream<char> again(PathOf("f"), unshared);
  EXPECT_TRUE(again.IsOpen());
}

}  // namespace
}  // namespace sgutil
