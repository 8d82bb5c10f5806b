#include "platform/graphics/fonts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "childprocess/childprogram.h"
#include "platform/files/filesystem.h"
#include "platform/graphics/font.h"
#include "platform/internal/fontconfiguration.h"
#include "platform/system/errors.h"
#include "platform/system/utf.h"
#include "testenvironment/temporaryfolder.h"

namespace platform {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::Field;

constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Whether fontconfig's own lister, a process of its own, sees the file.
bool AnotherProcessLists(const std::string& file) {
  childprocess::ChildProgram lister("/usr/bin/fc-list", {":", "file"});
  EXPECT_TRUE(lister.Started()) << "fc-list is missing (Debian fontconfig)";
  bool seen = false;
  for (std::string line = lister.ReadLine(); !line.empty(); line = lister.ReadLine()) {
    if (line.find(file) != std::string::npos) seen = true;
  }
  EXPECT_EQ(lister.Wait(), 0);
  return seen;
}

bool Lists(const std::string& file) {
  for (const SPrivateFontFace& face : ListPrivateFonts()) {
    if (face.file == file) return true;
  }
  return false;
}

TEST(Fonts, PrivateFontsAreListedForThisProcessUntilRemoved) {
  testenvironment::CTemporaryFolder folder;
  ASSERT_TRUE(std::filesystem::exists(kDejaVuSans)) << "Debian fonts-dejavu-core is missing";
  // Under a name of its own, in Windows form, as the font suppliers hand it
  // over.
  std::filesystem::copy_file(kDejaVuSans, folder.Native("Private Face.ttf"));
  folder.Put("broken.ttf", "no font at all");

  EXPECT_EQ(AddPrivateFont(folder.Windows("PRIVATE FACE.TTF")), kErrorSuccess);
  EXPECT_THAT(
      ListPrivateFonts(),
      Contains(AllOf(Field(&SPrivateFontFace::file, folder.Native("Private Face.ttf").string()),
                     Field(&SPrivateFontFace::fullName, "DejaVu Sans"))));
  EXPECT_FALSE(AnotherProcessLists(folder.Native("Private Face.ttf").string()));
  EXPECT_TRUE(AnotherProcessLists(kDejaVuSans)) << "the lister sees the installed fonts";
  EXPECT_EQ(AddPrivateFont(folder.Windows("missing.ttf")), kErrorFileNotFound);
  EXPECT_EQ(AddPrivateFont(folder.Windows("broken.ttf")), kErrorInvalidData);
  EXPECT_FALSE(Lists(folder.Native("broken.ttf").string()));
  // The configuration is loaded anew when the system's fonts change: the
  // private fonts stay.
  internal::LoadFontConfigurationAnew();
  EXPECT_TRUE(Lists(folder.Native("Private Face.ttf").string()));

  RemovePrivateFonts();
  EXPECT_FALSE(Lists(folder.Native("Private Face.ttf").string()));
  internal::LoadFontConfigurationAnew();
  EXPECT_FALSE(Lists(folder.Native("Private Face.ttf").string()));
}

// Fonts are made on any thread, while another adds and clears the private
// fonts: fontconfig changes those sets in place, under the matches and
// fallback searches of the threads making fonts.
TEST(Fonts, FontsAreMadeWhileAnotherThreadAddsAndRemovesPrivateFonts) {
  testenvironment::CTemporaryFolder folder;
  ASSERT_TRUE(std::filesystem::exists(kDejaVuSans)) << "Debian fonts-dejavu-core is missing";
  std::filesystem::copy_file(kDejaVuSans, folder.Native("Added.ttf"));
  constexpr int kMakers = 3;
  std::atomic<int> running{0};
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> makers;
  for (int maker = 0; maker < kMakers; ++maker) {
    makers.emplace_back([&, maker] {
      ++running;
      for (int n = 0; !done.load(); ++n) {
        // Faces nobody installs, in many weights: each a new question.
        LogFont request;
        request.height = -16;
        request.weight = 100 * (1 + n % 9);
        request.faceName =
            u"Quillan No Such Face " + FromUtf8(std::to_string(100 * maker + n % 64));
        const auto font = Font::Create(request);
        if (font == nullptr) {
          ++failures;
          continue;
        }
        font->GetFallback(U'\u4E00' + static_cast<char32_t>(n % 16));
      }
    });
  }
  while (running.load() < kMakers) std::this_thread::yield();
  for (int round = 0; round < 60; ++round) {
    EXPECT_EQ(AddPrivateFont(folder.Windows("Added.ttf")), kErrorSuccess);
    RemovePrivateFonts();
  }
  done = true;
  for (std::thread& maker : makers) maker.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(Fonts, InstalledFontNamesAreLookedUpInTheFontFoldersOnly) {
  // The configured folders hold sub-folders, not this file; a name with a
  // folder in it is no file name.
  EXPECT_FALSE(IsInstalledFontFileName(u"NO SUCH FONT FILE.TTF"));
  EXPECT_FALSE(IsInstalledFontFileName(u"truetype\\dejavu\\DejaVuSans.ttf"));
  EXPECT_FALSE(IsInstalledFontFileName(u""));
}

TEST(Fonts, FamiliesAreComparedAsFontconfigComparesThem) {
  EXPECT_TRUE(HasFontFamily(u"DejaVu Sans")) << "Debian fonts-dejavu-core is missing";
  EXPECT_TRUE(HasFontFamily(u"dejavusans"));
  EXPECT_FALSE(HasFontFamily(u"Quillan No Such Face"));
  EXPECT_FALSE(HasFontFamily(u""));
}

TEST(Fonts, SubstitutesAreTheConfiguredAliasesOfFacesWithoutFonts) {
  // fonts-dejavu-core's configuration stands DejaVu Sans in for Bitstream
  // Vera Sans, which nothing installs beside it.
  ASSERT_FALSE(HasFontFamily(u"Bitstream Vera Sans"));
  EXPECT_EQ(FindFontSubstitute(u"Bitstream Vera Sans"), u"DejaVu Sans");
  // A face with fonts of its own, and a name that only the generic
  // fall-back would serve, have no substitute.
  EXPECT_EQ(FindFontSubstitute(u"DejaVu Sans"), u"");
  EXPECT_EQ(FindFontSubstitute(u"Quillan No Such Face"), u"");
  EXPECT_EQ(FindFontSubstitute(u""), u"");
}

TEST(Fonts, FallbackFacesLeaveOutTheFaceItself) {
  EXPECT_THAT(GetFontFallbackFaces(u"DejaVu Sans"), ::testing::Not(Contains(u"DejaVu Sans")));
}

TEST(Fonts, GlyphCoverageComesFromTheChosenFont) {
  const CFontGlyphCoverage sans(u"DejaVu Sans");
  EXPECT_TRUE(sans.HasGlyph(u'A'));
  EXPECT_TRUE(sans.HasGlyph(u'\u0101'));
  EXPECT_FALSE(sans.HasGlyph(u'\u0378')) << "unassigned";
  EXPECT_FALSE(sans.HasGlyph(0xD800)) << "a surrogate unit is no character";
  // A face without fonts gets the glyphs of the face fontconfig chooses
  // instead, as Windows selects a substitute font.
  const CFontGlyphCoverage unknown(u"Quillan No Such Face");
  EXPECT_TRUE(unknown.HasGlyph(u'A'));
}

TEST(Fonts, FamiliesOfACharacterSetAreListedOnceWithTheirOutlineKind) {
  const std::vector<SFontFamily> latin = ListFontFamilies(0);
  size_t dejaVu = 0;
  for (const SFontFamily& family : latin) {
    if (family.name == u"DejaVu Sans") {
      ++dejaVu;
      EXPECT_TRUE(family.trueType);
    }
  }
  EXPECT_EQ(dejaVu, 1u);
  EXPECT_GE(ListFontFamilies(1).size(), latin.size());
  // The faces here cover no Japanese.
  for (const SFontFamily& family : ListFontFamilies(128)) EXPECT_NE(family.name, u"DejaVu Sans");
}

TEST(Fonts, TheActualFaceIsTheRequestWhenItHasFontsAndAStandInOtherwise) {
  for (const uint8_t charSet : {uint8_t{1}, uint8_t{0}, uint8_t{161}, uint8_t{204}}) {
    SCOPED_TRACE(int(charSet));
    EXPECT_EQ(GetActualFontFace(u"DejaVu Sans", charSet), u"DejaVu Sans");
    EXPECT_EQ(GetActualFontFace(u"dejavu sans", charSet),
              u"DejaVu Sans");  // as the font names itself
    const std::u16string standIn = GetActualFontFace(u"Quillan No Such Face", charSet);
    EXPECT_FALSE(standIn.empty());
    EXPECT_NE(standIn, u"Quillan No Such Face");
  }
  // Only 31 characters of the request count.
  EXPECT_EQ(GetActualFontFace(u"DejaVu Sans" + std::u16string(40, u' ') + u"x", 1), u"DejaVu Sans");
}

// The answer for a face is remembered, but only while the configuration
// stands: a private font of that family added, then removed, changes it.
TEST(Fonts, TheActualFaceFollowsPrivateFontsAddedAndRemoved) {
  testenvironment::CTemporaryFolder folder;
  ASSERT_TRUE(std::filesystem::exists(kDejaVuSans)) << "Debian fonts-dejavu-core is missing";
  // The installed face under a family name of the same length, in its
  // one-byte and its UTF-16 names alike.
  std::filesystem::copy_file(kDejaVuSans, folder.Native("renamed.ttf"));
  std::string bytes = folder.Get("renamed.ttf");
  const auto rename = [&bytes](const std::string& from, const std::string& to) {
    for (std::size_t at = bytes.find(from); at != std::string::npos;
         at = bytes.find(from, at + 1)) {
      bytes.replace(at, to.size(), to);
    }
  };
  const auto wide = [](const std::string& text) {
    std::string units;
    for (const char c : text) units += std::string{'\0', c};
    return units;
  };
  rename("DejaVu Sans", "Quillan Tst");
  rename(wide("DejaVu Sans"), wide("Quillan Tst"));
  folder.Put("renamed.ttf", bytes);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_NE(GetActualFontFace(u"Quillan Tst", 1), u"Quillan Tst");
    EXPECT_NE(GetActualFontFace(u"Quillan Tst", 1), u"Quillan Tst");
    ASSERT_EQ(AddPrivateFont(folder.Windows("renamed.ttf")), kErrorSuccess);
    EXPECT_EQ(GetActualFontFace(u"Quillan Tst", 1), u"Quillan Tst");
    EXPECT_EQ(GetActualFontFace(u"Quillan Tst", 1), u"Quillan Tst");
    RemovePrivateFonts();
  }
  EXPECT_NE(GetActualFontFace(u"Quillan Tst", 1), u"Quillan Tst");
}

}  // namespace
}  // namespace platform
