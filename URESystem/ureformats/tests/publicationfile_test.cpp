/*
 * Checks the publication file reader against files that are assembled in memory. A test fills a
 * CPublicationWriter with documents, numbered chunks and directory entries, takes the bytes from
 * Build and opens them through Open, SCountedFile or the reader's constructor. Some damage is
 * refused on opening, some surfaces only when a record or chunk is first asked for, and the
 * expected exception and message tell the two apart. Chunks may be set in any order before Build,
 * but the order in which documents are added gives the numbers by which they are asked for. The
 * tests share only the helpers and message texts at the top.
 */
#include "ureformats/publication/publicationfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codecwriters/mtec3encoder.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/conversionsystem.h"
#include "librarywriter/btecencoder.h"
#include "librarywriter/bytes.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "librarywriter/titlesindexwriter.h"
#include "sgutil/tests/shortreadbuffer.h"
#include "ureformats/publication/urefileheader.h"

namespace ure::tests {
namespace publicationfile_test {

using librarywriter::CPublicationWriter;
using librarywriter::CTitleInfoRecordWriter;
using librarywriter::SPublicationDocument;
using librarywriter::U16;
using librarywriter::U32;
using librarywriter::U8;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Which text appears depends on the call as well as on the damage: GetSegment reports the segment
// text, a bad record read through GetDocumentName gives the document text, and a folder chunk that
// yields no path gives the general text.
constexpr const char* kCorrupted = "Publication file document information is corrupted.";
constexpr const char* kSegmentCorrupted = "Publication file segment information is corrupted.";
constexpr const char* kDefaultText = "The format of the publication file is invalid.";

// The constructor reads the header and the directory, so a refused file throws from here;
// expectations about opening therefore wrap this call in a lambda.
std::unique_ptr<CPublicationFile> Open(const std::string& bytes) {
  return std::make_unique<CPublicationFile>(librarywriter::BufferOver(bytes));
}

// A reader over a buffer that counts its reads.
struct SCountedFile {
  // The declaration order of the members matters: buffer is initialised first, and the initialiser
  // of file then wraps that same pointer. Swapping the two fields would hand an uninitialised
  // pointer to the reader. The raw pointer stays behind to ask for the read count.
  explicit SCountedFile(const std::string& bytes)
      : buffer(new sgutil::tests::CShortReadBuffer(bytes, std::numeric_limits<uint32_t>::max())),
        file(sgutil::TMngPointer<sgutil::IStreamBuffer>(buffer)) {}
  sgutil::tests::CShortReadBuffer* buffer;
  CPublicationFile file;
};

// A segment is a pair of key and bytes. Its place in the vector is its index, which need not equal
// its key: a document that holds only key 1 has it at index 0.
SPublicationDocument Document(std::string name,
                              std::vector<std::pair<uint32_t, std::string>> segments) {
  SPublicationDocument document;
  document.name = std::move(name);
  document.segments = std::move(segments);
  return document;
}

TEST(PublicationFile, OpensTheHeaderAndTheDirectory) {
  CPublicationWriter writer;
  writer.SetLanguage(0x0102);
  writer.AddDocument("one", "text");
  writer.SetChunk(5, "first symbols");
  writer.SetChunk(5, "symbols");
  writer.SetChunk(6, "");
  writer.SetChunk(7, "sections");
  // Neither entry points into the file, yet opening must succeed. Id 10 has length 0 and counts as
  // missing, so the modification info asked for at the end is the default one and not an error.
  writer.AddEntry(13, 0xFFFFFFFF, 0xFFFFFFFF);
  writer.AddEntry(10, 0xFFFFFFFF, 0);
  const std::string bytes = writer.Build();
  const auto file = Open(bytes);
  EXPECT_EQ(file->GetLanguage(), 0x0102);
  EXPECT_EQ(file->GetDocumentCount(), 1u);
  uint32_t position = 0;
  uint32_t length = 0;
  // The later entry of an id is kept; an empty chunk counts as missing.
  ASSERT_TRUE(file->GetSymbolTableChunk(position, length));
  EXPECT_EQ(bytes.substr(position, length), "symbols");
  EXPECT_FALSE(file->GetChapterTableChunk(position, length));
  ASSERT_TRUE(file->GetSectionTableChunk(position, length));
  EXPECT_EQ(bytes.substr(position, length), "sections");
  EXPECT_FALSE(file->HasTitlesIndex());
  EXPECT_FALSE(file->IsSegmentCompressed(0));
  EXPECT_EQ(file->GetPublicationModificationInfo(), fenk::CModificationInfo());
}

TEST(PublicationFile, RefusesForeignAndDamagedFiles) {
  CPublicationWriter writer;
  writer.AddDocument("one", "text");
  const std::string good = writer.Build();
  // The next files are a good one with a single byte changed, so that the expected message can
  // come only from the check of that byte.
  std::string volumeSet = good;
  volumeSet[4] = 5;
  std::string version = good;
  version[6] = 2;
  CPublicationWriter tableVersion;
  // The table starts with a version byte. Version 3 is refused even though this file has no
  // documents to look up.
  tableVersion.SetChunk(4, U8(3) + U32(0));
  CPublicationWriter shortTable;
  // Version 2 passes the version check, which leaves the length as the fault: a count of one
  // document needs more than the single 32-bit offset that follows the version.
  shortTable.SetDocumentCount(1);
  shortTable.SetChunk(4, U8(2) + U32(0));
  CPublicationWriter outside;
  // One byte at position 100 lies past the end, as a file without documents is shorter than that.
  // Opening checks this for chunk 9.
  outside.AddEntry(9, 100, 1);
  struct SCase {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const SCase cases[] = {
      {"a volume set", volumeSet, "The file was not a Publication file."},
      {"another version", version, "Invalid Publication file version."},
      {"a short header", good.substr(0, 23), "Invalid header for a Publication file."},
      {"a cut directory", good.substr(0, 30), "directory is cut short"},
      {"a table of another version", tableVersion.Build(),
       "Invalid document area position chunk version."},
      {"a table shorter than its offsets", shortTable.Build(), "too short for the offsets"},
      {"a chunk outside the file", outside.Build(), "does not lie inside the file"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT([&] { Open(c.bytes); },
                ThrowsMessage<CPublicationFileFormatException>(HasSubstr(c.message)));
  }
  // The header is checked in stages. Cut to 12 bytes, the file fails with the header's own
  // exception type; cut to 23, with the publication's format exception; cut to 30, it passes the
  // header and fails in the directory.
  EXPECT_THROW(Open(good.substr(0, 12)), CUREInvalidHeaderFormatException);
}

TEST(PublicationFile, ReadsDocumentRecordsAndTheirSegments) {
  CPublicationWriter writer;
  writer.AddDocument(
      Document("first", {{0, "the text"}, {1, librarywriter::InformationSegment(8)}}));
  writer.AddDocument(Document("none", {}));
  // A name that makes the header and name 40 bytes: read in two steps.
  writer.AddDocument(Document(std::string(36, 'n'), {{0, "long"}}));
  const std::string bytes = writer.Build();
  SCountedFile counted(bytes);
  CPublicationFile& file = counted.file;

  // Starts at a value that no segment here has, so the check for key 1 proves that GetSegment
  // wrote it.
  uint32_t key = 9;
  uint32_t length = 0;
  uint32_t position = 0;
  file.GetSegment(0, 1, key, length, position);
  EXPECT_EQ(key, 1u);
  EXPECT_EQ(bytes.substr(position, length), librarywriter::InformationSegment(8));
  EXPECT_EQ(bytes.substr(file.GetSegmentPosition(0, 0), file.GetSegmentLength(0, 0)), "the text");
  // FindSegment takes a key and returns an index, while GetSegment takes an index and returns the
  // key. In this document the two numbers happen to be equal.
  EXPECT_EQ(file.FindSegment(0, 1), 1u);
  EXPECT_TRUE(file.HasSegment(0, 0));
  EXPECT_EQ(file.GetDocumentName(0), u"first");
  uint32_t id = 0;
  EXPECT_TRUE(file.GetDocumentID(0, id));
  // The information segment stores the ID plus one: 8 is stored and 7 is answered. A stored 0 is
  // thereby free to mean that the document has no ID.
  EXPECT_EQ(id, 7u);

  // A document without segments is still a valid record. HasSegment answers false and
  // GetDocumentID returns false, whereas FindSegment and GetSegment, which have to deliver a
  // segment, throw.
  EXPECT_FALSE(file.HasSegment(1, 0));
  EXPECT_THROW(file.FindSegment(1, 0), CPublicationFileNoSuchSegmentException);
  EXPECT_THAT([&] { file.GetSegment(1, 0, key, length, position); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr(kSegmentCorrupted)));
  EXPECT_FALSE(file.GetDocumentID(1, id));

  EXPECT_EQ(file.GetDocumentName(2), std::u16string(36, u'n'));
  EXPECT_EQ(bytes.substr(file.GetSegmentPosition(2, 0), 4), "long");

  // A document number past the count.
  EXPECT_THAT([&] { file.GetSegment(3, 0, key, length, position); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr(kSegmentCorrupted)));
  // Only GetSegment turns a bad document number into its own format exception. The other calls let
  // the index exception through, so callers have to expect both types.
  EXPECT_THROW(file.FindSegment(3, 0), CDocumentInvalidIndexException);
  EXPECT_THROW(file.GetDocumentName(3), CDocumentInvalidIndexException);

  // One record is held: 5, 6, 5 reads three records; the same twice one.
  const int before = counted.buffer->Reads();
  // The last record read was that of document 2, so this call has to go to the buffer. Its cost
  // becomes the unit for the comparisons below.
  file.GetDocumentName(0);
  const int one = counted.buffer->Reads() - before;
  EXPECT_GT(one, 0);
  file.GetDocumentName(0);
  file.HasSegment(0, 1);
  EXPECT_EQ(counted.buffer->Reads() - before, one);
  file.GetDocumentName(1);
  file.GetDocumentName(0);
  // One unit for the first read plus two for the switches to document 1 and back. This works
  // because the short records of documents 0 and 1 take equally many reads; document 2, which is
  // read in two steps, would break the sum.
  EXPECT_EQ(counted.buffer->Reads() - before, 3 * one);
}

TEST(PublicationFile, RefusesDamagedRecords) {
  SPublicationDocument threeSegments;
  codecwriters::CBitWriter header;
  for (const uint32_t v : {3u, 0u, 0u, 0u, 1u, 0u, 1u, 0u, 1u})
    librarywriter::WriteBTEC1(header, v);
  // rawRecord takes the place of the record the writer would encode, so the numbers and the bytes
  // after them can disagree with what a valid document would have.
  threeSegments.rawRecord = header.GetBytes() + "abc";
  SPublicationDocument longName;
  longName.name = std::string(285, 'x');
  SPublicationDocument longSegment = Document("n", {{0, "1234"}});
  // The record says the segment has 4 bytes; cut it to 3 in the table.
  SPublicationDocument cutSegment;
  cutSegment.rawRecord =
      DocumentRecord(longSegment).substr(0, DocumentRecord(longSegment).size() - 1);
  SPublicationDocument cutHeader;
  cutHeader.rawRecord = std::string("\xFF", 1);
  for (const SPublicationDocument& document : {threeSegments, longName, cutSegment, cutHeader}) {
    CPublicationWriter writer;
    writer.AddDocument(document);
    // Opening succeeds for all four files, since records are not read until something asks for
    // them. That is why Open stands outside the expectation.
    const auto file = Open(writer.Build());
    EXPECT_THAT([&] { file->GetDocumentName(0); },
                ThrowsMessage<CPublicationFileFormatException>(HasSubstr(kCorrupted)));
    // A failed read leaves no record: the next one fails again.
    EXPECT_THROW(file->HasSegment(0, 0), CPublicationFileFormatException);
  }
  // A header cut by its record is not completed by the bytes of the record
  // read before it.
  CPublicationWriter stale;
  stale.AddDocument(Document(std::string(30, 'x'), {{0, std::string(40, 'y')}}));
  SPublicationDocument cut = Document("z", {{0, "1234"}});
  cut.rawRecord = DocumentRecord(cut).substr(0, 2);
  stale.AddDocument(cut);
  const auto staleFile = Open(stale.Build());
  // This read has to come first. It fills the reader with the long record of document 0, and only
  // then can the next call show that the two bytes of document 1 are not completed from it.
  EXPECT_EQ(staleFile->GetDocumentName(0), std::u16string(30, u'x'));
  EXPECT_THAT([&] { staleFile->GetDocumentName(1); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr(kCorrupted)));
  // A file without a document table, and one whose stream ends early.
  CPublicationWriter noTable;
  // The stated count makes document number 0 valid, so the failure comes from the absent table and
  // not from the index check.
  noTable.SetDocumentCount(1);
  noTable.OmitDocumentTable();
  EXPECT_THAT([&] { Open(noTable.Build())->GetDocumentName(0); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr(kCorrupted)));
  CPublicationWriter writer;
  writer.AddDocument("name", "text");
  const std::string bytes = writer.Build();
  // The stream ends 6 bytes before the end of the file. The constructor does not reach that far
  // and succeeds; only the read of the record runs into the missing bytes.
  CPublicationFile shrunk(sgutil::TMngPointer<sgutil::IStreamBuffer>(
      new sgutil::tests::CShortReadBuffer(bytes, 1000, static_cast<uint32_t>(bytes.size() - 6))));
  EXPECT_THAT([&] { shrunk.GetDocumentName(0); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr(kCorrupted)));
}

TEST(PublicationFile, ComposesPathsFromTheFolderInfo) {
  CPublicationWriter writer;
  for (const char* name : {"d0", "d1", "d2", "d3"}) writer.AddDocument(name, "");
  using librarywriter::FolderName;
  using librarywriter::FolderRun;
  // A run gives a folder depth and a number of documents; a name replaces the folder at its level.
  // Document 0 has depth 0 and no folder. Levels 0 and 1 are then A and B, and depth 2 gives
  // A\B\d1. C replaces B, but the next run has depth 1, so document 2 is A\d2. No run covers
  // document 3, which is an error, while document 4 is past the count and gets the index
  // exception.
  writer.SetChunk(
      3, librarywriter::FolderInfoChunk({FolderRun(0, 1), FolderName(0, "A"), FolderName(1, "B"),
                                         FolderRun(2, 1), FolderName(1, "C"), FolderRun(1, 1)}));
  const auto file = Open(writer.Build());
  EXPECT_EQ(file->GetDocumentPath(0), u"d0");
  EXPECT_EQ(file->GetDocumentPath(1), u"A\\B\\d1");
  EXPECT_EQ(file->GetDocumentPath(2), u"A\\d2");
  EXPECT_THAT([&] { file->GetDocumentPath(3); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr(kDefaultText)));
  EXPECT_THROW(file->GetDocumentPath(4), CDocumentInvalidIndexException);

  CPublicationWriter noFolders;
  noFolders.AddDocument("alone", "");
  // With no folder name in the whole chunk, the depth of 3 is disregarded and the bare name is the
  // path. Once a name is present, a depth that needs an unnamed level is refused, as in the second
  // case below, where depth 2 finds level 1 but not level 0.
  noFolders.SetChunk(3, librarywriter::FolderInfoChunk({FolderRun(3, 1)}));
  EXPECT_EQ(Open(noFolders.Build())->GetDocumentPath(0), u"alone");

  struct SCase {
    const char* name;
    std::string chunk;
    const char* message;
  };
  const SCase cases[] = {
      {"another version", librarywriter::FolderInfoChunk({FolderName(0, "A")}, 2),
       "Invalid folder info version."},
      {"a level without a name",
       librarywriter::FolderInfoChunk({FolderName(1, "B"), FolderRun(2, 1)}), kDefaultText},
      {"a name cut short", librarywriter::FolderInfoChunk({FolderName(0, "A")}).substr(0, 3) + "",
       kDefaultText},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPublicationWriter damaged;
    damaged.AddDocument("x", "");
    damaged.SetChunk(3, c.chunk);
    EXPECT_THAT([&] { Open(damaged.Build())->GetDocumentPath(0); },
                ThrowsMessage<CPublicationFileFormatException>(HasSubstr(c.message)));
  }
}

// Conversion tables for the lower-case Latin letters and the digits, which
// the document names of these tests are made of.
fenkunit::SConversionTables LowerCaseLatinTables() {
  fenkunit::SConversionTables tables;
  // Gives one table line of the form code, then unit, both in hexadecimal: the letter a becomes
  // "81Ah = 61h" in one direction and "61h = 81Ah" in the other.
  const auto line = [](int code, int unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%Xh = %Xh", code, unit);
    return std::string(text);
  };
  // Both directions are filled because the fallback title is converted to FENK codes by the reader
  // and converted back by the test.
  for (int letter = 0; letter < 26; ++letter) {
    tables.fenkToUnicode.push_back(line(0x081A + letter, 'a' + letter));
    tables.unicodeToFENK.push_back(line('a' + letter, 0x081A + letter));
  }
  // The digits follow directly on z, whose code is 0x0833: 1 is 0x0834 and 9 is 0x083C. There is
  // no entry for 0, so a name that is to be converted must not contain one; the fallback below is
  // tested on doc1.
  for (int digit = 1; digit <= 9; ++digit) {
    tables.fenkToUnicode.push_back(line(0x0834 + digit - 1, '0' + digit));
    tables.unicodeToFENK.push_back(line('0' + digit, 0x0834 + digit - 1));
  }
  return tables;
}

TEST(PublicationFile, AnswersTitlesFromItsTitlesIndex) {
  // Not mentioned again, but the conversions further down depend on its tables, so it has to stay
  // alive until the end of the test.
  const fenksystem::CConversionFENKSystem system(LowerCaseLatinTables());
  librarywriter::CTitlesIndexWriter index;
  // The length is passed because the program begins with a zero byte, at which a plain C string
  // would end.
  const uint32_t plain = index.AddProgram(std::string("\x00\x01", 2));
  const uint32_t first = index.AddText(u"First");
  const uint32_t second = index.AddText(u"Second");
  index.AddDocument(plain, {first, second});
  // Document 1 has an empty program and no texts, so its title comes out empty and it is the one
  // that falls back on its name.
  index.AddDocument(index.AddProgram(""), {});
  // The items list the texts in the reverse of the order in which they were added: item 0 is
  // Second and item 1 is First. GetKeyword(1) must therefore answer First, which it could not do
  // by taking its argument as the position of a text.
  index.SetItemTexts({second, first});
  index.AddListB({0});
  index.AddListC({1, 0});
  index.AddKindRecord(2, 0, {{{0, 1}, {}, {}, {}, {}, {}}});

  CPublicationWriter writer;
  writer.AddDocument("doc0", "");
  writer.AddDocument("doc1", "");
  writer.SetChunk(1, index.Build());
  const auto file = Open(writer.Build());
  EXPECT_EQ(file->GetMarkedTitle(0),
            u"\xFBA0"
            u"First\xFBA1");
  EXPECT_EQ(file->GetPlainTitle(0), u"First");
  EXPECT_EQ(file->GetFirstText(0), u"First");
  EXPECT_EQ(file->GetFirstText(1), u"");
  EXPECT_EQ(file->GetDocumentTitle(0), u"First");
  // An empty title falls back on the name, in FENK codes: not the name's
  // Unicode units, but the codes that read back as them.
  const fenk::CFENKString fallback = file->GetDocumentTitle(1);
  EXPECT_NE(fallback, u"doc1");
  EXPECT_EQ(fallback, fenk::WStringToFENK(u"doc1", file->GetLanguage(), -1));
  EXPECT_EQ(fenk::FENKToUnicode(fallback, file->GetLanguage(), -1), u"doc1");
  EXPECT_EQ(file->GetKeywordCount(), 1u);
  EXPECT_EQ(file->GetKeyword(1), u"First");
  std::vector<fenk::CFENKString> titles;
  EXPECT_EQ(file->GetDocumentTitles(0, titles), 2u);
  EXPECT_THAT(titles, ElementsAre(u"First", u"Second"));
  // The old value shows what happens to the output argument. A found entry replaces it, a kind
  // without a record empties it, and a file without a titles index leaves it as it was.
  fenk::CFENKString title = u"old";
  file->GetKindEntryTitle(0, 2, 0, 0, title);
  EXPECT_EQ(title, u"First");
  file->GetKindEntryTitle(0, 1, 0, 0, title);
  EXPECT_EQ(title, u"");

  // Without an index: empty answers, an untouched kind entry title.
  CPublicationWriter bare;
  bare.AddDocument("name", "");
  // Title mode 1 is set here as well, although there is no index to take a first text from.
  // GetDocumentTitle must still fall back on the name.
  bare.SetChunk(0, CTitleInfoRecordWriter().Byte(34, 1).Build());
  const auto none = Open(bare.Build());
  EXPECT_EQ(none->GetPlainTitle(0), u"");
  EXPECT_EQ(none->GetKeywordCount(), 0u);
  // Filled beforehand so that the check for an empty vector proves that GetDocumentTitles clears
  // old contents, rather than only returning 0.
  titles.assign(3, u"x");
  EXPECT_EQ(none->GetDocumentTitles(0, titles), 0u);
  EXPECT_TRUE(titles.empty());
  title = u"kept";
  none->GetKindEntryTitle(0, 2, 0, 0, title);
  EXPECT_EQ(title, u"kept");
  EXPECT_EQ(none->GetDocumentTitle(0), fenk::WStringToFENK(u"name", none->GetLanguage(), -1));
  // The answers above treat a missing index as empty titles. Asking for the index itself is a
  // logic error, so callers need HasTitlesIndex first.
  EXPECT_THAT([&] { none->GetTitlesIndex(); },
              ThrowsMessage<sgutil::CLogicException>(
                  HasSubstr("Document title information was accessed when it does not exist.")));

  // Title mode 1 takes the first text.
  librarywriter::CTitlesIndexWriter marked;
  marked.AddDocument(marked.AddProgram(std::string("\x03\x01\x41\x00", 4)), {marked.AddText(u"T")});
  CPublicationWriter mode;
  mode.AddDocument("name", "");
  mode.SetChunk(1, marked.Build());
  // The program composes the title A, while the document's first text is T. Keeping them different
  // shows that the mode affects GetDocumentTitle and leaves GetPlainTitle alone.
  mode.SetChunk(0, CTitleInfoRecordWriter().Byte(34, 1).Build());
  const auto modeFile = Open(mode.Build());
  EXPECT_EQ(modeFile->GetPlainTitle(0), u"A");
  EXPECT_EQ(modeFile->GetDocumentTitle(0), u"T");
}

TEST(PublicationFile, DecodesCompressedTitlesWithThePublicationsCodec) {
  const auto dictionary = codecwriters::CMtec3Dictionary::FitTo(u"Genesis Exodus");
  librarywriter::CTitlesIndexWriter index;
  index.SetCompressed(&dictionary);
  index.AddDocument(index.AddProgram(std::string("\x00", 1)), {index.AddText(u"Exodus")});
  CPublicationWriter writer;
  writer.AddDocument("name", "");
  writer.SetChunk(1, index.Build());
  // The index texts are coded with this dictionary, and the reader can rebuild it only from chunk
  // 8. The flag below declares the compression, which applies to segment key 0 and not to key 1.
  writer.SetChunk(8, dictionary.Context());
  writer.SetFlags(1);
  const auto file = Open(writer.Build());
  EXPECT_TRUE(file->IsSegmentCompressed(0));
  EXPECT_FALSE(file->IsSegmentCompressed(1));
  EXPECT_EQ(file->GetPlainTitle(0), u"Exodus");
}

TEST(PublicationFile, TranslatesDocumentIDs) {
  librarywriter::SIDRangeMap identity;
  identity.identity = true;
  identity.total = 2;
  CPublicationWriter mapped;
  mapped.AddDocument("a", "");
  mapped.AddDocument("b", "");
  // The two documents get consecutive IDs from 100 on: document 1 has 101, and ID 100 leads back
  // to document 0. ID 102 is past the total of 2 and is answered with false, not with an
  // exception.
  mapped.SetChunk(12, librarywriter::DocumentIDChunk(0, 100, identity, {}));
  const auto file = Open(mapped.Build());
  uint32_t value = 0;
  EXPECT_TRUE(file->GetDocumentID(1, value));
  EXPECT_EQ(value, 101u);
  EXPECT_TRUE(file->GetDocumentNumber(100, value));
  EXPECT_EQ(value, 0u);
  EXPECT_FALSE(file->GetDocumentNumber(102, value));

  // Without chunk 12: the information segments, within the location range.
  CPublicationWriter segments;
  // The stored values are one more than the IDs: 0 means no ID, 1 means ID 0 and 42 means ID 41.
  // Document c has its information segment at index 1 and the others at index 0, so it has to be
  // found by key.
  segments.AddDocument(Document("a", {{1, librarywriter::InformationSegment(0)}}));
  segments.AddDocument(Document("b", {{1, librarywriter::InformationSegment(1)}}));
  segments.AddDocument(Document("c", {{0, ""}, {1, librarywriter::InformationSegment(42)}}));
  librarywriter::CTaggedRecordWriter location;
  // The two numbers are the lowest and the highest ID, both included: 41 is found. ID 40 lies in
  // the range too, but no document has it.
  location.Add(0, U32(0) + U32(41));
  segments.SetChunk(2, location.Build());
  SCountedFile counted(segments.Build());
  EXPECT_FALSE(counted.file.GetDocumentID(0, value));
  EXPECT_TRUE(counted.file.GetDocumentID(1, value));
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(counted.file.GetDocumentNumber(41, value));
  EXPECT_EQ(value, 2u);
  EXPECT_FALSE(counted.file.GetDocumentNumber(40, value));
  // An ID outside the range is answered without reading a record.
  const int before = counted.buffer->Reads();
  EXPECT_FALSE(counted.file.GetDocumentNumber(42, value));
  EXPECT_EQ(counted.buffer->Reads(), before);

  // A chunk 12 that runs past the end of the file fails only the lookups.
  CPublicationWriter outside;
  outside.AddDocument("a", "");
  outside.AddDocument("b", "");
  // The entry starts at byte 10 and claims 100000 bytes. The same fault in chunk 9 stops the file
  // from opening; here names stay readable.
  outside.AddEntry(12, 10, 100000);
  const auto broken = Open(outside.Build());
  EXPECT_EQ(broken->GetDocumentName(1), u"b");
  EXPECT_THROW(broken->GetDocumentID(1, value), CPublicationFileFormatException);
  EXPECT_THROW(broken->GetDocumentNumber(0, value), CPublicationFileFormatException);

  CPublicationWriter cut;
  cut.AddDocument(Document("a", {{1, std::string("\x00\xFF", 2)}}));
  // An information segment that is present but unreadable throws. A document that has none, or
  // whose stored value is 0, gets false instead.
  EXPECT_THROW(Open(cut.Build())->GetDocumentID(0, value), CPublicationFileFormatException);
}

TEST(PublicationFile, ReadsModificationIdentifiers) {
  const librarywriter::Guid publication = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  librarywriter::Guid document{};
  document[0] = 0x77;
  CPublicationWriter writer;
  writer.AddDocument("a", "");
  writer.AddDocument("b", "");
  writer.SetChunk(10, librarywriter::PublicationModificationChunk(publication));
  // Document 0 has a zero identifier and therefore answers with that of the publication; document
  // 1 has one of its own.
  writer.SetChunk(11,
                  librarywriter::DocumentModificationSection({{librarywriter::Guid{}, document}}));
  const auto file = Open(writer.Build());
  const fenk::CModificationInfo own = file->GetPublicationModificationInfo();
  // Needed for the next comparison to mean anything: if the publication's info were the default,
  // two empty values would compare equal.
  EXPECT_NE(own, fenk::CModificationInfo());
  EXPECT_EQ(file->GetDocumentModificationInfo(0), own);
  EXPECT_NE(file->GetDocumentModificationInfo(1), own);
  EXPECT_NE(file->GetDocumentModificationInfo(1), fenk::CModificationInfo());
  EXPECT_THROW(file->GetDocumentModificationInfo(2), CDocumentInvalidIndexException);

  CPublicationWriter version;
  // The file opens despite the wrong version, because chunk 10 is not interpreted until its info
  // is requested.
  version.SetChunk(10, librarywriter::PublicationModificationChunk(publication, 2));
  const auto wrong = Open(version.Build());
  EXPECT_THAT([&] { wrong->GetPublicationModificationInfo(); },
              ThrowsMessage<CPublicationFileFormatException>(
                  HasSubstr("Invalid publication modification info version.")));
  // A failed load is tried again.
  EXPECT_THROW(wrong->GetPublicationModificationInfo(), CPublicationFileFormatException);
}

}  // namespace publicationfile_test
}  // namespace ure::tests
