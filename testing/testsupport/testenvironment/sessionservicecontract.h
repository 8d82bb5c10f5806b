#pragma once
// The contract of every per-session service (data access, resources,
// codecs): one object set per session, found by the session's identity,
// replaced by a second start, dropped by the release. A typed suite that
// each service's test program instantiates once with its traits:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Codec, SessionServiceContract, CCodecServiceTraits);
//
// The traits give, as static members:
//   bool Start(CSession*)                  the public start (built-in modules)
//   bool StartWithoutModules(CSession*)    the start over an empty module list
//   bool Release(CSession*)
//   const void* Find(CSession*)            the session's service object; the
//                                          getter's exception when there is none
//   CSession* ServedSession(CSession*)     the session that object serves
//   void Mark(CSession*)                   changes the session's object(s) ...
//   bool IsMarked(CSession*)               ... in a way that this sees
//   void ExpectNotFound(CSession*)         expects every getter to throw its
//                                          exception, where and with what text
//   kRegistersWithoutModules               whether a start without modules
//                                          still registers (it answers false)

#include <gtest/gtest.h>

#include <string>

#include "sgutil/sessions/session.h"
#include "sgutil/sessions/sessionmanager.h"

namespace testenvironment {

template <class Traits>
class SessionServiceContract : public ::testing::Test {
 protected:
  static sgutil::CSession* NewSession(const char16_t* name) {
    return sgutil::CSessionManager::GetInstance().GetSession(
        std::u16string(u"session service contract ") + name);
  }
};

TYPED_TEST_SUITE_P(SessionServiceContract);

TYPED_TEST_P(SessionServiceContract, KeepsOneObjectSetPerSession) {
  using sgutil::CSession;
  CSession* first = this->NewSession(u"first");
  CSession* second = this->NewSession(u"second");
  ASSERT_TRUE(TypeParam::Start(first));
  ASSERT_TRUE(TypeParam::Start(second));
  EXPECT_NE(TypeParam::Find(first), TypeParam::Find(second));
  EXPECT_EQ(TypeParam::ServedSession(first), first);
  EXPECT_EQ(TypeParam::ServedSession(second), second);

  // A second start of a session replaces its objects and leaves those of
  // other sessions.
  TypeParam::Mark(first);
  TypeParam::Mark(second);
  ASSERT_TRUE(TypeParam::Start(first));
  EXPECT_FALSE(TypeParam::IsMarked(first));
  EXPECT_TRUE(TypeParam::IsMarked(second));

  // A copy of a session's handle finds the same objects.
  CSession copy = *second;
  EXPECT_EQ(TypeParam::Find(&copy), TypeParam::Find(second));

  // The release takes the session's one entry, also while it is the one
  // found last, and leaves the other session's.
  ASSERT_NE(TypeParam::Find(first), nullptr);
  EXPECT_TRUE(TypeParam::Release(first));
  EXPECT_FALSE(TypeParam::Release(first));
  TypeParam::ExpectNotFound(first);
  EXPECT_TRUE(TypeParam::IsMarked(second));
  EXPECT_TRUE(TypeParam::Release(second));
}

TYPED_TEST_P(SessionServiceContract, ASessionThatNeverStartedHasNoObjects) {
  sgutil::CSession* session = this->NewSession(u"never started");
  TypeParam::ExpectNotFound(session);
  EXPECT_FALSE(TypeParam::Release(session));
}

// Without any module the start answers false; the release tells whether it
// registered all the same.
TYPED_TEST_P(SessionServiceContract, AStartWithoutModulesAnswersFalse) {
  sgutil::CSession* session = this->NewSession(u"without modules");
  EXPECT_FALSE(TypeParam::StartWithoutModules(session));
  EXPECT_EQ(TypeParam::Release(session), TypeParam::kRegistersWithoutModules);
  TypeParam::ExpectNotFound(session);
}

REGISTER_TYPED_TEST_SUITE_P(SessionServiceContract, KeepsOneObjectSetPerSession,
                            ASessionThatNeverStartedHasNoObjects, AStartWithoutModulesAnswersFalse);

}  // namespace testenvironment
