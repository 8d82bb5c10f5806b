// The font suppliers: finding a key's font file among its folders or
// compound files, and installing it for this process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "compoundwriter/compoundwriter.h"
#include "fenkres/fenkprofilecompoundfontsupplier.h"
#include "fenkres/fenkprofilefontsupplier.h"
#include "fenkres/tests/fenkrestestutil.h"
#include "fontwriter/truetypewriter.h"
#include "platform/graphics/fonts.h"
#include "sgres/resourcemanagerexceptions.h"

namespace fenkres::testing {
namespace {

using ::testing::Contains;
using ::testing::Field;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A real installed face, for the checks that need the platform to accept a font. The writer's
// fonts serve where only the file's presence counts.
constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Builds a font with a single name record: platform 1, encoding 0, language 0, name ID 4, the
// Macintosh full name.
std::string Font(const std::string& fullName) {
  testsupport::STrueTypeFont font;
  font.names = {{1, 0, 0, 4, fullName}};
  return testsupport::WriteTrueTypeFont(font);
}

using FontConfig = sgres::CResourceManagerFontConfigException;
using FontInstallation = sgres::CResourceManagerFontInstallationException;

// A key's alternates are the key with a number from 2 up put after it. Fonts is tried first, then
// Fonts2, then Fonts3, where A.TTF is. Fonts1 is a key of its own and no alternate of Fonts: it
// goes on to Fonts12 and Fonts13.
TEST_F(CResourceUnit, AFolderKeyWalksItsAlternatesUntilOneIsMissing) {
  File("fonts3/A.TTF", Font("Three"));
  File("fonts13/A.TTF", Font("Thirteen"));
  File("fonts5/A.TTF", Font("Five"));
  // Fonts4 is missing, so Fonts5 is never reached; Fonts9 has no
  // alternates of its own.
  WriteSession({}, {},
               {{u"Fonts", u"", Folder("fonts")},
                {u"Fonts2", u"", Folder("fonts2")},
                {u"Fonts3", u"", Folder("fonts3")},
                {u"Fonts5", u"", Folder("fonts5")},
                {u"Fonts1", u"", Folder("fonts1")},
                {u"Fonts12", u"", Folder("fonts12")},
                {u"Fonts13", u"", Folder("fonts13")},
                {u"Fonts9", u"", Folder("fonts9")},
                {u"NoValue", u"", u""}});
  CFENKProfileFontSupplier supplier(*TestSession());
  struct SCase {
    const char16_t* key;
    const char16_t* file;
    std::string found;  // the folder, or the failure's message
  };
  // The messages tell two failures apart: a key that is unknown or has an empty value provides no
  // path, while a key whose folders do not hold the file has no valid path.
  const std::vector<SCase> cases = {
      {u"Fonts", u"A.TTF", "fonts3"},
      {u"Fonts1", u"A.TTF", "fonts13"},
      {u"Fonts", u"B.TTF", "Fonts key didn't contain a valid path for the font."},
      {u"Fonts9", u"A.TTF", "Fonts9 key didn't contain a valid path for the font."},
      {u"NoValue", u"A.TTF", "NoValue key didn't provide a path for the font."},
      {u"Unknown", u"A.TTF", "Unknown key didn't provide a path for the font."},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(Utf8(c.key));
    // Starts as true so that the check below shows the supplier itself clearing it; a file in a
    // folder is no temporary copy.
    bool temporary = true;
    // The comparison minds case: folders here begin with a small f, as in fonts3, while the
    // messages about the Fonts keys begin with a capital and take the other branch.
    if (c.found.starts_with("fonts")) {
      EXPECT_EQ(supplier.ResolveFontFile(c.key, c.file, temporary),
                Folder(c.found.c_str()) + u"\\" + c.file);
      EXPECT_FALSE(temporary);
      EXPECT_TRUE(supplier.IsFontAvailable(c.key, c.file));
    } else {
      EXPECT_EQ(MessageOf<FontConfig>([&] { supplier.ResolveFontFile(c.key, c.file, temporary); }),
                c.found);
      EXPECT_FALSE(supplier.IsFontAvailable(c.key, c.file));
    }
  }
}

TEST_F(CResourceUnit, AFolderKeysValueMayNameAnEnvironmentVariable) {
  File("fonts/A.TTF", Font("Macro"));
  ::setenv("FENKRES_TEST_FONTS", Utf8(Folder("fonts")).c_str(), 1);
  // $(NAME) in a value is replaced by that environment variable, so the variable has to be set
  // before the file is resolved. It is removed afterwards to keep it from later tests.
  WriteSession({}, {}, {{u"FONT_TTF", u"FENKFontSupplier", u"$(FENKRES_TEST_FONTS)"}});
  bool temporary = false;
  EXPECT_EQ(
      CFENKProfileFontSupplier(*TestSession()).ResolveFontFile(u"FONT_TTF", u"A.TTF", temporary),
      Folder("fonts") + u"\\A.TTF");
  ::unsetenv("FENKRES_TEST_FONTS");
}

TEST_F(CResourceUnit, InstallingFromAFolder) {
  File("fonts/BROKEN.TTF", "not a font at all");
  WriteSession({}, {}, {{u"FONT_TTF", u"FENKFontSupplier", Folder("fonts")}});
  StartServices();
  // The failed search comes out of InstallFont as an installation exception, not as the
  // configuration exception that ResolveFontFile throws, and the message ends at the colon without
  // a path.
  EXPECT_EQ(
      MessageOf<FontInstallation>([&] { Resources().InstallFont(u"FONT_TTF", u"MISSING.TTF"); }),
      "This font path does not exist: ");
  EXPECT_EQ(
      MessageOf<FontInstallation>([&] { Resources().InstallFont(u"FONT_TTF", u"BROKEN.TTF"); }),
      "The OS would not install this font file: " + Utf8(Folder("fonts")) + "\\BROKEN.TTF");
  // The writer's face has no glyphs for fontconfig to take: installing it
  // is the platform's refusal too, so the name is read from a real face.
  File("fonts/DEJAVU.TTF", ReadNative(platform::FromUtf8(kDejaVuSans)));
  // The file was added after the services started, so the folder is searched at the time of the
  // request. The result is the font's full name, not its file name.
  EXPECT_EQ(Utf8(Resources().InstallFont(u"FONT_TTF", u"DEJAVU.TTF")), "DejaVu Sans");
  EXPECT_THAT(TemporaryFiles(), IsEmpty());
}

TEST_F(CResourceUnit, InstallingDejaVuSansFromACompoundFile) {
  const std::string face = ReadNative(platform::FromUtf8(kDejaVuSans));
  ASSERT_FALSE(face.empty()) << kDejaVuSans << " is missing (Debian fonts-dejavu-core)";
  // Entries are named by key and file joined with a backslash. X.TTF holds a single byte and
  // serves as the entry that is no font.
  const std::u16string fonts =
      File("fonts.dac", testsupport::WriteCompoundFile(
                            {{"FONT_TTF\\DEJAVUSANS.TTF", face}, {"FONT_TTF\\X.TTF", "x"}}, 5)
                            .bytes);
  WriteSession({}, {}, {{u"FONT_TTF", u"FENKCompoundFontSupplier", fonts}});
  StartServices();

  EXPECT_TRUE(Resources().IsFontAvailable(u"FONT_TTF", u"DEJAVUSANS.TTF"));
  EXPECT_FALSE(Resources().IsFontAvailable(u"FONT_TTF", u"OTHER.TTF"));
  EXPECT_THAT(TemporaryFiles(), IsEmpty()) << "asking makes no copy";

  EXPECT_EQ(Utf8(Resources().InstallFont(u"FONT_TTF", u"DEJAVUSANS.TTF")), "DejaVu Sans");
  // Asserted, since the next statement indexes the first temporary file.
  ASSERT_THAT(TemporaryFiles(), SizeIs(1));
  const std::string copy =
      (std::filesystem::path(platform::ToNativePath(unit.GetTempFolder())) / TemporaryFiles()[0])
          .string();
  // fontconfig lists the copy among this process's own fonts, under the
  // name it reads itself.
  const std::vector<platform::SPrivateFontFace> faces = platform::ListPrivateFonts();
  EXPECT_THAT(faces, Contains(AllOf(Field(&platform::SPrivateFontFace::file, copy),
                                    Field(&platform::SPrivateFontFace::fullName, "DejaVu Sans"))));

  EXPECT_EQ(Utf8(Resources().InstallFont(u"FONT_TTF", u"DEJAVUSANS.TTF")), "DejaVu Sans");
  EXPECT_THAT(TemporaryFiles(), SizeIs(2)) << "each installation copies the entry";

  EXPECT_EQ(
      MessageOf<FontInstallation>([&] { Resources().InstallFont(u"FONT_TTF", u"OTHER.TTF"); }),
      "The compound file does not have this font file: FONT_TTF\\OTHER.TTF");
  // An entry that is no font: its copy is refused and deleted again.
  EXPECT_THAT(MessageOf<FontInstallation>([&] { Resources().InstallFont(u"FONT_TTF", u"X.TTF"); }),
              ::testing::StartsWith("The OS would not install this font file: "));
  // Still the two copies of DejaVu Sans: neither the missing entry nor the refused one left a
  // file.
  EXPECT_THAT(TemporaryFiles(), SizeIs(2));
}

}  // namespace
}  // namespace fenkres::testing
