/*
 * Checks character lookup at two levels: the map reader on small tables built in memory, sound and
 * damaged, and the coverage class on real faces. A face with a Windows map is compared with the
 * font's own answers; one altered to lack that map makes the coverage fall back on drawing. That
 * altered face is made available through the private font registry, which has its own test at the
 * end. The font tests need DejaVu Sans installed.
 */
#include "sggui/nativewindow/glyphcoverage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fontwriter/cmapwriter.h"
#include "platform/graphics/font.h"
#include "platform/graphics/fonts.h"
#include "sggui/nativewindow/internal/charactermap.h"
#include "sggui/nativewindow/privatefontregistry.h"
#include "testenvironment/temporaryfolder.h"

namespace sggui::win32 {
namespace {

using internal::CCharacterMap;
using testsupport::SCmapSegment;
using testsupport::SCmapTable;

std::optional<CCharacterMap> ReadMap(const std::string& bytes) {
  // Callers pass temporary strings and use the map after these are gone, so the map must not
  // depend on the caller's bytes.
  return CCharacterMap::Read({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

// 'A' … 'C' by delta to glyphs 1 … 3, 'a' … 'c' through glyph ids (the
// middle one missing), and the closing segment at 0xFFFF.
SCmapTable GoodTable() {
  // The first delta wraps: 1 - 0x41 is 0xFFC0 in 16 bits, and 0x41 + 0xFFC0 cut to 16 bits is
  // glyph 1. In the closing segment 0xFFFF + 1 wraps to glyph 0.
  return {{{0x41, 0x43, uint16_t(1 - 0x41)}, {0x61, 0x63, 0, {7, 0, 9}}, {0xFFFF, 0xFFFF, 1}}};
}

TEST(CharacterMap, TheWriterPutsTheFormatsBytes) {
  const std::string bytes =
      testsupport::WriteCmapTable({{{0x20, 0x21, 0xFFE3}, {0xFFFF, 0xFFFF, 1}}});
  // The length is given because the literal is full of zero bytes: 12 bytes of header and record,
  // then the 32 of the subtable.
  const std::string expected(
      "\x00\x00\x00\x01"                  // version, one record
      "\x00\x03\x00\x01\x00\x00\x00\x0C"  // (3, 1) at 12
      "\x00\x04\x00\x20\x00\x00\x00\x04"  // format 4, length 32, language, 2 segments
      "\x00\x04\x00\x01\x00\x00"          // search range, entry selector, range shift
      "\x00\x21\xFF\xFF\x00\x00"          // end codes, reserved
      "\x00\x20\xFF\xFF"                  // start codes
      "\xFF\xE3\x00\x01"                  // deltas
      "\x00\x00\x00\x00",                 // range offsets
      44);
  EXPECT_EQ(bytes, expected);
  // 0x21 + 0xFFE3 is 0x10004, which leaves glyph 4 in 16 bits.
  EXPECT_EQ(ReadMap(bytes)->GetGlyphIndex(0x21), 4);
}

TEST(CharacterMap, LooksUpByDeltaAndThroughGlyphIds) {
  const std::optional<CCharacterMap> map = ReadMap(testsupport::WriteCmapTable(GoodTable()));
  ASSERT_TRUE(map);
  // Tries the edges of the segments from both sides. 0x40 and 0x44 lie just outside the first one,
  // while 0x62 lies inside the second but has glyph id 0.
  const struct {
    uint16_t character;
    uint16_t glyph;
  } cases[] = {
      {0x00, 0}, {0x40, 0}, {0x41, 1}, {0x43, 3},   {0x44, 0},   {0x61, 7},
      {0x62, 0}, {0x63, 9}, {0x64, 0}, {0xFFFE, 0}, {0xFFFF, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(map->GetGlyphIndex(c.character), c.glyph);
  }
  // The last (3, 0) or (3, 1) record counts; others are passed over.
  SCmapTable other = GoodTable();
  other.platform = 1;
  EXPECT_FALSE(ReadMap(testsupport::WriteCmapTable(other)));
  other.platform = 3;
  other.encoding = 0;
  EXPECT_TRUE(ReadMap(testsupport::WriteCmapTable(other)));
}

TEST(CharacterMap, DamagedSubtablesGiveNoMapAndNoReadOutside) {
  // Starts from a fresh good table for each case, so that the one change made is the only reason
  // for a refusal.
  const auto with = [](auto change) {
    SCmapTable table = GoodTable();
    change(table);
    return testsupport::WriteCmapTable(table);
  };
  // The lengths fail for different reasons: 10 does not even hold the subtable's 14 byte header,
  // and 30 holds the header but not the arrays, as three segments take 16 + 3 * 8 = 40 bytes
  // before the glyph ids.
  const struct {
    const char* name;
    std::string bytes;
  } refused[] = {
      {"length 10", with([](SCmapTable& t) { t.storedLength = 10; })},
      {"length past the table", with([](SCmapTable& t) { t.storedLength = 0xFFF0; })},
      {"arrays past the length", with([](SCmapTable& t) { t.storedLength = 30; })},
      {"segments 0xFFFE", with([](SCmapTable& t) { t.storedSegmentsTimesTwo = 0xFFFE; })},
      {"odd segments", with([](SCmapTable& t) { t.storedSegmentsTimesTwo = 5; })},
      {"no segments", with([](SCmapTable& t) { t.storedSegmentsTimesTwo = 0; })},
      {"format 6", with([](SCmapTable& t) { t.format = 6; })},
      {"subtable past the table", with([](SCmapTable& t) { t.storedOffset = 0x7FFFFFF0; })},
      {"empty", ""},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(ReadMap(r.bytes));
  }
  // A glyph id position past the subtable answers 0.
  const std::optional<CCharacterMap> map =
      ReadMap(with([](SCmapTable& t) { t.segments[1].storedRangeOffset = 0xFFF0; }));
  ASSERT_TRUE(map);
  // The answers are dropped; the point is that no code leads to a read outside. The counter is
  // wider than 16 bits because a uint16_t could never pass 0xFFFF and end the loop.
  for (uint32_t c = 0; c <= 0xFFFF; ++c) map->GetGlyphIndex(uint16_t(c));
  for (const uint16_t c : {0x61, 0x62, 0x63}) EXPECT_EQ(map->GetGlyphIndex(c), 0) << c;
  // Every proper prefix of a good table is read without reading past it.
  const std::string good = testsupport::WriteCmapTable(GoodTable());
  for (size_t size = 0; size < good.size(); ++size) {
    // A copy of exactly this size puts the end of the data at the end of its vector, so a memory
    // checker can notice a read beyond it.
    const std::vector<uint8_t> prefix(good.begin(), good.begin() + ptrdiff_t(size));
    const std::optional<CCharacterMap> cut = CCharacterMap::Read(prefix);
    if (cut) cut->GetGlyphIndex(0x62);
  }
}

TEST(GlyphCoverage, AgreesWithTheFontsOwnMapForEveryCode) {
  CGlyphCoverage coverage(u"DejaVu Sans");
  ASSERT_TRUE(coverage.HasCharacterMap()) << "Debian fonts-dejavu-core is missing";
  platform::LogFont request;
  request.faceName = u"DejaVu Sans";
  const auto font = platform::Font::Create(request);
  ASSERT_NE(font, nullptr);
  // Stops at 65534; 0xFFFF is checked apart below, where the coverage has to answer 0 whatever the
  // font says.
  for (uint32_t c = 0; c <= 65534; ++c) {
    ASSERT_EQ(coverage.GetGlyphIndex(char16_t(c)), font->GetGlyphIndex(c)) << c;
  }
  EXPECT_EQ(coverage.GetGlyphIndex(0xFFFF), 0);
  EXPECT_TRUE(coverage.HasGlyph(u'A'));
  EXPECT_FALSE(coverage.HasGlyph(0xE000));
  // A name too long for a face name still gives some face.
  CGlyphCoverage longName(u"A Face Name Of Forty Characters Or So...");
  EXPECT_TRUE(longName.HasGlyph(u'a'));
}

// DejaVu Sans renamed "DejaXu Sans", its character maps moved from the
// Windows platform to the Unicode platform: a face without a map of its own
// for the coverage, which FreeType still draws by its Unicode map.
std::string FaceWithoutWindowsMap(const std::string& dejaVu) {
  std::string font = dejaVu;
  const auto read16 = [&](size_t at) {
    // Font files are big-endian. The cast to uint8_t keeps bytes from 0x80 up from turning
    // negative where char is signed.
    return size_t(uint8_t(font[at])) << 8 | uint8_t(font[at + 1]);
  };
  const auto read32 = [&](size_t at) { return read16(at) << 16 | read16(at + 2); };
  const size_t tables = read16(4);
  for (size_t i = 0; i < tables; ++i) {
    // The table directory starts at byte 12 with 16 bytes a record: the tag first, the table's
    // offset 8 bytes in.
    const size_t record = 12 + 16 * i;
    if (font.compare(record, 4, "cmap") != 0) continue;
    const size_t cmap = read32(record + 8);
    for (size_t e = 0; e < read16(cmap + 2); ++e) {
      const size_t entry = cmap + 4 + 8 * e;
      // Writes platform 0 and encoding 3 over the two 16-bit fields. The entry keeps its length,
      // so the offsets in the file still hold.
      if (read16(entry) == 3) font.replace(entry, 4, std::string("\0\0\0\3", 4));
    }
  }
  // Names occur in the file with one byte a character and with two, so both spellings are
  // replaced.
  for (const std::string& from : {std::string("DejaVu"), std::string("\0D\0e\0j\0a\0V\0u", 12)}) {
    std::string to = from;
    // Hits the V in both: index 6 - 2 = 4 in the short form, 12 - 3 = 9 in the long one. The
    // length does not change, so nothing in the file moves.
    to[to.size() - (from.size() == 6 ? 2 : 3)] = 'X';
    for (size_t at = font.find(from); at != std::string::npos; at = font.find(from, at + 1)) {
      font.replace(at, from.size(), to);
    }
  }
  return font;
}

TEST(GlyphCoverage, WithoutAMapCharactersAreToldByTheirDrawing) {
  testenvironment::CTemporaryFolder folder;
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  ASSERT_TRUE(in) << "Debian fonts-dejavu-core is missing";
  const std::string dejaVu((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  folder.Put("DejaXuSans.ttf", FaceWithoutWindowsMap(dejaVu));
  // Registration comes before the coverage is made, as the face is looked up by name. The new name
  // keeps the installed DejaVu Sans, which has a map, from being found instead.
  ASSERT_TRUE(GetPrivateFontRegistry().Register(folder.Windows("DejaXuSans.ttf"), false));

  CGlyphCoverage coverage(u"DejaXu Sans");
  ASSERT_FALSE(coverage.HasCharacterMap());
  // Without a map the answer is the character's own code, not a glyph number; only its being other
  // than 0 tells that the face covers the character.
  EXPECT_EQ(coverage.GetGlyphIndex(u' '), u' ');
  EXPECT_EQ(coverage.GetGlyphIndex(u'A'), u'A');
  // Asked a second time because a repeated query must give the same answer as the first.
  EXPECT_EQ(coverage.GetGlyphIndex(u'A'), u'A');
  EXPECT_EQ(coverage.GetGlyphIndex(0x00E9), 0x00E9);
  // Never tested, whatever the face has.
  for (const char16_t c :
       {char16_t(338), char16_t(339), char16_t(376), char16_t(0x0410), char16_t(0xFFFF)}) {
    EXPECT_EQ(coverage.GetGlyphIndex(c), 0) << int(c);
  }
  // A character drawn as the default glyph is not covered.
  EXPECT_EQ(coverage.GetGlyphIndex(145), 0);
}

TEST(PrivateFontRegistry, AddsFontFilesForThisProcess) {
  constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  testenvironment::CTemporaryFolder folder;
  ASSERT_TRUE(std::filesystem::exists(kDejaVuSans)) << "Debian fonts-dejavu-core is missing";
  std::filesystem::copy_file(kDejaVuSans, folder.Native("Own Face.ttf"));
  folder.Put("broken.ttf", "no font at all");
  // Searches by file and not by face name, since the same face is also installed on the system and
  // its name would prove nothing.
  auto listed = [](const std::string& file) {
    for (const platform::SPrivateFontFace& face : platform::ListPrivateFonts()) {
      if (face.file == file) return true;
    }
    return false;
  };
  CPrivateFontRegistry& registry = GetPrivateFontRegistry();
  EXPECT_EQ(&registry, &GetPrivateFontRegistry());
  EXPECT_TRUE(registry.Register(folder.Windows("Own Face.ttf"), false));
  EXPECT_TRUE(listed(folder.Native("Own Face.ttf").string()));
  // Passes true, unlike the call above, and the refused file must still be there afterwards.
  EXPECT_FALSE(registry.Register(folder.Windows("broken.ttf"), true));
  EXPECT_TRUE(std::filesystem::exists(folder.Native("broken.ttf")))
      << "a refused file stays the caller's";
}

}  // namespace
}  // namespace sggui::win32
