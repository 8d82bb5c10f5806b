#include "urectls/tests/fenksession.h"

#include <gtest/gtest.h>

#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/sessions/sessionmanager.h"

namespace urectls::tests {

namespace {

// The FENK system that the link tips lay their text out with, opened once
// for the program and shut at its end: shutting the session down between
// tests would take the session's players from the tests that run later.
class CFenkSessionEnvironment : public testing::Environment {
 public:
  void Open() {
    if (m_open) return;
    fenkunit::InstallSampleUnit(m_unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(fenksystem::kTestSessionName);
    m_open = true;
  }
  void TearDown() override {
    if (!m_open) return;
    fenk::ResetSharedCharacterCache();
    sgutil::CSession* session =
        sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }

 private:
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  bool m_open = false;
};
CFenkSessionEnvironment* const s_fenkSession = static_cast<CFenkSessionEnvironment*>(
    testing::AddGlobalTestEnvironment(new CFenkSessionEnvironment));
}  // namespace

void OpenFenkSession() { s_fenkSession->Open(); }

}  // namespace urectls::tests
