/*
 * Checks the header reader on files written to a temporary folder, and the symbol table at chosen
 * indexes. The launcherwriters helpers build the bytes, so the reader is tested against a separate
 * writer of the format.
 */
#include <gtest/gtest.h>

#include <string>

#include "launcher/lowlevelfavoritefile.h"
#include "launcher/sglanguageinfoutil.h"
#include "launcherwriters/launcherwriters.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"
#include "testenvironment/temporaryfolder.h"

namespace {

TEST(FavoritesHeader, ReadsTheFieldsOfAWholeHeaderOnly) {
  testenvironment::CTemporaryFolder folder;
  // The two bytes of 0x0148 differ, so reading them in the wrong order would give 0x4801 and fail.
  const std::string header = launcherwriters::FavoritesHeader(0x0148);
  folder.Put("fav.sgfav", header);
  CLowLevelFavoriteFile file;
  uint16_t language = 0;
  int32_t values[3] = {};
  ASSERT_TRUE(
      file.ReadHeader(folder.Windows("fav.sgfav"), language, values[0], values[1], values[2]));
  EXPECT_EQ(language, 0x0148);
  EXPECT_EQ(values[0], -1);
  EXPECT_EQ(values[1], 1);
  EXPECT_EQ(values[2], 2);
  // Cuts the header at each length from empty to one byte short; none of these may count as a
  // header.
  for (std::size_t length = 0; length < header.size(); ++length) {
    SCOPED_TRACE(length);
    folder.Put("cut.sgfav", header.substr(0, length));
    // A marker value, set again for each cut, shows that a failed read leaves the output alone.
    language = 7;
    EXPECT_FALSE(ReadFavoritesFileHeader(folder.Windows("cut.sgfav"), language));
    EXPECT_EQ(language, 7);
  }
  folder.Put("flag.sgfav", launcherwriters::FavoritesHeader(0, 2));
  EXPECT_FALSE(ReadFavoritesFileHeader(folder.Windows("flag.sgfav"), language));
  EXPECT_FALSE(ReadFavoritesFileHeader(folder.Windows("missing.sgfav"), language));
}

// The launcher and the program read one format: a whole favorite, with
// its chunks, gives the launcher the header's language.
TEST(FavoritesHeader, AWholeFavoriteGivesItsLanguage) {
  testenvironment::CTemporaryFolder folder;
  launcherwriters::SFavoriteFile file;
  file.language = 0x0148;
  file.extension = true;
  // Chunks after the header must not disturb the reader, which stops after the third value.
  file.chunks.push_back({"0IMM", launcherwriters::FavoriteAnchorBody({})});
  file.chunks.push_back({"0NAM", launcherwriters::FavoriteNameBody(u"Psalm")});
  folder.Put("whole.sgfav", launcherwriters::FavoriteFileBytes(file));
  uint16_t language = 0;
  EXPECT_TRUE(ReadFavoritesFileHeader(folder.Windows("whole.sgfav"), language));
  EXPECT_EQ(language, 0x0148);
}

TEST(LanguageSymbols, TableByIndex) {
  EXPECT_EQ(SGLanguageInfoUtil::GetLanguageSymbol(0), u"E");
  EXPECT_EQ(SGLanguageInfoUtil::GetLanguageSymbol(72), u"G");
  EXPECT_EQ(SGLanguageInfoUtil::GetLanguageSymbol(82), u"Q");
  EXPECT_EQ(SGLanguageInfoUtil::GetLanguageSymbol(605), u"BVL");
  // 606 is the first index past the table's end.
  for (const uint32_t missing : {606u, 0xFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(missing);
    try {
      SGLanguageInfoUtil::GetLanguageSymbol(missing);
      // Without this, a lookup that did not throw would pass unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const sgutil::CException& error) {
      EXPECT_EQ(error.GetSourceFile(), u"sglanguageinfoutil");
      EXPECT_EQ(error.GetLine(), 180);
      EXPECT_EQ(error.GetMessage(), u"");
    }
  }
}

}  // namespace
