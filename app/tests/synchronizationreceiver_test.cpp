// The receiver through which Quillan follows the other instances: a hidden
// window listed by the synchronizer for its life, which opens the place of
// an event another process published, ignores what its own process
// published, and reports an event whose place this library lacks.

#include "app/synchronizationreceiver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "facadefixture.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/sharedmemory.h"
#include "platform/utf.h"
#include "platform/window.h"
#include "printfixture/printfixture.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace synchronization_receiver_test {
namespace {

// John 3:16 lies at [100, 140) of book document 4; no other book is there.
class CJohnOnly : public compositefixtures::CFakeBibleWalk {
 public:
  bool GetCitationRange(const fenk::CBibleCitation& citation, uint32_t& document, int32_t& start,
                        int32_t& end) override {
    if (citation.GetBook() != 43) return false;
    document = 4;
    start = 100;
    end = 140;
    return true;
  }
};

class CBibleObjects : public ureappframework::content_fakes::CObjects {
 public:
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return bible; }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return {ure::CPublicationReference(2, 5)}; }
  sgutil::TMngPointer<ure::IBiblePublication> bible{new CJohnOnly};
};

// A block and mutex of this test alone: never the user's.
ureappshare::CSynchronizer::SOptions OwnNames() {
  static int serial = 0;
  const std::string tail = "sg-test-sync-receiver-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  ureappshare::CSynchronizer::SOptions options;
  options.blockName = platform::FromUtf8(tail);
  options.mutexName = platform::FromUtf8(tail + "-mutex");
  return options;
}

sgutil::TMngPointer<ureapputil::CSynchronizationEvent> VerseEvent(int32_t book, platform::WindowHandle sender) {
  const sgutil::TMngPointer<ureapputil::ISynchronizable> from(
      new ureappshare::CWin32MessagePostingSynchronizable(sender));
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event(new ureapputil::CSynchronizationEvent(from));
  event->SetValue1(-1);
  event->SetValue6(book);
  event->SetChapter(3);
  event->SetVerse(16);
  event->SetLastChapter(3);
  event->SetLastVerse(16);
  event->SetLanguage(0);
  event->SetDescription(fenk::UnicodeToFENK(u"Joh 3:16", 0xFFFF, 0));
  event->SetTitle(fenk::UnicodeToFENK(u"KJV", 0xFFFF, 0));
  return event;
}

// Runs the thread's messages until the condition holds; false when it
// still fails after a minute of waiting (a hang, not a measure).
bool RunMessagesUntil(const std::function<bool()>& done) {
  platform::Message message;
  for (int round = 0; round < 1200; ++round) {
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
    if (done()) return true;
    platform::MsgWaitForMultipleObjectsEx({}, 50, platform::kQsAllPostMessage, 0);
  }
  return done();
}

std::string ReadAll(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  return text;
}

std::vector<std::pair<int32_t, int32_t>> Marks(const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  std::vector<std::pair<int32_t, int32_t>> marks;
  auto* annotated = dynamic_cast<ureappframework::CAnnotatedResearchDocumentReferenceEditorInput*>(input.Get());
  if (annotated == nullptr || annotated->GetAnnotationModel() == nullptr) return marks;
  const auto model = annotated->GetAnnotationModel();
  for (auto at = model->GetAnnotationsBegin(); at != model->GetAnnotationsEnd(); ++at) {
    marks.emplace_back(at->second.second->GetOffset(), at->second.second->GetLength());
  }
  return marks;
}

TEST(SynchronizationReceiver, OpensWhatAnotherProcessPublishesAndIgnoresItsOwnProcess) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  ureappshare::CSynchronizer synchronizer(OwnNames());
  if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  std::vector<sgutil::TMngPointer<appframework::IEditorInput>> opened;
  {
    CSynchronizationReceiver receiver(
        synchronizer, sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CBibleObjects),
        [&](const sgutil::TMngPointer<appframework::IEditorInput>& input) { opened.push_back(input); }, err);
    EXPECT_EQ(synchronizer.GetListenerCount(), 1u);

    // Published with no window of this process as sender (as another
    // process's window arrives): John 3:16 opens, marked, with the
    // preferences' defaults.
    ASSERT_TRUE(synchronizer.Synchronize(VerseEvent(43, platform::kNoWindow)));
    ASSERT_TRUE(RunMessagesUntil([&] { return !opened.empty(); }));
    ASSERT_EQ(opened.size(), 1u);
    auto* input = dynamic_cast<ureappframework::CAnnotatedResearchDocumentReferenceEditorInput*>(opened[0].Get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetDocumentReference().GetDocument(), 4);
    EXPECT_EQ(Marks(opened[0]), (std::vector<std::pair<int32_t, int32_t>>{{100, 40}}));

    // The same announcement from a window of this process is ignored;
    // from a token no window of this process holds it opens again.
    const uint32_t number = ureappshare::GetSynchronizeMessage();
    const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> newest = synchronizer.ReadEvent();
    ASSERT_NE(newest, nullptr);
    const platform::WindowHandle own = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup, 0, 0, 1, 1,
                                                                platform::kNoWindow, 0, 0, nullptr);
    const uint32_t ownToken = ureappshare::CWin32MessagePostingSynchronizable(own).GetToken();
    platform::SendMessage(receiver.GetWindow(), number, ownToken, newest->GetSequenceNumber());
    EXPECT_EQ(opened.size(), 1u);
    platform::SendMessage(receiver.GetWindow(), number, 0, newest->GetSequenceNumber());
    EXPECT_EQ(opened.size(), 2u);
    platform::DestroyWindow(own);

    // A book this library lacks opens nothing and is reported.
    ASSERT_TRUE(synchronizer.Synchronize(VerseEvent(1, platform::kNoWindow)));
    ASSERT_TRUE(RunMessagesUntil([&] { return !ReadAll(err).empty(); }));
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(ReadAll(err), "Synchronisation fehlgeschlagen f\xC3\xBCr: [English] Joh 3:16 - KJV\n");
  }
  // Gone with the receiver.
  EXPECT_EQ(synchronizer.GetListenerCount(), 0u);
  std::fclose(err);
}

TEST(SynchronizationReceiver, AnEventWhoseLibraryFilesFailIsReportedAndTheProgramGoesOn) {
  // The event comes from another process; whatever reading the library
  // for it throws ends in the report, not out of the window's messages.
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  ureappshare::CSynchronizer synchronizer(OwnNames());
  if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";
  class CFailingBible : public compositefixtures::CFakeBibleWalk {
   public:
    bool GetCitationRange(const fenk::CBibleCitation&, uint32_t&, int32_t&, int32_t&) override {
      throw std::length_error("a broken book table");
    }
  };
  auto* objects = new CBibleObjects;
  objects->bible.Reset(new CFailingBible);
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  int opened = 0;
  {
    CSynchronizationReceiver receiver(
        synchronizer, sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(objects),
        [&](const sgutil::TMngPointer<appframework::IEditorInput>&) { ++opened; }, err);
    ASSERT_TRUE(synchronizer.Synchronize(VerseEvent(43, platform::kNoWindow)));
    ASSERT_TRUE(RunMessagesUntil([&] { return !ReadAll(err).empty(); }));
  }
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(ReadAll(err), "Synchronisation fehlgeschlagen f\xC3\xBCr: [English] Joh 3:16 - KJV\n");
  std::fclose(err);
}

TEST(SynchronizationReceiver, AFactoryThatThrowsLeavesLaterEventsFollowed) {
  // The research objects cannot be had for the first event (a publication
  // that went away); the second opens, and only it is followed up.
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  ureappshare::CSynchronizer synchronizer(OwnNames());
  if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  int asked = 0;
  int opened = 0;
  int followed = 0;
  {
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(new CBibleObjects);
    CSynchronizationReceiver receiver(
        synchronizer,
        [&]() -> sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> {
          if (++asked == 1) SG_THROW(ure::CPublicationNotAvailableException);
          return objects;
        },
        [&](const sgutil::TMngPointer<appframework::IEditorInput>&) { ++opened; }, err, platform::kNoWindow);
    receiver.SetFollowed([&](const ureapputil::CSynchronizationEvent&) {
      EXPECT_EQ(opened, 1);
      ++followed;
    });
    ASSERT_TRUE(synchronizer.Synchronize(VerseEvent(43, platform::kNoWindow)));
    ASSERT_TRUE(RunMessagesUntil([&] { return !ReadAll(err).empty(); }));
    EXPECT_EQ(opened, 0);
    ASSERT_TRUE(synchronizer.Synchronize(VerseEvent(43, platform::kNoWindow)));
    ASSERT_TRUE(RunMessagesUntil([&] { return opened == 1; }));
  }
  EXPECT_EQ(followed, 1);
  EXPECT_EQ(ReadAll(err), "Synchronisation fehlgeschlagen f\xC3\xBCr: [English] Joh 3:16 - KJV\n");
  std::fclose(err);
}

TEST(ShowFollowedPlace, BringsTheWindowForwardOnlyWhenTheUserWantsAndFewFollow) {
  const struct {
    const char* what;
    bool bringToFront;
    bool automatic;
    uint32_t listeners;
    bool front;
  } cases[] = {
      {"wanted, chosen by the user, one other window", true, false, 2, true},
      {"wanted, this window alone", true, false, 1, true},
      {"three windows follow: the user's stays on top", true, false, 3, false},
      {"sent on automatically", true, true, 2, false},
      {"not wanted", false, false, 2, false},
  };
  const platform::WindowHandle main = platform::CreateWindowEx(0, u"Static", u"Main", platform::kWsPopup, 0, 0, 10, 10,
                                                               platform::kNoWindow, 0, 0, nullptr);
  const platform::WindowHandle other = platform::CreateWindowEx(0, u"Static", u"Other", platform::kWsPopup, 20, 0, 10,
                                                                10, platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(main, platform::kNoWindow);
  ASSERT_NE(other, platform::kNoWindow);
  platform::ShowWindow(main, platform::kSwShow);
  platform::ShowWindow(other, platform::kSwShow);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetForegroundWindow(other);
    ShowFollowedPlace(main, c.bringToFront, c.automatic, c.listeners);
    EXPECT_EQ(platform::GetForegroundWindow(), c.front ? main : other);
  }
  platform::DestroyWindow(other);
  platform::DestroyWindow(main);
}

// With the preference service running, its "SynchHighlight" decides.
class SynchronizationReceiverPreferences : public apptest::FacadeTest {};

TEST_F(SynchronizationReceiverPreferences, WithHighlightingOffThePlaceOpensUnmarked) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  ureappshare::CSynchronizer synchronizer(OwnNames());
  if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";
  ASSERT_TRUE(facade.GetSynchHighlight()) << "on by default";
  facade.SetSynchHighlight(false);
  std::vector<sgutil::TMngPointer<appframework::IEditorInput>> opened;
  CSynchronizationReceiver receiver(
      synchronizer, sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CBibleObjects),
      [&](const sgutil::TMngPointer<appframework::IEditorInput>& input) { opened.push_back(input); }, nullptr);
  ASSERT_TRUE(synchronizer.Synchronize(VerseEvent(43, platform::kNoWindow)));
  ASSERT_TRUE(RunMessagesUntil([&] { return !opened.empty(); }));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(Marks(opened[0]).empty());
}

// The user may refuse to be followed, and start-up holds synchronization
// back until the program is put together: either way an event is dropped
// unread.
TEST_F(SynchronizationReceiverPreferences, WithAcceptingOffOrWhileHeldBackNothingOpensAndNothingIsReported) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  ureappshare::CSynchronizer synchronizer(OwnNames());
  if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";
  ASSERT_TRUE(facade.GetSynchAccept()) << "on by default";
  ureappframework::CSynchronizationManager& manager = ureappframework::CSynchronizationManager::GetInstance();
  for (const bool heldBack : {false, true}) {
    SCOPED_TRACE(heldBack ? "held back at start-up" : "accepting off");
    facade.SetSynchAccept(heldBack);
    if (heldBack) manager.Suspend();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    int opened = 0;
    {
      CSynchronizationReceiver receiver(
          synchronizer, sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CBibleObjects),
          [&](const sgutil::TMngPointer<appframework::IEditorInput>&) { ++opened; }, err);
      // Whether taken or not, the message is handled once the window has it:
      // one known place and one this library lacks, then nothing pending.
      ASSERT_TRUE(synchronizer.Synchronize(VerseEvent(43, platform::kNoWindow)));
      ASSERT_TRUE(synchronizer.Synchronize(VerseEvent(1, platform::kNoWindow)));
      const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> newest = synchronizer.ReadEvent();
      ASSERT_NE(newest, nullptr);
      platform::SendMessage(receiver.GetWindow(), ureappshare::GetSynchronizeMessage(), 0,
                            newest->GetSequenceNumber());
      RunMessagesUntil([] {
        platform::Message message;
        return !platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmNoRemove);
      });
    }
    manager.Resume();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(ReadAll(err), "");
    std::fclose(err);
  }
}

// Without its block a synchronizer lists no one: the receiver says it
// cannot listen, so that the program reports it does not follow.
TEST(SynchronizationReceiver, ASynchronizerWithoutItsBlockMakesNoReceiver) {
  const ureappshare::CSynchronizer::SOptions names = OwnNames();
  // An object of the block's name that others may use: the platform refuses it.
  const std::string planted = "/dev/shm" + platform::SharedMemoryObjectName(names.blockName);
  std::ofstream(planted) << "x";
  ASSERT_EQ(chmod(planted.c_str(), 0644), 0);
  {
    ureappshare::CSynchronizer synchronizer(names);
    if (synchronizer.IsAvailable()) {
      std::filesystem::remove(planted);
      GTEST_SKIP() << "the platform made the block over " << planted;
    }
    EXPECT_THROW(CSynchronizationReceiver(
                     synchronizer, sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CBibleObjects),
                     [](const sgutil::TMngPointer<appframework::IEditorInput>&) {}, nullptr),
                 ureappshare::CSynchronizerUnavailableException);
  }
  std::filesystem::remove(planted);
}

TEST(SynchronizationReceiver, TheProgramsReceiverListensThroughTheProcesssSynchronizer) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  // The process's synchronizer of this test program: a block of its own,
  // whatever scope the program was started with (other shards may share
  // that).
  setenv("SG_SYNCHRONIZER_SCOPE", ("app-tests-" + std::to_string(getpid())).c_str(), 1);
  ureappshare::CSynchronizer& synchronizer = ureappshare::CSynchronizer::GetInstance();
  if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  {
    const std::unique_ptr<CSynchronizationReceiver> receiver = StartSynchronizationReceiver(
        sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CBibleObjects), u"doc", err);
    ASSERT_NE(receiver, nullptr) << ReadAll(err);
    EXPECT_EQ(synchronizer.GetListenerCount(), 1u);
  }
  EXPECT_EQ(synchronizer.GetListenerCount(), 0u);
  std::fclose(err);
}

TEST(SynchronizationReceiver, TheFailureTextFillsItsFieldsInOnePass) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  auto event = VerseEvent(1, platform::kNoWindow);
  event->SetDescription(fenk::UnicodeToFENK(u"%t 100%", 0xFFFF, 0));
  event->SetTitle(fenk::UnicodeToFENK(u"T", 0xFFFF, 0));
  EXPECT_EQ(CSynchronizationReceiver::FailureText(*event),
            u"Synchronisation fehlgeschlagen f\u00FCr: [English] %t 100% - T");
  // The language by its name; none for an event without one or of a
  // language this system does not know.
  for (const auto& [language, name] : std::vector<std::pair<int32_t, std::u16string>>{
           {0, u"English"}, {-1, u""}, {0xFFFF, u""}, {4000, u""}}) {
    SCOPED_TRACE(language);
    event->SetLanguage(language);
    EXPECT_EQ(CSynchronizationReceiver::FailureText(*event).rfind(
                  u"Synchronisation fehlgeschlagen f\u00FCr: [" + name + u"] ", 0),
              0u);
  }
}

}  // namespace
}  // namespace synchronization_receiver_test
