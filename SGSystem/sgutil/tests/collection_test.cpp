/*
 * Checks how a collection of listener pointers calls its members while they change it. Fire hands
 * the listeners in turn to a functor, here ChangedFirer, which calls Changed; RecordingListener
 * logs its name and then runs an action that may add, remove or delete things in the middle of the
 * firing. The log shows who was called and in what order.
 */
#include "sgutil/core/collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sgutil {
namespace {

class IListener {
 public:
  virtual ~IListener() = default;
  virtual void Changed() = 0;
};

using Listeners = TCollection<IListener>;

class ChangedFirer : public Listeners::Functor {
 public:
  void operator()(IListener* listener) const override { listener->Changed(); }
};

// Records its calls in a shared log and runs an optional action on each.
class RecordingListener : public IListener {
 public:
  RecordingListener(std::string name, std::vector<std::string>* log)
      : m_name(std::move(name)), m_log(log) {}
  // Logs before acting, so the name is recorded whatever the action does to the collection.
  void Changed() override {
    m_log->push_back(m_name);
    if (m_action) m_action();
  }
  std::function<void()> m_action;

 private:
  std::string m_name;
  // Not owned. It may be null for a listener that must not be called.
  std::vector<std::string>* m_log;
};

TEST(CollectionTest, FiresInOrderAndTwiceForATwiceAddedListener) {
  std::vector<std::string> log;
  RecordingListener a("a", &log), b("b", &log);
  Listeners listeners;
  listeners.Add(&a);
  listeners.Add(&b);
  listeners.Add(&a);
  EXPECT_EQ(listeners.Fire(ChangedFirer()), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
  log.clear();
  // Takes out one occurrence, the first: a, b, a becomes b, a.
  listeners.Remove(&a);
  listeners.Fire(ChangedFirer());
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

TEST(CollectionTest, AddsDuringFireShowFromTheNextFireAndRemovalsAtOnce) {
  std::vector<std::string> log;
  RecordingListener a("a", &log), b("b", &log), c("c", &log), late("late", &log);
  Listeners listeners;
  listeners.Add(&a);
  listeners.Add(&b);
  listeners.Add(&c);
  // a removes b, which has not been called yet, and adds late; c removes
  // itself, and is still called this once.
  a.m_action = [&] {
    listeners.Remove(&b);
    listeners.Add(&late);
  };
  c.m_action = [&] { listeners.Remove(&c); };
  listeners.Fire(ChangedFirer());
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
  log.clear();
  a.m_action = nullptr;
  listeners.Fire(ChangedFirer());
  EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

TEST(CollectionTest, AListenerDestroyedByAnEarlierOneIsNotCalled) {
  std::vector<std::string> log;
  RecordingListener a("a", &log);
  auto* b = new RecordingListener("b", &log);
  Listeners listeners;
  listeners.Add(&a);
  listeners.Add(b);
  a.m_action = [&] {
    // Removal must come before the delete, or the collection would keep a dangling pointer and
    // fire it next.
    listeners.Remove(b);
    delete b;
  };
  listeners.Fire(ChangedFirer());
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

// A window's closed listener may delete the window that owns the list.
TEST(CollectionTest, AListenerThatDestroysTheCollectionEndsTheFiring) {
  std::vector<std::string> log;
  RecordingListener a("a", &log), b("b", &log);
  auto* listeners = new Listeners;
  listeners->Add(&a);
  listeners->Add(&b);
  // Fire is still running when its own collection goes away, so it must notice this without
  // reading the destroyed object. b is alive but is no longer called.
  a.m_action = [&] { delete listeners; };
  listeners->Fire(ChangedFirer());
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST(CollectionTest, EmptyCollectionFiresNothing) {
  Listeners listeners;
  RecordingListener absent("x", nullptr);
  // Removing a listener that was not added has no effect.
  listeners.Remove(&absent);
  EXPECT_EQ(listeners.Fire(ChangedFirer()), 0);
}

}  // namespace
}  // namespace sgutil
