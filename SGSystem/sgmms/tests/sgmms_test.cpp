/*
 * Starts the multimedia services for named sessions and checks which player creators the resulting
 * conductor holds, how it answers unknown and repeated extensions, and what is left after a start
 * that fails. Each test uses a session name of its own, so a conductor from one is not found by
 * another, and a test whose start succeeds releases the services again at its end. Two shared
 * globals link the tests to their modules: one switches on a duplicate creator, the other counts
 * the players made. The traits struct at the end maps the general contract of per-session services
 * onto the same calls.
 */
#include "sgmms/sgmms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sgmms/internal/mmconductorloader.h"
#include "sgmms/mmconductor.h"
#include "sgmms/mmexceptions.h"
#include "sgmms/tests/modules/testmmsmodules.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/sessionservicecontract.h"
#include "testenvironment/throwsat.h"

namespace sgmms {
namespace {

using testenvironment::ThrowsAt;

sgutil::CSession* Session(const char16_t* name) {
  return sgutil::CSessionManager::GetInstance().GetSession(name);
}

TEST(MultimediaServicesTest, FillsTheConductorFromCompatibleModulesOfVersion10) {
  sgutil::CSession* session = Session(u"mms fill");
  // This is an ASSERT because everything below needs the conductor: GetMMConductor throws when the
  // session has none.
  ASSERT_TRUE(InitializeMultimediaServices(u"C:\\plugins", session));
  CMMConductor* conductor = GetMMConductor(session);
  EXPECT_EQ(conductor->GetSession(), session);
  EXPECT_TRUE(conductor->HasVideoLinkPlayerCreator(u"avi"));
  EXPECT_TRUE(conductor->HasAudioStreamPlayerCreator(u"wav"));
  EXPECT_TRUE(conductor->HasAudioStreamPlayerCreator(u"wma"));
  EXPECT_TRUE(conductor->HasImageLinkPlayerCreator(u"bmp"));
  // Each table is its own: the same extension elsewhere is not there.
  EXPECT_FALSE(conductor->HasVideoStreamPlayerCreator(u"avi"));
  EXPECT_FALSE(conductor->HasImageStreamPlayerCreator(u"bmp"));
  EXPECT_FALSE(conductor->HasAudioLinkPlayerCreator(u"wav"));
  // Version 1.3 and an incompatible module are skipped.
  EXPECT_FALSE(conductor->HasVideoLinkPlayerCreator(u"ogv"));
  EXPECT_FALSE(conductor->HasVideoLinkPlayerCreator(u"mkv"));
  EXPECT_TRUE(ReleaseMultimediaServices(session));
}

TEST(MultimediaServicesTest, CreatesPlayersByExactExtension) {
  sgutil::CSession* session = Session(u"mms create");
  ASSERT_TRUE(InitializeMultimediaServices(u"", session));
  CMMConductor* conductor = GetMMConductor(session);
  // The counter is global and is not reset between tests, so only the difference counts: one "avi"
  // and one "wma" player must raise it by exactly 2.
  const int before = tests::g_playersMade;
  conductor->CreateVideoLinkPlayer(u"avi");
  conductor->CreateAudioStreamPlayer(u"wma");
  EXPECT_EQ(tests::g_playersMade, before + 2);
  // Extensions are compared with their case, so "AVI" misses the creator registered as "avi", and
  // the message repeats the extension as it was asked for.
  EXPECT_THAT([&] { conductor->CreateVideoLinkPlayer(u"AVI"); },
              ThrowsAt<CMMConductorCreatorNotFoundException>(
                  u"mmconductor", 546, "AVI multimedia player creator was not found."));
  // "avi" is registered for video links only and "bmp" for image links only. Asking the stream
  // tables for them must throw, each from its own place, hence the different numbers.
  EXPECT_THAT([&] { conductor->CreateVideoStreamPlayer(u"avi"); },
              ThrowsAt<CMMConductorCreatorNotFoundException>(u"mmconductor", 567));
  EXPECT_THAT([&] { conductor->CreateImageStreamPlayer(u"bmp"); },
              ThrowsAt<CMMConductorCreatorNotFoundException>(u"mmconductor", 647));
  // Asking whether a creator exists answers false for an unknown extension, where creating a
  // player throws.
  EXPECT_FALSE(conductor->HasVideoStreamPlayerCreator(u"mpeg"));
  EXPECT_TRUE(ReleaseMultimediaServices(session));
}

// A creator offered twice fails the start, and the session gets no
// conductor; what another start registered stays.
TEST(MultimediaServicesTest, RefusesASecondCreatorForAnExtension) {
  sgutil::CSession* session = Session(u"mms duplicate");
  // The flag must be set before the start, which is when creators are registered, and cleared
  // again afterwards so that later starts are not refused too. A failing EXPECT_THAT does not
  // leave the test, so the reset below still runs.
  tests::g_offerDuplicate = true;
  EXPECT_THAT([&] { InitializeMultimediaServices(u"", session); },
              ThrowsAt<CMMConductorCreatorExistsException>(
                  u"mmconductor", 433, "avi multimedia player creator already exists."));
  tests::g_offerDuplicate = false;
  EXPECT_THAT([&] { GetMMConductor(session); },
              ThrowsAt<CSGMMSSessionNotFoundException>(
                  u"sgmms", 349, "Requested multimedia service session was not found."));

  // This conductor is built directly and is not registered for the session. An empty creator is
  // enough here, since the refusal depends on the extension alone. The refused second call must
  // leave the first entry in place, until Clear removes it.
  CMMConductor conductor(session);
  conductor.RegisterImageStreamPlayerCreator(u"jpg", {});
  EXPECT_THAT([&] { conductor.RegisterImageStreamPlayerCreator(u"jpg", {}); },
              ThrowsAt<CMMConductorCreatorExistsException>(u"mmconductor", 528));
  EXPECT_TRUE(conductor.HasImageStreamPlayerCreator(u"jpg"));
  conductor.Clear();
  EXPECT_FALSE(conductor.HasImageStreamPlayerCreator(u"jpg"));
}

// The contract of the per-session services, over the conductor.
struct CMultimediaServiceTraits {
  static constexpr bool kRegistersWithoutModules = false;
  static constexpr char16_t kMark[] = u"mark";

  static bool Start(sgutil::CSession* session) {
    return InitializeMultimediaServices(u"", session);
  }
  // Takes the internal overload with an empty third argument, so that no module contributes a
  // creator.
  static bool StartWithoutModules(sgutil::CSession* session) {
    return internal::InitializeMultimediaServices(u"/plugins", session, {});
  }
  static bool Release(sgutil::CSession* session) { return ReleaseMultimediaServices(session); }
  // The address alone lets two lookups be compared for identity without knowing the conductor's
  // type. A session without a conductor makes this throw rather than return null.
  static const void* Find(sgutil::CSession* session) { return GetMMConductor(session); }
  static sgutil::CSession* ServedSession(sgutil::CSession* session) {
    return GetMMConductor(session)->GetSession();
  }
  // The mark is an image stream creator under an extension of its own, which tells one conductor
  // from a fresh one. Marking the same conductor twice would throw, as a second creator for an
  // extension is refused.
  static void Mark(sgutil::CSession* session) {
    GetMMConductor(session)->RegisterImageStreamPlayerCreator(kMark, {});
  }
  static bool IsMarked(sgutil::CSession* session) {
    return GetMMConductor(session)->HasImageStreamPlayerCreator(kMark);
  }
  static void ExpectNotFound(sgutil::CSession* session) {
    EXPECT_THAT([&] { GetMMConductor(session); },
                ThrowsAt<CSGMMSSessionNotFoundException>(
                    u"sgmms", 349, "Requested multimedia service session was not found."));
  }
};

}  // namespace
}  // namespace sgmms

namespace testenvironment {
// A typed suite has to be instantiated in the namespace that defines it, so this stands outside
// sgmms. The traits sit in an unnamed namespace but can still be named here, in the same
// translation unit.
INSTANTIATE_TYPED_TEST_SUITE_P(Multimedia, SessionServiceContract, sgmms::CMultimediaServiceTraits);
}  // namespace testenvironment
