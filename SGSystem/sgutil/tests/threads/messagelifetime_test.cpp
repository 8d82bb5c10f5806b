// Handlers and generators destroyed while other threads call them, with
// concrete classes that do nothing about it in their destructors, owned in
// every way that compiles. Built into the library's test program and into
// the thread tests, which run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

#include "sgutil/core/mngpointer.h"
#include "sgutil/messages/abstractmessagegenerator.h"
#include "sgutil/messages/abstractmessagehandler.h"
#include "sgutil/messages/facadeclosing.h"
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

// The message base lies past another polymorphic base.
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

// A concrete class with a facade is abstract: made any other way than as
// TFacadeClosing<T>, it does not compile.
static_assert(std::is_abstract_v<CPlainHandler> && std::is_abstract_v<CPlainGenerator>);
static_assert(!std::is_abstract_v<TFacadeClosing<CPlainHandler>>);

// Each object goes while the other thread keeps calling it: by delete,
// through std::unique_ptr and TMngPointer; as the last std::shared_ptr
// from std::make_shared goes; as a member of another object; in a
// std::optional.
template <class T>
class TOwnedByUniquePointer {
 public:
  TOwnedByUniquePointer() : m_object(new TFacadeClosing<T>) {}
  T* operator->() { return m_object.get(); }
  void Destroy() { m_object.reset(); }

 private:
  std::unique_ptr<T> m_object;
};

template <class T>
class TOwnedByMngPointer {
 public:
  TOwnedByMngPointer() : m_object(new TFacadeClosing<T>) {}
  T* operator->() { return m_object.Get(); }
  void Destroy() { m_object = TMngPointer<T>(); }

 private:
  TMngPointer<T> m_object;
};

template <class T>
class TOwnedBySharedPointer {
 public:
  TOwnedBySharedPointer() : m_object(std::make_shared<TFacadeClosing<T>>()) {}
  T* operator->() { return m_object.get(); }
  void Destroy() { m_object.reset(); }

 private:
  std::shared_ptr<T> m_object;
};

template <class T>
class TOwnedAsMember {
 public:
  TOwnedAsMember() { m_owner.emplace(); }
  T* operator->() { return &m_owner->object; }
  void Destroy() { m_owner.reset(); }

 private:
  struct SOwner {
    std::string before = "before";
    TFacadeClosing<T> object;
    std::string after = "after";
  };
  std::optional<SOwner> m_owner;
};

template <class T>
class TOwnedInOptional {
 public:
  TOwnedInOptional() { m_object.emplace(); }
  T* operator->() { return &*m_object; }
  void Destroy() { m_object.reset(); }

 private:
  std::optional<TFacadeClosing<T>> m_object;
};

template <class Owned>
class HandlerDestroyedDuringDelivery : public testing::Test {};
using HandlerOwners =
    testing::Types<TOwnedByUniquePointer<CPlainHandler>, TOwnedByMngPointer<CPlainHandler>,
                   TOwnedByUniquePointer<CSecondBaseHandler>, TOwnedBySharedPointer<CPlainHandler>,
                   TOwnedAsMember<CPlainHandler>, TOwnedInOptional<CSecondBaseHandler>>;
TYPED_TEST_SUITE(HandlerDestroyedDuringDelivery, HandlerOwners);

TYPED_TEST(HandlerDestroyedDuringDelivery, IsNeverCalledOnceItsDestructionHasBegun) {
  TFacadeClosing<CPlainGenerator> generator;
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
                   TOwnedByUniquePointer<CSecondBaseGenerator>,
                   TOwnedBySharedPointer<CPlainGenerator>, TOwnedAsMember<CPlainGenerator>,
                   TOwnedInOptional<CSecondBaseGenerator>>;
TYPED_TEST_SUITE(GeneratorDestroyedDuringRequests, GeneratorOwners);

TYPED_TEST(GeneratorDestroyedDuringRequests, IsNeverReachedOnceItsDestructionHasBegun) {
  for (int round = 0; round < kRounds; ++round) {
    TypeParam generator;
    TFacadeClosing<CPlainHandler> handler;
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
    auto generator = std::make_unique<TFacadeClosing<CPlainGenerator>>();
    auto handler = std::make_unique<TFacadeClosing<CPlainHandler>>();
    handler->RegisterWithGenerator(generator->GetFacade());
    std::thread handlerGoes([&] { handler.reset(); });
    generator.reset();
    handlerGoes.join();
  }
}

}  // namespace messagelifetime_test
}  // namespace sgutil
