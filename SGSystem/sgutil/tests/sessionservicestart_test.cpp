/*
 * Follows the start of a group of session services through its trace output. A start object is
 * made from a fixed description and a session, LoadModules passes each module name to a callback,
 * and its result goes through Finish, which returns the answer. The collector is created before
 * the start objects so that it catches their first lines.
 */
#include "sgutil/sessions/sessionservicestart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/tracecollector.h"

namespace sgutil {
namespace sessionservicestart_test {

constexpr SSessionServiceTrace kTestStart = {
    u"sgtest", u"\\\\sgtest\\TestServicesInitialization", u"Test services", 11, 12, 13, 14};

class SessionServiceStart : public testenvironment::TracingSandboxTest {};

// With modules: every one is loaded in order and the answer is true; without
// any, the location is traced and the answer is false.
TEST_F(SessionServiceStart, LoadsEveryModuleInOrderAndTracesItsSteps) {
  CSession* session = CSessionManager::GetInstance().GetSession(u"service start");
  testenvironment::CTraceCollector collector;
  std::vector<std::u16string> loaded;
  const auto load = [&](const std::u16string& name) { loaded.push_back(name); };
  {
    CSessionServiceStart start(kTestStart, session);
    EXPECT_TRUE(start.Finish(start.LoadModules({u"first", u"second"}, u"/plugins", load)));
  }
  EXPECT_EQ(loaded, (std::vector<std::u16string>{u"first", u"second"}));
  {
    // A null session is allowed and is traced with an empty identifier.
    CSessionServiceStart start(kTestStart, nullptr);
    EXPECT_FALSE(start.Finish(start.LoadModules({}, u"/plugins", load)));
  }
  // The count is still two, so the callback was not called for the empty list.
  EXPECT_EQ(loaded.size(), 2u);

  const std::u16string category = u"\\\\sgtest\\TestServicesInitialization\\";
  // Each line consists of the description's path, a backslash, the step and its text. The name
  // reads "Test services" at the start of a sentence but "test services" within one.
  EXPECT_EQ(collector.Collect(),
            (std::vector<std::u16string>{
                category + u"Begin: Test services initialization started.",
                category + u"Session: Using session id: service start.",
                category + u"End: Test services initialization finished.",
                category + u"Begin: Test services initialization started.",
                category + u"Session: Using session id: .",
                category + u"LocatingPlugIns: No test services Plug-Ins were found at: /plugins",
                category + u"End: Test services initialization finished.",
            }));
}

// A load that throws ends the start there: no end is traced.
TEST_F(SessionServiceStart, AFailingLoadEndsTheStart) {
  testenvironment::CTraceCollector collector;
  CSessionServiceStart start(kTestStart, nullptr);
  // The callback's exception passes through LoadModules to the caller, so Finish is not reached.
  EXPECT_THROW(start.LoadModules(
                   {u"bad"}, u"",
                   [](const std::u16string&) { throw CLogicException(u"bad module", u"test", 1); }),
               CLogicException);
  // The two lines are the begin and the session, both traced before the load.
  EXPECT_EQ(collector.Collect().size(), 2u);
}

}  // namespace sessionservicestart_test
}  // namespace sgutil
