/*
 * Tests how the format info chooses a set of clues for each format type. The clue source gives
 * every type a slot, and without a header the set at that slot is used. A selector in a
 * publication's header can pick another set, hide the format or count from after the standard
 * sets. The fake clues build the set's index into each answer, so an expected number or text tells
 * which set was chosen.
 */
#include "ure/publication/publicationreferenceformatinfo.h"

#include <gtest/gtest.h>

#include "sgutil/core/exception.h"
#include "ureformats/publication/publicationfileheaderinfo.h"

namespace {

// Clues of 12 sets whose answers name the set and field asked for; 3 of
// the sets are standard. Slots as a language's clue file gives them.
class CFakeClues : public fenk::IPubCluesInfo {
 public:
  uint32_t GetClueFieldCount(int kind) override { return 1000 + static_cast<uint32_t>(kind); }
  void GetClueField(fenk::CFENKString& field, int kind, uint32_t) override {
    field = u"general " + std::u16string(1, static_cast<char16_t>(u'0' + kind));
  }
  // Type 3 comes first on purpose: a list that was sorted on the way would not match.
  void GetClueOrder(std::vector<int>& order) override {
    order = {3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  }
  int GetRecordCount() override { return 12; }
  int GetRecordKind(int) override { return fenk::kNumberClueRecord; }
  // Records count from 0, so set 3 and field 1 give 301; GetRecordField names the same set "set
  // D".
  uint32_t GetRecordFieldCount(int record, int fieldEntry) override {
    return static_cast<uint32_t>(record * 100 + fieldEntry);
  }
  void GetRecordField(fenk::CFENKString& field, int record, int, uint32_t) override {
    field = u"set " + std::u16string(1, static_cast<char16_t>(u'A' + record));
  }
  int GetSecondaryRecordCount() override { return 3; }
  // Types 2 to 12 take slots 1 to 11, and anything else, type 1 included, takes slot 0.
  int GetColumnOfPart(int partKind) override {
    return partKind >= 2 && partKind <= 12 ? partKind - 1 : 0;
  }
};

sgutil::TMngPointer<fenk::IPubCluesInfo> Clues() {
  return sgutil::TMngPointer<fenk::IPubCluesInfo>(new CFakeClues());
}

TEST(ReferenceFormatInfo, WithoutHeaderEveryListedTypeUsesTheSetOfItsSlot) {
  ure::CPublicationReferenceFormatInfo info(Clues(), 7, 1);
  EXPECT_EQ(info.GetFormatTypes(), (std::vector<int>{3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // Type 1 has slot 0, so the number is 0 * 100 + 2; type 4 below has slot 3 and gives 301.
  EXPECT_EQ(info.GetClueNumber(1, 2), 2u);
  EXPECT_EQ(info.GetClueNumber(4, 1), 301u);
  EXPECT_EQ(info.GetClueText(12, 1, 0), u"set L");
  EXPECT_EQ(info.GetGeneralClueNumber(5), 1005u);
  EXPECT_EQ(info.GetGeneralClueText(5, 0), u"general 5");
  EXPECT_EQ(info.GetLanguage(), 7);
  EXPECT_EQ(info.GetFlag(), 1);
}

TEST(ReferenceFormatInfo, HeaderSelectorsPickHideOrFallBack) {
  struct SRow {
    const char* name;
    uint32_t type;
    uint16_t selector;
    bool available;
    uint32_t clueNumber;
    std::u16string clueText;
  };
  // Selectors count from 1: 6 picks record 5, which gives 501 and "set F". With the high bit set,
  // the rest counts on from the 3 standard sets: 0x8002 is 3 + 2 = 5, so record 4. A selector of
  // 50 exceeds the 12 sets, so type 4 falls back to its slot 3.
  const SRow rows[] = {
      {"set 6 picked", 2, 6, true, 501, u"set F"},
      {"0 hides the format", 3, 0, false, 0, u""},
      {"past the sets: the default", 4, 50, true, 301, u"set D"},
      {"after the 3 standard sets", 5, 0x8002, true, 401, u"set E"},
      {"0 after the standard sets still hides", 6, 0x8000, false, 0, u""},
      {"no selector: the default", 7, 0xFFFF, true, 601, u"set G"},
  };
  ure::CPublicationFileHeaderInfo header;
  // Types without a row keep the header's initial selector and stay available, as the final list
  // shows.
  for (const SRow& row : rows) header.SetFormatClueSelector(row.type, row.selector);
  ure::CPublicationReferenceFormatInfo info(Clues(), header, 0, 0);
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(info.HasFormat(static_cast<int>(row.type)), row.available);
    // A hidden format can still be asked for its clues; it answers 0 and an empty text and does
    // not throw.
    EXPECT_EQ(info.GetClueNumber(static_cast<int>(row.type), 1), row.clueNumber);
    EXPECT_EQ(info.GetClueText(static_cast<int>(row.type), 1, 0), row.clueText);
  }
  // Types 3 and 6 are hidden and drop out; the rest keep the order of the clue source.
  EXPECT_EQ(info.GetFormatTypes(), (std::vector<int>{1, 2, 4, 5, 7, 8, 9, 10, 11, 12}));
}

// A clue file whose count text is below one set's size reports a negative
// number of standard sets; it has none, and a selector counted after them
// keeps its own number.
TEST(ReferenceFormatInfo, ANegativeStandardSetCountCountsAsNone) {
  class CNoStandardSets : public CFakeClues {
   public:
    int GetSecondaryRecordCount() override { return -1; }
  };
  ure::CPublicationFileHeaderInfo header;
  // With -1 taken as 0, the selector means set 2, which is "set B"; adding -1 as it stands would
  // lead to "set A".
  header.SetFormatClueSelector(5, 0x8002);
  ure::CPublicationReferenceFormatInfo info(
      sgutil::TMngPointer<fenk::IPubCluesInfo>(new CNoStandardSets()), header, 0, 0);
  EXPECT_EQ(info.GetClueText(5, 1, 0), u"set B");
}

TEST(ReferenceFormatInfo, ASlotOutsideTheTablesIsALogicError) {
  class CBadClues : public CFakeClues {
   public:
    // Twelve sets fill slots 0 to 11, so 12 is the first slot outside.
    int GetColumnOfPart(int) override { return 12; }
  };
  // Construction succeeds even with these clues; the exception comes from the query below.
  ure::CPublicationReferenceFormatInfo info(
      sgutil::TMngPointer<fenk::IPubCluesInfo>(new CBadClues()), 0, 0);
  EXPECT_THROW(info.HasFormat(1), sgutil::CLogicException);
}

}  // namespace
