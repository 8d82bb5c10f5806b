/*
 * Tests the registry that keeps one service per session, using a fake service that logs when it is
 * cleared and destroyed. The fixture's services go straight into a registry, and the tests then
 * read the log to see what the registry did and in which order. Lookups use both the manager's
 * session pointers and copied handles, because a match must depend on the session and not on the
 * handle's address. They are also repeated after replacement and release, where a stale cached
 * answer would show.
 */
#include "sgutil/sessions/sessionserviceregistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "sgutil/sessions/session.h"
#include "sgutil/sessions/sessionmanager.h"

namespace sessionserviceregistry_test {

using sgutil::CSession;
using sgutil::CSessionManager;
using sgutil::TMngPointer;

// Records what the registry does to it in a log shared by the test.
class CFakeService {
 public:
  CFakeService(CSession* session, std::u16string name, std::vector<std::u16string>* log)
      : m_session(session), m_name(std::move(name)), m_log(log) {}
  // Logging here reveals the moment at which the last pointer to the service is dropped.
  ~CFakeService() { m_log->push_back(u"destroy " + m_name); }

  // Register is given only the service, so the registry has to learn the session from the service
  // itself.
  CSession* GetSession() const { return m_session; }
  void Clear() { m_log->push_back(u"clear " + m_name); }
  const std::u16string& Name() const { return m_name; }

 private:
  CSession* m_session;
  std::u16string m_name;
  std::vector<std::u16string>* m_log;
};

using CRegistry = sgutil::TSessionServiceRegistry<CFakeService>;

class SessionServiceRegistry : public ::testing::Test {
 protected:
  // The tests pass the result directly to Register and keep no pointer, so a service dies as soon
  // as the registry lets go of it. The expected logs depend on that.
  TMngPointer<CFakeService> Make(CSession* session, const std::u16string& name) {
    return TMngPointer<CFakeService>(new CFakeService(session, name, &m_log));
  }

  // Services write to this log when destroyed. It outlives them because each registry is a local
  // of the test body, gone before the fixture's members.
  std::vector<std::u16string> m_log;
  CSession* m_a = CSessionManager::GetInstance().GetSession(u"registry test A");
  CSession* m_b = CSessionManager::GetInstance().GetSession(u"registry test B");
};

TEST_F(SessionServiceRegistry, FindsBySessionIdentityNotByHandleAddress) {
  CRegistry registry;
  EXPECT_EQ(registry.Find(m_a), nullptr);
  registry.Register(Make(m_a, u"a"));
  // A service without a session is an entry too, and it is found by asking for null.
  registry.Register(Make(nullptr, u"none"));
  registry.Register(Make(m_b, u"b"));

  // Copies of a handle are other objects referring to the same session.
  const CSession copyOfA = *m_a;
  const CSession copyOfB = *m_b;
  const CSession* other = CSessionManager::GetInstance().GetSession(u"registry test other");
  struct Case {
    const CSession* session;
    const char16_t* expected;
  } cases[] = {{m_a, u"a"},      {&copyOfA, u"a"},   {m_b, u"b"},
               {&copyOfB, u"b"}, {nullptr, u"none"}, {other, nullptr}};
  // Twice: the second round answers from the cache where it matches.
  for (int round = 0; round < 2; ++round) {
    // Each session is asked for by pointer and then by copy before the next one follows, so a
    // cached answer must serve the copy but not the next session.
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "round " << round << " session " << c.session);
      CFakeService* found = registry.Find(c.session);
      if (c.expected == nullptr) {
        EXPECT_EQ(found, nullptr);
      } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Name(), c.expected);
      }
    }
  }
}

TEST_F(SessionServiceRegistry, SecondRegistrationReplacesWithoutReleaseAndUpdatesCache) {
  CRegistry registry;
  registry.Register(Make(m_a, u"old"));
  ASSERT_EQ(registry.Find(m_a)->Name(), u"old");  // now cached

  registry.Register(Make(m_a, u"new"));
  // Replacement destroys the old service without clearing it; only Release clears.
  EXPECT_EQ(m_log, std::vector<std::u16string>{u"destroy old"});
  const CSession copyOfA = *m_a;
  EXPECT_EQ(registry.Find(&copyOfA)->Name(), u"new");

  // Only one entry remains for the session.
  EXPECT_TRUE(registry.Release(m_a));
  EXPECT_EQ(registry.Find(m_a), nullptr);
  EXPECT_EQ(m_log, (std::vector<std::u16string>{u"destroy old", u"clear new", u"destroy new"}));
}

TEST_F(SessionServiceRegistry, ReleaseClearsOnlyTheSessionsEntryAndDropsTheCache) {
  CRegistry registry;
  registry.Register(Make(m_a, u"a"));
  registry.Register(Make(m_b, u"b"));
  ASSERT_EQ(registry.Find(m_a)->Name(), u"a");  // cache holds a

  const CSession copyOfA = *m_a;
  EXPECT_TRUE(registry.Release(&copyOfA));
  EXPECT_EQ(m_log, (std::vector<std::u16string>{u"clear a", u"destroy a"}));
  EXPECT_EQ(registry.Find(m_a), nullptr);
  EXPECT_EQ(registry.Find(m_b)->Name(), u"b");

  EXPECT_FALSE(registry.Release(m_a));
  // No service was registered for null here, so this release, like the repeated one above, finds
  // nothing and leaves the log at two entries.
  EXPECT_FALSE(registry.Release(nullptr));
  EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(SessionServiceRegistry, ReleaseActionIsReplaceable) {
  struct CRecordRelease {
    std::vector<std::u16string>* released;
    void operator()(CFakeService& service) const { released->push_back(service.Name()); }
  };
  std::vector<std::u16string> released;
  sgutil::TSessionServiceRegistry<CFakeService, CRecordRelease> registry(CRecordRelease{&released});
  registry.Register(Make(m_a, u"a"));
  EXPECT_TRUE(registry.Release(m_a));
  EXPECT_EQ(released, std::vector<std::u16string>{u"a"});
  // The custom action takes the place of Clear, so no clear is logged. It runs while the service
  // is still alive, since it reads the name, and destruction follows.
  EXPECT_EQ(m_log, std::vector<std::u16string>{u"destroy a"});
}

}  // namespace sessionserviceregistry_test
