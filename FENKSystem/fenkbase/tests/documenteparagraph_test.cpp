/*
 * Checks what a document stream answers about its paragraph tables, its rulers and its
 * modification info. Each test builds a whole document in memory with CDocumentWriter, opens it
 * through SOpenDocument and asks the stream for the area object under test. Opening succeeds even
 * when the table or the rulers are malformed; the refusal comes from the getter that hands out the
 * object. Paragraph lengths are given in codes of two bytes, while starts and positions count
 * bytes.
 */
#include "fenkbase/document/documenteparagraph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documenttestutil.h"
#include "fenkbase/document/documentmodificationtable.h"
#include "fenkbase/styles/documentrulers.h"
#include "fenkdocument/areabuilders.h"

namespace {

using documenttest::SOpenDocument;
using fenkdocument::CDocumentWriter;
using fenkdocument::SParagraph;
using testing::HasSubstr;

// Five codes take 10 bytes, so the first paragraph covers positions 0 to 9 and the second, of
// three codes, 10 to 15. The second leaves its line count at zero, which gives the tests a record
// without lines.
const std::vector<SParagraph> kParagraphs = {
    {.length = 5, .style = 30, .lineCount = 2, .firstLines = {1, 2}, .secondLines = {3, 4}},
    {.length = 3, .style = 31},
};

std::string WithArea(uint32_t area, const std::string& bytes) {
  return CDocumentWriter().SetArea(area, bytes).Build();
}

TEST(DocumentEParagraph, AnswersFromTheTable) {
  SOpenDocument document(WithArea(0, fenkdocument::ParagraphTable(kParagraphs)));
  fenk::IDocumentEParagraph& table = document.stream->GetParagraphsOfArea0();
  ASSERT_EQ(table.GetParagraphCount(), 2u);
  EXPECT_EQ(table.GetParagraphStart(0), 0u);
  EXPECT_EQ(table.GetParagraphStart(1), 10u);
  EXPECT_EQ(table.GetParagraphLength(0), 5u);
  EXPECT_EQ(table.GetParagraphStyle(1), 31);
  EXPECT_EQ(table.GetLineCount(0), 2u);
  EXPECT_EQ(table.GetFirstLineArrayValue(0, 1), 2u);
  EXPECT_EQ(table.GetSecondLineArrayValue(0, 0), 3u);
  // A record without lines has none to read.
  EXPECT_EQ(table.GetLineCount(1), 0u);
  // Lines are numbered from zero, so an index equal to the count is already refused: 0 for the
  // second paragraph, 2 for the first.
  EXPECT_THROW(table.GetFirstLineArrayValue(1, 0), fenk::CDocumentEParagraphInvalidLineException);
  EXPECT_THROW(table.GetSecondLineArrayValue(0, 2), fenk::CDocumentEParagraphInvalidLineException);
  EXPECT_THROW(table.GetParagraphStyle(2), fenk::CDocumentEParagraphInvalidParagraphException);
  // Area 3 is empty.
  EXPECT_EQ(document.stream->GetParagraphsOfArea3().GetParagraphCount(), 0u);
}

TEST(DocumentEParagraph, FindsTheParagraphOfAPosition) {
  SOpenDocument document(WithArea(0, fenkdocument::ParagraphTable(kParagraphs)));
  fenk::IDocumentEParagraph& table = document.stream->GetParagraphsOfArea0();
  EXPECT_EQ(table.FindParagraph(0), 0u);
  EXPECT_EQ(table.FindParagraph(9), 0u);
  EXPECT_EQ(table.FindParagraph(10), 1u);
  // Position 15 is the last byte of the second paragraph, 10 + 2 * 3 - 1. Position 16 is the end
  // of the table's range and belongs to no paragraph.
  EXPECT_EQ(table.FindParagraph(15), 1u);
  EXPECT_THAT([&] { table.FindParagraph(16); },
              testing::ThrowsMessage<fenk::CDocumentEParagraphInvalidParagraphException>(
                  HasSubstr("There are no paragraphs this position falls in.")));
}

TEST(DocumentEParagraph, AnEmptyAreaHasNoParagraphs) {
  SOpenDocument document(CDocumentWriter().Build());
  fenk::IDocumentEParagraph& table = document.stream->GetParagraphsOfArea0();
  EXPECT_EQ(table.GetParagraphCount(), 0u);
  EXPECT_THAT([&] { table.FindParagraph(0); },
              testing::ThrowsMessage<fenk::CDocumentEParagraphInvalidParagraphException>(
                  HasSubstr("There are no paragraphs for this position to fall in.")));
  EXPECT_THROW(table.GetParagraphStart(0), fenk::CDocumentEParagraphInvalidParagraphException);
  EXPECT_THROW(table.GetLineCount(0), fenk::CDocumentEParagraphInvalidParagraphException);
}

TEST(DocumentEParagraph, RefusesMalformedTables) {
  const std::string valid = fenkdocument::ParagraphTable(kParagraphs);
  std::vector<std::string> malformed = {fenkdocument::ParagraphTable(kParagraphs, 1),
                                        fenkdocument::ParagraphTable(kParagraphs, 3)};
  // Every proper even prefix: a record cut short.
  for (std::size_t size = 2; size < valid.size(); size += 2) {
    // Size zero is left out because an empty area is valid and means no paragraphs. Odd sizes are
    // left out because area lengths are stored in units of two bytes.
    malformed.push_back(valid.substr(0, size));
  }
  for (const std::string& area : malformed) {
    SCOPED_TRACE(area.size());
    SOpenDocument document(WithArea(3, area));
    EXPECT_THROW(document.stream->GetParagraphsOfArea3(),
                 fenk::CDocumentEParagraphInvalidException);
  }
}

TEST(DocumentEParagraph, RefusesALineCountBeyondTheLineArrays) {
  std::vector<SParagraph> paragraphs = kParagraphs;
  paragraphs[0].lineCount = 3;
  SOpenDocument document(WithArea(0, fenkdocument::ParagraphTable(paragraphs)));
  fenk::IDocumentEParagraph& table = document.stream->GetParagraphsOfArea0();
  EXPECT_EQ(table.GetFirstLineArrayValue(0, 1), 2u);
  EXPECT_THROW(table.GetFirstLineArrayValue(0, 2), fenk::CDocumentEParagraphInvalidException);
}

TEST(DocumentEParagraph, RefusesParagraphsBeyondAnyText) {
  // 65535 paragraphs of 65535 codes each end beyond 4 GB.
  std::string table = fenkdocument::ParagraphTable({});
  // The count sits in the two bytes at offset 8, and the records start at offset 50, where the
  // single record is cut out below. 65535 * 65535 is 4294836225 and would still fit 32 bits;
  // doubled to bytes it does not, so a 32-bit sum of byte lengths would wrap and miss this.
  table.replace(8, 2, fenkdocument::U16(0xFFFF));
  const std::string record = fenkdocument::ParagraphTable({{.length = 0xFFFF}}).substr(50);
  for (int i = 0; i < 0xFFFF; ++i) table += record;
  SOpenDocument document(WithArea(0, table));
  EXPECT_THROW(document.stream->GetParagraphsOfArea0(), fenk::CDocumentEParagraphInvalidException);
}

TEST(DocumentRulers, AnswerTheWordsOfArea10) {
  std::vector<std::pair<uint32_t, uint16_t>> words;
  // Writes 54 words of distinct values, 0x100 plus the offset, so a getter that reads a
  // neighbouring word fails: GetWord26 must give 0x11A. The four bytes appended below show that a
  // longer area is accepted.
  for (uint32_t offset = 0; offset < 108; offset += 2) words.emplace_back(offset, 0x100 + offset);
  SOpenDocument document(WithArea(10, fenkdocument::Rulers(words) + "more"));
  fenk::IDocumentRulers& rulers = document.stream->GetRulers();
  const std::pair<uint32_t (fenk::IDocumentRulers::*)(), uint32_t> getters[] = {
      {&fenk::IDocumentRulers::GetWord0, 0},   {&fenk::IDocumentRulers::GetWord2, 2},
      {&fenk::IDocumentRulers::GetWord4, 4},   {&fenk::IDocumentRulers::GetWord6, 6},
      {&fenk::IDocumentRulers::GetWord8, 8},   {&fenk::IDocumentRulers::GetWord10, 10},
      {&fenk::IDocumentRulers::GetWord12, 12}, {&fenk::IDocumentRulers::GetWord14, 14},
      {&fenk::IDocumentRulers::GetWord16, 16}, {&fenk::IDocumentRulers::GetWord18, 18},
      {&fenk::IDocumentRulers::GetWord20, 20}, {&fenk::IDocumentRulers::GetWord26, 26},
      {&fenk::IDocumentRulers::GetWord28, 28}, {&fenk::IDocumentRulers::GetWord32, 32},
      {&fenk::IDocumentRulers::GetWord34, 34}, {&fenk::IDocumentRulers::GetWord36, 36},
      {&fenk::IDocumentRulers::GetWord38, 38}, {&fenk::IDocumentRulers::GetWord40, 40},
  };
  for (const auto& [getter, offset] : getters) {
    EXPECT_EQ((rulers.*getter)(), 0x100 + offset) << "word " << offset;
  }
  EXPECT_TRUE(rulers.IsWord8Set());
  EXPECT_TRUE(rulers.IsWord22Set());
  // These answer zero although the words written above are all nonzero, so their answers do not
  // come from those words.
  EXPECT_EQ(
      rulers.GetUnused12() + rulers.GetUnused14() + rulers.GetUnused19() + rulers.GetUnused28(),
      0u);
}

TEST(DocumentRulers, ReadAnEmptyAreaAsZerosAndRefuseAShortOne) {
  SOpenDocument empty(CDocumentWriter().Build());
  EXPECT_EQ(empty.stream->GetRulers().GetWord10(), 0u);
  EXPECT_FALSE(empty.stream->GetRulers().IsWord22Set());
  // 100 bytes are eight short of the 108 that hold the words. A partly filled area is refused
  // rather than padded with zeros.
  SOpenDocument cut(WithArea(10, std::string(100, '\x01')));
  EXPECT_THROW(cut.stream->GetRulers(), fenk::CDocumentRulersInvalidException);
}

TEST(DocumentModificationTable, KeepsItsValueForTheStreamsLife) {
  SOpenDocument document(CDocumentWriter().Build());
  fenk::IDocumentModificationTable& table = document.stream->GetModificationTable();
  EXPECT_FALSE(table.GetModificationInfo().GetGuid().IsNotNil());
  const fenk::CModificationInfo info(sgutil::CUuid(u"0F8FAD5B-D9CB-469F-A165-70867728950E"));
  table.SetModificationInfo(info);
  EXPECT_EQ(table.GetModificationInfo(), info);
  // The second stream opens on the same storage while the first still holds a value, and starts
  // without one: the info belongs to the stream object.
  auto another = documenttest::OpenStandAlone(*document.storage);
  EXPECT_FALSE(another->GetModificationTable().GetModificationInfo().GetGuid().IsNotNil());
}

}  // namespace
