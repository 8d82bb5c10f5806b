/*
 * Checks tracing from the text of a single event up to events sent between processes, and then the
 * checks that tell whether an installation is managed by the maker. The switch tests write a
 * Tracing value under the Debug key and ask whether it counts as on. The delivery tests set that
 * value, create a collector, trace, and compare what arrived with texts built by EventText. That
 * order matters: the switch is read once and kept until it is reset, and events written while
 * nobody listens are lost.
 */
#include "sgutil/messages/trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "childprocess/childprogram.h"
#include "sgutil/internal/traceinternal.h"
#include "sgutil/messages/mailslotchannel.h"
#include "sgutil/registry/registry.h"
#include "sgutil/threads/event.h"
#include "testenvironment/registrysandbox.h"
#include "testenvironment/tracecollector.h"

namespace sgutil {
namespace trace_test {

constexpr char16_t kDebugKey[] = u"Software\\Sorrelgate\\FENK\\Settings\\Debug";

// Widens digit by digit, which works because decimal digits and the minus sign are ASCII and have
// the same values in UTF-16.
std::u16string Decimal(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Builds the expected wire text. The NULs are appended as single characters, because a string
// literal appended through a pointer would end at its first NUL. An empty field still leaves its
// terminator.
std::u16string EventText(std::u16string_view category, std::u16string_view message,
                         std::u16string_view location) {
  std::u16string text = u"trace";
  for (std::u16string_view field : {category, message, location}) {
    text += u'\0';
    text += field;
  }
  text += u'\0';
  return text;
}

TEST(TraceEvent, TextHoldsFourFieldsEachEndedByANul) {
  // The explicit length keeps the embedded NULs in the expected string: 5 for "trace", 5 for the
  // category, 3 for the message, 7 for the location and 4 terminators make 24.
  EXPECT_EQ(CTraceEvent(u"\\\\a\\b", u"msg", u"f.cpp:3").GetText(),
            std::u16string(u"trace\0\\\\a\\b\0msg\0f.cpp:3\0", 24));
  EXPECT_EQ(CTraceEvent(u"c", u"", u"").GetText(), std::u16string(u"trace\0c\0\0\0", 10));
}

class TraceSwitch : public testenvironment::RegistrySandboxTest {
 protected:
  // With no value, the key alone is opened with create access, so a test can tell a key that lacks
  // the value from a missing key.
  static void SetSwitch(int compartment, std::optional<uint32_t> value) {
    CRegistry key(compartment, kDebugKey, kRegistryRead | kRegistryWrite | kRegistryCreate);
    key.EnsureOpen();
    if (value) key.SetNumberValue(u"Tracing", *value);
  }
};

TEST_F(TraceSwitch, TheUsersValueOverridesTheMachines) {
  const struct {
    std::optional<uint32_t> machine;
    std::optional<uint32_t> user;
    bool expected;
  } cases[] = {
      {std::nullopt, std::nullopt, false},
      {0, 1, true},
      {1, 0, false},
      {1, std::nullopt, true},
      {std::nullopt, 0, false},
      {std::nullopt, 7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.machine) + " " + ::testing::PrintToString(c.user));
    // Both keys are removed before each row, or a value left by the row before would stand in for
    // one this row leaves unset. In the row {1, nothing}, for example, the user's 0 from the row
    // {1, 0} would still win.
    for (int compartment : {kRegistryMachine, kRegistryUser}) {
      if (CRegistry::KeyExists(compartment, kDebugKey)) {
        CRegistry(compartment, u"", kRegistryRead | kRegistryWrite)
            .DeleteRegistryRecursive(kDebugKey);
      }
    }
    if (c.machine) SetSwitch(kRegistryMachine, c.machine);
    if (c.user) SetSwitch(kRegistryUser, c.user);
    EXPECT_EQ(internal::ReadTraceSwitch(), c.expected);
  }
}

TEST_F(TraceSwitch, AKeyWithoutTheValueLeavesTracingOffAndAValueOfAnotherTypeTurnsItOn) {
  SetSwitch(kRegistryUser, std::nullopt);
  EXPECT_FALSE(internal::ReadTraceSwitch());
  // The key exists since SetSwitch, so write access without create is enough. The text "0" still
  // reads as on, so only a number can switch tracing off here.
  CRegistry(kRegistryUser, kDebugKey, kRegistryWrite).SetStringValue(u"Tracing", u"0");
  EXPECT_TRUE(internal::ReadTraceSwitch());
}

// Resets the cached switch on both sides of a test, so that no test sees an answer cached by an
// earlier one and none leaves its own behind.
class Trace : public testenvironment::RegistrySandboxTest {
 protected:
  void SetUp() override { internal::ResetTraceSwitch(); }
  void TearDown() override { internal::ResetTraceSwitch(); }
  // Writes the user's value, which wins over the machine's, so the result does not depend on what
  // the machine's key holds.
  static void SwitchOn() {
    CRegistry(kRegistryUser, kDebugKey, kRegistryWrite | kRegistryCreate)
        .SetNumberValue(u"Tracing", 1);
  }
};

TEST_F(Trace, AListenerReceivesTheEventsWrittenWhileTracingIsOn) {
  SwitchOn();
  testenvironment::CTraceCollector collector;
  ASSERT_TRUE(CTrace::IsEnabled());
  // The same variable goes into the call and into the expected location, so the test still holds
  // when lines are added above it.
  const int line = __LINE__ + 1;
  EXPECT_FALSE(CTrace::Trace(SG_SOURCE_FILE, line, u"\\\\sgutil\\Test\\Trace", u"value %d of %s",
                             42, u"answer"));
  // Without a file name the location stays empty, and the line number 9 is dropped with it.
  EXPECT_FALSE(CTrace::Trace(u"", 9, u"\\\\sgutil\\Test\\NoLocation", u"plain"));
  EXPECT_FALSE(CTrace::Trace(u"dir\\sub/file.h", 7, u"\\\\sgutil\\Test\\Location", u"x"));
  EXPECT_EQ(collector.CollectTexts(),
            (std::vector<std::u16string>{
                EventText(u"\\\\sgutil\\Test\\Trace", u"value 42 of answer",
                          u"trace_test.cpp:" + Decimal(line)),
                EventText(u"\\\\sgutil\\Test\\NoLocation", u"plain", u""),
                EventText(u"\\\\sgutil\\Test\\Location", u"x", u"file.h:7"),
            }));
}

TEST_F(Trace, LongMessagesArriveWholeUpTo8191Characters) {
  SwitchOn();
  testenvironment::CTraceCollector collector;
  const std::u16string medium(600, u'm');
  // 9000 characters are more than one message may hold, so the event arrives with the first 8191
  // and the rest is cut without an error.
  const std::u16string huge(9000, u'h');
  CTrace::Trace(u"", 0, u"c", u"%s", medium.c_str());
  CTrace::Trace(u"", 0, u"c", u"%s", huge.c_str());
  EXPECT_EQ(collector.CollectTexts(), (std::vector<std::u16string>{
                                          EventText(u"c", medium, u""),
                                          EventText(u"c", huge.substr(0, 8191), u""),
                                      }));
}

TEST_F(Trace, NothingIsSentWhileTracingIsOff) {
  // A collector is listening here, so an empty result means that nothing was sent, not that events
  // were lost for want of a listener.
  testenvironment::CTraceCollector collector;
  ASSERT_FALSE(CTrace::IsEnabled());
  EXPECT_FALSE(CTrace::Trace(SG_SOURCE_FILE, __LINE__, u"c", u"unsent"));
  EXPECT_THAT(collector.CollectTexts(), ::testing::IsEmpty());
}

TEST_F(Trace, TheSwitchIsReadOncePerProcess) {
  ASSERT_FALSE(CTrace::IsEnabled());
  SwitchOn();
  EXPECT_FALSE(CTrace::IsEnabled());
}

TEST_F(Trace, TracingWithoutAListenerLosesTheEventsQuietly) {
  SwitchOn();
  EXPECT_FALSE(CTrace::Trace(SG_SOURCE_FILE, __LINE__, u"c", u"nobody listens"));
}

// Traced programs and a viewer that are programs of their own (tracepeer),
// sharing nothing with the test but the registry and runtime folders.
TEST_F(Trace, TracedProgramsReachAViewerWhicheverStartsFirst) {
  SwitchOn();
  constexpr int kPrograms = 3;
  constexpr int kEvents = 20;
  // Held by pointer so that it can be destroyed halfway through the test, before the viewer takes
  // over.
  auto collector = std::make_unique<testenvironment::CTraceCollector>();
  std::vector<std::unique_ptr<childprocess::ChildProgram>> traced;
  for (int i = 0; i < kPrograms; ++i) {
    traced.push_back(
        std::make_unique<childprocess::ChildProgram>(SG_TRACE_PEER, std::vector<std::string>{}));
    // Every program gets its command before any reply is read, so their events can interleave.
    ASSERT_TRUE(traced.back()->Send("trace " + std::to_string(kEvents) + " p" + std::to_string(i)));
  }
  // Waiting for all replies first means that each program has finished tracing before the events
  // are collected.
  for (auto& program : traced) EXPECT_EQ(program->ReadLine(), "traced");
  // Each program's events arrive, in its order.
  std::vector<int> next(kPrograms, 0);
  for (const std::u16string& line : collector->Collect()) {
    ASSERT_TRUE(line.starts_with(u"peer: p")) << ::testing::PrintToString(line);
    // "peer: p" is 7 characters long, so index 7 holds the program's digit; this allows for at
    // most ten programs. If the line ends there, the terminating NUL is read and the range check
    // below fails.
    const int program = line[7] - u'0';
    ASSERT_TRUE(program >= 0 && program < kPrograms) << ::testing::PrintToString(line);
    // Each program has its own counter, so events of different programs may mix, but a lost,
    // repeated or swapped event within one program shows up here.
    EXPECT_EQ(line, u"peer: p" + Decimal(program) + u" " + Decimal(next[program]));
    ++next[program];
  }
  EXPECT_EQ(next, std::vector<int>(kPrograms, kEvents));
  // The test's own listener has to go first, so that the late events are the viewer's to receive.
  collector.reset();

  // A viewer started after the traced programs, which keep running.
  childprocess::ChildProgram viewer(SG_TRACE_PEER, {});
  // The viewer's answer is awaited before anything is traced, as events sent before it listens
  // would not reach it.
  ASSERT_EQ(viewer.Ask("view 2"), "listening");
  EXPECT_EQ(traced[0]->Ask("trace 2 late"), "traced");
  EXPECT_EQ(viewer.ReadLine(), "received late 0,late 1");
  for (auto& program : traced) EXPECT_EQ(program->Wait(), 0);
  EXPECT_EQ(viewer.Wait(), 0);
}

// The comparison ignores case and matches whole labels only: "office." in front of the domain is
// accepted, while "not" joined directly to it is refused. The domain must also come last, and an
// empty suffix never matches.
TEST(MakerNetwork, DomainSuffixMatching) {
  const struct {
    const char16_t* suffix;
    bool expected;
  } cases[] = {
      {u"sorrelgate.internal", true},
      {u"office.sorrelgate.internal", true},
      {u"Office.SORRELGATE.Internal", true},
      {u"notsorrelgate.internal", false},
      {u"sorrelgate.internal.example", false},
      {u"gate.internal", false},
      {u"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::u16string(c.suffix)));
    EXPECT_EQ(internal::IsMakerDomainSuffix(c.suffix), c.expected);
  }
}

class ManagedInstallation : public testenvironment::RegistrySandboxTest {};

TEST_F(ManagedInstallation, KeysOfTheMakersApplicationsMarkTheMachine) {
  const struct {
    int compartment;
    const char16_t* key;
  } cases[] = {
      {kRegistryUser, u"Software\\Sorrelgate\\Apps"},
      {kRegistryUser, u"Software\\Sorrelgate\\FENK\\Sorrelgate Research"},
      {kRegistryMachine, u"Software\\Sorrelgate\\Apps"},
  };
  // Without a key the answer is the network test's (false on a machine
  // outside the maker's domain).
  EXPECT_EQ(internal::ComputeManagedInstallation(), IsOnMakerNetwork());
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::u16string(c.key)));
    // Creating the key is enough; no value is written below it.
    CRegistry(c.compartment, c.key, kRegistryCreate).EnsureOpen();
    EXPECT_TRUE(internal::ComputeManagedInstallation());
    // The maker's whole tree goes after each row, so that the next row is decided by its own key
    // and not by one left over.
    CRegistry(c.compartment, u"", kRegistryRead | kRegistryWrite)
        .DeleteRegistryRecursive(u"Software\\Sorrelgate");
  }
  EXPECT_EQ(IsManagedInstallation(), internal::ComputeManagedInstallation());
}

}  // namespace trace_test
}  // namespace sgutil
