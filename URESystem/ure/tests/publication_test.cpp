/*
 * Tests publications from the written file to the answers of the opened object. Each test builds a
 * file in memory with the library writers, opens it through the fixture's folder and compares what
 * the publication gives back: document streams, catalogue information, indexes, chapter and
 * section tables, table of contents, entry texts and extracted files. Much of it is read only when
 * first asked for, so several tests check when a failure appears and whether a result is kept.
 * Others check what becomes of output arguments when nothing is found, which differs between
 * methods.
 */
#include "ure/publication/publication.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "codecwriters/mtec3encoder.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/idocumentareamanager.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkdocument/stringfilewriter.h"
#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/documentindexwriter.h"
#include "librarywriter/documentruntablewriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "librarywriter/titlesindexwriter.h"
#include "publicationtestfile.h"
#include "sgdas/ifilestorage.h"
#include "sgutil/streams/memstream.h"
#include "sgutil/streams/streamexceptions.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/libraryfilenames.h"
#include "ure/publication/publicationdocumentfilestorage.h"
#include "ure/publication/publicationexceptions.h"
#include "ure/publication/publicationfiledocumentstream.h"
#include "ure/search/documentindex.h"
#include "ure/ureexceptions.h"
#include "ure/views/librarytheme.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/publicationfile.h"
#include "ureformats/publication/publicationfileexceptions.h"

namespace ure::tests {
namespace {

using librarywriter::CPublicationWriter;
using librarywriter::CTitleInfoRecordWriter;
using librarywriter::DocumentRunTableChunk;
using librarywriter::SDocumentRunWidths;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;
using uretest::TextBytes;

constexpr uint16_t kLanguage = 0;
using CStreamed = TPublicationFileDocumentStream<fenk::IDocumentStream>;
using CInMemory = fenk::TDocumentStream<fenk::IDocumentStream>;

// Three documents of 32768, 16 and 32769 bytes, titled by the titles
// index; document 1 has an index segment.
std::string ThreeDocuments(const std::string& catalogue) {
  librarywriter::CTitlesIndexWriter titles;
  // The length is needed: built from the literal alone, the string would end at the zero byte and
  // be empty.
  const uint32_t plain = titles.AddProgram(std::string("\x00", 1));
  for (const char16_t* title : {u"Zero", u"One", u"Two"}) {
    titles.AddDocument(plain, {titles.AddText(title)});
  }
  librarywriter::CDocumentIndexWriter index;
  // These values come back in the property tests: 4711 as the document id and 2 as the second
  // value. The first value is not set, so that it has to answer -1.
  index.SetProperty(1, 4711);
  index.SetProperty(3, 2);
  index.SetPages(12, 14);
  librarywriter::SPublicationDocument one;
  one.name = "one.doc";
  // Segment 0 holds the text and segment 1 the index; the other two documents have a text only.
  one.segments = {{0, TextBytes(16)}, {1, index.Build()}};
  CPublicationWriter writer;
  writer.SetLanguage(kLanguage);
  writer.AddDocument("zero.doc", TextBytes(32768));
  writer.AddDocument(one);
  writer.AddDocument("folder\\two.doc", TextBytes(32769));
  writer.SetChunk(0, catalogue);
  writer.SetChunk(1, titles.Build());
  return writer.Build();
}

// The order of the two entries 66 matters: the first, 1990, is answered as the first year and the
// last, 1999, as the year. Entry 197 is the title, 198 the display title, 200 the symbol and 69
// the language.
std::string Catalogue() {
  return CTitleInfoRecordWriter()
      .String(197, u"The Title")
      .String(198, u"Short")
      .String(200, u"SYM")
      .Word(69, kLanguage)
      .Word(66, 1990)
      .Word(66, 1999)
      .Build();
}

// The folder lives in the fixture, so it is destroyed only after the publications and streams that
// a test body holds.
class Publication : public testing::Test {
 protected:
  uretest::CPublicationFolder m_folder;
};

TEST_F(Publication, SmallDocumentsAreHeldInMemoryAndLargeOnesStreamedWithTheirTitle) {
  const auto publication = m_folder.Open("THREE", ThreeDocuments(Catalogue()));
  ASSERT_EQ(publication->GetDocumentCount(), 3u);
  // The sizes lie on both sides of the limit: 32768 bytes are still held in memory, 32769 are
  // streamed. The class of the stream is the only sign of it, hence the casts.
  EXPECT_NE(dynamic_cast<CInMemory*>(publication->OpenDocumentStream(0).Get()), nullptr);
  EXPECT_NE(dynamic_cast<CInMemory*>(publication->OpenDocumentStream(1).Get()), nullptr);

  const sgutil::TMngPointer<fenk::IDocumentStream> stream = publication->OpenDocumentStream(2);
  auto* streamed = dynamic_cast<CStreamed*>(stream.Get());
  ASSERT_NE(streamed, nullptr);
  const uint32_t length = 32769;
  EXPECT_EQ(stream->GetLength(), length);
  // An offset from the end must be zero or negative. A refused seek leaves the position where it
  // was, which the GetPosition below confirms.
  EXPECT_EQ(stream->Seek(0, sgutil::kSeekFromEnd), length);
  EXPECT_THROW(stream->Seek(1, sgutil::kSeekFromEnd), sgutil::CStreamSeekOutOfBoundsException);
  EXPECT_EQ(stream->GetPosition(), length);
  EXPECT_EQ(stream->Seek(-static_cast<int32_t>(length), sgutil::kSeekFromEnd), 0u);
  EXPECT_EQ(stream->Seek(length, sgutil::kSeekFromBegin), length);
  EXPECT_THROW(stream->Seek(length + 1, sgutil::kSeekFromBegin),
               sgutil::CStreamSeekOutOfBoundsException);
  EXPECT_THROW(stream->Seek(-1, sgutil::kSeekFromBegin), sgutil::CStreamSeekOutOfBoundsException);
  EXPECT_EQ(stream->Seek(-2, sgutil::kSeekFromCurrent), length - 2);
  EXPECT_THROW(stream->Seek(3, sgutil::kSeekFromCurrent), sgutil::CStreamSeekOutOfBoundsException);
  // An origin other than the three known ones moves nothing, whatever the offset, and answers the
  // current position, here 32767.
  EXPECT_EQ(stream->Seek(5, 7), length - 2);

  // A read never runs into the bytes after the segment.
  stream->SeekToBegin();
  std::string bytes(length + 100, '\0');
  EXPECT_EQ(stream->Read(bytes.data(), length + 100), length);
  bytes.resize(length);
  EXPECT_EQ(bytes, TextBytes(length));
  // Reading at the end gives 0 bytes and does not throw.
  EXPECT_EQ(stream->Read(bytes.data(), 1), 0u);

  // Area 9 carries the title from the titles index and the language.
  fenk::CDocument document(stream);
  EXPECT_EQ(document.GetProperties()->GetTitle(), u"Two");
  EXPECT_EQ(stream->GetEditHistory().GetLanguageSymbol(), GetLanguageSymbol(kLanguage));
  EXPECT_EQ(stream->GetLanguage(), kLanguage);
  EXPECT_EQ(stream->GetLevel(), 90);
  EXPECT_TRUE(stream->Reduce());
  // An area without content has length 0, while a number outside the areas, such as 49, throws.
  EXPECT_EQ(streamed->GetAreaLength(5), 0u);
  EXPECT_GT(streamed->GetAreaLength(9), 0u);
  EXPECT_THROW(streamed->GetAreaLength(49), fenk::CDocumentAreaNoSuchAreaException);
  EXPECT_EQ(stream->GetParagraphsOfArea0().GetParagraphCount(), 0u);

  // Nothing of the file changes.
  struct SRefusal {
    std::function<void()> call;
    const char* name;
  };
  const char text[2] = {};
  // Each changing call must throw and name itself in the message. ReplaceArea is the exception to
  // watch: it reports the name SetAreaStream. The space after each name makes the match end with
  // the whole word.
  for (const SRefusal& refusal :
       std::vector<SRefusal>{{[&] { stream->Write(text, 2); }, "Write "},
                             {[&] { stream->Insert(text, 2); }, "Insert "},
                             {[&] { stream->Copy(*stream, 0, 2); }, "Copy "},
                             {[&] { stream->Delete(2); }, "Delete "},
                             {[&] { stream->Flush(); }, "Flush "},
                             {[&] { stream->SetLength(2); }, "SetLength "},
                             {[&] { stream->SetLanguage(1); }, "SetLanguage "},
                             {[&] { streamed->ReplaceArea(*stream, 9); }, "SetAreaStream "}}) {
    SCOPED_TRACE(refusal.name);
    EXPECT_THAT(refusal.call,
                ThrowsMessage<sgutil::CNotSupportedException>(HasSubstr(refusal.name)));
  }
  // The stream outlives the publication that opened it.
  const sgutil::TMngPointer<fenk::IDocumentStream> kept = publication->OpenDocumentStream(2);
}

// The limit applies to the packed size. The large text unpacks to 28000 bytes, which would stay in
// memory under the limit for plain documents, but its codes exceed 8096 bytes and so it is
// streamed.
TEST_F(Publication, CompressedDocumentsAreStreamedAbove8096Bytes) {
  std::u16string large;
  for (uint32_t i = 0; i < 14000; ++i) large.push_back(static_cast<char16_t>(0x41 + (i * i) % 61));
  const std::u16string small = large.substr(0, 3000);
  const auto dictionary = codecwriters::CMtec3Dictionary::FitTo(large, 0);
  const std::string largeCodes = dictionary.Encode(large);
  // These two checks guard the test itself: with a dictionary that packed the text differently,
  // both documents could land on the same side of the limit and the casts below would prove
  // nothing.
  ASSERT_GT(largeCodes.size(), 8096u);
  ASSERT_LE(dictionary.Encode(small).size(), 8096u);
  CPublicationWriter writer;
  writer.SetLanguage(kLanguage);
  writer.SetFlags(1);
  // The text can only be unpacked with the dictionary that packed it, so the dictionary travels in
  // the file.
  writer.SetChunk(8, dictionary.Context());
  writer.AddDocument("small", dictionary.Encode(small));
  writer.AddDocument("large", largeCodes);
  const auto publication = m_folder.Open("PACKED", writer.Build());
  EXPECT_NE(dynamic_cast<CInMemory*>(publication->OpenDocumentStream(0).Get()), nullptr);
  const sgutil::TMngPointer<fenk::IDocumentStream> stream = publication->OpenDocumentStream(1);
  ASSERT_NE(dynamic_cast<CStreamed*>(stream.Get()), nullptr);
  const uint32_t length = static_cast<uint32_t>(large.size() * 2);
  EXPECT_EQ(stream->GetLength(), length);
  EXPECT_THROW(stream->Seek(1, sgutil::kSeekFromEnd), sgutil::CStreamSeekOutOfBoundsException);
  std::u16string text(large.size() + 10, u'\0');
  // Positions count unpacked bytes. Skipping 2 bytes skips one character, so a request for 28000
  // bytes yields 27998, which are the 13999 characters from the second on.
  stream->Seek(2, sgutil::kSeekFromBegin);
  EXPECT_EQ(stream->Read(text.data(), length), length - 2);
  text.resize(large.size() - 1);
  EXPECT_EQ(text, large.substr(1));
}

// The inner block releases the publication before the first read, so the stream has to keep what
// it needs of the file by itself. The four bytes read from position 4 must be those of the
// document, not merely some bytes.
TEST_F(Publication, AStreamOutlivesItsPublication) {
  sgutil::TMngPointer<fenk::IDocumentStream> stream;
  {
    const auto publication = m_folder.Open("THREE", ThreeDocuments(Catalogue()));
    stream = publication->OpenDocumentStream(2);
  }
  std::string bytes(4, '\0');
  stream->Seek(4, sgutil::kSeekFromBegin);
  EXPECT_EQ(stream->Read(bytes.data(), 4), 4u);
  EXPECT_EQ(bytes, TextBytes(8).substr(4));
}

TEST_F(Publication, AnswersItsInformationWithTheirFallBacks) {
  const auto publication = m_folder.Open("THREE", ThreeDocuments(Catalogue()));
  EXPECT_EQ(publication->GetTitle(), u"The Title");
  EXPECT_EQ(publication->GetDisplayTitle(), u"Short");
  EXPECT_EQ(publication->GetSymbol(), u"SYM");
  EXPECT_EQ(publication->GetTitleForIndex(true), u"SYM");
  // Without an index title the answer is empty; neither the title nor the symbol stands in for it.
  EXPECT_EQ(publication->GetTitleForIndex(false), u"");
  publication->SetIndexTitle(u"Index");
  EXPECT_EQ(publication->GetTitleForIndex(false), u"Index");
  EXPECT_EQ(publication->GetYear(), 1999);
  EXPECT_EQ(publication->GetFirstYear(), 1990);
  // Without an entry 67 the preferred years are those of entry 66. The bare publication below has
  // only an entry 67, which gives it a preferred year of 5 but leaves GetYear at 0.
  EXPECT_THAT(publication->GetPreferredYears(), ElementsAre(1990, 1999));
  EXPECT_EQ(publication->GetLanguage(), kLanguage);
  EXPECT_EQ(publication->GetFirstCategory(), kDefaultCategory);

  const auto bare = m_folder.Open(
      "BARE", ThreeDocuments(CTitleInfoRecordWriter().String(197, u"Only").Word(67, 5).Build()));
  EXPECT_EQ(bare->GetDisplayTitle(), u"Only");
  EXPECT_EQ(bare->GetYear(), 0);
  EXPECT_THAT(bare->GetPreferredYears(), ElementsAre(5));
  // The file's writer was given language 0, but the answer comes from entry 69 of the catalogue,
  // which is absent here. As 0 is a valid language, the absence has to throw and cannot be
  // reported as 0.
  EXPECT_THAT([&] { bare->GetLanguage(); },
              ThrowsMessage<sgutil::CFormatException>(
                  HasSubstr("The language for this publication is undefined.")));
}

// A clue file of four clue sets, two of them standard ones: set r has r + 1
// fields "s<r>.<i>" in its field entry 1; the general entry of kind 0 holds
// "Vol" and "Vols"; the format types are listed as 1, 2, 3, 4.
std::string ClueFile() {
  constexpr char16_t kSeparator = 0x0845;
  constexpr char16_t kOrderSeparator = 0x0842;
  // Entries 0 to 39 are general and each of the four sets takes 20 more: 40 + 4 * 20 = 120. The
  // field entry of set 3 is therefore 40 + 60 + 1 = 101.
  std::vector<std::optional<std::u16string>> entries(120, std::u16string());
  entries[0] = std::u16string(1, kSeparator);
  entries[1] = fenkunit::LatinCodes("40");
  entries[2] = fenkunit::LatinCodes("60");
  entries[5] = fenkunit::LatinCodes("Vol") + kSeparator + fenkunit::LatinCodes("Vols");
  std::u16string order;
  // The list is closed by a 0, which GetFormatTypes does not report as a type. It uses a separator
  // of its own, not the one between fields.
  for (const uint32_t type : {1u, 2u, 3u, 4u, 0u}) {
    if (!order.empty()) order += kOrderSeparator;
    order += fenk::UnsignedToFENKDigits(type);
  }
  entries[15] = order;
  for (int set = 0; set < 4; ++set) {
    std::u16string fields;
    for (int i = 0; i <= set; ++i) {
      if (i > 0) fields += kSeparator;
      fields += fenkunit::LatinCodes("s" + std::to_string(set) + "." + std::to_string(i));
    }
    entries[static_cast<std::size_t>(40 + 20 * set + 1)] = fields;
  }
  return fenkdocument::StringFile(entries);
}

TEST_F(Publication, MakesItsReferenceFormatInfoOnceFromItsLanguagesClues) {
  constexpr uint16_t kGerman = 1;
  // Only the publication's language has a clue file.
  fenk::internal::ForgetClueFiles();
  m_folder.Unit().WriteLanguageFile(u"DEU", u"PUB_CLUE.S", ClueFile());
  // Type 1 picks set 1; type 2 is switched off; type 3 picks the second set
  // after the two standard ones; type 4 names a set past the file and keeps
  // its default.
  const std::string bytes = ThreeDocuments(CTitleInfoRecordWriter()
                                               .String(197, u"Clued")
                                               .String(200, u"SYM")
                                               .Word(69, kGerman)
                                               .Word(83, 2)
                                               .Word(84, 0)
                                               .Word(85, 0x8002)
                                               .Word(78, 9)
                                               .Build());
  const auto plain = m_folder.Open("CLUED", bytes);
  const auto indexed = m_folder.Open("INDEXED", bytes);
  // The title is set before the format info is first asked for, because the info is made once and
  // then kept. It turns the flag from 0 to 1.
  indexed->SetIndexTitle(u"Index");

  const sgutil::TMngPointer<IPublicationReferenceFormatInfo> info = plain->GetReferenceFormatInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(plain->GetReferenceFormatInfo().Get(), info.Get());
  EXPECT_EQ(info->GetLanguage(), kGerman);
  EXPECT_EQ(info->GetFlag(), 0);
  EXPECT_EQ(indexed->GetReferenceFormatInfo()->GetFlag(), 1);

  EXPECT_THAT(info->GetFormatTypes(), ElementsAre(1, 3, 4));
  EXPECT_EQ(info->GetGeneralClueNumber(0), 2u);
  EXPECT_EQ(info->GetGeneralClueText(0, 1), fenkunit::LatinCodes("Vols"));
  // The number of fields tells which set was chosen, as set r has r + 1. The value 2 for type 1
  // counts from one and gives set 1, with 2 fields. In 0x8002 the top bit moves the count past the
  // two standard sets: 2 + 2 - 1 = 3, with 4 fields. Type 4 ends at set 3 as well, through its
  // default.
  const struct {
    int type;
    uint32_t count;
    const char* first;
  } cases[] = {{1, 2, "s1.0"}, {2, 0, ""}, {3, 4, "s3.0"}, {4, 4, "s3.0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(info->HasFormat(c.type), c.count != 0);
    EXPECT_EQ(info->GetClueNumber(c.type, 1), c.count);
    EXPECT_EQ(info->GetClueText(c.type, 1, 0), fenkunit::LatinCodes(c.first));
  }
  // The clues just read belong to this test's folder and must not be found by a later test.
  fenk::internal::ForgetClueFiles();
}

TEST_F(Publication, AMissingFileIsNotAvailableAndADamagedOneFailsOnFirstUse) {
  EXPECT_THROW(m_folder.OpenExisting("NONE"), CPublicationNotAvailableException);
  // Opening succeeds because the content is not examined yet. Each of the two calls below has to
  // fail, the second one also after the first has failed.
  const auto damaged = m_folder.Open("DAMAGED", "URES and nothing more");
  EXPECT_THROW(damaged->GetTitle(), sgutil::CException);
  EXPECT_THROW(damaged->GetDocumentCount(), sgutil::CException);
}

TEST_F(Publication, DocumentPropertiesAndIndexesComeFromTheIndexSegment) {
  const auto publication = m_folder.Open("THREE", ThreeDocuments(Catalogue()));
  const CResearchDocumentProperties properties = publication->GetDocumentProperties(1);
  EXPECT_EQ(properties.GetDocumentId(), 4711);
  EXPECT_EQ(properties.GetSecondValue(), 2);
  EXPECT_EQ(properties.GetFirstValue(), -1);
  EXPECT_EQ(properties.GetFirstPage(), 12);
  EXPECT_EQ(properties.GetLastPage(), 14);
  // A document without an index segment still has properties, with an id of -1. Asking for its
  // index, as done further down, throws instead, and a document number past the end throws a
  // different exception.
  EXPECT_EQ(publication->GetDocumentProperties(0).GetDocumentId(), -1);

  EXPECT_TRUE(publication->HasDocumentIndex(1));
  EXPECT_FALSE(publication->HasDocumentIndex(0));
  const auto first = publication->GetDocumentIndex(1);
  const auto second = publication->GetDocumentIndex(1);
  // The index is not shared: each call makes a new object.
  EXPECT_NE(first.Get(), second.Get());
  const auto made = first.DynamicCast<CDocumentIndex>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetReference(), CDocumentReference(1, 4, 9));
  EXPECT_EQ(made->GetProperties().GetDocumentId(), 4711);
  EXPECT_THROW(publication->GetDocumentIndex(0), CPublicationMissingDocumentIndexException);
  EXPECT_THROW(publication->GetDocumentIndex(3), CDocumentInvalidIndexException);
}

TEST_F(Publication, FindsDocumentsByPage) {
  struct SPages {
    uint32_t first;
    uint32_t last;
    std::vector<uint32_t> records;
  };
  CPublicationWriter writer;
  // For pages 3 to 5: 0 overlaps the request's start; 1 reaches past both
  // ends without a page inside; 2 does so with page 4; 3 lies after it; 4
  // has no index.
  for (const SPages& pages :
       {SPages{1, 3, {}}, SPages{2, 9, {2, 6, 9}}, SPages{1, 8, {1, 4, 8}}, SPages{6, 7, {6, 7}}}) {
    librarywriter::CDocumentIndexWriter index;
    index.SetPages(pages.first, pages.last);
    // Page p is recorded with the words p, p * 10 and 10, so the second page of document 2 answers
    // 4 and 40 below.
    for (const uint32_t page : pages.records) index.AddPage(page, page * 10, 10);
    librarywriter::SPublicationDocument document;
    document.name = "d";
    document.segments = {{0, TextBytes(2)}, {1, index.Build()}};
    writer.AddDocument(document);
  }
  writer.AddDocument("d", TextBytes(2));
  const auto publication = m_folder.Open("PAGES", writer.Build());
  EXPECT_THAT(publication->FindDocumentsByPage(3, 5), ElementsAre(0, 2));
  // Document 1 is left out for pages 3 to 5, though its range 2 to 9 spans them, because its
  // records are 2, 6 and 9. For page 9 it is found.
  EXPECT_THAT(publication->FindDocumentsByPage(9, 9), ElementsAre(1));
  EXPECT_THAT(publication->FindDocumentsByPage(10, 20), ElementsAre());
  const auto index = publication->GetDocumentIndex(2);
  ASSERT_EQ(index->GetPageCount(), 3u);
  EXPECT_EQ(index->GetPage(1).GetWord(1), 4);
  EXPECT_EQ(index->GetPage(1).GetWord(2), 40);
  EXPECT_THAT([&] { index->GetPage(3); }, ThrowsMessage<CDocumentIndexElementIndexOutOfBounds>(
                                              HasSubstr("Page out of bounds.")));
  // Document 0 has an index and a page range but no page records. Even the count throws then, so
  // that missing records are not mistaken for zero pages.
  EXPECT_THAT(
      [&] { publication->GetDocumentIndex(0)->GetPageCount(); },
      ThrowsMessage<CDocumentIndexDataNotIndexed>(HasSubstr("non-indexed page information.")));
}

TEST_F(Publication, ChapterAndSectionTablesAreReadOnce) {
  CPublicationWriter writer;
  // Eight documents leave gaps between the chapters, which start at documents 0, 3 and 5. Document
  // 4 therefore belongs to no chapter.
  for (int i = 0; i < 8; ++i) writer.AddDocument("d", TextBytes(2));
  // Count width 0: every entry holds its first document only.
  writer.SetChunk(
      6, DocumentRunTableChunk({{1, 0, 1}, {2, 3, 1}, {3, 5, 1}}, SDocumentRunWidths{2, 3, 0}));
  // Section 7 runs over documents 2 to 5.
  writer.SetChunk(7, DocumentRunTableChunk({{7, 2, 4}}));
  const auto publication = m_folder.Open("TABLES", writer.Build());
  ASSERT_TRUE(publication->HasChapterTable());
  uint32_t chapter = 99;
  EXPECT_TRUE(publication->FindDocumentChapter(3, chapter));
  EXPECT_EQ(chapter, 2u);
  EXPECT_FALSE(publication->FindDocumentChapter(4, chapter));
  // A failed search leaves the output argument alone: this is still the chapter found for document
  // 3.
  EXPECT_EQ(chapter, 2u);
  uint32_t section = 0;
  EXPECT_TRUE(publication->FindDocumentSection(5, section));
  EXPECT_EQ(section, 7u);

  struct SCase {
    uint32_t chapter;
    bool found;
  };
  // Chapter 2 starts inside the section, chapter 3 at its last document,
  // chapter 1 before it.
  for (const SCase& c : {SCase{2, true}, SCase{3, true}, SCase{1, false}, SCase{9, false}}) {
    SCOPED_TRACE(c.chapter);
    std::vector<uint32_t> firsts;
    std::vector<uint32_t> counts;
    // The section covers documents 2 to 5, as 2 + 4 - 1 = 5. Chapter 2 starts at 3 and chapter 3
    // at 5, both inside; chapter 1 starts at 0, outside; chapter 9 is not in the table. Only a hit
    // adds a run to the lists.
    EXPECT_EQ(publication->GetChapterDocumentsInSection(7, c.chapter, firsts, counts), c.found);
    EXPECT_EQ(firsts.size(), c.found ? 1u : 0u);
  }

  CPublicationWriter later;
  later.AddDocument("d", TextBytes(2));
  later.SetChunk(6, DocumentRunTableChunk({{1, 0, 1}}, std::nullopt, 2));
  const auto badVersion = m_folder.Open("VERSION", later.Build());
  EXPECT_THAT(
      [&] { badVersion->HasChapterTable(); },
      ThrowsMessage<CChapterTableFormatException>(HasSubstr("Incorrect chapter table version")));
  // Still unread: the next call fails the same way.
  EXPECT_THROW(badVersion->HasChapterTable(), CChapterTableFormatException);
  // The two tables are independent: the unusable chapter table does not keep the absent section
  // table from simply answering false.
  EXPECT_FALSE(badVersion->HasSectionTable());
  std::vector<uint32_t> firsts = {5};
  std::vector<uint32_t> counts;
  EXPECT_FALSE(badVersion->GetSectionDocuments(1, firsts, counts));
  // The value put in beforehand survives, so the list is not cleared when there is no section
  // table.
  EXPECT_THAT(firsts, ElementsAre(5));
}

// Turns positions into tuples, which the matchers can compare and print.
std::vector<std::tuple<int32_t, int32_t, int32_t>> Words(
    const std::vector<IPublicationTOC::CPosition>& positions) {
  std::vector<std::tuple<int32_t, int32_t, int32_t>> words;
  for (const auto& p : positions) words.emplace_back(p.first, p.second, p.third);
  return words;
}

TEST_F(Publication, FormatsEntryTextsWithTheCatalogueFormats) {
  // Entry 0 leads to documents 0 and 1 (no properties), entry 1 to none, entry 2
  // to document 2 (pages 12 to 14). The first format wants the pages, the
  // second takes any document.
  librarywriter::CTitlesIndexWriter titles;
  const uint32_t plain = titles.AddProgram(std::string("\x00", 1));
  for (const char16_t* title : {u"Zero", u"One", u"Two"}) {
    titles.AddDocument(plain, {titles.AddText(title)});
  }
  titles.AddKindRecord(2, 0, {{{}, {}, {0, 1, 2}, {}, {2, 2, 3}, {1, 1, 3}}});
  librarywriter::CDocumentIndexWriter index;
  index.SetPages(12, 14);
  librarywriter::SPublicationDocument two;
  two.name = "two.doc";
  two.segments = {{0, TextBytes(16)}, {1, index.Build()}};
  // 0xFB8D stands for the title, 0xFB8E for the symbol and 0xFB82 for a page: its first use gives
  // the first page, its second the last. Entry 2 thus becomes "Two 12-14" in the digits of the
  // language.
  const std::u16string withPages = {0xFB8D, u' ', 0xFB82, u'-', 0xFB82};
  const std::u16string symbolAndTitle = {0xFB8E, u':', 0xFB8D};
  CPublicationWriter writer;
  writer.SetLanguage(kLanguage);
  writer.AddDocument("zero.doc", TextBytes(2));
  writer.AddDocument("one.doc", TextBytes(2));
  writer.AddDocument(two);
  // The order of the two formats counts. The first one that suits the entry's document is taken,
  // and the second suits any, so put first it would also take entry 2 and the page format would
  // never be used.
  writer.SetChunk(0, CTitleInfoRecordWriter()
                         .String(200, u"SYM")
                         .Word(69, kLanguage)
                         .String(204, withPages)
                         .String(204, symbolAndTitle)
                         .Build());
  writer.SetChunk(1, titles.Build());
  const auto publication = m_folder.Open("FORMATS", writer.Build());

  const IPublicationTOC::CPosition runs{2, 2, 0};
  std::vector<uint32_t> documents;
  ASSERT_EQ(publication->GetEntryDocuments(2, runs, documents), 1u);
  ASSERT_EQ(documents[0], 2u);
  EXPECT_EQ(publication->GetEntryFormat(2, runs), withPages);
  EXPECT_EQ(publication->GetEntryFormat(0, runs), symbolAndTitle);
  fenk::CFENKString text;
  publication->GetEntryText(2, runs, text);
  EXPECT_EQ(text, u"Two " + fenk::FormatUnsignedLong(12, kLanguage, 10) + u"-" +
                      fenk::FormatUnsignedLong(14, kLanguage, 10));
  publication->GetEntryText(0, runs, text);
  EXPECT_EQ(text, u"SYM:Zero");
  // A heading formats an empty title with unknown properties.
  publication->GetEntryText(1, runs, text);
  EXPECT_EQ(text, u"SYM:");
  // An empty format yields the bare title, without the symbol or separators of the catalogue
  // formats.
  publication->FormatEntryText(2, u"", runs, text);
  EXPECT_EQ(text, u"Two");
}

TEST_F(Publication, AnswersItsTableOfContentsAndKeywordsFromTheTitlesIndex) {
  const auto publication = m_folder.Open("TOC", uretest::TOCPublicationFile());

  const IPublicationTOC::CPosition runs{2, 2, 0};
  // The publication is its own table of contents and index. The casts convert to the interface
  // first, so that the comparison is between pointers to the same base.
  EXPECT_EQ(publication->GetTOC(), static_cast<IPublicationTOC*>(publication.get()));
  EXPECT_EQ(publication->GetIndex(), static_cast<IPublicationIndex*>(publication.get()));
  EXPECT_EQ(publication->GetLevelCount(), 1u);
  uint32_t first = 9;
  uint32_t second = 9;
  publication->GetLevelInfo(0, first, second);
  EXPECT_EQ(std::make_pair(first, second), std::make_pair(2u, 0u));
  EXPECT_EQ(publication->GetEntryCount(runs), 3u);
  // The 7 must be gone afterwards: the found documents replace the content of the list and are not
  // appended.
  std::vector<uint32_t> documents = {7};
  EXPECT_EQ(publication->GetEntryDocuments(0, runs, documents), 2u);
  EXPECT_THAT(documents, ElementsAre(0, 1));
  EXPECT_EQ(publication->GetEntryDocuments(1, runs, documents), 0u);
  // Entry 1 leads to no document and has no title, so the old text has to be emptied rather than
  // left.
  fenk::CFENKString text = u"old";
  publication->GetEntryText(1, runs, text);
  EXPECT_EQ(text, u"");
  publication->GetEntryText(2, runs, text);
  EXPECT_EQ(text, u"Two");
  uint32_t entry = 0;
  EXPECT_TRUE(publication->FindEntryOfDocument(1, runs, entry));
  EXPECT_EQ(entry, 0u);

  EXPECT_EQ(publication->GetKeywordCount(), 1u);
  publication->GetKeyword(0, text);
  EXPECT_EQ(text, u"Key");
  std::vector<IPublicationTOC::CPosition> positions;
  EXPECT_EQ(publication->GetKeywordPositions(0, positions), 2u);
  EXPECT_THAT(Words(positions),
              ElementsAre(std::make_tuple(0, -1, -1), std::make_tuple(2, -1, -1)));
  std::vector<uint32_t> entries;
  EXPECT_TRUE(publication->GetKeywordEntries(0, entries));
  EXPECT_THAT(entries, ElementsAre(0, 2));

  // Without a titles index: one level of the documents, no keywords.
  CPublicationWriter plainWriter;
  for (int i = 0; i < 3; ++i) plainWriter.AddDocument("d", TextBytes(2));
  const auto bare = m_folder.Open("BARE", plainWriter.Build());
  EXPECT_EQ(bare->GetLevelCount(), 1u);
  // Levels 0 and 1 both list the three documents, and level 2 has no entries. Entry 2 leads to one
  // document on the first two levels and to none on the last.
  for (const int32_t level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    const IPublicationTOC::CPosition position{level, 0, 0};
    EXPECT_EQ(bare->GetEntryCount(position), level < 2 ? 3u : 0u);
    EXPECT_EQ(bare->GetEntryDocuments(2, position, documents), level < 2 ? 1u : 0u);
    EXPECT_EQ(bare->FindEntryOfDocument(2, position, entry), level < 2);
  }
  // Entry i is document i, whose title is empty without a titles index.
  text = u"old";
  bare->GetEntryText(2, IPublicationTOC::CPosition{0, 0, 0}, text);
  EXPECT_EQ(text, u"");
  EXPECT_EQ(bare->GetKeywordCount(), 0u);
  // Unlike the chapter search, a keyword search that fails does write its output: the 5 becomes 0.
  entry = 5;
  EXPECT_FALSE(bare->FindKeyword(u"Key", entry));
  EXPECT_EQ(entry, 0u);
  EXPECT_EQ(bare->GetKeywordPositions(0, positions), 0u);
  EXPECT_FALSE(bare->GetKeywordEntries(0, entries));
}

// Points the temporary folder at a folder of the test's own.
class CTemporaryFolderVariable {
 public:
  CTemporaryFolderVariable() {
    // The value is copied before setenv runs, since that call may invalidate the pointer from
    // getenv. The member folder already exists by now, so it was made under the old setting.
    if (const char* old = std::getenv("TMPDIR")) m_old = old;
    setenv("TMPDIR", m_folder.Root().c_str(), 1);
  }
  // Runs before the folder member is destroyed, so the variable does not name a removed folder. A
  // variable that was unset before and one that was empty look alike here; both end up unset.
  ~CTemporaryFolderVariable() {
    if (m_old.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", m_old.c_str(), 1);
    }
  }
  // Answers 0 for an empty folder. Subfolders are not searched.
  uintmax_t LargestSize() const {
    uintmax_t largest = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Root())) {
      largest = std::max(largest, entry.file_size());
    }
    return largest;
  }
  // The default-constructed iterator is the end of any directory.
  size_t Entries() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(m_folder.Root()),
                                             std::filesystem::directory_iterator()));
  }

 private:
  testenvironment::CTemporaryFolder m_folder;
  std::string m_old;
};

TEST_F(Publication, ExtractsADocumentWholeAndRemovesItWithItsStorage) {
  const auto publication = m_folder.Open("THREE", ThreeDocuments(Catalogue()));
  // Has to be in place before GetPath is called, as that is when the document is written out.
  CTemporaryFolderVariable temporary;
  std::u16string path;
  {
    sgutil::TMngPointer<sgdas::IFileStorage> storage;
    ASSERT_TRUE(publication->GetDocumentFileStorage(2, storage));
    // Only the last part of the stored name folder\two.doc is the title.
    EXPECT_EQ(storage->GetTitle(), u"two.doc");
    EXPECT_FALSE(storage->IsPersistable());
    EXPECT_FALSE(storage->IsWritable());
    path = storage->GetPath();
    ASSERT_FALSE(path.empty());
    // A second call gives the same path and writes no second copy; the count below is still 1.
    // Another storage of the same document gets a file of its own.
    EXPECT_EQ(storage->GetPath(), path);
    EXPECT_EQ(temporary.Entries(), 1u);
    // A whole FENK document: its header, its areas and the text.
    EXPECT_GT(temporary.LargestSize(), 512u + 32769u);
    sgutil::TMngPointer<sgdas::IFileStorage> other;
    ASSERT_TRUE(publication->GetDocumentFileStorage(2, other));
    EXPECT_NE(other->GetPath(), path);
    EXPECT_EQ(temporary.Entries(), 2u);
  }
  // Both storages ended with the block and took their files with them; the path kept in the string
  // now names nothing.
  EXPECT_EQ(temporary.Entries(), 0u);

  // A document that cannot be written leaves nothing behind.
  CPublicationWriter writer;
  writer.SetLanguage(1000);
  writer.AddDocument("bad", TextBytes(4));
  const auto unknown = m_folder.Open("UNKNOWN", writer.Build());
  sgutil::TMngPointer<sgdas::IFileStorage> storage;
  // The storage is handed out even though the document cannot be written. The failure shows only
  // in GetPath, as an empty path and not as an exception.
  ASSERT_TRUE(unknown->GetDocumentFileStorage(0, storage));
  EXPECT_EQ(storage->GetPath(), u"");
  EXPECT_EQ(temporary.Entries(), 0u);
}

TEST_F(Publication, ADocumentStoredBesideTheFileIsOpenedThere) {
  // The document's bytes as a whole FENK document, made by reading one
  // out of another publication.
  CPublicationWriter source;
  source.SetLanguage(kLanguage);
  source.AddDocument("x", TextBytes(6));
  CPublicationFile sourceFile(librarywriter::BufferOver(source.Build()));
  sgutil::TMemStream<char> bytes;
  ASSERT_TRUE(sourceFile.ReadDocument(0, bytes, false));
  std::string fenkDocument(bytes.GetLength(), '\0');
  // Writing left the position at the end, so without this the read would find nothing.
  bytes.SeekToBegin();
  bytes.Read(fenkDocument.data(), bytes.GetLength());
  m_folder.Research().Put("RESEARCH", "side.doc", fenkDocument);

  CPublicationWriter writer;
  librarywriter::SPublicationDocument beside;
  // A document without segments has no content in the publication and is looked for by its name
  // beside the file. The first name exists there, the second does not.
  beside.name = "side.doc";
  writer.AddDocument(beside);
  beside.name = "gone.doc";
  writer.AddDocument(beside);
  const auto publication = m_folder.Open("BESIDE", writer.Build());
  const auto document = publication->GetDocument(0);
  // Six bytes are the text alone, although the stored file is a whole document and longer: it was
  // parsed and not taken as raw text.
  ASSERT_EQ(document->GetTextLength(), 6u);
  std::string text(6, '\0');
  document->ReadBytes(text.data(), 6, 0);
  EXPECT_EQ(text, TextBytes(6));
  sgutil::TMngPointer<sgdas::IFileStorage> storage;
  ASSERT_TRUE(publication->GetDocumentFileStorage(0, storage));
  EXPECT_FALSE(storage->IsWritable());
  const std::u16string path = storage->GetPath();
  // Nine characters are the separator and the eight of side.doc. The storage leads to the file
  // itself and not to a temporary copy, and so must not be writable.
  EXPECT_EQ(path.substr(path.size() - 9), u"\\side.doc");
  sgutil::TMngPointer<sgdas::IFileStorage> none;
  EXPECT_FALSE(publication->GetDocumentFileStorage(1, none));
  // A missing file is reported by false and leaves the pointer null; there is no exception.
  EXPECT_EQ(none, nullptr);
}

TEST(FileStorageNotPersistableAdapter, IsNeverWritable) {
  // Answers true to both questions, so the false for writing can only come from the adapter. The
  // other answers are passed through, the one on persistence included.
  class CWritable : public sgdas::IFileStorage {
   public:
    std::u16string GetPath() const override { return u"p"; }
    std::u16string GetTitle() const override { return u"t"; }
    bool IsPersistable() const override { return true; }
    bool IsWritable() const override { return true; }
    void NoOperation() override {}
  };
  CFileStorageNotPersistableAdapter adapter(
      sgutil::TMngPointer<sgdas::IFileStorage>(new CWritable));
  EXPECT_FALSE(adapter.IsWritable());
  EXPECT_TRUE(adapter.IsPersistable());
  EXPECT_EQ(adapter.GetPath(), u"p");
  EXPECT_EQ(adapter.GetTitle(), u"t");
}

TEST_F(Publication, AThemeStylesADocumentByItsPropertiesSymbolAndFirstYear) {
  const auto publication = m_folder.Open("THREE", ThreeDocuments(Catalogue()));
  m_folder.Research().Put("RESEARCH", "id.style", fenkunit::KeywordFileOfText(u"x"));
  CLibraryTheme theme(m_folder.GetSession());
  // Naming a missing file here does no harm by itself, as a style file is opened only when its
  // style is needed.
  theme.SetDefaultStyleFile(u"missing-default.style");
  theme.AddDocumentIdStyle(4711, u"id.style");
  theme.AddSymbolStyle(u"SYM", 1999, u"id.style");  // the last year: no match
  theme.AddSymbolStyle(u"SYM", 0, u"missing.style");
  // Document 1 (id 4711) is styled although the default cannot be opened.
  EXPECT_FALSE(theme.GetDocumentStyle(*publication, 1) == nullptr);
  // Document 0 (no id) falls to the symbol rule of any year, whose file is
  // missing, and not to the default.
  theme.SetDefaultStyleFile(u"id.style");
  EXPECT_FALSE(theme.GetDefaultStyle() == nullptr);
  // The throw shows which rule was taken: the 1999 rule and the default both name a file that
  // exists and would have given a style. The year compared is the first one, 1990.
  EXPECT_THROW(theme.GetDocumentStyle(*publication, 0), sgutil::CException);
  theme.AddDocumentIdStyle(0, u"id.style");
  // Document 0, whose id is answered as -1, is matched by the rule for id 0. Id rules come before
  // symbol rules, so the missing file is no longer reached.
  EXPECT_FALSE(theme.GetDocumentStyle(*publication, 0) == nullptr);
}

}  // namespace
}  // namespace ure::tests
