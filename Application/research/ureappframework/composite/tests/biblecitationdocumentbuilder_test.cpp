// The Bible-citation builder over a scripted Bible walk: headings, missing
// books, verse pieces copied, left in their book or written as literal
// text, the verse maximum, and the caption variant.

#include "ureappframework/composite/biblecitationdocumentbuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/dialogs/progressmonitor.h"
#include "compositefixtures/compositefixtures.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenksystem/standardsystem.h"
#include "sgutil/streams/memstream.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"

namespace biblecitationdocumentbuilder_test {

using namespace ureappframework;
using compositefixtures::CFakeBibleWalk;
using compositefixtures::CFakeLibrary;
using compositefixtures::CMemoryDocument;
using compositefixtures::SVersePiece;
using compositefixtures::SWalkCitation;

// Exercises the citation builder by scripting which verse pieces a fake Bible walk hands on. A
// test fills the walk's script, the walk feeds it to a CBibleCitationDocumentBuilder, and the
// result is either a composite stream in memory with its table of contents or a caption string.
// Run covers the stream path and keeps the citation starts; the caption tests build their
// processor themselves. The pieces point into one fake book, so expected segments follow by
// arithmetic from its layout. Positions and lengths are in bytes, two to a code.
constexpr uint8_t kGenesis = 1;
constexpr uint8_t kExodus = 2;

class CStopwatchMonitor : public appframework::IProgressMonitor {
 public:
  void BeginTask(const std::u16string&, int32_t total) override { begun = total; }
  void Done() override { ++done; }
  void InternalWorked(double) override {}
  // Turns true once the reported work reaches cancelAt, so a test chooses the moment of cancelling
  // by a count of work units. SetCanceled has no influence on it.
  bool IsCanceled() override { return worked >= cancelAt; }
  void SetCanceled(bool) override {}
  void SetTaskName(const std::u16string&) override {}
  void SubTask(const std::u16string&) override {}
  void Worked(int32_t work) override { worked += work; }
  // Starts at -1 so that a task never begun differs from one begun with a total of 0.
  int begun = -1;
  int done = 0;
  int worked = 0;
  int cancelAt = 1000;
};

class BibleCitationBuilder : public ::testing::Test {
 protected:
  BibleCitationBuilder() {
    system.Unit().WriteStandardBibleFiles();
    walk = sgutil::TMngPointer<CFakeBibleWalk>(new CFakeBibleWalk);
    library = sgutil::TMngPointer<CFakeLibrary>(new CFakeLibrary);
    walk->books = {kGenesis};
    // Genesis: verses of 20 bytes (a 4-byte verse number, then text),
    // then a 5000-byte run of text with the codes 0xFB65 and 0xFB66 in it.
    std::u16string text;
    // Verse v fills bytes 20*v to 20*v+20: ten codes, the first two being its number. Verse 1 thus
    // starts at 20 and its text at 24. The tests' source positions depend on this layout.
    for (int v = 0; v < 10; ++v)
      text += u"#" + std::u16string(1, static_cast<char16_t>(u'0' + v)) + u"abcdefgh";
    // 1 + 2498 + 1 codes make 5,000 bytes. They follow the 200 bytes of short verses, so the run
    // starts at 200 and the book ends at 5,200.
    std::u16string longVerse = u"\xFB65" + std::u16string(2498, u'x') + u"\xFB66";
    walk->documents[0] =
        sgutil::TMngPointer<fenk::IDocument>(new CMemoryDocument(text + longVerse));
    // Pieces name their book by the walk's index 0, segments by library document ID. This entry
    // links the two, and the library must know the same ID; hence the 501 in the expectations.
    walk->documentIds[0] = 501;
    library->documentIds = {501};

    storage = sgutil::TMngPointer<sgutil::TIStream<char>>(new sgutil::TMemStream<char>());
    // The storage has to hold an empty document before the composite stream is laid over it, and
    // the builder in turn writes to that stream.
    fenk::WriteEmptyFENKDocument(*storage, 90, 0);
    stream = sgutil::TMngPointer<CCompositeDocumentStream>(
        new CCompositeDocumentStream(storage, 512, true, 0));
    builder = std::make_unique<CCompositeIndexedDocumentBuilder>(stream);
  }

  // One piece in book 0: start, length, then the offset and length of the verse number inside the
  // piece. Verse(1) is {0, 20, 20, 0, 4}, which leaves 16 bytes of text from 24 on.
  static std::vector<SVersePiece> Verse(int v) { return {{0, 20 * v, 20, 0, 4}}; }

  // Expected headings come from a formatter instead of fixed strings, so the tests check where a
  // heading stands and which citation it names, not its wording.
  fenk::CFENKString Formatted(const fenk::CBibleCitation& citation) {
    fenk::CFENKString out;
    citation.Format(out, *fenk::CreateELQBibleCitationFormatter(0, 0, false, true));
    return out;
  }

  std::u16string StreamText() {
    // Length in bytes halved gives codes; the last code of the stream is left out, so expectations
    // end with the last code the builder wrote.
    std::u16string codes(stream->GetLength() / 2 - 1, u'\0');
    stream->Seek(0, sgutil::kSeekFromBegin);
    stream->Read(codes.data(), static_cast<uint32_t>(codes.size() * 2));
    return codes;
  }

  void Run(uint32_t options, bool strip,
           uint32_t maximum = CBibleCitationDocumentBuilder::kNoMaximum,
           appframework::IProgressMonitor* monitor = nullptr) {
    CBibleCitationDocumentBuilder processor(walk, library, 0, builder.get(), options, strip,
                                            maximum, monitor);
    // The request is taken from the script itself, so the citations asked for and those the walk
    // plays back cannot differ.
    std::vector<fenk::CBibleCitation> citations;
    for (const SWalkCitation& c : walk->script) citations.push_back(c.citation);
    walk->ProcessScriptureText(citations, processor);
    // The starts are kept in the fixture because the processor ends with this method, while the
    // tests look at them afterwards.
    processor.GetCitationStarts(starts);
  }

  // Declared first, so it is made before the other members and destroyed after them. The builder
  // comes after the stream it writes to and therefore goes before it.
  fenksystem::CStandardFENKSystem system;
  sgutil::TMngPointer<CFakeBibleWalk> walk;
  sgutil::TMngPointer<CFakeLibrary> library;
  sgutil::TMngPointer<sgutil::TIStream<char>> storage;
  sgutil::TMngPointer<CCompositeDocumentStream> stream;
  std::unique_ptr<CCompositeIndexedDocumentBuilder> builder;
  std::vector<uint32_t> starts;
};

TEST_F(BibleCitationBuilder, MissingBookWritesItsMarkAndHeading) {
  const fenk::CBibleCitation exodus(kExodus, 3, 14);
  // Exodus is not among the walk's books and has no pieces, so only the mark and the heading can
  // be written.
  walk->script = {{exodus, {}}};
  Run(CBibleCitationDocumentBuilder::kHeadingFirst, false);
  EXPECT_EQ(StreamText(), u"\xC996\xFB61" + Formatted(exodus) + u"\xFB68");
  ASSERT_EQ(builder->GetTableOfContents().bibleCitations.size(), 1u);
  // Two codes, 0xC996 and 0xFB61, precede the heading: 2 * 2 = 4 bytes. The citation's range
  // begins at the heading, whereas its start below is 0, in front of the mark.
  EXPECT_EQ(builder->GetTableOfContents().bibleCitations[0].compositeStart, 4u);
  EXPECT_EQ(starts, std::vector<uint32_t>{0});
}

TEST_F(BibleCitationBuilder, LongVerseStaysInItsBookAndNextCitationStartsAtItsHeading) {
  const fenk::CBibleCitation first(kGenesis, 1, 11);
  const fenk::CBibleCitation second(kGenesis, 1, 2);
  // The first piece is the 5,000-byte run and has no verse number (length 0), so its source range
  // stays 200 to 5,200. The second is a short verse, which gives one segment of each kind to
  // compare.
  walk->script = {{first, {{{0, 200, 5000, 0, 0}}}}, {second, {Verse(1)}}};
  Run(CBibleCitationDocumentBuilder::kHeadingFirst |
          CBibleCitationDocumentBuilder::kSeparateCitations,
      false);
  const auto& toc = builder->GetTableOfContents();
  const auto external = std::find_if(toc.segments.begin(), toc.segments.end(),
                                     [](const SCompositeSegment& s) { return s.IsExternal(); });
  ASSERT_NE(external, toc.segments.end());
  EXPECT_EQ(external->documentId, 501u);
  EXPECT_EQ(external->sourceStart, 200u);
  EXPECT_EQ(external->sourceLength, 5000u);
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(toc.bibleCitations.size(), 2u);
  // The second start is taken after the separating 0xFB68, at the heading.
  EXPECT_EQ(starts[1], toc.bibleCitations[1].compositeStart);
  // Strictly greater, since the separating code lies between the end of the external range and the
  // second heading.
  EXPECT_GT(starts[1], external->CompositeEnd());
  // The short verse is copied from its book: its verse number left out.
  const SCompositeSegment& copied = toc.segments[toc.bibleCitations[1].segment + 1];
  EXPECT_EQ(copied.documentId, 501u);
  // Verse 1 starts at 20 and its number takes 4 bytes, so the copy begins at 24 and holds 20 - 4 =
  // 16 bytes. The index above is one past the citation's own segment, which is the heading's.
  EXPECT_EQ(copied.sourceStart, 24u);
  EXPECT_EQ(copied.sourceLength, 16u);
}

TEST_F(BibleCitationBuilder, StripWritesLiteralTextWithoutMarkers) {
  const fenk::CBibleCitation first(kGenesis, 1, 11);
  walk->script = {{first, {{{0, 200, 5000, 0, 0}}}}};
  Run(0, true);
  for (const SCompositeSegment& s : builder->GetTableOfContents().segments) {
    EXPECT_FALSE(s.HasDocument());
  }
  const std::u16string text = StreamText();
  EXPECT_EQ(text.find(u'\xFB65'), std::u16string::npos);
  EXPECT_EQ(text.find(u'\xFB66'), std::u16string::npos);
  // The 2,498 letters between the two codes must still be in one run; otherwise dropping the whole
  // verse would pass the two checks above.
  EXPECT_NE(text.find(std::u16string(2498, u'x')), std::u16string::npos);
}

TEST_F(BibleCitationBuilder, MaximumStopsTheWalkAfterThatManyVerses) {
  const fenk::CBibleCitation five(kGenesis, 1, 1, 1, 5);
  walk->script = {{five, {Verse(0), Verse(1), Verse(2), Verse(3), Verse(4)}}};
  Run(0, false, 3);
  EXPECT_EQ(walk->versesHandedOn, 3);
  uint32_t copied = 0;
  for (const SCompositeSegment& s : builder->GetTableOfContents().segments) {
    if (s.HasDocument()) ++copied;
  }
  // Adjacent verses do not merge into one segment: with the numbers left out their ranges are 4 to
  // 20, 24 to 40 and 44 to 60, so counting segments with a document counts verses.
  EXPECT_EQ(copied, 3u);
}

TEST_F(BibleCitationBuilder, VerseNumberBeyondItsPieceIsNotSkipped) {
  const fenk::CBibleCitation one(kGenesis, 1, 1);
  // The number is said to cover bytes 10 to 40 of a 20-byte piece. As it does not fit, nothing is
  // skipped and all ten codes of verse 0, "#0" included, are written.
  walk->script = {{one, {{{0, 0, 20, 10, 30}}}}};
  Run(0, true);
  EXPECT_EQ(StreamText().substr(0, 10), u"#0abcdefgh");
}

TEST_F(BibleCitationBuilder, PieceLongerThanItsBookReadsWhatTheBookHolds) {
  // The Bible's index claims a piece of nearly 2 GB from verse 9 on.
  const fenk::CBibleCitation one(kGenesis, 1, 10);
  walk->script = {{one, {{{0, 180, 0x7FFFFFF0, 0, 4}}}}};
  Run(0, false);
  const auto& segments = builder->GetTableOfContents().segments;
  ASSERT_EQ(segments.size(), 2u);  // the verse, then the citation's paragraph end
  EXPECT_TRUE(segments[0].IsExternal());
  EXPECT_EQ(segments[0].sourceStart, 184u);
  // The start moves past the 4-byte number from 180 to 184, and the length is cut to what is left
  // of the book: 5,200 - 184 = 5,016.
  EXPECT_EQ(segments[0].sourceLength, 5016u);
}

TEST_F(BibleCitationBuilder, CaptionGathersTheVersesAsText) {
  const fenk::CBibleCitation two(kGenesis, 1, 1, 1, 2);
  walk->script = {{two, {Verse(0), Verse(1)}}};
  fenk::CFENKString caption;
  CStopwatchMonitor monitor;
  CBibleCitationDocumentBuilder processor(walk, library, 0, &caption,
                                          CBibleCitationDocumentBuilder::kHeadingFirst, false,
                                          CBibleCitationDocumentBuilder::kNoMaximum, &monitor);
  walk->ProcessScriptureText({two}, processor);
  // The literal is split after 0xFB61 because the next letters, "abcdef", are hexadecimal digits
  // and would be read as part of the escape.
  EXPECT_EQ(caption, u"\xFA9E" + Formatted(two) +
                         u"\xFB61"
                         u"abcdefghabcdefgh\xFB68");
  // Progress counts citations, not verses: two verses of one citation give a total of 1 and one
  // unit of work.
  EXPECT_EQ(monitor.begun, 1);
  EXPECT_EQ(monitor.worked, 1);
  EXPECT_EQ(monitor.done, 1);
}

// Psalm 23 has a superscription in the Bible data; a Bible whose text lacks
// it heads the chapter from verse 1, one whose text has it names it.
TEST_F(BibleCitationBuilder, TheHeadingNamesASuperscriptionOnlyWhenTheTextHasIt) {
  constexpr uint8_t kPsalms = 19;
  walk->books = {kPsalms};
  // Verse 0 as the first verse asks for the superscription too. Only the heading is compared, so
  // the script can hand on a verse of the fixture's book as the text.
  const fenk::CBibleCitation chapter(kPsalms, 23, 0, 23, 6);
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "with its superscription" : "without its superscription");
    // The Psalm's chapter is in the index either way; only its lead text
    // (the title) is missing from a Bible without it.
    walk->chapterLeads = {{23, indexed ? 24 : 0}};
    walk->script = {{chapter, {Verse(1)}}};
    fenk::CFENKString caption;
    CBibleCitationDocumentBuilder processor(walk, library, 0, &caption,
                                            CBibleCitationDocumentBuilder::kHeadingFirst, false,
                                            CBibleCitationDocumentBuilder::kNoMaximum, nullptr);
    walk->ProcessScriptureText({chapter}, processor);
    const fenk::CFENKString heading =
        Formatted(indexed ? chapter : fenk::CBibleCitation(kPsalms, 23, 1, 23, 6));
    // One code more than the heading, for the 0xFA9E in front of it; the verse text after the
    // heading is not compared.
    EXPECT_EQ(caption.substr(0, heading.size() + 1), u"\xFA9E" + heading);
  }
  // Guards the loop above: if both citations were formatted alike, its two cases could not be told
  // apart.
  EXPECT_NE(Formatted(chapter), Formatted(fenk::CBibleCitation(kPsalms, 23, 1, 23, 6)));
}

TEST_F(BibleCitationBuilder, CancelStopsAfterTheCurrentCitation) {
  walk->script = {{fenk::CBibleCitation(kGenesis, 1, 1), {Verse(0)}},
                  {fenk::CBibleCitation(kGenesis, 1, 2), {Verse(1)}}};
  CStopwatchMonitor monitor;
  // The first citation reports one unit of work, which reaches this limit, so the second is never
  // handed on and leaves no start.
  monitor.cancelAt = 1;
  Run(0, false, CBibleCitationDocumentBuilder::kNoMaximum, &monitor);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_EQ(walk->versesHandedOn, 1);
}

}  // namespace biblecitationdocumentbuilder_test
