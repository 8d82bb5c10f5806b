/*
 * Checks how messages travel from a generator to its handlers, and how both sides may come and go
 * meanwhile. The two know each other through facades held by weak pointers, and a destructor
 * closes its own facade before its members go. The first group runs on one thread and compares a
 * shared trail of calls. The lifetime group destroys handlers and generators while another thread
 * keeps calling them. The last group wraps a generator in an adapter that runs updates on a thread
 * of its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sgutil/messages/abstractmessagegenerator.h"
#include "sgutil/messages/abstractmessagehandler.h"
#include "sgutil/messages/asynchronousmessagegeneratoradapter.h"
#include "sgutil/threads/event.h"

namespace sgutil {
namespace {

using testing::ElementsAre;

using Message = std::string;

class CGeneratorObject : public TAbstractMessageGenerator<Message> {
 public:
  // Closing in the destructor body comes before the members are destroyed, so a call from another
  // thread cannot meet a dead onUpdate.
  ~CGeneratorObject() override { CloseGeneratorFacade(); }
  void RequestUpdate() override {
    // Counted before the callback, so onUpdate can tell from the counter which update it is
    // serving.
    ++updates;
    if (onUpdate) onUpdate();
  }
  // Counted on the adapter's thread while the test reads it.
  std::atomic<int> updates{0};
  std::function<void()> onUpdate;
};
using CGenerator = TFacadeClosing<CGeneratorObject>;

// Records "name:message"; may act when it receives a message.
class CHandlerObject : public TAbstractMessageHandler<Message> {
 public:
  CHandlerObject(std::string name, std::vector<std::string>& trail)
      : m_name(std::move(name)), m_trail(trail) {}
  ~CHandlerObject() override { CloseHandlerFacade(); }
  void OnMessage(Message message) override {
    // Recorded before the callback, so the trail also shows a call whose callback throws or
    // deletes the handler. Nothing of the object is touched after the callback.
    m_trail.push_back(m_name + ":" + message);
    if (onMessage) onMessage(message);
  }
  std::function<void(const Message&)> onMessage;

 private:
  std::string m_name;
  // Shared by several handlers so that it shows their order. It has no lock, so deliveries that
  // write to it must not overlap.
  std::vector<std::string>& m_trail;
};
using CHandler = TFacadeClosing<CHandlerObject>;

// The order of the members matters: handlers are destroyed first, while the generator they
// withdraw from and the trail they write to still exist.
class MessageGenerator : public testing::Test {
 protected:
  std::vector<std::string> trail;
  CGenerator generator;
  CHandler a{"A", trail};
  CHandler b{"B", trail};
};

TEST_F(MessageGenerator, TheHandlerAddedLastHearsFirst) {
  a.RegisterWithGenerator(generator.GetFacade());
  b.RegisterWithGenerator(generator.GetFacade());
  generator.GenerateMessage("1");
  EXPECT_THAT(trail, ElementsAre("B:1", "A:1"));
}

TEST_F(MessageGenerator, AHandlerAddedDuringADeliveryHearsFromTheNextMessage) {
  a.RegisterWithGenerator(generator.GetFacade());
  a.onMessage = [&](const Message& message) {
    // Registers for message "1" only; without the condition, message "2" would add B a second
    // time. B is last in, so it hears "2" before A.
    if (message == "1") b.RegisterWithGenerator(generator.GetFacade());
  };
  generator.GenerateMessage("1");
  generator.GenerateMessage("2");
  EXPECT_THAT(trail, ElementsAre("A:1", "B:2", "A:2"));
}

TEST_F(MessageGenerator, AHandlerRemovedDuringADeliveryIsNotCalledLaterInIt) {
  a.RegisterWithGenerator(generator.GetFacade());
  b.RegisterWithGenerator(generator.GetFacade());
  // B was added last and is called first, so A is still waiting for message "1" when it is
  // removed.
  b.onMessage = [&](const Message&) { a.UnregisterFromGenerator(generator.GetFacade()); };
  generator.GenerateMessage("1");
  generator.GenerateMessage("2");
  EXPECT_THAT(trail, ElementsAre("B:1", "B:2"));
}

// The generator keeps duplicates but removes by handler, so one removal takes out both entries.
TEST_F(MessageGenerator, AHandlerAddedTwiceHearsTwiceAndOneRemovalSilencesBoth) {
  generator.AddMessageHandler(a.GetFacade());
  generator.AddMessageHandler(a.GetFacade());
  generator.GenerateMessage("1");
  generator.RemoveMessageHandler(a.GetFacade());
  generator.GenerateMessage("2");
  EXPECT_THAT(trail, ElementsAre("A:1", "A:1"));
}

TEST_F(MessageGenerator, HandlersAndGeneratorsThatHaveGoneAreSkipped) {
  auto gone = std::make_unique<CHandler>("G", trail);
  gone->RegisterWithGenerator(generator.GetFacade());
  a.RegisterWithGenerator(generator.GetFacade());
  // A handler destroyed without withdrawing (as if its generator had been
  // out of reach) is skipped by its weak pointer alone.
  generator.AddMessageHandler(gone->GetFacade());
  gone.reset();
  generator.GenerateMessage("1");
  EXPECT_THAT(trail, ElementsAre("A:1"));

  TWeakPointer<TIMessageGenerator<Message>> facade;
  {
    CGenerator shortLived;
    facade = shortLived.GetFacade();
    b.RegisterWithGenerator(facade);
    EXPECT_NE(facade.Lock().Get(), nullptr);
  }
  // Holding the facade does not keep the generator alive: the weak pointer can be locked inside
  // the block and gives null after it.
  EXPECT_EQ(facade.Lock().Get(), nullptr);
  b.RequestUpdates();  // reaches no generator that has gone
}

TEST_F(MessageGenerator, AnExceptionFromAHandlerEndsTheDelivery) {
  a.RegisterWithGenerator(generator.GetFacade());
  b.RegisterWithGenerator(generator.GetFacade());
  // B is called first and throws, so A is not reached and the exception arrives at the caller of
  // GenerateMessage.
  b.onMessage = [](const Message&) { throw std::runtime_error("refused"); };
  EXPECT_THROW(generator.GenerateMessage("1"), std::runtime_error);
  EXPECT_THAT(trail, ElementsAre("B:1"));
}

TEST_F(MessageGenerator, AHandlerAsksItsGeneratorsForUpdatesAndWithdrawsWhenDestroyed) {
  CGenerator other;
  {
    CHandler temporary("T", trail);
    temporary.RegisterWithGenerator(generator.GetFacade());
    temporary.RegisterWithGenerator(other.GetFacade());
    temporary.RequestUpdates();
    EXPECT_EQ(generator.updates.load(), 1);
    EXPECT_EQ(other.updates.load(), 1);
    temporary.UnregisterFromGenerator(other.GetFacade());
    temporary.RequestUpdates();
    // Still 1, because after withdrawing from other the second request goes only to the first
    // generator.
    EXPECT_EQ(other.updates.load(), 1);
  }
  a.RegisterWithGenerator(generator.GetFacade());
  generator.GenerateMessage("1");
  EXPECT_THAT(trail, ElementsAre("A:1"));
}

// Sends on a thread of its own, over and over, until destroyed.
class CSendingThread {
 public:
  // The thread starts during construction and reads m_stop at once, which works because m_stop is
  // declared, and so initialised, before m_thread.
  explicit CSendingThread(std::function<void()> send)
      : m_thread([this, send = std::move(send)] {
          while (!m_stop.load()) send();
        }) {}
  // Returns only after the last send has finished. Whatever send captures by reference must
  // therefore be declared before this object, so that it is destroyed later.
  ~CSendingThread() {
    m_stop = true;
    m_thread.join();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// What the lifetime tests check of a handler or a generator: none of its
// calls comes once its facade is closed, the first step of its destruction,
// and closing waits for a call in progress, whose members stay usable
// until it returns.
class CLifetimeProbe {
 public:
  template <class Close>
  void Destroy(Close close) {
    close();
    // Set only after close has returned. If closing did not wait for a call in progress, that call
    // could see the flag turn true and report it.
    m_closed = true;
  }
  void Called() {
    EXPECT_FALSE(m_closed.load()) << "called after its destruction began";
    // Only the first call sets the event; later ones just repeat the checks.
    if (++m_calls == 1) m_first.Set();
    // Stretches the call over up to 100 appends to a member, which gives a destruction on the
    // other thread time to overlap with it.
    for (int i = 0; i < 100 && !m_closed.load(); ++i) m_work += "!";
    EXPECT_FALSE(m_closed.load()) << "destroyed during a call";
  }
  // Lets a test begin the destruction only once calls are known to arrive.
  void WaitForTheFirstCall() { CEventWaiter(&m_first).WaitForever(); }

 private:
  std::atomic<bool> m_closed{false};
  std::atomic<int> m_calls{0};
  std::string m_work;
  CEvent m_first;
};

class CProbedHandlerObject : public TAbstractMessageHandler<Message> {
 public:
  ~CProbedHandlerObject() override {
    // Runs in the destructor body, so the probe is still alive while calls in progress finish.
    probe.Destroy([this] { CloseHandlerFacade(); });
  }
  void OnMessage(Message) override { probe.Called(); }
  CLifetimeProbe probe;
};
using CProbedHandler = TFacadeClosing<CProbedHandlerObject>;

class CProbedGeneratorObject : public TAbstractMessageGenerator<Message> {
 public:
  ~CProbedGeneratorObject() override {
    probe.Destroy([this] { CloseGeneratorFacade(); });
  }
  void RequestUpdate() override { probe.Called(); }
  CLifetimeProbe probe;
};
using CProbedGenerator = TFacadeClosing<CProbedGeneratorObject>;

TEST(MessageHandlerLifetime, AHandlerIsNotCalledOnceItsDestructionHasBegun) {
  CGenerator generator;
  CSendingThread sender([&] { generator.GenerateMessage("m"); });
  // Many rounds are needed, because where the destruction falls within a delivery depends on
  // timing. The sender keeps running across all of them.
  for (int round = 0; round < 200; ++round) {
    auto handler = std::make_unique<CProbedHandler>();
    handler->RegisterWithGenerator(generator.GetFacade());
    handler->probe.WaitForTheFirstCall();
    handler.reset();
  }
}

TEST(MessageHandlerLifetime, AHandlerMayDestroyItselfDuringItsOwnCall) {
  std::vector<std::string> trail;
  CGenerator generator;
  CHandler stays("S", trail);
  stays.RegisterWithGenerator(generator.GetFacade());
  auto* leaving = new CHandler("L", trail);
  leaving->RegisterWithGenerator(generator.GetFacade());
  // Closing the facade waits for calls in progress, but must not wait for the very call that is
  // deleting the handler, or it would block forever. L is called before S, so the delivery must
  // also go on to S after L has gone.
  leaving->onMessage = [&](const Message&) { delete leaving; };
  // Delivered on another thread, so that the call in progress is not the
  // test's own.
  std::thread([&] {
    generator.GenerateMessage("1");
    generator.GenerateMessage("2");
  }).join();
  EXPECT_THAT(trail, ElementsAre("L:1", "S:1", "S:2"));
}

TEST(MessageHandlerLifetime, AGeneratorIsNotReachedOnceItsDestructionHasBegun) {
  for (int round = 0; round < 200; ++round) {
    auto generator = std::make_unique<CProbedGenerator>();
    std::vector<std::string> trail;
    CHandler handler("H", trail);
    handler.RegisterWithGenerator(generator->GetFacade());
    // Declared after the handler, so its thread is joined before the handler is destroyed; the
    // generator is destroyed while requests are still coming.
    CSendingThread requester([&] { handler.RequestUpdates(); });
    generator->probe.WaitForTheFirstCall();
    generator.reset();
  }
}

TEST(AsynchronousMessageGeneratorAdapter, UpdatesRunOnItsThreadAndRequestsReturnAtOnce) {
  std::vector<std::string> trail;
  CGenerator generator;
  CEvent updated;
  std::thread::id updateThread;
  generator.onUpdate = [&] {
    updateThread = std::this_thread::get_id();
    generator.GenerateMessage("news");
    // Set last, so that once the wait below returns, the thread id and the trail have been
    // written.
    updated.Set();
  };
  CHandler handler("H", trail);
  // With 0 as its second argument the adapter is expected to run just the requested update, since
  // the trail must hold a single entry.
  TAsynchronousMessageGeneratorAdapter<Message> adapter(&generator, 0);
  handler.RegisterWithGenerator(adapter.GetFacade());  // the wrapped generator's
  adapter.Start();
  adapter.RequestUpdate();
  CEventWaiter(&updated).WaitForever();
  adapter.Stop();
  EXPECT_FALSE(adapter.IsRunning());
  EXPECT_NE(updateThread, std::this_thread::get_id());
  EXPECT_THAT(trail, ElementsAre("H:news"));
}

TEST(AsynchronousMessageGeneratorAdapter, AFailedUpdateDoesNotEndTheThread) {
  CGenerator generator;
  CEvent second;
  generator.onUpdate = [&] {
    // The first update fails before it can set the event, so the wait below ends only if the
    // thread survived the exception and ran another update.
    if (generator.updates == 1) SG_THROW(CException, u"unreadable");
    second.Set();
  };
  // Declared last and not stopped explicitly, so it is destroyed before the event and the
  // generator its thread uses.
  TAsynchronousMessageGeneratorAdapter<Message> adapter(&generator, 5);  // updates every 5 ms too
  adapter.Start();
  adapter.RequestUpdate();
  CEventWaiter(&second).WaitForever();
  // At least 2, not exactly, because timed updates may go on after the event is set.
  EXPECT_GE(generator.updates.load(), 2);
}

}  // namespace
}  // namespace sgutil
