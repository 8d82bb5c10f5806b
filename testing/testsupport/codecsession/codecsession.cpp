/*
 * Registers a global GoogleTest environment during static initialization, so a test program needs
 * no call of its own to get the codec services. SetUp and CodecSession find the same session
 * because both ask the session manager for kSessionName.
 */
#include "codecsession/codecsession.h"

#include <gtest/gtest.h>

#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"

namespace codecsession {

namespace {

constexpr char16_t kSessionName[] = u"codec tests";

class CCodecSessionEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
    ASSERT_TRUE(sgcodec::InitializeCodecServices(u"", session));
    sgutil::CSessionManager::GetInstance().SetDefaultSession(session);
  }
  void TearDown() override { sgcodec::ReleaseCodecServices(&CodecSession()); }
};

// GoogleTest owns the environment and deletes it.
[[maybe_unused]] testing::Environment* const s_environment =
    testing::AddGlobalTestEnvironment(new CCodecSessionEnvironment);

}  // namespace

sgutil::CSession& CodecSession() {
  return *sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
}

}  // namespace codecsession
