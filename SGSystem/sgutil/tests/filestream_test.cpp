/*
 * Drives the typed file stream over real files in the sandbox folder: editing in place, reopening,
 * closing by destruction, and the trace events of opening and closing. Whether events are sent
 * depends on a registry value, which the sandbox lets a test set for itself. A collector has to
 * exist before the stream is opened to receive the first event.
 */
#include "sgutil/streams/filestream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/utf.h"
#include "sgutil/internal/traceinternal.h"
#include "sgutil/messages/mailslotchannel.h"
#include "sgutil/messages/trace.h"
#include "sgutil/registry/registry.h"
#include "sgutil/streams/filestreamexceptions.h"
#include "sgutil/threads/event.h"
#include "testenvironment/registrysandbox.h"
#include "testenvironment/tracecollector.h"

namespace sgutil {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kDebugKey[] = u"Software\\Sorrelgate\\FENK\\Settings\\Debug";

class FileStreamTest : public testenvironment::RegistrySandboxTest {
 protected:
  void SetUp() override {
    // Reset before and after each test, so that a switch turned on through the Tracing value in
    // one test does not stay on for the next.
    internal::ResetTraceSwitch();
    fs::create_directory(m_sandbox.Folder().Native("files"));
  }
  void TearDown() override { internal::ResetTraceSwitch(); }

  std::u16string PathOf(const std::string& name) const {
    return m_sandbox.Folder().Windows("files/" + name);
  }
  std::string Get(const std::string& name) const { return m_sandbox.Folder().Get("files/" + name); }
};

// The category and message of a trace event's text, with their separators.
std::u16string TraceFields(std::u16string_view category, const std::u16string& message) {
  // Each field, the last included, ends with a NUL. These are appended as single characters,
  // because a NUL inside an appended literal would end it there.
  std::u16string fields = u"trace";
  fields += u'\0';
  fields += category;
  fields += u'\0';
  fields += message;
  fields += u'\0';
  return fields;
}

TEST_F(FileStreamTest, EditsAFileInPlaceAndTracesItsOpeningAndClosing) {
  // Written before the stream is opened, since the opening is itself one of the two events
  // expected.
  CRegistry(kRegistryUser, kDebugKey, kRegistryWrite | kRegistryCreate)
      .SetNumberValue(u"Tracing", 1);
  testenvironment::CTraceCollector collector;
  const std::u16string path = PathOf("edited.txt");
  {
    TFileStream<char> stream(path, kFileStreamRead | kFileStreamWrite | kFileStreamCreate);
    // The content goes from "abcde" to "abXYZcde" by the insertion at 2, and deleting two bytes at
    // 1 takes out "bX", which leaves "aYZcde".
    stream.Write("abcde", 5);
    stream.Seek(2, kSeekFromBegin);
    stream.Insert("XYZ", 3);
    stream.Seek(1, kSeekFromBegin);
    stream.Delete(2);
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
  }
  EXPECT_EQ(Get("edited.txt"), "aYZcde");

  // The stream is already destroyed here, so a count of two also shows that the destructor traces
  // no second closing after Close, and that edits trace nothing.
  const std::vector<std::u16string> texts = collector.CollectTexts();
  ASSERT_EQ(texts.size(), 2u);
  // Finding the fields at position 0 is a test for a prefix; whatever the event carries after the
  // message is left unchecked.
  EXPECT_EQ(texts[0].rfind(TraceFields(u"\\\\sgutil\\FileStream\\Open", u"Opened file " + path), 0),
            0u);
  EXPECT_EQ(
      texts[1].rfind(TraceFields(u"\\\\sgutil\\FileStream\\Close", u"Closed file " + path), 0), 0u);
}

TEST_F(FileStreamTest, NothingIsTracedWhileTracingIsOff) {
  testenvironment::CTraceCollector collector;
  TFileStream<char> stream(PathOf("f"), kFileStreamWrite | kFileStreamCreate);
  stream.Close();
  EXPECT_THAT(collector.CollectTexts(), ::testing::IsEmpty());
}

TEST_F(FileStreamTest, OpensClosesAndReopensItsOwnBuffer) {
  TFileStream<char> stream(PathOf("a"), kFileStreamRead | kFileStreamWrite | kFileStreamCreate);
  EXPECT_TRUE(stream.IsOpen());
  stream.Write("first", 5);
  // The refused opening leaves the first file open, so the Close below still has something to
  // close.
  EXPECT_THROW(stream.Open(PathOf("b"), kFileStreamCreate), CFileStreamNotClosedException);
  stream.Close();
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_THROW(stream.GetLength(), CFileStreamNotOpenException);

  stream.Open(PathOf("a"), kFileStreamRead);
  char bytes[8] = {};
  // Asking for eight bytes of a five-byte file is no error; the count returned tells how many
  // arrived.
  EXPECT_EQ(stream.Read(bytes, 8), 5u);
  EXPECT_EQ(std::string(bytes, 5), "first");
}

TEST_F(FileStreamTest, DestroyingTheStreamClosesTheFile) {
  // With reading and writing both unshared, the second opening would be refused if the destructor
  // had left the first handle open.
  const uint32_t unshared = kFileStreamRead | kFileStreamWrite | kFileStreamCreate |
                            kFileStreamNoReadSharing | kFileStreamNoWriteSharing;
  { TFileStream<char> stream(PathOf("f"), unshared); }
  // Nobody holds the file any more.
  TFileStream<char> again(PathOf("f"), unshared);
  EXPECT_TRUE(again.IsOpen());
}

}  // namespace
}  // namespace sgutil
