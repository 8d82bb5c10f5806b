/*
 * Exercises the process-wide manager that hands out one session per identifier. Since every test
 * shares that single manager and its sessions stay between tests, each test uses identifiers of
 * its own. Lookups are checked for exact matching, stable UUIDs, refusal of an empty identifier
 * and agreement between threads; sessions are compared both by pointer and by the equality of
 * handles. The default session is tested in a child process, where changing it cannot affect the
 * other tests.
 */
#include "sgutil/sessions/sessionmanager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sgutil/text/uuid.h"

namespace sessionmanager_test {

using sgutil::CSession;
using sgutil::CSessionManager;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// A static object of this unit that needs a session while the program is
// still being initialised: the initializer above it made the manager.
CSession* const g_sessionAtStart = CSessionManager::GetInstance().GetSession(u"at start");

TEST(SessionManager, StaticInitialisationFindsTheManager) {
  ASSERT_NE(g_sessionAtStart, nullptr);
  EXPECT_EQ(CSessionManager::GetInstance().GetSession(u"at start"), g_sessionAtStart);
  EXPECT_EQ(g_sessionAtStart->GetID(), u"at start");
}

TEST(SessionManager, OneSessionPerIdentifierComparedExactly) {
  CSessionManager& manager = CSessionManager::GetInstance();
  CSession* first = manager.GetSession(u"Library");
  EXPECT_EQ(manager.GetSession(u"Library"), first);
  // Near misses in case, trailing space and length: each must get a session of its own and keep
  // its identifier unaltered.
  const std::u16string others[] = {u"library", u"LIBRARY", u"Library ", u"Librar"};
  for (const std::u16string& other : others) {
    CSession* session = manager.GetSession(other);
    EXPECT_NE(session, first);
    EXPECT_NE(*session, *first);
    EXPECT_EQ(session->GetID(), other);
  }
}

// Each session keeps the UUID it was made with while others are made and
// while it is looked up again.
TEST(SessionManager, EveryNewSessionHasItsOwnUuid) {
  CSessionManager& manager = CSessionManager::GetInstance();
  std::set<std::u16string> uuids;
  // Holds copies of the UUIDs, so the later comparison would notice a session whose UUID changed
  // after it was made.
  std::vector<std::pair<std::u16string, sgutil::CUuid>> made;
  for (int i = 0; i < 20; ++i) {
    // The suffix runs from A (i = 0) to T (i = 19), which makes twenty distinct identifiers.
    const std::u16string id = u"uuid " + std::u16string(1, u'A' + i);
    CSession* session = manager.GetSession(id);
    EXPECT_TRUE(session->GetUUID().IsNotNil());
    made.emplace_back(id, session->GetUUID());
    uuids.insert(session->GetUUID().ToString());
  }
  EXPECT_EQ(uuids.size(), 20u);
  for (const auto& [id, uuid] : made) {
    EXPECT_EQ(manager.GetSession(id)->GetUUID(), uuid);
  }
}

TEST(SessionManager, CopiesOfAHandleAreTheSameSession) {
  CSessionManager& manager = CSessionManager::GetInstance();
  CSession* session = manager.GetSession(u"copied");
  const CSession copy = *session;
  // Starts out on another session, so the assignment below has to change which session the handle
  // refers to.
  CSession assigned = *manager.GetSession(u"other");
  EXPECT_NE(assigned, copy);
  assigned = copy;
  // The cast gives both list elements the type const CSession*, without which the list's type
  // could not be deduced.
  for (const CSession* handle : {&copy, static_cast<const CSession*>(&assigned)}) {
    EXPECT_TRUE(*handle == *session);
    EXPECT_FALSE(*handle != *session);
    EXPECT_EQ(handle->GetID(), u"copied");
    EXPECT_EQ(handle->GetUUID(), session->GetUUID());
  }
}

TEST(SessionManager, AnEmptyIdentifierCreatesNothing) {
  CSessionManager& manager = CSessionManager::GetInstance();
  EXPECT_THAT([&] { manager.GetSession(u""); },
              ThrowsMessage<sgutil::CSessionInvalidSessionIDException>(
                  HasSubstr("The session ID must not be an empty string.\r\n")));
  // The same failure can also be caught as a CLogicException.
  EXPECT_THROW(manager.GetSession(u""), sgutil::CLogicException);
  // A refused identifier must leave the manager usable for the next request.
  CSession* session = manager.GetSession(u"after the empty one");
  EXPECT_EQ(session->GetID(), u"after the empty one");
}

TEST(SessionManager, ThreadsAskingAtOnceAgreeOnTheSessions) {
  constexpr int kThreads = 8;
  constexpr int kIdentifiers = 64;
  // Sized in full before the threads start: each thread writes only to its own row and nothing is
  // reallocated, so the table needs no lock.
  std::vector<std::vector<CSession*>> seen(kThreads, std::vector<CSession*>(kIdentifiers));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen] {
      // 7 and 64 have no common factor, so every thread visits all 64 identifiers exactly once.
      // Thread 0 begins 0, 7, 14 and thread 1 begins 13, 20, 27, so first requests for an
      // identifier can collide with repeated ones.
      for (int i = 0; i < kIdentifiers; ++i) {
        // Each thread walks the identifiers in its own order.
        const int id = (i * 7 + t * 13) % kIdentifiers;
        seen[t][id] = CSessionManager::GetInstance().GetSession(
            u"concurrent " + std::u16string(1, static_cast<char16_t>(u'0' + id)));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<CSession*> distinct;
  for (int id = 0; id < kIdentifiers; ++id) {
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t][id], seen[0][id]) << id;
    distinct.insert(seen[0][id]);
  }
  // Agreement between threads alone would also hold if every identifier gave the same session; the
  // count rules that out.
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kIdentifiers));
}

// The default session is state of the whole process, so it is checked in a
// fresh run of this program in which nothing has set it yet.
TEST(SessionManagerDeathTest, DefaultSessionIsUnsetUntilOneIsSet) {
  // A merely forked child would inherit a default session set earlier in this process; the
  // threadsafe style runs the program anew.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Failed expectations in the child are not reported to the parent, so the child turns them into
  // exit code 1 and the parent checks for 0.
  EXPECT_EXIT(
      {
        CSessionManager& manager = CSessionManager::GetInstance();
        EXPECT_FALSE(manager.HasDefaultSession());
        EXPECT_THAT([&] { manager.GetDefaultSession(); },
                    ThrowsMessage<sgutil::CSessionManagerNoDefaultSessionException>(
                        HasSubstr("No default session set.\r\n")));
        CSession* first = manager.GetSession(u"first default");
        manager.SetDefaultSession(first);
        EXPECT_TRUE(manager.HasDefaultSession());
        EXPECT_EQ(manager.GetDefaultSession(), first);
        CSession* second = manager.GetSession(u"second default");
        manager.SetDefaultSession(second);
        EXPECT_EQ(manager.GetDefaultSession(), second);
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace sessionmanager_test
