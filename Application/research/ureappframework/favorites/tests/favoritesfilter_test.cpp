// The favorites filter: which entries count, the names a tree control may
// give, and the boxes that tell why not.

#include "ureappframework/favorites/favoritesfilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/filesystem.h"
#include "sgutil/files/path.h"
#include "ureappframework/favorites/favoritetexts.h"

namespace ureappframework::favorites::win32 {
namespace favoritesfilter_test {
namespace {

// A box that would have been shown; error tells which of the two sinks it came through.
struct SBox {
  bool error;
  std::u16string title;
  std::u16string text;
};

// Catches warning and error boxes in one list, in the order they are raised. The sinks are
// process-wide and hold this, so the destructor clears both; otherwise a later box would be
// written into a fixture that is gone.
class FavoritesFilterTest : public ::testing::Test {
 protected:
  FavoritesFilterTest() {
    SetFavoritesWarningSink(
        [this](platform::WindowHandle, const std::u16string& title, const std::u16string& text) {
          m_boxes.push_back({false, title, text});
        });
    SetFavoritesErrorSink(
        [this](platform::WindowHandle, const std::u16string& title, const std::u16string& text) {
          m_boxes.push_back({true, title, text});
        });
  }
  ~FavoritesFilterTest() override {
    SetFavoritesWarningSink({});
    SetFavoritesErrorSink({});
  }

  std::vector<SBox> m_boxes;
};

TEST_F(FavoritesFilterTest, AcceptsFoldersAndFilesOfTheExtensionInAnyCase) {
  // The first flag lets files in at all, the second also those with another extension. In noFiles
  // the second alone is set, and files are still refused.
  const CFavoritesFilter favorites(platform::kNoWindow, true, false, u"C:\\Fav", u".sgfav");
  const CFavoritesFilter all(platform::kNoWindow, true, true, u"C:\\Fav", u".sgfav");
  const CFavoritesFilter noFiles(platform::kNoWindow, false, true, u"C:\\Fav", u".sgfav");
  // An extension longer than ten characters is compared whole.
  const CFavoritesFilter longer(platform::kNoWindow, true, false, u"C:\\Fav", u".favoritesfile");
  struct SRow {
    const CFavoritesFilter* filter;
    const char16_t* path;
    int kind;
    bool accepted;
  };
  // An extension is not asked of folders, so x.txt passes as one, and kind 3 is neither file nor
  // folder. The last two rows share the first ten characters of the extension, ".Favorites", and
  // differ only in the fourteenth, so a comparison cut short at ten would accept both.
  const std::vector<SRow> rows = {
      {&favorites, u"C:\\Fav\\a.sgfav", CFavoritesFilter::kFile, true},
      {&favorites, u"C:\\Fav\\b.SGFAV", CFavoritesFilter::kFile, true},
      {&favorites, u"C:\\Fav\\c.txt", CFavoritesFilter::kFile, false},
      {&favorites, u"C:\\Fav\\c.sgfavx", CFavoritesFilter::kFile, false},
      {&favorites, u"C:\\Fav\\x.txt", CFavoritesFilter::kFolder, true},
      {&favorites, u"C:\\Fav\\a.sgfav", 3, false},
      {&all, u"C:\\Fav\\c.txt", CFavoritesFilter::kFile, true},
      {&noFiles, u"C:\\Fav\\a.sgfav", CFavoritesFilter::kFile, false},
      {&noFiles, u"C:\\Fav\\x", CFavoritesFilter::kFolder, true},
      {&longer, u"C:\\Fav\\a.FavoritesFile", CFavoritesFilter::kFile, true},
      {&longer, u"C:\\Fav\\a.FavoritesFilf", CFavoritesFilter::kFile, false},
  };
  for (const SRow& row : rows) {
    // Narrowing each character is enough for the trace, as the paths in the table are plain ASCII.
    SCOPED_TRACE(std::string(row.path, row.path + std::char_traits<char16_t>::length(row.path)));
    EXPECT_EQ(row.filter->Accept(row.path, row.kind), row.accepted);
  }
  // The favorites folder itself has fewer capabilities than anything else. It is recognized by an
  // exact comparison: with a small f the same path no longer counts as the root.
  EXPECT_EQ(favorites.GetCapabilities(u"C:\\Fav"), 3u);
  EXPECT_EQ(favorites.GetCapabilities(u"C:\\fav"), 7u);
  EXPECT_EQ(favorites.GetCapabilities(u"C:\\Fav\\Psalms"), 7u);
}

TEST_F(FavoritesFilterTest, NamesAreCheckedAndPathsTooLongReported) {
  const CFavoritesFilter filter(platform::kNoWindow, true, false, u"C:\\Fav", u".sgfav");
  EXPECT_TRUE(filter.ValidateName(u"Psalm 23", platform::kNoWindow));
  // A name with a leading dot is refused without a box, unlike the empty name and the forbidden
  // character below, which raise one each.
  EXPECT_FALSE(filter.ValidateName(u".hidden", platform::kNoWindow));
  EXPECT_TRUE(m_boxes.empty());

  EXPECT_FALSE(filter.ValidateName(u"", platform::kNoWindow));
  EXPECT_FALSE(filter.ValidateName(u"a:b", platform::kNoWindow));
  ASSERT_EQ(m_boxes.size(), 2u);
  for (const SBox& box : m_boxes) {
    EXPECT_TRUE(box.error);
    EXPECT_EQ(box.title, FavoritesText(u"ERROR_CREATINGORRENAMINGFILETITLE"));
  }
  EXPECT_EQ(m_boxes[0].text, FavoritesText(u"ERROR_RENAMINGWITHEMPTYFILENAME"));
  // The characters a name may not hold, one space between each.
  std::u16string characters;
  for (char16_t c : sgutil::CPath::GetInvalidFileNameChars()) {
    characters += c;
    characters += u' ';
  }
  // Drops the space after the last character, so that the spaces stand only between them.
  characters.pop_back();
  EXPECT_EQ(m_boxes[1].text, FormatFavoritesText(u"ERROR_CREATINGORRENAMINGFILE", characters));
  // The comparison above is built from the same character list and would follow any change in it;
  // this one pins the order of the visible characters.
  EXPECT_NE(m_boxes[1].text.find(u"/ : * ? \" < > | \\"), std::u16string::npos);

  m_boxes.clear();
  // Path lengths are not tested here, only the report: it returns 0 and comes as a warning, not an
  // error. The kind picks the text, and the path appears in its native form.
  EXPECT_EQ(filter.ReportPathTooLong(u"C:\\Fav\\deep", CFavoritesFilter::kFolder), 0);
  EXPECT_EQ(filter.ReportPathTooLong(u"C:\\Fav\\a.sgfav", CFavoritesFilter::kFile), 0);
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_FALSE(m_boxes[0].error);
  EXPECT_EQ(m_boxes[0].text, FormatFavoritesText(u"ERROR_FOLDERPATHTOOLONGTOCREATE",
                                                 platform::ToNativePathText(u"C:\\Fav\\deep")));
  EXPECT_EQ(m_boxes[1].text, FormatFavoritesText(u"ERROR_FILEPATHTOOLONGTOCREATE",
                                                 platform::ToNativePathText(u"C:\\Fav\\a.sgfav")));
  EXPECT_EQ(m_boxes[1].title, FavoritesText(u"FAVORITES_APPLICATIONNAME"));
}

}  // namespace
}  // namespace favoritesfilter_test
}  // namespace ureappframework::favorites::win32
