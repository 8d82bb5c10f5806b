/*
 * Exercises CProfile on a sandboxed registry: missing roots, registry failures rethrown as profile
 * exceptions, values written and read back, a moved root, deletion and tracing. Several cases
 * write through one object and read through another on the same key, so they check what was stored
 * and not what an object remembers. The tracing cases collect the raw event texts and compare them
 * whole or split into category and message. The trace switch lives outside the test objects, which
 * is why the fixture resets it around its tests.
 */
#include "sgutil/registry/profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/utf.h"
#include "sgutil/internal/traceinternal.h"
#include "sgutil/messages/mailslotchannel.h"
#include "sgutil/messages/trace.h"
#include "sgutil/threads/event.h"
#include "testenvironment/registrysandbox.h"
#include "testenvironment/throwsat.h"
#include "testenvironment/tracecollector.h"

namespace sgutil {
namespace {

// Matches a callable that throws E with a message containing the text anywhere. The inner lambda
// holds its own copy of the text, because the matcher is used after this function has returned.
template <class E>
auto ThrowsWith(const std::u16string& text) {
  return ::testing::Throws<E>(::testing::ResultOf(
      [](const E& e) { return e.GetMessage(); },
      ::testing::Truly([text](const std::u16string& m) { return m.find(text) != m.npos; })));
}

class ProfileTest : public testenvironment::RegistrySandboxTest {
 protected:
  // Resetting on both sides keeps the tracing state of an earlier test out of this one, and the
  // state of this one out of the next.
  void SetUp() override { internal::ResetTraceSwitch(); }
  void TearDown() override { internal::ResetTraceSwitch(); }
};

TEST_F(ProfileTest, ReadingAMissingRootThrowsTheProfilesException) {
  // Construction succeeds although the key is missing. The key is opened by the first read, and
  // error 2 appears there.
  CProfile profile(kRegistryUser, u"Software\\Missing", 1);
  uint32_t number = 0;
  EXPECT_THAT([&] { profile.GetNumberValue(u"V", number); },
              ThrowsWith<CProfileLogicException>(
                  u"The RegOpenKeyEx call in the Open method failed. Error Id = 2\n\nKey = "
                  u"Software\\Missing"));
  // The two existence tests answer false for a missing key where a read throws.
  EXPECT_FALSE(profile.PathExists(u"Software\\Missing"));
  EXPECT_FALSE(CProfile::KeyExists(kRegistryUser, u"Software\\Missing"));
}

// The profile's exception for a failure is the registry's one for the same
// failure under the profile's name: its whole description behind the logic
// header, its source file and its line.
TEST_F(ProfileTest, TheExceptionKeepsTheRegistrysDescriptionAndLocation) {
  // Holds what the registry's own exception said, since that exception object is gone once the
  // first assertion has ended.
  struct SSeen {
    std::u16string message;
    std::u16string sourceFile;
    int32_t line = 0;
  } cause;
  uint32_t number = 0;
  EXPECT_THAT(
      [&] { CRegistry(kRegistryUser, u"Software\\Missing", 1).GetNumberValue(u"V", number); },
      ::testing::Throws<CRegistryUnableToOpenException>(
          ::testing::Truly([&](const CRegistryUnableToOpenException& e) {
            // The predicate serves to copy the fields out and accepts whatever it sees. The
            // comparison follows in the second assertion.
            cause = {e.GetMessage(), e.GetSourceFile(), e.GetLine()};
            return true;
          })));
  CProfile profile(kRegistryUser, u"Software\\Missing", 1);
  EXPECT_THAT([&] { profile.GetNumberValue(u"V", number); },
              ::testing::Throws<CProfileLogicException>(::testing::AllOf(
                  ::testing::Property(&CException::GetMessage,
                                      u"A logic exception occurred.\r\n" + cause.message),
                  ::testing::Property(&CException::GetSourceFile, cause.sourceFile),
                  ::testing::Property(&CException::GetLine, cause.line))));
}

// A store that cannot be read: the failure's native cause names the file to
// repair, through the registry and through the profile alike.
TEST_F(ProfileTest, TheExceptionKeepsTheNativeCause) {
  using testenvironment::ThrowsWithCause;
  // Replaces the user store with text that is no store, so both reads below fail on the file
  // itself and not on a missing key.
  m_sandbox.Folder().Put("user/registry.txt", "not a registry store\n");
  const std::u16string cause =
      platform::FromUtf8(m_sandbox.Folder().Native("user/registry.txt").string() +
                         ": not a store of a known version, or damaged");
  uint32_t number = 0;
  EXPECT_THAT([&] { CRegistry(kRegistryUser, u"Software", 1).GetNumberValue(u"V", number); },
              ThrowsWithCause<CRegistryLogicException>(cause));
  CProfile profile(kRegistryUser, u"Software", 1);
  EXPECT_THAT([&] { profile.GetNumberValue(u"V", number); },
              ThrowsWithCause<CProfileLogicException>(cause));
}

TEST_F(ProfileTest, WritingCreatesTheRootAndValuesReadBack) {
  CProfile writer(kRegistryUser, u"Software\\Quillan", 7);
  // Building a profile with write access creates nothing yet; the key is there only after the
  // values have been set.
  EXPECT_FALSE(writer.PathExists(u"Software\\Quillan"));
  writer.SetNumberValue(u"Number", 5);
  writer.SetStringValue(u"Text", u"t\u00E9xt");
  writer.SetBinaryValue(u"Bytes", {1, 2});
  EXPECT_TRUE(writer.PathExists(u"Software\\Quillan"));

  // Access 1 is enough for all the reads below, but it makes the write at the end fail with error
  // 5.
  CProfile reader(kRegistryUser, u"Software\\Quillan", 1);
  uint32_t number = 0;
  std::u16string text;
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(reader.GetNumberValue(u"Number", number));
  EXPECT_EQ(number, 5u);
  EXPECT_TRUE(reader.GetStringValue(u"Text", text));
  EXPECT_EQ(text, u"t\u00E9xt");
  EXPECT_TRUE(reader.GetBinaryValue(u"Bytes", bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));
  // Positions count from 0 and follow the order of writing here: Number, Text, Bytes. Position 1
  // is therefore the string, and position 2 is Bytes.
  EXPECT_TRUE(reader.GetStringValueAtPosition(1, text));
  EXPECT_FALSE(reader.GetNumberValue(u"Text", number));  // another type
  // A missing name and a value of another type both return false; neither is an exception.
  EXPECT_FALSE(reader.GetStringValue(u"Missing", text));
  EXPECT_EQ(reader.GetNumberOfValues(), 3u);
  EXPECT_EQ(reader.GetValueNameAtPosition(2), u"Bytes");
  EXPECT_TRUE(reader.ValueExists(u"Bytes"));
  EXPECT_THAT([&] { reader.SetNumberValue(u"Number", 6); },
              ThrowsWith<CProfileLogicException>(u"SetNumberValue method failed.  Error Id = 5"));
}

TEST_F(ProfileTest, SetRootPathMovesToAnotherKey) {
  CProfile(kRegistryUser, u"A", 6).SetNumberValue(u"V", 1);
  // Only the subkey gets a value and B itself has none, so reading V after the move must fail
  // although A and B\Sub both hold one.
  CProfile(kRegistryUser, u"B\\Sub", 6).SetNumberValue(u"V", 2);
  CProfile profile(kRegistryUser, u"A", 1);
  uint32_t number = 0;
  EXPECT_TRUE(profile.GetNumberValue(u"V", number));
  EXPECT_EQ(number, 1u);
  // The profile has already read from A at this point. If it went on using that key, the last read
  // would still find 1.
  profile.SetRootPath(u"B");
  EXPECT_EQ(profile.GetRootPath(), u"B");
  EXPECT_EQ(profile.GetNumberOfSubKeys(), 1u);
  EXPECT_EQ(profile.GetSubKeyAtPosition(0), u"Sub");
  EXPECT_TRUE(profile.SubKeyExists(u"Sub"));
  EXPECT_FALSE(profile.GetNumberValue(u"V", number));
}

TEST_F(ProfileTest, DeleteRemovesASubKeyBeforeAValue) {
  CProfile profile(kRegistryUser, u"Root", 7);
  profile.SetNumberValue(u"Both", 1);
  // Both is now a value of Root and also a subkey with a further level under it, so the first
  // deletion has to take a whole tree.
  CProfile(kRegistryUser, u"Root\\Both\\Deeper", 6).SetNumberValue(u"V", 1);
  profile.SetNumberValue(u"Value", 2);

  // The first call removes the subkey and leaves the value of the same name. The second finds no
  // subkey any more and removes the value.
  profile.Delete(u"Both");
  EXPECT_FALSE(profile.SubKeyExists(u"Both"));
  EXPECT_TRUE(profile.ValueExists(u"Both"));
  profile.Delete(u"Both");
  EXPECT_FALSE(profile.ValueExists(u"Both"));
  EXPECT_NO_THROW(profile.Delete(u"Neither"));
  EXPECT_TRUE(profile.ValueExists(u"Value"));
}

TEST(Profile, CombineKeyPath) {
  // Exactly one backslash joins the parts, even when both bring their own, and an empty part adds
  // none.
  const struct {
    std::u16string first;
    std::u16string second;
    std::u16string expected;
  } cases[] = {
      {u"A", u"B", u"A\\B"}, {u"A\\", u"\\B", u"A\\B"}, {u"", u"B", u"B"}, {u"A", u"", u"A"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CProfile::CombineKeyPath(c.first, c.second), c.expected);
  }
}

// The category and message of a trace event's text.
std::pair<std::u16string, std::u16string> CategoryAndMessage(const std::u16string& text) {
  // Fields end with U+0000, so each search starts behind the previous terminator. In
  // "trace\0cat\0msg\0" the category starts at 6 and the message at 10; the category's length is
  // 10 - 1 - 6 = 3, where the 1 leaves out the terminator.
  const std::size_t categoryStart = text.find(u'\0') + 1;
  const std::size_t messageStart = text.find(u'\0', categoryStart) + 1;
  const std::size_t messageEnd = text.find(u'\0', messageStart);
  return {text.substr(categoryStart, messageStart - 1 - categoryStart),
          text.substr(messageStart, messageEnd - messageStart)};
}

TEST_F(ProfileTest, ReadsAndWritesAreTracedWhileTracingIsOn) {
  // The setting is stored before the first profile call, so that this call is already traced.
  CRegistry(kRegistryUser, u"Software\\Sorrelgate\\FENK\\Settings\\Debug", 6)
      .SetNumberValue(u"Tracing", 1);
  testenvironment::CTraceCollector collector;
  CProfile profile(kRegistryUser, u"Root", 7);
  profile.SetNumberValue(u"N", 7);
  profile.SetStringValue(u"S", u"text");
  profile.SetBinaryValue(u"B", {1});
  uint32_t number = 0;
  std::u16string text;
  std::vector<uint8_t> bytes;
  profile.GetNumberValue(u"N", number);
  profile.GetStringValue(u"S", text);
  // The failed read leaves the caller's string alone and the trace prints that string. It still
  // holds the result of reading S, hence "is text" in the expected line.
  profile.GetStringValue(u"Missing", text);  // traced too
  profile.GetBinaryValue(u"B", bytes);
  profile.GetStringValueAtPosition(1, text);
  // Not traced: tests, counts, enumeration, deletion and failures.
  profile.ValueExists(u"N");
  profile.GetNumberOfValues();
  profile.GetValueNameAtPosition(0);
  profile.Delete(u"B");
  // An index past the last value throws, whereas a missing name only gives false.
  EXPECT_THROW(profile.GetStringValueAtPosition(9, text), CProfileLogicException);

  const std::u16string get = u"\\\\sgutil\\Profile\\GetValue";
  const std::u16string set = u"\\\\sgutil\\Profile\\SetValue";
  std::vector<std::pair<std::u16string, std::u16string>> lines;
  for (const std::u16string& event : collector.CollectTexts()) {
    lines.push_back(CategoryAndMessage(event));
  }
  // The whole list is compared, so one extra event from an untraced call would fail the test.
  // Bytes are not printed: a write says "binary data" and a read gives just the name.
  EXPECT_EQ(lines, (std::vector<std::pair<std::u16string, std::u16string>>{
                       {set, u"At root Root, set key N to 7"},
                       {set, u"At root Root, set key S to text"},
                       {set, u"At root Root, set key B to binary data"},
                       {get, u"At root Root, get key N is 7"},
                       {get, u"At root Root, get key S is text"},
                       {get, u"At root Root, get key Missing is text"},
                       {get, u"At root Root, get key B"},
                       {get, u"At root Root, get key at index 1 is text"},
                   }));
}

TEST_F(ProfileTest, NothingIsTracedWhileTracingIsOff) {
  // The switch was just reset and the sandbox gets no Tracing value here, so this covers the
  // default.
  testenvironment::CTraceCollector collector;
  CProfile profile(kRegistryUser, u"Root", 7);
  profile.SetNumberValue(u"N", 7);
  uint32_t number = 0;
  profile.GetNumberValue(u"N", number);
  EXPECT_TRUE(collector.CollectTexts().empty());
}

}  // namespace
}  // namespace sgutil
