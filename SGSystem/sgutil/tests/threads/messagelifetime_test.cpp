// Handlers and generators destroyed while other threads call them, with
// concrete classes that do nothing about it in their destructors. Built into
// the library's test program and into the thread tests, which run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "sgutil/core/mngpointer.h"
#include "sgutil/messages/abstractmessagegenerator.h"
#include "sgutil/messages/abstractmessagehandler.h"
#include "sgutil/threads/event.h"

namespace sgutil {
namespace messagelifetime_test {

using Message = std::string;

constexpr int kRounds = 200;

// Calls fn on a thread of its own, over and over, until destroyed.
class CRepeater {
 public:
  explicit CRepeater(std::function<void()> fn)
      : m_thread([this, fn = std::move(fn)] {
          while (!m_stop.load()) fn();
        }) {}
  ~CRepeater() {
    m_stop = true;
    m_thread.join();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// The state a concrete class keeps and uses in its calls: its destructor
// marks it destroyed and frees it, as any member would be freed.
class CMembers {
 public:
  ~CMembers() {
    m_destroyed = true;
    m_text.clear();
    m_text.shrink_to_fit();
  }
  void Use() {
    EXPECT_FALSE(m_destroyed.load()) << "called after its destruction began";
    for (int i = 0; i < 50; ++i) m_text += "!";
    m_text.resize(10);
    EXPECT_FALSE(m_destroyed.load()) << "destroyed during a call";
    if (++m_calls == 1) m_first.Set();
  }
  void WaitForTheFirstCall() { CEventWaiter(&m_first).WaitForever(); }

 private:
  std::atomic<bool> m_destroyed{false};
  std::atomic<int> m_calls{0};
  std::string m_text;
  CEvent m_first;
};

class CPlainHandler : public TAbstractMessageHandler<Message> {
 public:
  void OnMessage(Message) override { members.Use(); }
  CMembers members;
};

class CPlainGenerator : public TAbstractMessageGenerator<Message> {
 public:
  void RequestUpdate() override { members.Use(); }
  CMembers members;
};

// The message base lies past another polymorphic base: delete must free
// the block from the object's start. g++ takes the destroying delete that
// the base declares for a plain deallocation and warns of the base's offset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
#endif
class CLeading {
 public:
  virtual ~CLeading() = default;
  int leading = 0;
};

class CSecondBaseHandler : public CLeading, public TAbstractMessageHandler<Message> {
 public:
  void OnMessage(Message) override { members.Use(); }
  CMembers members;
};

class CSecondBaseGenerator : public CLeading, public TAbstractMessageGenerator<Message> {
 public:
  void RequestUpdate() override { members.Use(); }
  CMembers members;
};

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Each object goes by delete, once through std::unique_ptr and once
// through TMngPointer, while the other thread keeps calling it.
template <class T>
class TOwnedByUniquePointer {
 public:
  TOwnedByUniquePointer() : m_object(new T) {}
  T* operator->() { return m_object.get(); }
  void Destroy() { m_object.reset(); }

 private:
  std::unique_ptr<T> m_object;
};

template <class T>
class TOwnedByMngPointer {
 public:
  TOwnedByMngPointer() : m_object(new T) {}
  T* operator->() { return m_object.Get(); }
  void Destroy() { m_object = TMngPointer<T>(); }

 private:
  TMngPointer<T> m_object;
};

template <class Owned>
class HandlerDestroyedDuringDelivery : public testing::Test {};
using HandlerOwners =
    testing::Types<TOwnedByUniquePointer<CPlainHandler>, TOwnedByMngPointer<CPlainHandler>,
                   TOwnedByUniquePointer<CSecondBaseHandler>>;
TYPED_TEST_SUITE(HandlerDestroyedDuringDelivery, HandlerOwners);

TYPED_TEST(HandlerDestroyedDuringDelivery, IsNeverCalledOnceItsDestructionHasBegun) {
  CPlainGenerator generator;
  CRepeater sender([&] { generator.GenerateMessage("m"); });
  for (int round = 0; round < kRounds; ++round) {
    TypeParam handler;
    handler->RegisterWithGenerator(generator.GetFacade());
    handler->members.WaitForTheFirstCall();
    handler.Destroy();
  }
}

template <class Owned>
class GeneratorDestroyedDuringRequests : public testing::Test {};
using GeneratorOwners =
    testing::Types<TOwnedByUniquePointer<CPlainGenerator>, TOwnedByMngPointer<CPlainGenerator>,
                   TOwnedByUniquePointer<CSecondBaseGenerator>>;
TYPED_TEST_SUITE(GeneratorDestroyedDuringRequests, GeneratorOwners);

TYPED_TEST(GeneratorDestroyedDuringRequests, IsNeverReachedOnceItsDestructionHasBegun) {
  for (int round = 0; round < kRounds; ++round) {
    TypeParam generator;
    CPlainHandler handler;
    handler.RegisterWithGenerator(generator->GetFacade());
    CRepeater requester([&] { handler.RequestUpdates(); });
    generator->members.WaitForTheFirstCall();
    generator.Destroy();
  }
}

// A handler withdraws from its generator while, on another thread, the
// generator goes.
TEST(MessageEndsDestroyedTogether, TheHandlerWithdrawsFromAGeneratorThatIsGoing) {
  for (int round = 0; round < kRounds; ++round) {
    auto generator = std::make_unique<CPlainGenerator>();
    auto handler = std::make_unique<CPlainHandler>();
    handler->RegisterWithGenerator(generator->GetFacade());
    std::thread handlerGoes([&] { handler.reset(); });
    generator.reset();
    handlerGoes.join();
  }
}

}  // namespace messagelifetime_test
}  // namespace sgutil
