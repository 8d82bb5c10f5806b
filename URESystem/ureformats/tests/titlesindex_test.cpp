/*
 * Checks the titles index, which stores texts, small byte programs that compose a document's title
 * from those texts, and lists, kind records and volume sizes. The tests build an index with
 * CTitlesIndexWriter, or bit by bit where the writer would not produce the wanted damage, and open
 * it from its bytes. Some faults are refused on opening, others when a title or text is asked for.
 * Compressed texts also need a decompressor, which has to be set on the opened index before the
 * first text is read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codecsession/codecsession.h"
#include "codecwriters/bitwriter.h"
#include "codecwriters/mtec3encoder.h"
#include "librarywriter/btecencoder.h"
#include "librarywriter/streams.h"
#include "librarywriter/titlesindexwriter.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/sgcodec.h"
#include "ureformats/publication/chunkdirectory.h"
#include "ureformats/publication/publicationdocumenttitlesindex.h"
#include "ureformats/publication/publicationfileexceptions.h"

namespace ure::tests {
namespace titlesindex_test {

using codecwriters::CBitWriter;
using librarywriter::CTitlesIndexWriter;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::ThrowsMessage;

// Marks expected around parts of a marked title. The unit after kOpen and kClose tells which text
// is meant: kOne for text 0, kOne + 1 for text 1.
constexpr char16_t kOpen = 0xFBE4;
constexpr char16_t kClose = 0xFBE5;
constexpr char16_t kOne = 0xFA34;
constexpr char16_t kZero = 0xFA3D;

std::unique_ptr<CPublicationDocumentTitlesIndex> Open(const std::string& bytes) {
  return OpenTitlesIndex(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Writes each unit low byte first, as programs hold them: u"A" becomes the bytes 41 00.
std::string Units(std::u16string_view units) {
  std::string bytes;
  for (const char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

TEST(TitlesIndex, ComposesTitlesByTheirPrograms) {
  struct SCase {
    const char* name;
    // Programs contain zero bytes, so the cases below give the length to std::string; a plain
    // literal would end at the first zero.
    std::string program;
    std::vector<fenk::CFENKString> texts;
    std::u16string marked;
    std::u16string plain;
  };
  const std::u16string abc = u"Abc";
  // Opcode 0 appends text 0, and 3 appends a counted run of units held in the program. Opcode 1
  // brackets the marked title. Opcodes 4 and 5 mark a text at a position, with operands of 8 and
  // 16 bits, text first. Opcode 2 joins all texts with a separator, of which the plain title keeps
  // text 0 alone. Opcode 6 adds a text to the marked title only. In "AxBc" the walk for "ABc"
  // matches A, passes over x, then matches B and c.
  const SCase cases[] = {
      {"units of their own", std::string("\x03\x02", 2) + Units(u"AB"), {}, u"AB", u"AB"},
      {"bracketed", std::string("\x00\x01", 2), {u"T"}, u"\xFBA0T\xFBA1", u"T"},
      {"marked text",
       std::string("\x00\x04\x00\x00", 4),
       {abc},
       std::u16string{kOpen, kOne} + abc + kClose + kOne,
       abc},
      {"marked with 16-bit operands",
       std::string("\x00\x05\x01\x00\x00\x00", 6),
       {u"x", u"Abc"},
       // Text 1 (digit 2) is marked at 0 of "x": the walk runs off the title
       // and appends the text.
       std::u16string{kOpen, kOne + 1} + u"xAbc" + kClose + static_cast<char16_t>(kOne + 1),
       u"xAbc"},
      {"a walk that skips units",
       std::string("\x03\x04", 2) + Units(u"AxBc") + std::string("\x04\x00\x00", 3),
       {u"ABc"},
       std::u16string{kOpen, kOne} + u"AxBc" + kClose + kOne,
       u"AxBc"},
      {"all texts with separators",
       std::string("\x02\x01", 2) + Units(u"-"),
       {u"a", u"b", u"c"},
       std::u16string(u"a") + kOpen + u"-" + kClose + u"b-c",
       u"a"},
      {"numbered part, marked only",
       std::string("\x03\x01", 2) + Units(u"P") + std::string("\x06\x00", 2),
       {u"n"},
       std::u16string(u"P") + kOpen + kZero + u"n" + kClose + kZero,
       u"P"},
      {"an opcode of a later format ends the program",
       std::string("\x00\x09\x00", 3),
       {u"z"},
       u"z",
       u"z"},
  };
  CTitlesIndexWriter writer;
  for (const SCase& c : cases) {
    std::vector<uint32_t> texts;
    // Programs name texts by their place in the document's own list and not by the numbers AddText
    // returns. Operand 1 in the 16-bit case therefore means that document's second text, "Abc".
    for (const std::u16string& text : c.texts) texts.push_back(writer.AddText(text));
    writer.AddDocument(writer.AddProgram(c.program), texts);
  }
  writer.SetCheckpointEvery(2);
  const auto index = Open(writer.Build());
  // One document was added per case, in order, so the document number is also the case number.
  for (uint32_t d = 0; d < std::size(cases); ++d) {
    SCOPED_TRACE(cases[d].name);
    fenk::CFENKString title;
    index->GetMarkedTitle(d, title);
    EXPECT_EQ(title, cases[d].marked);
    index->GetPlainTitle(d, title);
    EXPECT_EQ(title, cases[d].plain);
  }
  fenk::CFENKString first = u"untouched";
  // Document 0 is made of program units and has no texts: the answer is false and the output keeps
  // its value.
  EXPECT_FALSE(index->GetFirstText(0, first));
  EXPECT_EQ(first, u"untouched");
  // The first text is the stored "x", not the composed title "xAbc".
  EXPECT_TRUE(index->GetFirstText(3, first));
  EXPECT_EQ(first, u"x");
}

TEST(TitlesIndex, RefusesProgramsThatBreakTheirBounds) {
  struct SCase {
    std::string program;
    const char* message;
  };
  // The first program asks for text 1 of a document that has one text. The second announces two
  // units, four bytes, and holds one byte. The third builds a title of one unit and then marks at
  // position 5.
  const SCase cases[] = {
      {std::string("\x06\x01", 2), "names a text beyond"},
      {std::string("\x03\x02\x41", 3), "ends inside an instruction"},
      {std::string("\x03\x01\x41\x00\x04\x00\x05", 7), "past the end of the title"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.message);
    CTitlesIndexWriter writer;
    writer.AddDocument(writer.AddProgram(c.program), {writer.AddText(u"t")});
    // Opening succeeds here; programs are checked when they run.
    const auto index = Open(writer.Build());
    fenk::CFENKString title;
    EXPECT_THAT([&] { index->GetMarkedTitle(0, title); },
                ThrowsMessage<CPublicationFileFormatException>(HasSubstr(c.message)));
  }
}

// A text table of one text whose area is the given bits, stated as bits
// long, with the largest text size maxSize.
std::unique_ptr<CPublicationDocumentTitlesIndex> OneText(const CBitWriter& area, uint32_t bits,
                                                         uint32_t maxSize) {
  CTitlesIndexWriter writer;
  writer.SetMaxTextSize(maxSize);
  CBitWriter block;
  librarywriter::WriteBTEC1(block, 1);
  block.Write(6, 5);
  block.Write(0, 1);
  // The stated length takes six bits, so it can be at most 63; the tests go up to 32. It is
  // independent of what the area really holds, which lets a test state too much.
  block.Write(bits, 6);
  block.Append(area);
  // A later block of a tag replaces the earlier one.
  writer.AddRawBlock(3, block);
  return Open(writer.Build());
}

TEST(TitlesIndex, TextsHoldTheirWholeCodesOnly) {
  CBitWriter area;
  area.Write(0x41, 16);
  area.Write(0x42, 16);
  struct SCase {
    uint32_t bits;
    fenk::CFENKString text;
  };
  // A code takes 16 bits and a remainder is dropped: 25 / 16 and 31 / 16 both leave one code, 15 /
  // 16 leaves none.
  const SCase cases[] = {{0, u""}, {15, u""}, {16, u"A"}, {25, u"A"}, {31, u"A"}, {32, u"AB"}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.bits);
    // Even an empty text has to replace what the string held.
    fenk::CFENKString text = u"old";
    OneText(area, c.bits, 2)->GetText(0, text);
    EXPECT_EQ(text, c.text);
  }
  // More codes than the largest size, and a text past its area.
  fenk::CFENKString text;
  // 32 bits are two codes, while the largest size is stated as one.
  EXPECT_THAT([&] { OneText(area, 32, 1)->GetText(0, text); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr("longer than the largest")));
  CBitWriter shortArea;
  shortArea.Write(0x41, 16);
  // The area has 16 of the 32 bits stated. This is refused while opening, without any request for
  // the text.
  EXPECT_THROW(OneText(shortArea, 32, 2), CPublicationFileFormatException);
  EXPECT_THAT([&] { OneText(area, 16, 2)->GetText(1, text); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr("not among")));
}

TEST(TitlesIndex, DecodesCompressedTextsWithTheGivenDecompressor) {
  const std::u16string first = u"In the beginning";
  const std::u16string second = u"the word";
  // The dictionary is fitted to both texts together, because the one context made from it has to
  // decode either of them.
  const auto dictionary = codecwriters::CMtec3Dictionary::FitTo(first + u" " + second);
  CTitlesIndexWriter writer;
  writer.SetCompressed(&dictionary);
  const uint32_t a = writer.AddText(first);
  const uint32_t b = writer.AddText(second);
  writer.AddDocument(writer.AddProgram(std::string("\x00", 1)), {a, b});
  const auto index = Open(writer.Build());
  ASSERT_TRUE(index->IsCompressed());
  fenk::CFENKString text;
  // A compressed index opens without a decompressor; the missing one is noticed when a text is
  // read.
  EXPECT_THAT([&] { index->GetText(0, text); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr("no decompressor")));

  sgutil::CSession& session = codecsession::CodecSession();
  const auto contextStream = librarywriter::StreamOver(dictionary.Context());
  // The context comes from the dictionary the texts were encoded with, and the decompressor from
  // that context. The same context serves a second decompressor further down.
  const auto context = sgcodec::GetContextFactory(&session)->CreateContext(*contextStream, 0);
  index->SetDecompressor(sgcodec::GetDecompressorFactory(&session)->CreateDecompressor(context));
  // The second text is read before the first, so texts must be decodable in any order.
  index->GetText(b, text);
  EXPECT_EQ(text, second);
  index->GetPlainTitle(0, text);
  EXPECT_EQ(text, first);

  // A text longer than the largest size stated does not fit the buffers.
  writer.SetMaxTextSize(4);
  const auto small = Open(writer.Build());
  small->SetDecompressor(sgcodec::GetDecompressorFactory(&session)->CreateDecompressor(context));
  EXPECT_THAT([&] { small->GetText(a, text); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr("longer than the largest")));
}

TEST(TitlesIndex, AnswersListsKindsAndVolumes) {
  CTitlesIndexWriter writer;
  const uint32_t alpha = writer.AddText(u"alpha");
  const uint32_t beta = writer.AddText(u"beta");
  const uint32_t gamma = writer.AddText(u"gamma");
  // Items point to texts: item 0 is gamma, 1 is alpha and 2 is beta. List C 0 is {2, 0}, so
  // GetTextsOfList(0) must give beta and gamma, in the list's order.
  writer.SetItemTexts({gamma, alpha, beta});
  writer.AddListB({4, 5});
  writer.AddListB({});
  writer.AddListC({2, 0});
  writer.AddListC({1});
  // Kind 1 any sub-kind; kind 3 only of sub-kind 2.
  writer.AddKindRecord(1, 0, {{{7, 8}, {0, 3}, {10, 11, 12}, {1, 0, 6}, {2, 3}, {5, 0, 9}}});
  writer.AddKindRecord(3, 2, {{{70}, {1}, {}, {}, {}, {}}});
  writer.SetVolumes({10, 5, 20}, 3);
  writer.AddEntryLocations({{0, 4}, {2, 19}});
  writer.AddEntryLocations({});
  // An empty block under tag 9 must not keep the index from opening.
  writer.AddRawBlock(9, CBitWriter());
  const auto index = Open(writer.Build());

  std::vector<uint32_t> values;
  EXPECT_EQ(index->GetListItemCount(), 2u);
  EXPECT_EQ(index->GetListB(0, values), 2u);
  EXPECT_THAT(values, ElementsAre(4, 5));
  // An empty list is a valid answer of 0 values, not an error.
  EXPECT_EQ(index->GetListB(1, values), 0u);
  EXPECT_EQ(index->GetListC(1, values), 1u);
  EXPECT_THAT(values, ElementsAre(1));
  std::vector<fenk::CFENKString> texts;
  index->GetTextsOfList(0, texts);
  EXPECT_THAT(texts, ElementsAre(u"beta", u"gamma"));

  EXPECT_EQ(index->GetKindRecordCount(), 2u);
  uint32_t kind = 0;
  uint32_t subKind = 0;
  index->GetKindRecord(1, kind, subKind);
  EXPECT_EQ(std::make_pair(kind, subKind), std::make_pair(3u, 2u));
  // Sub-kind 9 finds the kind 1 record because its own sub-kind 0 matches any; 3 is the length of
  // its third sequence.
  EXPECT_EQ(index->GetSequenceItemCount(1, 9, false), 3u);
  EXPECT_EQ(index->GetSequenceItemCount(1, 9, true), 2u);
  // Kind 3 was recorded for sub-kind 2, so sub-kind 1 finds nothing. The next query does find the
  // record, but its third sequence is empty.
  EXPECT_EQ(index->GetSequenceItemCount(3, 1, false), 0u);
  EXPECT_EQ(index->GetSequenceItemCount(3, 2, false), 0u);
  // Item 1 of the first sequence {7, 8} is 8, and item 2 of the third, {10, 11, 12}, is 12.
  EXPECT_EQ(index->GetKindValues(1, 1, 0, 0, values), 1u);
  EXPECT_THAT(values, ElementsAre(8));
  EXPECT_EQ(index->GetKindValues(2, 1, 0, 1, values), 1u);
  EXPECT_THAT(values, ElementsAre(12));
  EXPECT_EQ(index->GetKindValues(1, 1, 0, 2, values), 1u);
  EXPECT_THAT(values, ElementsAre(12));
  EXPECT_EQ(index->GetKindValues(0, 3, 2, 0, values), 1u);
  // Both an unknown selector (3) and a kind without a record (2) give 0 values instead of
  // throwing.
  EXPECT_EQ(index->GetKindValues(0, 1, 0, 3, values), 0u);
  EXPECT_EQ(index->GetKindValues(0, 2, 0, 0, values), 0u);
  uint32_t value = 99;
  // These values are stored one higher, with 0 for none. {0, 3} therefore gives false for item 0
  // and 3 - 1 = 2 for item 1; below, 6 gives 5 and 9 gives 8.
  EXPECT_FALSE(index->GetKindValue(0, 1, 0, 0, value));
  EXPECT_TRUE(index->GetKindValue(1, 1, 0, 0, value));
  EXPECT_EQ(value, 2u);
  EXPECT_TRUE(index->GetKindValue(2, 1, 0, 1, value));
  EXPECT_EQ(value, 5u);
  EXPECT_TRUE(index->GetKindValue(2, 1, 0, 2, value));
  EXPECT_EQ(value, 8u);
  EXPECT_FALSE(index->GetKindValue(2, 1, 0, 3, value));

  EXPECT_EQ(index->GetVolumeCount(), 3u);
  uint32_t volume = 77;
  uint32_t document = 77;
  EXPECT_TRUE(index->LocateDocument(12, volume, document));
  EXPECT_EQ(std::make_pair(volume, document), std::make_pair(1u, 2u));
  EXPECT_TRUE(index->LocateDocument(0, volume, document));
  EXPECT_EQ(std::make_pair(volume, document), std::make_pair(0u, 0u));
  volume = document = 77;
  // On a miss the index leaves both outputs as they were, unlike CVolumeSetFile, which sets them
  // to 0.
  EXPECT_FALSE(index->LocateDocument(35, volume, document));
  EXPECT_EQ(std::make_pair(volume, document), std::make_pair(77u, 77u));
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  index->GetValuePairs(0, pairs);
  EXPECT_THAT(pairs, ElementsAre(Pair(0, 4), Pair(2, 19)));
  // The vector still holds two pairs here, so an empty list has to clear it.
  index->GetValuePairs(1, pairs);
  EXPECT_TRUE(pairs.empty());

  // The walk stops at its bound.
  CTitlesIndexWriter bounded;
  bounded.SetVolumes({10, 5, 20}, 2);
  // Document 15 is the first of the third volume (10 + 5), which a bound of 2 keeps out of reach.
  EXPECT_FALSE(Open(bounded.Build())->LocateDocument(15, volume, document));
}

TEST(TitlesIndex, RefusesDamagedIndexes) {
  CTitlesIndexWriter writer;
  writer.AddDocument(writer.AddProgram(std::string("\x00", 1)), {writer.AddText(u"text")});
  writer.SetVersion(2);
  EXPECT_THAT([&] { Open(writer.Build()); },
              ThrowsMessage<CPublicationFileFormatException>(
                  HasSubstr("Invalid CPublicationDocumentTitlesIndex tag version.")));
  writer.SetVersion(1);
  const std::string good = writer.Build();
  fenk::CFENKString title;
  // The whole index must work first; otherwise the refusals in the loop would prove nothing about
  // the cuts.
  Open(good)->GetMarkedTitle(0, title);
  EXPECT_EQ(title, u"text");
  for (size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_THROW(Open(good.substr(0, length)), CPublicationFileFormatException);
  }
  // A block whose fields run past its stated length.
  CTitlesIndexWriter lying;
  CBitWriter fields;
  librarywriter::WriteBTEC2(fields, 3);
  // Built by hand, since the stated length has to disagree with the fields: version 1 in 8 bits,
  // one block, tag 6 in 5 bits, then a length of 2.
  CBitWriter index;
  index.Write(1, 8);
  librarywriter::WriteBTEC2(index, 1);
  index.Write(6, 5);
  librarywriter::WriteBTEC1(index, 2);
  index.Append(fields);
  EXPECT_THAT([&] { Open(index.GetBytes()); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr("runs past the end")));
  // Queries that need a block the index lacks.
  CBitWriter empty;
  // A version and a block count of 0 make an index that opens but has nothing to answer with.
  empty.Write(1, 8);
  librarywriter::WriteBTEC2(empty, 0);
  EXPECT_THAT([&] { Open(empty.GetBytes())->GetPlainTitle(0, title); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr("lacks a block")));
}

}  // namespace titlesindex_test
}  // namespace ure::tests
