/*
 * Checks how events are published to windows through a named shared memory block that holds the
 * listener list, a sequence number and the newest event. Synchronize first asks the validators,
 * then stores the event under the next number and posts each live listener a message with the
 * sender's token and that number. The receiver fetches the event by number and gets nothing once a
 * newer one has replaced it. The tests compare the public results with the raw bytes of the block,
 * and each works under unique names so that they do not disturb one another.
 */
#include "ureappshare/synchronizer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/processes/sharedmemory.h"
#include "platform/system/utf.h"
#include "platform/windows/window.h"
#include "sgutil/messages/toomanylistenersexception.h"
#include "ureappshare/tests/synchronizertesting.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappshare {
namespace {

using sgutil::TMngPointer;
using ureapputil::CSynchronizationEvent;
using ureapputil::ISynchronizable;

// Byte offsets in the block. The 128 listener slots of 4 bytes start at 8 and end at 8 + 512 =
// 520, where the sequence number lies; the event follows at 524.
constexpr std::size_t kCount = 4;
constexpr std::size_t kSlots = 8;
constexpr std::size_t kSequence = 520;

// A plain window without a parent is enough to have a handle that messages can be posted to. The
// test that makes it also destroys it.
platform::WindowHandle MakeWindow() {
  return platform::CreateWindowEx(0, u"Static", u"", 0, 0, 0, 10, 10, platform::kNoWindow, 0, 0,
                                  nullptr);
}

// Makes a new object on each call. Listeners are matched by their token and not by object, so a
// second object for the same window can be used to remove the first.
TMngPointer<ISynchronizable> WindowListener(platform::WindowHandle window) {
  return TMngPointer<ISynchronizable>(new CWin32MessagePostingSynchronizable(window));
}

// A listener of another process, which has no port: dead to a publisher.
TMngPointer<ISynchronizable> ForeignListener(uint32_t token) {
  return CWin32MessagePostingSynchronizable::FromToken(token);
}

// Fields that a test does not set are -1 when the event is read back, and some tests rely on this.
TMngPointer<CSynchronizationEvent> MakeEvent(platform::WindowHandle sender = platform::kNoWindow) {
  return TMngPointer<CSynchronizationEvent>(new CSynchronizationEvent(WindowListener(sender)));
}

class SynchronizerTest : public ::testing::Test {
 protected:
  // Members are built in this order, and it matters: the synchronizer needs the options, and the
  // raw view can only open the block once the synchronizer has made it.
  CSynchronizer::SOptions m_options = synctest::UniqueOptions();
  CSynchronizer m_synchronizer{m_options};
  synctest::CRawBlock m_raw{m_options.blockName};
};

TEST(SynchronizerNames, AScopeInTheEnvironmentGivesTheProcessNamesOfItsOwn) {
  const char* kept = std::getenv("SG_SYNCHRONIZER_SCOPE");
  // The text is copied because setenv and unsetenv may invalidate what getenv returned. Afterwards
  // the pointer is only compared with null, to tell an unset variable from an empty one.
  const std::string before = kept != nullptr ? kept : "";
  const std::u16string block = GetSynchronizerBlockName();
  const std::u16string mutex = GetSynchronizerMutexName();
  struct SRow {
    const char* value;  // null: not set
    std::u16string tail;
  };
  // An empty value counts as not set. A real one is added to both names after a hyphen, so
  // processes with different scopes share neither block nor mutex.
  for (const SRow& row : {SRow{nullptr, u""}, SRow{"", u""}, SRow{"tests-7", u"-tests-7"}}) {
    SCOPED_TRACE(row.value != nullptr ? row.value : "(not set)");
    if (row.value == nullptr) {
      unsetenv("SG_SYNCHRONIZER_SCOPE");
    } else {
      setenv("SG_SYNCHRONIZER_SCOPE", row.value, 1);
    }
    // The variable has to be read on each call; a value remembered from the first row would fail
    // the last one.
    const CSynchronizer::SOptions options = CSynchronizer::GetProcessOptions();
    EXPECT_EQ(options.blockName, block + row.tail);
    EXPECT_EQ(options.mutexName, mutex + row.tail);
  }
  // Puts the environment back, since later tests in this process would otherwise get names from
  // the last row.
  if (kept != nullptr) {
    setenv("SG_SYNCHRONIZER_SCOPE", before.c_str(), 1);
  } else {
    unsetenv("SG_SYNCHRONIZER_SCOPE");
  }
}

TEST_F(SynchronizerTest, FirstInstanceWritesTheFirstImageAndASecondLeavesTheBlockAsItIs) {
  ASSERT_TRUE(m_synchronizer.IsAvailable());
  EXPECT_EQ(m_synchronizer.GetFailure(), u"");
  ASSERT_TRUE(m_raw.IsOpen());
  EXPECT_EQ(m_raw.U32(0), 1u);
  EXPECT_EQ(m_raw.U32(kCount), 0u);
  EXPECT_EQ(m_raw.U32(kSequence), 0u);
  const TMngPointer<CSynchronizationEvent> initial = m_synchronizer.ReadEvent();
  ASSERT_NE(initial.Get(), nullptr);
  EXPECT_EQ(initial->GetValue1(), -1);
  EXPECT_EQ(initial->GetYear(), -1);
  EXPECT_EQ(initial->GetLastSentence(), -1);
  EXPECT_EQ(initial->GetTitle(), u"");
  EXPECT_EQ(initial->GetFirstItemId(), -1);
  EXPECT_FALSE(initial->IsAutomatic());
  EXPECT_EQ(initial->GetSequenceNumber(), 0);
  EXPECT_EQ(m_raw.Bytes()[2723], 0xFF);

  const TMngPointer<CSynchronizationEvent> event = MakeEvent();
  event->SetValue1(5);
  ASSERT_TRUE(m_synchronizer.Synchronize(event));
  m_synchronizer.AddListener(ForeignListener(0x12345));
  // The copy is taken after an event and a listener have been stored, so a second instance that
  // wrote the first image again would change these bytes and lose both.
  const std::vector<uint8_t> before(m_raw.Bytes(), m_raw.Bytes() + 2724);
  CSynchronizer second(m_options);
  EXPECT_EQ(std::vector<uint8_t>(m_raw.Bytes(), m_raw.Bytes() + 2724), before);
  EXPECT_EQ(second.GetListenerCount(), 1u);
}

TEST_F(SynchronizerTest, HoldsAtMost128ListenersAndRemovesByMovingTheLastOne) {
  // The shift gives each listener a distinct token that is not 0. The 129th must be refused,
  // because its slot would be the sequence number.
  for (uint32_t i = 1; i <= 128; ++i) m_synchronizer.AddListener(ForeignListener(i << 10));
  EXPECT_THROW(m_synchronizer.AddListener(ForeignListener(129 << 10)),
               sgutil::CTooManyListenersException);
  EXPECT_EQ(m_synchronizer.GetListenerCount(), 128u);
  EXPECT_EQ(m_raw.U32(kSequence), 0u);  // the list stays inside its slots

  m_synchronizer.RemoveListener(ForeignListener(2 << 10));
  EXPECT_EQ(m_synchronizer.GetListenerCount(), 127u);
  // Token 2 << 10 was in the second slot. The last token, 128 << 10, moves there and its old slot
  // is cleared to 0, so the list stays without gaps but not in its order of arrival.
  EXPECT_EQ(m_raw.U32(kSlots + 4), 128u << 10);
  EXPECT_EQ(m_raw.U32(kSlots + 4 * 127), 0u);
  // Removing a listener that is not in the list changes nothing and raises no error.
  m_synchronizer.RemoveListener(ForeignListener(999 << 10));
  EXPECT_EQ(m_synchronizer.GetListenerCount(), 127u);

  CSynchronizer::SOptions options = synctest::UniqueOptions();
  CSynchronizer single(options);
  // With a single listener the one removed is also the last one, so the move is onto itself and
  // must still leave the list empty.
  single.AddListener(ForeignListener(7 << 10));
  single.RemoveListener(ForeignListener(7 << 10));
  EXPECT_EQ(single.GetListenerCount(), 0u);
}

TEST_F(SynchronizerTest, PublicationReachesEveryLiveWindowAndCarriesTheEventAcross) {
  const platform::WindowHandle listening = MakeWindow();
  const platform::WindowHandle sender = MakeWindow();
  m_synchronizer.AddListener(WindowListener(listening));
  const uint32_t senderToken = CWin32MessagePostingSynchronizable(sender).GetToken();

  const TMngPointer<CSynchronizationEvent> event = MakeEvent(sender);
  event->SetValue1(1234);
  event->SetFirstParagraph(6);
  event->SetLastParagraph(8);
  event->SetValue6(43);
  event->SetChapter(3);
  event->SetVerse(16);
  event->SetLastVerse(16);
  event->SetLanguage(0x31);
  // Longer than its field on purpose: the field has 256 units, and a written text is cut to 255 to
  // leave room for the terminator.
  event->SetTitle(fenk::CFENKString(std::u16string(300, u'T')));
  event->SetLibraryName(u"Library");
  // The block has room for eight ids, so 9 and 10 do not arrive.
  event->SetItemIds({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  event->SetYear(1990);
  event->SetMonth(12);
  event->SetDay(31);
  // This number is not carried in the block: the reader gets -1, not 77.
  event->SetSourceLastSentence(77);
  event->SetAutomatic(false);
  ASSERT_TRUE(m_synchronizer.Synchronize(event));

  platform::Message message;
  ASSERT_TRUE(synctest::TakeSynchronizeMessage(message));
  EXPECT_EQ(message.window, listening);
  EXPECT_EQ(message.wParam, senderToken);
  // The sequence number travels in lParam, and it is what the receiver gives to
  // GetEventForSequence. The first publication raises it from 0 to 1.
  EXPECT_EQ(message.lParam, 1);
  EXPECT_EQ(m_raw.U32(524), 1234u);

  const TMngPointer<CSynchronizationEvent> read = m_synchronizer.GetEventForSequence(1);
  ASSERT_NE(read.Get(), nullptr);
  EXPECT_EQ(read->GetValue1(), 1234);
  EXPECT_EQ(read->GetFirstParagraph(), 6);
  EXPECT_EQ(read->GetLastParagraph(), 8);
  EXPECT_EQ(read->GetValue6(), 43);
  EXPECT_EQ(read->GetChapter(), 3);
  EXPECT_EQ(read->GetVerse(), 16);
  EXPECT_EQ(read->GetLastVerse(), 16);
  EXPECT_EQ(read->GetLanguage(), 0x31);
  EXPECT_EQ(read->GetTitle(), std::u16string(255, u'T'));
  EXPECT_EQ(read->GetLibraryName(), u"Library");
  std::vector<int32_t> ids;
  EXPECT_TRUE(read->GetItemIds(ids));
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(read->GetYear(), 1990);
  EXPECT_EQ(read->GetMonth(), 12);
  EXPECT_EQ(read->GetDay(), 31);
  EXPECT_EQ(read->GetSourceLastSentence(), -1);
  EXPECT_FALSE(read->IsAutomatic());
  EXPECT_EQ(read->GetSequenceNumber(), 1);
  const auto* readSender =
      dynamic_cast<const CWin32MessagePostingSynchronizable*>(read->GetSender().Get());
  ASSERT_NE(readSender, nullptr);
  EXPECT_EQ(readSender->GetToken(), senderToken);
  EXPECT_EQ(readSender->GetWindow(), sender);

  // Two publications before the receiver runs: both messages come, only the
  // newer one still finds its event.
  event->SetValue1(99);
  ASSERT_TRUE(m_synchronizer.Synchronize(event));
  ASSERT_TRUE(m_synchronizer.Synchronize(event));
  ASSERT_TRUE(synctest::TakeSynchronizeMessage(message));
  EXPECT_EQ(message.lParam, 2);
  // The block holds one event, by now number 3, so asking for 2 gives null instead of the wrong
  // event. A receiver has to expect this whenever publications come quickly.
  EXPECT_EQ(m_synchronizer.GetEventForSequence(2).Get(), nullptr);
  ASSERT_TRUE(synctest::TakeSynchronizeMessage(message));
  EXPECT_EQ(message.lParam, 3);
  ASSERT_NE(m_synchronizer.GetEventForSequence(3).Get(), nullptr);
  EXPECT_EQ(m_synchronizer.GetEventForSequence(3)->GetValue1(), 99);
  EXPECT_EQ(m_synchronizer.GetEventForSequence(1).Get(), nullptr);
  platform::DestroyWindow(listening);
  platform::DestroyWindow(sender);
}

TEST_F(SynchronizerTest, NumbersThatDoNotFitTheirFieldTravelAsNone) {
  struct SCase {
    const char* field;
    void (CSynchronizationEvent::*set)(int32_t);
    int32_t (CSynchronizationEvent::*get)() const;
    int32_t sent;
    int32_t arrives;
  };
  using E = CSynchronizationEvent;
  // The largest value of a narrow field stands for none, so a 16-bit field carries up to 0xFFFE,
  // an 8-bit one up to 254 and the 24-bit sentence up to (1 << 24) - 2. Anything else becomes -1
  // rather than being cut: (1 << 24) + 5 would otherwise arrive as 5, a believable but wrong
  // sentence.
  const SCase cases[] = {
      {"PageNumber (32 bits)", &E::SetPageNumber, &E::GetPageNumber, 70000, 70000},
      {"LastPageNumber", &E::SetLastPageNumber, &E::GetLastPageNumber, 70000, -1},
      {"LastPageNumber", &E::SetLastPageNumber, &E::GetLastPageNumber, 0xFFFE, 0xFFFE},
      {"LastPageNumber", &E::SetLastPageNumber, &E::GetLastPageNumber, 0xFFFF, -1},
      {"DocumentProperty3", &E::SetDocumentProperty3, &E::GetDocumentProperty3, -5, -1},
      {"Year", &E::SetYear, &E::GetYear, 65535, -1},
      {"Month", &E::SetMonth, &E::GetMonth, 256, -1},
      {"ParagraphInPage", &E::SetParagraphInPage, &E::GetParagraphInPage, 254, 254},
      {"ParagraphExtra", &E::SetParagraphExtra, &E::GetParagraphExtra, -7, -1},
      {"LastSentence", &E::SetLastSentence, &E::GetLastSentence, -1, -1},
      {"LastSentence", &E::SetLastSentence, &E::GetLastSentence, 0, 0},
      {"LastSentence", &E::SetLastSentence, &E::GetLastSentence, (1 << 24) - 2, (1 << 24) - 2},
      {"LastSentence", &E::SetLastSentence, &E::GetLastSentence, (1 << 24) + 5, -1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.field << " " << c.sent);
    const TMngPointer<CSynchronizationEvent> event = MakeEvent();
    ((*event).*c.set)(c.sent);
    ASSERT_TRUE(m_synchronizer.Synchronize(event));
    EXPECT_EQ(((*m_synchronizer.ReadEvent()).*c.get)(), c.arrives);
  }
}

TEST_F(SynchronizerTest, WindowsThatAreGoneAreDroppedWhilePublishingOrPurging) {
  const platform::WindowHandle a = MakeWindow();
  const platform::WindowHandle b = MakeWindow();
  const platform::WindowHandle c = MakeWindow();
  for (const platform::WindowHandle window : {a, b, c})
    m_synchronizer.AddListener(WindowListener(window));
  const uint32_t tokenA = CWin32MessagePostingSynchronizable(a).GetToken();
  const uint32_t tokenC = CWin32MessagePostingSynchronizable(c).GetToken();
  // The middle window goes without being removed from the list. Publishing drops it, c takes over
  // its slot, and c must still get its message in the same walk.
  platform::DestroyWindow(b);
  ASSERT_TRUE(m_synchronizer.Synchronize(MakeEvent()));
  EXPECT_EQ(m_synchronizer.GetListenerCount(), 2u);
  EXPECT_EQ(m_raw.U32(kSlots), tokenA);
  EXPECT_EQ(m_raw.U32(kSlots + 4), tokenC);
  platform::Message message;
  ASSERT_TRUE(synctest::TakeSynchronizeMessage(message));
  EXPECT_EQ(message.window, a);
  ASSERT_TRUE(synctest::TakeSynchronizeMessage(message));
  EXPECT_EQ(message.window, c);

  m_synchronizer.AddListener(ForeignListener(0x7FFFF << 10));  // a process that never listened
  platform::DestroyWindow(a);
  // Drops a and the foreign listener. The foreign one is last in the list, so a forward walk that
  // moved it into a's slot and stepped on would miss it.
  EXPECT_EQ(m_synchronizer.RemoveDeadListeners(), 2u);
  EXPECT_EQ(m_synchronizer.GetListenerCount(), 1u);
  EXPECT_EQ(m_raw.U32(kSlots), tokenC);
  platform::DestroyWindow(c);
}

// Gives a fixed answer and counts its calls in an int of the test. The count is held by reference
// so that several validators add to the same one, which therefore has to outlive them.
class CRecordingValidator : public ISynchronizationRequestValidator {
 public:
  CRecordingValidator(bool answer, int& asked) : m_answer(answer), m_asked(asked) {}
  bool IsRequestValid(CSynchronizer&, const CSynchronizationEvent&) override {
    ++m_asked;
    return m_answer;
  }

 private:
  bool m_answer;
  int& m_asked;
};

TEST_F(SynchronizerTest, ARefusingValidatorStopsThePublicationAndLaterOnesAreNotAsked) {
  int asked = 0;
  CRecordingValidator agreeing(true, asked);
  CRecordingValidator refusing(false, asked);
  CRecordingValidator after(true, asked);
  m_synchronizer.AddRequestValidator(&agreeing);
  m_synchronizer.AddRequestValidator(&agreeing);
  EXPECT_TRUE(m_synchronizer.Synchronize(MakeEvent()));
  EXPECT_EQ(asked, 1);  // kept once

  m_synchronizer.AddRequestValidator(&refusing);
  m_synchronizer.AddRequestValidator(&after);
  asked = 0;
  const TMngPointer<CSynchronizationEvent> event = MakeEvent();
  event->SetValue1(8);
  EXPECT_FALSE(m_synchronizer.Synchronize(event));
  // Only the agreeing and the refusing validator are asked; the refusal ends the round before the
  // third.
  EXPECT_EQ(asked, 2);
  // A refused publication leaves no trace: the number stays at 1 and the block keeps the earlier
  // event, whose value is -1 and not 8.
  EXPECT_EQ(m_raw.U32(kSequence), 1u);
  EXPECT_EQ(m_synchronizer.ReadEvent()->GetValue1(), -1);

  // Once the refusing validator is gone, the same event object can be published after all.
  m_synchronizer.RemoveRequestValidator(&refusing);
  EXPECT_TRUE(m_synchronizer.Synchronize(event));
}

TEST_F(SynchronizerTest, AListenerCountBeyondTheSlotsIsTakenAs128) {
  // Taken as they stand, 200 listeners would reach to byte 8 + 800 = 808, well into the event, and
  // the larger count far beyond the block.
  for (const uint32_t stored : {200u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(stored);
    m_raw.SetU32(kCount, stored);
    // Copied anew in each round, because the publication at the end of the round changes the
    // sequence and the event.
    const std::vector<uint8_t> eventBytes(m_raw.Bytes() + kSequence, m_raw.Bytes() + 2724);
    EXPECT_THROW(m_synchronizer.AddListener(ForeignListener(1 << 10)),
                 sgutil::CTooManyListenersException);
    // The refused call still writes the corrected count back to the block.
    EXPECT_EQ(m_raw.U32(kCount), 128u);
    // The 128 slots hold 0, which names no window: all are dropped, and the
    // walk never reads the sequence or the event as listeners.
    EXPECT_EQ(m_synchronizer.RemoveDeadListeners(), 128u);
    EXPECT_EQ(std::vector<uint8_t>(m_raw.Bytes() + kSequence, m_raw.Bytes() + 2724), eventBytes);
    // The count is spoiled again because the purge has just set it right; publishing must limit it
    // by itself.
    m_raw.SetU32(kCount, stored);
    ASSERT_TRUE(m_synchronizer.Synchronize(MakeEvent()));
    EXPECT_EQ(m_synchronizer.GetListenerCount(), 0u);
  }
}

TEST_F(SynchronizerTest, TextsWithoutTerminatorEndAtTheirField) {
  for (std::size_t unit = 0; unit < 256; ++unit) {
    // Only the low byte of each unit is written, the high byte being 0 already in the first image.
    // All 256 units are filled, so no terminator is left and reading has to stop at the end of the
    // field.
    m_raw.Bytes()[1596 + 2 * unit] = 'A';  // Title
    m_raw.Bytes()[2168 + 2 * unit] = 'K';  // PublicationKey, up to the event's narrow fields
  }
  const TMngPointer<CSynchronizationEvent> event = m_synchronizer.ReadEvent();
  ASSERT_NE(event.Get(), nullptr);
  EXPECT_EQ(event->GetTitle(), std::u16string(256, u'A'));
  EXPECT_EQ(event->GetPublicationKey(), std::u16string(256, u'K'));
}

TEST(Synchronizer, ABlockThatCannotBeMadeLeavesItUnavailableAndTheProgramRunning) {
  const CSynchronizer::SOptions options = synctest::UniqueOptions();
  // An object of that name that others may use: the platform refuses it.
  const std::string planted = "/dev/shm" + platform::SharedMemoryObjectName(options.blockName);
  std::ofstream(planted) << "x";
  // The mode is set explicitly, since the one a new file gets depends on the umask. With 0644
  // other users may read the object, which is what gets it refused.
  ASSERT_EQ(chmod(planted.c_str(), 0644), 0);
  CSynchronizer synchronizer(options);
  EXPECT_FALSE(synchronizer.IsAvailable());
  // It says what failed and why, naming the object in the way, for the
  // program to report.
  EXPECT_EQ(synchronizer.GetFailure(),
            u"the synchronization block cannot be opened (error 5, access is denied: the shared "
            u"memory object " +
                platform::FromUtf8(platform::SharedMemoryObjectName(options.blockName)) +
                u" is not this user's alone)");
  // Without a block each call still returns: publishing reports false, counts are 0, reading gives
  // null, and adding or removing a listener does nothing. Callers therefore need no check of their
  // own before each call.
  EXPECT_FALSE(synchronizer.Synchronize(MakeEvent()));
  EXPECT_EQ(synchronizer.GetListenerCount(), 0u);
  EXPECT_EQ(synchronizer.ReadEvent().Get(), nullptr);
  const platform::WindowHandle window = MakeWindow();
  synchronizer.AddListener(WindowListener(window));
  synchronizer.RemoveListener(WindowListener(window));
  EXPECT_EQ(synchronizer.RemoveDeadListeners(), 0u);
  platform::DestroyWindow(window);
  // An object in shared memory outlasts the process, so the planted one has to be deleted by hand.
  std::filesystem::remove(planted);
}

}  // namespace
}  // namespace ureappshare
