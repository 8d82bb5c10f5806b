/*
 * Checks which file extensions get a player from a session's conductor once the multimedia
 * services are initialised. The conductor is asked whether a creator exists for each kind of
 * player, then makes players without opening any media in them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sgmms/mmconductor.h"
#include "sgmms/mmexceptions.h"
#include "sgmms/sgmms.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/throwsat.h"

namespace sgmmswin {
namespace {

using testenvironment::ThrowsAt;

// The built-in module alone fills the conductor with its players.
TEST(SgmmswinModuleTest, OffersItsPlayersPerExtension) {
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(u"sgmmswin");
  // Comes before the conductor is fetched; a failure ends the test here, so the pointer below is
  // never used without its services.
  ASSERT_TRUE(sgmms::InitializeMultimediaServices(u"", session));
  sgmms::CMMConductor* conductor = sgmms::GetMMConductor(session);
  for (const char16_t* extension : {u"mpg", u"avi", u"wmv", u"mp4", u"m4v"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(extension)));
    EXPECT_TRUE(conductor->HasVideoLinkPlayerCreator(extension));
    EXPECT_TRUE(conductor->HasVideoStreamPlayerCreator(extension));
    // Creators are kept per kind of player: "mpg" has video ones but no audio one.
    EXPECT_FALSE(conductor->HasAudioLinkPlayerCreator(extension));
    EXPECT_NE(conductor->CreateVideoLinkPlayer(extension).Get(), nullptr);
    EXPECT_NE(conductor->CreateVideoStreamPlayer(extension).Get(), nullptr);
  }
  for (const char16_t* extension : {u"mp3", u"wav", u"wma", u"atc"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(extension)));
    EXPECT_TRUE(conductor->HasAudioLinkPlayerCreator(extension));
    EXPECT_TRUE(conductor->HasAudioStreamPlayerCreator(extension));
    EXPECT_NE(conductor->CreateAudioLinkPlayer(extension).Get(), nullptr);
    EXPECT_NE(conductor->CreateAudioStreamPlayer(extension).Get(), nullptr);
  }
  // For pictures the link creator is only looked up; just the stream player is made.
  for (const char16_t* extension : {u"jpg", u"bmp"}) {
    EXPECT_TRUE(conductor->HasImageLinkPlayerCreator(extension));
    EXPECT_TRUE(conductor->HasImageStreamPlayerCreator(extension));
    EXPECT_NE(conductor->CreateImageStreamPlayer(extension).Get(), nullptr);
  }
  // The extension itself must be registered: "mpg" is found above, "mpeg" is not.
  EXPECT_FALSE(conductor->HasVideoStreamPlayerCreator(u"mpeg"));
  // Lookup is case-sensitive: "avi" gives a player above, while "AVI" throws, and the message
  // repeats the extension as passed.
  EXPECT_THAT([&] { conductor->CreateVideoLinkPlayer(u"AVI"); },
              ThrowsAt<sgmms::CMMConductorCreatorNotFoundException>(
                  u"mmconductor", 546, "AVI multimedia player creator was not found."));
  EXPECT_TRUE(sgmms::ReleaseMultimediaServices(session));
}

}  // namespace
}  // namespace sgmmswin
