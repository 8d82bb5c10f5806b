// The favorites file: its bytes against an independent writer, damaged
// files, re-anchoring after the document changed, and failed rewrites.

#include "ureapputil/favorites/favoritefile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "favoritefixtures/favoritefixtures.h"
#include "launcherwriters/launcherwriters.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/filestreamexceptions.h"
#include "testenvironment/temporaryfolder.h"
#include "ureapputil/collections/ureapputilexceptions.h"

namespace ureapputil {
namespace favoritefile_test {
namespace {

using favoritefixtures::CFavoriteLibrary;
using favoritefixtures::FenkText;
using favoritefixtures::kFavoriteDocumentId;
using favoritefixtures::PositionOf;
using launcherwriters::FavoriteAnchorBody;
using launcherwriters::FavoriteFileBytes;
using launcherwriters::FavoriteNameBody;
using launcherwriters::SFavoriteAnchors;
using launcherwriters::SFavoriteFile;

// The phrase "word was" occurs just once, in the second paragraph, although "word" also ends the
// first one. PositionOf(kText, "word was") can therefore mean no other place. The text has 63
// characters, about 126 bytes, because positions and lengths count two bytes per character.
const std::string kText = "In the beginning was the word\nAnd the word was with him\nThe end";
const std::u16string kTitle = u"Sample Library";

// The GUID the fixture gives its first text.
SFavoriteAnchors FirstAnchors() {
  // The six position values stay at the writer's defaults here; a test that needs a real place
  // copies its own into `values`. The GUID matches the fixture library only until SetText is
  // called, since a new text comes with a new modification id.
  SFavoriteAnchors anchors;
  anchors.guid[0] = 1;
  anchors.guid[7] = 0x40;
  anchors.guid[8] = 0x80;
  anchors.libraryText = kTitle;
  return anchors;
}

// `start` and `length` go into the file header, apart from the place held in the anchor chunk. A
// test can thus make the two disagree and see which of them Update follows.
std::string FileWithAnchors(uint32_t start, uint32_t length, const SFavoriteAnchors& anchors) {
  SFavoriteFile file;
  file.documentId = kFavoriteDocumentId;
  file.start = start;
  file.length = length;
  file.extension = true;
  file.chunks.push_back({"0IMM", FavoriteAnchorBody(anchors)});
  return FavoriteFileBytes(file);
}

// Googletest builds a new fixture object for each test, so each one starts with its own folder and
// a library that still holds its first text, the one FirstAnchors() matches.
class FavoriteFileTest : public ::testing::Test {
 protected:
  std::u16string Path(const char* name = "f.sgfav") const { return m_folder.Windows(name); }
  // The favorite is resolved before it is updated, the same order the fuzz target uses. With
  // `true` as the last argument Update also writes a changed favorite back to its file, which is
  // why tests read the folder afterwards without calling Save.
  void Update(CFavoriteFile& favorite) {
    favorite.ResolveInLibrary(m_library);
    favorite.Update(*m_library.Document(), *m_library.Index(), true);
  }

  testenvironment::CTemporaryFolder m_folder;
  CFavoriteLibrary m_library{kText};
};

TEST_F(FavoriteFileTest, CreateWritesTheHeaderAnchorsAndNameAsTheWriterDoes) {
  // "word was" in the second paragraph: paragraph 1, after 2 separator runs.
  const uint32_t start = PositionOf(kText, "word was");
  CFavoriteFile favorite;
  // The length 18 is nine characters of two bytes: the eight of "word was" and the separator after
  // them.
  favorite.Create(Path(), m_library, 5, kFavoriteDocumentId, start, 18, {});
  SFavoriteAnchors anchors = FirstAnchors();
  // The last three values give the end of the selection in the same way as the first three give
  // its start: paragraph 1, after the 4 separator runs of "And the word was ", offset 0.
  const uint32_t values[6] = {1, 2, 0, 1, 4, 0};
  std::copy(values, values + 6, anchors.values);
  SFavoriteFile expected;
  expected.language = 5;
  expected.documentId = kFavoriteDocumentId;
  expected.start = start;
  expected.length = 18;
  expected.extension = true;
  expected.chunks.push_back({"0IMM", FavoriteAnchorBody(anchors)});
  const std::string bytes = m_folder.Get("f.sgfav");
  // Of the 76 fixed bytes, 19 are the header, 4 the extension marker, 8 the chunk's id and size,
  // and 45 the rest of the anchors. The title's 14 characters add 28, so the file has 104 bytes.
  EXPECT_EQ(bytes.size(), 76 + 2 * kTitle.size());
  EXPECT_EQ(bytes, FavoriteFileBytes(expected));

  // A name goes in its own chunk; reading gives the header back.
  favorite.Create(Path("named.sgfav"), m_library, 5, kFavoriteDocumentId, start, 18, u"Psalm");
  expected.chunks.push_back({"0NAM", FavoriteNameBody(u"Psalm")});
  EXPECT_EQ(m_folder.Get("named.sgfav"), FavoriteFileBytes(expected));
  CFavoriteFile read(Path("named.sgfav"));
  EXPECT_EQ(read.GetLanguage(), 5);
  EXPECT_EQ(read.GetDocumentId(), kFavoriteDocumentId);
  EXPECT_EQ(read.GetSelectionStart(), start);
  EXPECT_EQ(read.GetSelectionLength(), 18u);
  uint16_t language = 0;
  // The language can also be read straight from a path, without a favorite object, and has to
  // agree with what the object reports.
  EXPECT_TRUE(ReadFavoriteFileLanguage(Path("named.sgfav"), language));
  EXPECT_EQ(language, 5);
}

TEST_F(FavoriteFileTest, CreateOfAnUnknownOrUnindexedDocumentWritesNothing) {
  CFavoriteFile favorite;
  EXPECT_THROW(favorite.Create(Path(), m_library, 0, 12345, 0, 0, {}), sgutil::CLogicException);
  EXPECT_THROW(favorite.Create(Path(), m_library, 0, 0xFFFFFFFF, 0, 0, {}),
               sgutil::CLogicException);
  // The index is taken away last, so that the two throws above can come from the document ids
  // alone.
  m_library.Publication().indexed = false;
  EXPECT_THROW(favorite.Create(Path(), m_library, 0, kFavoriteDocumentId, 0, 0, {}),
               sgutil::CLogicException);
  // An empty folder shows that a refused Create leaves neither a partial favorite nor a temporary
  // file behind.
  EXPECT_TRUE(std::filesystem::is_empty(m_folder.Root()));
}

// Each damaged file reads as far as it is whole; what was read is what the
// next save writes.
TEST_F(FavoriteFileTest, DamagedFilesReadAsFarAsTheyAreWhole) {
  SFavoriteFile header;
  header.documentId = 9;
  header.start = 40;
  header.length = 6;
  const std::string bare = FavoriteFileBytes(header);
  SFavoriteFile withName = header;
  withName.extension = true;
  withName.chunks.push_back({"0NAM", FavoriteNameBody(u"Psalm")});
  const std::string named = FavoriteFileBytes(withName);
  const std::string anchored = FileWithAnchors(40, 6, FirstAnchors());
  // `bytes` is put on disk and `read` is the result expected from Read. Rows that are refused
  // leave `saved` empty, because the loop moves on before saving them.
  struct SRow {
    const char* name;
    std::string bytes;
    bool read;
    std::string saved;  // what Save writes back
  };
  // The cuts follow the layout: a 19 byte header (magic to 3, version at 4, language at 5,
  // document id at 7, start at 11, length at 15), the four byte marker "XLGS", then chunks from
  // offset 23, each with a four byte id first. The last 14 bytes of `named` are a four byte size
  // and the ten bytes of "Psalm", so dropping them leaves the chunk id ready for another size.
  // Strings holding zero bytes need their explicit length, or they would end at the first zero.
  const std::vector<SRow> rows = {
      {"header only", bare, true, bare},
      {"four bytes after the header", bare + "XLGS", true, bare},
      {"no marker", bare + "XXXXY", true, bare},
      {"wrong magic", "HLGT" + bare.substr(4), false, ""},
      {"version 1", bare.substr(0, 4) + '\1' + bare.substr(5), false, ""},
      {"shorter than the header", bare.substr(0, 18), false, ""},
      {"name size 0xFFFFFFF0",
       named.substr(0, named.size() - 14) + FavoriteNameBody(u"Psalm", 0xFFFFFFF0), true, bare},
      {"odd name size", named.substr(0, named.size() - 14) + FavoriteNameBody(u"Psalm", 3), true,
       bare},
      {"unknown chunk past the end", bare + "XLGS" + "ABCD" + std::string("\xFF\0\0\0", 4) + "xy",
       true, bare},
      {"anchors cut after the GUID", anchored.substr(0, 19 + 4 + 8 + 19), true,
       anchored.substr(0, 19)},
      {"odd text size",
       FileWithAnchors(40, 6,
                       [] {
                         SFavoriteAnchors anchors = FirstAnchors();
                         // Five bytes cannot hold whole two byte characters, so the entire anchor
                         // chunk is dropped and the save falls back to the bare 19 byte header.
                         anchors.textSize = 5;
                         return anchors;
                       }()),
       true, anchored.substr(0, 19)},
      {"name only", named, true, named},
      {"name after cut anchors", named + anchored.substr(23, 30), true, named},
      {"anchors and name", named.substr(0, 23) + anchored.substr(23) + named.substr(23), true,
       named.substr(0, 23) + anchored.substr(23) + named.substr(23)},
      {"unknown chunk between",
       anchored + "ABCD" + std::string("\2\0\0\0", 4) + "xy" + named.substr(23), true,
       anchored + named.substr(23)},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    m_folder.Put("d.sgfav", row.bytes);
    CFavoriteFile favorite;
    uint16_t language = 0;
    uint32_t id = 0;
    uint32_t start = 0;
    uint32_t length = 0;
    // Read reports a refused file by returning false, while the constructor below throws for the
    // same bytes. The ASSERT stops the test here because the later checks depend on the outcome.
    ASSERT_EQ(favorite.Read(Path("d.sgfav"), language, id, start, length), row.read);
    if (!row.read) {
      EXPECT_THROW(CFavoriteFile{Path("d.sgfav")}, CInvalidFavoriteFileException);
      continue;
    }
    // Only the lowest byte of the little-endian id at offset 7 is compared, which is enough
    // because the rows use document id 9.
    EXPECT_EQ(id, static_cast<uint32_t>(static_cast<uint8_t>(row.bytes[7])));
    EXPECT_EQ(start, 40u);
    EXPECT_EQ(length, 6u);
    if (row.saved.empty()) continue;
    // No library is involved before this save, so the bytes written show exactly what Read kept:
    // damaged and unknown chunks are gone, whole ones remain.
    favorite.Save();
    EXPECT_EQ(m_folder.Get("d.sgfav"), row.saved);
  }
  // A file that cannot be opened raises the stream's own exception, distinct from the one for a
  // file that opens but is not a favorite.
  EXPECT_THROW(CFavoriteFile{Path("missing.sgfav")}, sgutil::CFileStreamOpenFailedException);
}

// A cut chunk counts as absent: the favorite is anchored anew from its
// header, and the name before it is kept.
TEST_F(FavoriteFileTest, AFavoriteWithoutAnchorsIsAnchoredFromItsHeader) {
  const uint32_t start = PositionOf(kText, "word was");
  SFavoriteFile file;
  file.documentId = kFavoriteDocumentId;
  file.start = start;
  file.length = 18;
  file.extension = true;
  file.chunks.push_back({"0NAM", FavoriteNameBody(u"Psalm")});
  m_folder.Put("n.sgfav", FavoriteFileBytes(file));
  CFavoriteFile favorite(Path("n.sgfav"));
  Update(favorite);
  EXPECT_EQ(favorite.GetSelectionStart(), start);
  EXPECT_EQ(favorite.GetSelectionLength(), 18u);
  SFavoriteAnchors anchors = FirstAnchors();
  const uint32_t values[6] = {1, 2, 0, 1, 4, 0};
  std::copy(values, values + 6, anchors.values);
  // The new anchor chunk is expected ahead of the name, even though the name was the only chunk in
  // the file before.
  file.chunks.insert(file.chunks.begin(), {"0IMM", FavoriteAnchorBody(anchors)});
  EXPECT_EQ(m_folder.Get("n.sgfav"), FavoriteFileBytes(file));

  // A header-only favorite gains its extension; with a start inside a word
  // the selection is widened to whole words and 0x01 stays clear.
  file.extension = false;
  // Two bytes further is the second letter of "word", and a length of 2 covers that letter alone.
  // Widening moves the start back by 2 and extends the length to five characters, 10 bytes.
  file.start = start + 2;
  file.length = 2;
  m_folder.Put("h.sgfav", FavoriteFileBytes(file));
  CFavoriteFile header(Path("h.sgfav"));
  Update(header);
  EXPECT_EQ(header.GetSelectionStart(), start);
  EXPECT_EQ(header.GetSelectionLength(), 10u);  // "word " with its separator
  const std::string bytes = m_folder.Get("h.sgfav");
  // The size must be right before byte 32 is looked at, since indexing a shorter string would be
  // out of range. Offset 32 is the second byte after the 31 bytes of header, marker, chunk id and
  // size.
  ASSERT_EQ(bytes.size(), 76 + 2 * kTitle.size());
  EXPECT_EQ(static_cast<uint8_t>(bytes[32]), 0x1E);
}

TEST_F(FavoriteFileTest, AChangedDocumentMovesTheSelectionAndAnUnchangedOneNothing) {
  const uint32_t start = PositionOf(kText, "word was");
  CFavoriteFile created;
  created.Create(Path(), m_library, 0, kFavoriteDocumentId, start, 18, {});
  // A sentence inserted in the paragraph before, under a new modification id.
  const std::string changed = "Prologue first. " + kText;
  // The insertion lies in paragraph 0, so the anchors' paragraph number and separator counts still
  // lead to the same words, while the byte position stored in the header no longer does.
  m_library.SetText(changed);
  CFavoriteFile favorite(Path());
  Update(favorite);
  EXPECT_EQ(favorite.GetSelectionStart(), PositionOf(changed, "word was"));
  EXPECT_EQ(favorite.GetSelectionLength(), 18u);
  const std::string bytes = m_folder.Get("f.sgfav");
  EXPECT_EQ(static_cast<uint8_t>(bytes[32]) & 0x01, 0);
  const uint32_t moved = PositionOf(changed, "word was");
  // Bytes 11 to 14 hold the start. Comparing them with the raw memory of `moved` relies on a
  // little-endian host.
  EXPECT_EQ(bytes.substr(11, 4), std::string(reinterpret_cast<const char*>(&moved), 4));

  // Opened again: up to date, neither the bytes nor the file's time change.
  const auto time = std::filesystem::last_write_time(m_folder.Native("f.sgfav"));
  CFavoriteFile again(Path());
  Update(again);
  EXPECT_EQ(m_folder.Get("f.sgfav"), bytes);
  // The time is compared as well because a rewrite with identical content would pass the check on
  // the bytes.
  EXPECT_EQ(std::filesystem::last_write_time(m_folder.Native("f.sgfav")), time);
}

TEST_F(FavoriteFileTest, AFavoriteWithoutAPositionKeepsNone) {
  for (bool extension : {false, true}) {
    SCOPED_TRACE(extension);
    // The start 0xFFFFFFFF stands for no position. Both forms of the file are tried, since one
    // goes through the anchors and the other through the header alone; neither may turn the marker
    // into a real place.
    const std::string bytes = extension ? FileWithAnchors(0xFFFFFFFF, 0, FirstAnchors()) : [] {
      SFavoriteFile file;
      file.documentId = kFavoriteDocumentId;
      file.start = 0xFFFFFFFF;
      return FavoriteFileBytes(file);
    }();
    m_library.SetText(kText);
    m_folder.Put("p.sgfav", bytes);
    CFavoriteFile favorite(Path("p.sgfav"));
    Update(favorite);
    EXPECT_EQ(favorite.GetSelectionStart(), 0xFFFFFFFFu);
    EXPECT_EQ(favorite.GetSelectionLength(), 0u);
  }
}

// Values from the file far outside the text end inside it, never past it.
TEST_F(FavoriteFileTest, PositionsFromTheFileStayInsideTheText) {
  struct SRow {
    const char* name;
    std::string text;
    std::string bytes;
  };
  SFavoriteAnchors wild = FirstAnchors();
  // These values lie far beyond the three paragraphs of the text, and are large enough that adding
  // to them or doubling them could overflow 32 bits.
  const uint32_t values[6] = {0xFFFFFFFF, 0, 0x7FFFFFFF, 0xFFFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
  std::copy(values, values + 6, wild.values);
  const auto header = [](uint32_t start, uint32_t length) {
    SFavoriteFile file;
    file.documentId = kFavoriteDocumentId;
    file.start = start;
    file.length = length;
    return FavoriteFileBytes(file);
  };
  const std::vector<SRow> rows = {
      {"terminator alone", "", header(0, 8)},
      {"huge length", kText, header(100, 0xFFFFFFF0)},
      {"wild anchors", kText, FileWithAnchors(10, 4, wild)},
      {"odd start", kText, header(101, 3)},
      {"start past the end", kText, header(5000, 3)},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    m_library.SetText(row.text);
    m_folder.Put("w.sgfav", row.bytes);
    CFavoriteFile favorite(Path("w.sgfav"));
    Update(favorite);
    const uint64_t length = 2 * FenkText(row.text).size();
    // A character takes two bytes, so an odd start such as 101 would point into the middle of one.
    EXPECT_EQ(favorite.GetSelectionStart() % 2, 0u);
    // The sum is made in 64 bits because it could wrap in 32: a start of 100 with length
    // 0xFFFFFFF0 would come out as 84 and seem to fit.
    EXPECT_LE(uint64_t{favorite.GetSelectionStart()} + favorite.GetSelectionLength(), length);
  }
}

// A file that claims to be up to date (flag 0x10 and the document's own
// modification id) is not believed when its place does not fit the text.
TEST_F(FavoriteFileTest, AnUpToDateClaimWithAPlaceOutsideTheTextIsReanchored) {
  const uint32_t start = PositionOf(kText, "word was");
  // The library keeps its first text in this test, so the GUID matches and only the place in the
  // header is wrong. The anchor values are right, and the expected start and length are recovered
  // from them.
  SFavoriteAnchors anchors = FirstAnchors();
  const uint32_t values[6] = {1, 2, 0, 1, 4, 0};
  std::copy(values, values + 6, anchors.values);
  struct SRow {
    const char* name;
    uint32_t start;
    uint32_t length;
  };
  const std::vector<SRow> rows = {
      {"start past the end", 5000, 18},
      {"length past the end", start, 0xFFFFFFF0},
      {"odd start", start + 1, 18},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    m_folder.Put("u.sgfav", FileWithAnchors(row.start, row.length, anchors));
    CFavoriteFile favorite(Path("u.sgfav"));
    Update(favorite);
    EXPECT_EQ(favorite.GetSelectionStart(), start);
    EXPECT_EQ(favorite.GetSelectionLength(), 18u);
  }
  // A place that fits is taken as it stands, and the file is not rewritten.
  const std::string fitting = FileWithAnchors(start, 18, anchors);
  m_folder.Put("u.sgfav", fitting);
  CFavoriteFile favorite(Path("u.sgfav"));
  Update(favorite);
  EXPECT_EQ(favorite.GetSelectionStart(), start);
  EXPECT_EQ(m_folder.Get("u.sgfav"), fitting);
}

// A favorite opened through a symbolic link is rewritten where it lies,
// and the link stays a link.
TEST_F(FavoriteFileTest, ARewriteThroughALinkChangesTheFavoriteItself) {
  std::filesystem::create_directory(m_folder.Native("kept"));
  const uint32_t start = PositionOf(kText, "word was");
  CFavoriteFile created;
  created.Create(Path("kept/f.sgfav"), m_library, 0, kFavoriteDocumentId, start, 18, {});
  std::filesystem::create_symlink(m_folder.Native("kept/f.sgfav"), m_folder.Native("l.sgfav"));
  const std::string changed = "Prologue first. " + kText;
  m_library.SetText(changed);
  CFavoriteFile favorite(Path("l.sgfav"));
  Update(favorite);
  // Renaming a new file over the link's own path would replace the link with a plain file, so the
  // rewrite has to work on the file the link leads to.
  EXPECT_TRUE(std::filesystem::is_symlink(m_folder.Native("l.sgfav")));
  const uint32_t moved = PositionOf(changed, "word was");
  EXPECT_EQ(m_folder.Get("kept/f.sgfav").substr(11, 4),
            std::string(reinterpret_cast<const char*>(&moved), 4));
  EXPECT_FALSE(m_folder.Exists("kept/.f.sgfav.tmp"));
}

// Lowers the process's file size limit for its life, as a disk that fills.
class CFavoriteSizeLimit {
 public:
  // SIGXFSZ ends a process by default, so it is ignored before the limit drops; a write past the
  // limit then fails with an error instead. Only the soft limit is lowered, because an
  // unprivileged process could not raise the hard one again.
  explicit CFavoriteSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_handler = signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {bytes, m_old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is lifted before the signal gets its old handling back, so no write can meet the low
  // limit while the signal would still end the process.
  ~CFavoriteSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_handler);
  }

 private:
  rlimit m_old{};
  sighandler_t m_handler;
};

TEST_F(FavoriteFileTest, AFailedRewriteLeavesTheOldFile) {
  const uint32_t start = PositionOf(kText, "word was");
  CFavoriteFile created;
  created.Create(Path(), m_library, 0, kFavoriteDocumentId, start, 16, {});
  const std::string old = m_folder.Get("f.sgfav");
  m_library.SetText("Prologue first. " + kText);
  CFavoriteFile favorite(Path());
  {
    // The favorite needs 104 bytes, so a limit of 40 makes the write fail partway. The limit holds
    // for the whole process, hence the narrow scope around the two writes under test.
    CFavoriteSizeLimit limit(40);
    Update(favorite);  // the failure is swallowed
    CFavoriteFile other;
    // Create reports the failed write to its caller, unlike Update, and it must not harm the
    // favorite already lying at that path.
    EXPECT_ANY_THROW(other.Create(Path(), m_library, 0, kFavoriteDocumentId, 0, 4, {}));
  }
  EXPECT_EQ(m_folder.Get("f.sgfav"), old);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_folder.Root())) {
    names.push_back(entry.path().filename().string());
  }
  // The exact listing proves that neither failed write left a temporary file next to the favorite.
  EXPECT_EQ(names, std::vector<std::string>{"f.sgfav"});
}

}  // namespace
}  // namespace favoritefile_test
}  // namespace ureapputil
