// The readers of the reference works' raw text: a topical work's topics
// and a commentary's introductions, chapters and sections become documents
// of paragraphs; damaged text ends in the reader's error.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "samplelibrary/commentaryreader.h"
#include "samplelibrary/exportcheck.h"
#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/topicreader.h"

namespace samplelibrary {
namespace {

// Runs short hand-written texts through the topic and commentary readers and compares the
// documents that come out, paragraph by paragraph, with the expected ones. ReadTopics and
// ReadCommentary put a string into a stream, build a reader over it and drain it through ReadAll,
// which calls Next until it returns false; an error thrown on the way reaches the caller. The
// export checks work on what has been read: the last key of each book, or the tally of a work's
// documents. They use a tiny numbering, so that a complete Bible fits in a few lines.
std::vector<SReferenceDocument> ReadAll(IReferenceSource& source) {
  std::vector<SReferenceDocument> documents;
  // The same object goes into each Next call and a copy is kept, so a reader that left the
  // previous document's keys or paragraphs in it would fail the tests that expect several
  // documents.
  SReferenceDocument document;
  while (source.Next(document)) documents.push_back(document);
  return documents;
}

std::vector<SReferenceDocument> ReadTopics(const std::string& text) {
  // Declared before the reader, so that the stream is destroyed after it.
  std::istringstream in(text);
  CTopicReader reader(in);
  return ReadAll(reader);
}

// Without a verseCount the reader gets an empty one and has no chapter lengths to go by. The
// counts passed by the tests below return 0 for a chapter they do not number.
std::vector<SReferenceDocument> ReadCommentary(const std::string& text,
                                               CCommentaryReader::VerseCount verseCount = {}) {
  std::istringstream in(text);
  CCommentaryReader reader(in, std::move(verseCount));
  return ReadAll(reader);
}

TEST(TopicReader, EachTopicIsADocumentOfItsSubentriesAndItems) {
  // The heading in square brackets must yield no document. The text also carries a blank after
  // TEMPLE, a line break and an arrow before each subentry, numeric and named entities, and an
  // item holding only a blank.
  const auto documents = ReadTopics(
      "$$$[ Module Heading ]\n\n"
      "$$$AARON\n"
      "<entryFree n=\"AARON\"> <def> <lb/>\xE2\x86\x92 Lineage of <ref "
      "osisRef=\"Exod.6.16-Exod.6.20\">Ex 6:16-20</ref>; <ref osisRef=\"Josh.21.4\">Jos "
      "21:4</ref>\n<lb/>\xE2\x86\x92 See <ref target=\"Nave:PRIEST\">PRIEST</ref></def> "
      "</entryFree>\n"
      "$$$TEMPLE \n"
      "<entryFree n=\"TEMPLE\"> <def>Of &#8220;Solomon&#8221; &amp; Herod <list> <item>HOLY "
      "HOUSE <ref osisRef=\"1Chr.29.3\">1Ch 29:3</ref></item> <item> </item></list></def>"
      "</entryFree>\n");
  // A document opens with its name as a paragraph of its own. Links leave only their text, the
  // arrows are gone, the entities are decoded, and the blank item makes no paragraph.
  const std::vector<SReferenceDocument> expected = {
      {"AARON", {"AARON"}, {{"AARON"}, {"Lineage of Ex 6:16-20; Jos 21:4"}, {"See PRIEST"}}},
      {"TEMPLE",
       {"TEMPLE"},
       {{"TEMPLE"}, {"Of \xE2\x80\x9CSolomon\xE2\x80\x9D & Herod"}, {"HOLY HOUSE 1Ch 29:3"}}}};
  EXPECT_EQ(documents, expected);
}

TEST(CommentaryReader, IntroductionsChaptersAndSectionsWithTheirVerses) {
  // The entry at Genesis 1:1 feeds two documents: what precedes the "Chapter 1" title goes to the
  // book's introduction, the rest to the chapter. Obadiah has no chapter title, so there the bold
  // heading is where the introduction ends and the chapter starts. The keys 0:0 and 1:0 hold only
  // markers and add no paragraph.
  const auto documents = ReadCommentary(
      "$$$[ Testament 1 Heading ]\n\n"
      "$$$Genesis 0:0\n<div type=\"book\"/> <milestone n=\"Genesis\" type=\"x-usfm-toc1\"/>\n"
      "$$$Genesis 1:0\n<chapter n=\"1\"/>\n"
      "$$$Genesis 1:1\n<title type=\"x-ms\">Genesis</title> <div type=\"x-p\"/> Genesis "
      "signifies \"generation.\" <div type=\"x-p\"/> <title type=\"x-s2\">Chapter 1</title> "
      "<title type=\"x-IS\">Chapter Outline</title> <table> <row><cell>God creates "
      "heaven.</cell><cell>(1-2)</cell></row> </table> <table> "
      "<row><cell>Light.</cell><cell>(3)</cell></row> </table>"
      "<hi type=\"bold\">Verses 1-2</hi> <div type=\"x-p\"/> The first verse. <div "
      "type=\"x-p\"/> And the second.\n"
      "$$$Genesis 1:3\n<hi type=\"bold\">Verse 3</hi> God said, <reference "
      "osisRef=\"1John.5.20\">1Jo 5:20</reference>, ver. #(3); #(25-26), #(7,9) #(x) #(4-) #(.\n"
      "$$$Obadiah 1:1\n<title type=\"main\">Obadiah</title> Edom falls. <hi "
      "type=\"bold\">Verses 1-16</hi> Pride.\n");
  // The chapter is fixed at 1 because both chapters with sections here are first chapters.
  // Paragraphs written without this helper belong to no section and keep the default numbers.
  const auto section = [](const char* text, uint32_t book, uint32_t first, uint32_t last) {
    return SReferenceParagraph{text, book, 1, first, last};
  };
  // A chapter's keys are its name followed by one key per section, and a section of one verse is
  // written without a range, as in "Genesis 1:3". A table row becomes one paragraph with its cells
  // joined by a blank. The "#(...)" wrapper is dropped around numbers, ranges and lists, so
  // "#(25-26)" gives "25-26", while "#(x)", "#(4-)" and the unended "#(." stay as written.
  const std::vector<SReferenceDocument> expected = {
      {"Genesis", {"Genesis"}, {{"Genesis"}, {"Genesis signifies \"generation.\""}}},
      {"Genesis 1",
       {"Genesis 1", "Genesis 1:1-2", "Genesis 1:3"},
       {{"Genesis 1"},
        {"Chapter Outline"},
        {"God creates heaven. (1-2)"},
        {"Light. (3)"},
        section("Verses 1-2", 1, 1, 2),
        section("The first verse.", 1, 1, 2),
        section("And the second.", 1, 1, 2),
        section("Verse 3", 1, 3, 3),
        section("God said, 1Jo 5:20, ver. 3; 25-26, 7,9 #(x) #(4-) #(.", 1, 3, 3)}},
      {"Obadiah", {"Obadiah"}, {{"Obadiah"}, {"Edom falls."}}},
      {"Obadiah 1",
       {"Obadiah 1", "Obadiah 1:1-16"},
       {{"Obadiah 1"}, section("Verses 1-16", 31, 1, 16), section("Pride.", 31, 1, 16)}}};
  EXPECT_EQ(documents, expected);
}

// A bold heading that names no verses opens no section: its paragraph is
// part of its entry's section, whose verses its key gives.
TEST(CommentaryReader, AHeadingOfNoVersesOpensNoSection) {
  // The first heading's range runs backwards and the second names a verse far too high. No verse
  // count is passed and no key follows, so both paragraphs fall to verse 1, the verse of the key
  // John 3:1.
  const auto documents = ReadCommentary(
      "$$$John 3:1\n<title type=\"x-s2\">Chapter 3</title><hi type=\"bold\">Verses "
      "9-2</hi><hi type=\"bold\">Verse 999</hi>\n");
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0].keys, (std::vector<std::string>{"John 3", "John 3:1"}));
  EXPECT_EQ(documents[0].paragraphs,
            (std::vector<SReferenceParagraph>{
                {"John 3"}, {"Verses 9-2", 43, 3, 1, 1}, {"Verse 999", 43, 3, 1, 1}}));
}

// Each entry of a chapter is a section of the verses from its key to the
// next key, or to the chapter's end: a chapter of one entry without a
// heading (Psalm 23) is one section of all its verses, and a heading that
// names fewer verses than its entry holds is cited for all of them.
TEST(CommentaryReader, EachEntryIsASectionOfTheVersesItsKeysGive) {
  // In Psalm 24 the next key, 24:7, ends the first section at verse 6 although its heading stops
  // at 2. The last section has no key after it in its chapter, so the count of 10 ends it, not the
  // 8 in its heading.
  const std::string text =
      "$$$Psalms 23:0\n<chapter n=\"23\"/>\n"
      "$$$Psalms 23:1\n<title type=\"x-s2\">Chapter 23</title> Confidence in God. <div "
      "type=\"x-p\"/> The Lord is my shepherd.\n"
      "$$$Psalms 24:1\n<title type=\"x-s2\">Chapter 24</title> <table><row><cell>The "
      "earth.</cell></row></table> <hi type=\"bold\">Verses 1-2</hi> Whose is it?\n"
      "$$$Psalms 24:7\n<hi type=\"bold\">Verses 7-8</hi> Gates.\n";
  const auto verses = [](uint32_t book, uint32_t chapter) -> uint32_t {
    return book == 19 && chapter == 23 ? 6 : book == 19 && chapter == 24 ? 10 : 0;
  };
  const auto section = [](const char* paragraph, uint32_t chapter, uint32_t first, uint32_t last) {
    return SReferenceParagraph{paragraph, 19, chapter, first, last};
  };
  // "The earth." stands before its entry's bold heading and so carries no verses. Psalm 23 has no
  // bold heading at all, and there the text after the chapter title is the section itself.
  const std::vector<SReferenceDocument> expected = {
      {"Psalms 23",
       {"Psalms 23", "Psalms 23:1-6"},
       {{"Psalms 23"},
        section("Confidence in God.", 23, 1, 6),
        section("The Lord is my shepherd.", 23, 1, 6)}},
      {"Psalms 24",
       {"Psalms 24", "Psalms 24:1-6", "Psalms 24:7-10"},
       {{"Psalms 24"},
        {"The earth."},
        section("Verses 1-2", 24, 1, 6),
        section("Whose is it?", 24, 1, 6),
        section("Verses 7-8", 24, 7, 10),
        section("Gates.", 24, 7, 10)}}};
  EXPECT_EQ(ReadCommentary(text, verses), expected);
  // Without the chapters' lengths a chapter's last section ends where its
  // heading says, or at its key's verse.
  const auto unknown = ReadCommentary(text);
  // Only sections with no later key in their chapter change: Psalm 23 shrinks to verse 1 and the
  // last section of Psalm 24 ends at 8, as its heading says. The first section of Psalm 24 still
  // reaches 6, because the key 24:7 gives that end.
  ASSERT_EQ(unknown.size(), 2u);
  EXPECT_EQ(unknown[0].keys, (std::vector<std::string>{"Psalms 23", "Psalms 23:1"}));
  EXPECT_EQ(unknown[1].keys,
            (std::vector<std::string>{"Psalms 24", "Psalms 24:1-6", "Psalms 24:7-8"}));
}

// A chapter commented on as a whole at its verse 0, with no entry for its
// verses, cites the whole chapter; a verse-0 entry followed by its
// chapter's verses stays the chapter's heading.
TEST(CommentaryReader, AChapterCommentedOnAtItsVerseZeroCitesTheWholeChapter) {
  // Psalm 108 has text at verse 0 and the next key is already in another chapter. Psalm 109 also
  // has a verse 0, but 109:1 follows it, so the two entries must merge into one document.
  const std::string text =
      "$$$Psalms 107:33\n<hi type=\"bold\">Verses 33-43</hi> Changes.\n"
      "$$$Psalms 108:0\n<chapter n=\"108\"/> <title type=\"x-s2\">Chapter 108</title> <div "
      "type=\"x-p\"/> --We may select passages.\n"
      "$$$Psalms 109:0\n<chapter n=\"109\"/>\n"
      "$$$Psalms 109:1\n<title type=\"x-s2\">Chapter 109</title> Prayer.\n";
  const auto verses = [](uint32_t book, uint32_t chapter) -> uint32_t {
    return book != 19 ? 0 : chapter == 107 ? 43 : chapter == 108 ? 13 : chapter == 109 ? 31 : 0;
  };
  const auto documents = ReadCommentary(text, verses);
  ASSERT_EQ(documents.size(), 3u);
  // The section runs from verse 1, not from the 0 of its key, to the 13 that the count gives.
  EXPECT_EQ(documents[1].keys, (std::vector<std::string>{"Psalms 108", "Psalms 108:1-13"}));
  EXPECT_EQ(documents[1].paragraphs.back(),
            (SReferenceParagraph{"--We may select passages.", 19, 108, 1, 13}));
  EXPECT_EQ(documents[2].keys, (std::vector<std::string>{"Psalms 109", "Psalms 109:1-31"}));
}

// Italics are part of the paragraph or heading they stand in; a bold
// highlight is a heading.
TEST(CommentaryReader, HighlightsOtherThanBoldStayInTheirText) {
  // The nested highlight in the bold heading matters: the first closing tag ends the italics, not
  // the heading, so "1" still belongs to "Verse 1" and "Nicodemus." starts a new paragraph.
  const auto documents = ReadCommentary(
      "$$$John 3:1\n<title type=\"x-s2\">Chapter <hi type=\"italic\">3</hi></title> Born "
      "<hi type=\"italic\">again</hi>, he said. <hi type=\"bold\">Verse <hi "
      "type=\"italic\">1</hi></hi> Nicodemus.\n");
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0].keys, (std::vector<std::string>{"John 3", "John 3:1"}));
  EXPECT_EQ(documents[0].paragraphs,
            (std::vector<SReferenceParagraph>{{"John 3"},
                                              {"Born again, he said."},
                                              {"Verse 1", 43, 3, 1, 1},
                                              {"Nicodemus.", 43, 3, 1, 1}}));
}

TEST(ReferenceReaders, DamagedTextIsRefusedWithTheKeysLine) {
  struct SCase {
    const char* name;
    std::function<void(const std::string&)> read;
    std::string text;
    const char* message;
  };
  // The documents are dropped, since a row only asks whether reading throws and with which
  // message.
  const auto topics = [](const std::string& text) { ReadTopics(text); };
  const auto commentary = [](const std::string& text) { ReadCommentary(text); };
  const std::vector<SCase> cases = {
      {"topic without a name", topics, "$$$A\nx\n$$$  \ntext\n", "line 3: no topic"},
      {"tag left open", topics, "$$$A\n<def>text <lb", "line 1: a tag at offset 10 is not closed"},
      {"unknown entity", topics, "$$$A\nx &nbsp; y\n", "the entity \"&nbsp;\" names no character"},
      {"entity of no character", topics, "$$$A\n&#0;\n", "\"&#0;\" names no character"},
      {"entity of a surrogate", topics, "$$$A\n&#xD800;\n", "names no character"},
      {"entity beyond Unicode", topics, "$$$A\n&#x110000;\n", "names no character"},
      {"ampersand alone", topics, "$$$A\nbread & wine\n", "an entity at offset 6 is not ended"},
      {"book outside the canon", commentary, "$$$Tobit 1:1\ntext\n",
       "line 1: \"Tobit 1:1\" is not a verse key of the Bible's books"},
      {"chapter beyond the Bible's", commentary, "$$$Genesis 151:1\ntext\n",
       "line 1: \"Genesis 151:1\" is not a verse key"},
      {"key without a verse", commentary, "$$$Genesis 1:1\nx\n$$$Genesis one\n",
       "line 3: \"Genesis one\" is not a verse key"},
      {"commentary tag left open", commentary, "$$$Genesis 1:1\n<title type=\"x-ms\"",
       "line 1: a tag at offset 0 is not closed"},
      {"commentary entity", commentary, "$$$Genesis 1:1\n&#xZZ;\n", "names no character"},
      {"heading within a heading", commentary,
       "$$$Genesis 1:1\n<title type=\"x-ms\">Genesis <hi type=\"bold\">Verse 1</hi></title>\n",
       "line 1: a heading opens within a heading"},
      {"heading left open", commentary,
       "$$$Genesis 1:1\nx\n$$$Genesis 1:2\n<hi type=\"bold\">Verse 2 Text.\n",
       "line 3: a heading is not closed"},
  };
  for (const SCase& row : cases) {
    SCOPED_TRACE(row.name);
    // Matching a part of the message lets a row leave out the line number where it is not the
    // point of the case.
    EXPECT_THAT([&] { row.read(row.text); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr(row.message)));
  }
}

// A numbering of 66 books of two chapters of three verses each.
SBibleShape SmallShape() {
  // The first function gives a book's chapters, the second a chapter's verses, so each book's last
  // key is 2:3.
  return {[](uint32_t) { return 2u; }, [](uint32_t, uint32_t) { return 3u; }};
}

// A Bible export is whole when each book reaches its last chapter and verse
// (an empty verse, written as its key alone, counts as reached); a book
// that stops early or is missing is named.
TEST(ExportCheck, ABibleExportCutShortNamesTheBookWhereItStops) {
  std::map<uint32_t, SChapterVerse> whole;
  for (uint32_t book = 1; book <= 66; ++book) whole[book] = {2, 3};
  const struct {
    const char* name;
    std::function<void(std::map<uint32_t, SChapterVerse>&)> change;
    std::string expected;
  } cases[] = {
      {"whole", [](auto&) {}, ""},
      {"more verses than numbered",
       [](auto& keys) {
         keys[5] = {2, 4};
       },
       ""},
      {"more chapters than numbered",
       [](auto& keys) {
         // The chapter decides before the verse: 3:1 lies past 2:3 although its verse is lower.
         keys[5] = {3, 1};
       },
       ""},
      {"last book cut",
       [](auto& keys) {
         keys[66] = {2, 2};
       },
       "book 66 ends at 2:2, before its last verse 2:3"},
      {"last chapter missing",
       [](auto& keys) {
         // The opposite case: the verse equals the last one, but the chapter falls short, so
         // comparing verses alone would miss it.
         keys[40] = {1, 3};
       },
       "book 40 ends at 1:3, before its last verse 2:3"},
      {"book missing", [](auto& keys) { keys.erase(10); }, "book 10 is missing"},
      {"cut after a few books", [](auto& keys) { keys.erase(keys.find(20), keys.end()); },
       "book 20 is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes its own copy, so one case's damage does not reach the next.
    std::map<uint32_t, SChapterVerse> keys = whole;
    c.change(keys);
    EXPECT_EQ(ShortBibleBook(keys, SmallShape()), c.expected);
  }
  // The reader notes each book's last key, an empty verse's too.
  std::istringstream in(
      "$$$Genesis 1:1\nIn the beginning.\n$$$Genesis 1:2\n\n$$$Exodus 2:3\nNow.\n"
      "$$$Exodus 2:4\n\n");
  // The reader must be drained before its last keys are asked for, as they are noted while it
  // reads. The map is keyed by book number, Genesis being 1 and Exodus 2, and in both books the
  // last key belongs to an empty verse.
  CExportedModuleReader reader(in);
  SVerse verse;
  while (reader.Next(verse)) {
  }
  ASSERT_EQ(reader.GetLastKeys().size(), 2u);
  EXPECT_EQ(reader.GetLastKeys().at(1).chapter, 1u);
  EXPECT_EQ(reader.GetLastKeys().at(1).verse, 2u);
  EXPECT_EQ(reader.GetLastKeys().at(2).chapter, 2u);
  EXPECT_EQ(reader.GetLastKeys().at(2).verse, 4u);
}

// A reference work's export is refused when it holds no entry, when a
// commentary's sections stop before the Bible's last chapter, or when it
// holds far fewer entries than its module.
TEST(ExportCheck, AReferenceWorkCutShortIsToldApart) {
  const auto section = [](uint32_t book, uint32_t chapter) {
    return SReferenceDocument{"Section", {"Section"}, {{"Section", book, chapter, 1, 3}}};
  };
  // These documents carry no verse numbers, so only their count can tell a short work from a full
  // one.
  const auto topics = [](uint32_t count) {
    std::vector<SReferenceDocument> documents;
    for (uint32_t k = 0; k < count; ++k) {
      documents.push_back({"TOPIC" + std::to_string(k), {"TOPIC"}, {{"TOPIC"}}});
    }
    return documents;
  };
  // A commentary is judged by how far its sections reach: books 1 and 66 alone pass, as the last
  // chapter is there. Topics are judged by number: 45 of 50, nine in ten, pass and 44 do not. A
  // module count of 0 means there is nothing to compare with, so 3 topics pass, yet a work with no
  // entry is still refused.
  const struct {
    const char* name;
    std::vector<SReferenceDocument> documents;
    bool commentary;
    uint32_t moduleEntries;
    std::string expected;
  } cases[] = {
      {"empty topics", {}, false, 0, "it holds no entry"},
      {"empty commentary", {}, true, 0, "it holds no entry"},
      {"whole commentary", {section(1, 1), section(66, 2)}, true, 0, ""},
      {"commentary cut",
       {section(1, 1), section(30, 2)},
       true,
       0,
       "its sections end at book 30 chapter 2, before book 66 chapter 2"},
      {"commentary cut in its last book",
       {section(66, 1)},
       true,
       0,
       "its sections end at book 66 chapter 1, before book 66 chapter 2"},
      {"topics as many as the module's", topics(50), false, 50, ""},
      {"topics nine in ten", topics(45), false, 50, ""},
      {"topics far fewer", topics(44), false, 50, "it holds 44 of the module's 50 entries"},
      {"topics of a module not counted", topics(3), false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CReferenceList list(c.documents);
    // The tally stands between the list and its consumer and notes documents as they pass through,
    // so IncompleteWork may be asked only after Next has returned false.
    CReferenceSourceTally tally(list);
    SReferenceDocument document;
    uint32_t handed = 0;
    while (tally.Next(document)) ++handed;
    // Counting must not swallow a document: as many come out of the tally as the list holds.
    EXPECT_EQ(handed, c.documents.size());
    EXPECT_EQ(IncompleteWork(tally, c.commentary, SmallShape(), c.moduleEntries), c.expected);
  }
}

}  // namespace
}  // namespace samplelibrary
