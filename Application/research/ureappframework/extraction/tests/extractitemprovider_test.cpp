/*
 * Checks how the records of a document index become a sorted list of extract items with page and
 * paragraph. A fake index answers queries from plain lists and computes places by dividing
 * positions, so expected values can be worked out by hand. A recording listener notes the progress
 * calls and can cancel midway. Each test fills the index, runs Extract over a range of the
 * document and compares a one-line description of the items.
 */
#include "ureappframework/extraction/extractitemprovider.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenksystem/sessionunit.h"
#include "librarystubs.h"
#include "printfixture/printfixture.h"
#include "queryfakes/queryfakes.h"
#include "sgctls/progressdialog.h"
#include "ureappframework/tests/contentproviderfakes.h"

namespace ureappframework {
namespace {

using Index = ure::IDocumentIndex;
using ItemPointer = CExtractEditorInput::ItemPointer;

// An index of Bible citations, questions and footnotes at given positions;
// with pages of 1000 bytes (page numbers from 10) and paragraphs of 100
// bytes (numbered from 1 when numbered) when it has them.
class CExtractIndex final : public stubs::CStubDocumentIndex {
 public:
  std::vector<ure::CDocumentIndexBibleCitation> citations;
  std::vector<CElementInfo> questions;
  std::vector<CElementInfo> footnotes;
  // Governs paragraphs too: with it false the index reports neither pages nor paragraphs.
  bool pages = true;
  bool numbered = true;
  bool throws = false;

  bool HasBibleCitations() override { return !citations.empty(); }
  // Extract may be asked for publication citations as well; this index has none to give.
  bool HasPublicationCitations() override { return false; }
  bool HasQuestionTexts() override { return !questions.empty(); }
  bool HasFootnotes() override { return !footnotes.empty(); }
  bool HasPages() override { return pages; }
  bool HasParagraphs() override { return pages; }
  bool HasParagraphNumbers() override { return numbered; }
  // A single position is queried as the two bytes starting there: 1210 finds records at 1210 and
  // 1211.
  void GetBibleCitationsAt(int32_t position,
                           std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    GetBibleCitations(position, position + 2, out);
  }
  // The start is included and the end is not. Matches are appended in list order, unsorted, so
  // putting them in text order is left to the provider.
  void GetBibleCitations(int32_t start, int32_t end,
                         std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    // Thrown before anything is added to the output.
    if (throws) throw std::runtime_error("index broken");
    for (const auto& c : citations) {
      if (c.GetSecondValue() >= start && c.GetSecondValue() < end) out.push_back(c);
    }
  }
  void GetQuestionTextsAt(int32_t position, std::vector<CElementInfo>& out) override {
    GetQuestionTexts(position, position + 2, out);
  }
  void GetQuestionTexts(int32_t start, int32_t end, std::vector<CElementInfo>& out) override {
    Within(questions, start, end, out);
  }
  void GetFootnotesAnchoredAt(int32_t position, std::vector<CElementInfo>& out) override {
    GetFootnotesAnchoredIn(position, position + 2, out);
  }
  void GetFootnotesAnchoredIn(int32_t start, int32_t end, std::vector<CElementInfo>& out) override {
    Within(footnotes, start, end, out);
  }
  // Throws when there are no pages, so a provider that asks without checking HasPages first fails
  // its test.
  bool FindPage(int32_t position, CTextRange& page, bool) override {
    if (!pages) throw std::logic_error("no pages asked for");
    // Position 1210 gives page index 1, page number 11, start 1000 and length 1000.
    page = CTextRange(position / 1000, 10 + position / 1000, position / 1000 * 1000, 1000);
    return true;
  }
  bool FindParagraph(CTextRange& paragraph, int32_t position) override {
    if (!pages) throw std::logic_error("no paragraphs asked for");
    // Here the start is the second word and the number the last. Position 1210 gives index 12,
    // start 1200, length 100 and number 13, or number 0 when paragraphs are unnumbered.
    paragraph =
        CTextRange(position / 100, position / 100 * 100, 100, numbered ? position / 100 + 1 : 0);
    return true;
  }
  // Pages of 1000 bytes hold ten paragraphs of 100.
  uint32_t GetPageParagraphCount(const CTextRange&) override { return 10; }
  bool FindParagraphPage(const CTextRange& paragraph, CTextRange& page,
                         uint32_t& ordinal) override {
    // Word 1 of a paragraph is its start, which lies on the page wanted.
    FindPage(paragraph.GetWord(1), page, false);
    // The ordinal counts from 0 within the page: paragraph index 17 is 7 on the second page.
    ordinal = static_cast<uint32_t>(paragraph.GetWord(0) % 10);
    return true;
  }

  // The position given here is what GetWord(1) returns, which the range filter and the tests rely
  // on.
  static CElementInfo Element(int32_t position) {
    return CElementInfo(0, 0, 0, position, 4, 0, 0, 0, 0);
  }

 private:
  static void Within(const std::vector<CElementInfo>& all, int32_t start, int32_t end,
                     std::vector<CElementInfo>& out) {
    for (const auto& e : all) {
      if (e.GetWord(1) >= start && e.GetWord(1) < end) out.push_back(e);
    }
  }
};

// Records what it hears; cancels from the given step on (0: never).
class CRecordingProgress final : public sgctls::IProgressListener {
 public:
  explicit CRecordingProgress(int cancelFrom = 0) : m_cancelFrom(cancelFrom) {}
  void Begin(int32_t total) override { begun = total; }
  void SetPosition(int32_t) override {}
  void Step(int32_t steps) override { this->steps += steps; }
  void SetTotal(int32_t) override {}
  void End() override { ++ends; }
  // Once the step count reaches the limit this stays true, since steps are only added.
  bool IsCancelled() override { return m_cancelFrom != 0 && steps >= m_cancelFrom; }
  void SetTitleAndMessageProvider(ITitleAndMessageProvider*) override {}

  // Starts at -1 so that Begin with a total of 0 can be told from Begin not being called.
  int32_t begun = -1;
  int32_t steps = 0;
  // A count rather than a flag, so that ending twice would be noticed.
  int ends = 0;

 private:
  int m_cancelFrom;
};

class CProviderObjects final : public content_fakes::CObjects {
 public:
  CProviderObjects() : m_bible(new queryfakes::CBibleLacking({45})) {
    library.Reset(new content_fakes::CLanguageLibrary());
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return m_bible; }

 private:
  sgutil::TMngPointer<ure::IBiblePublication> m_bible;
};

class ExtractItemProvider : public testing::Test {
 protected:
  // Kind, position, page, paragraph, labelled of each item, and its text.
  static std::string Describe(const std::vector<ItemPointer>& items) {
    // An item reads like "3@1210 p11/13L ". The blank after each item, the last one included,
    // belongs to the expected strings.
    std::string out;
    for (const ItemPointer& item : items) {
      out += std::to_string(item->kind) + "@" + std::to_string(item->number) + " p" +
             std::to_string(item->page) + "/" + std::to_string(item->paragraph) +
             (item->labelled != 0 ? "L" : "") + " ";
    }
    return out;
  }
  static std::u16string Plain(const std::u16string& text) {
    return fenk::WStringToFENK(text, 0, 1);
  }

  // Declared first, so the session exists before the objects and the document and is destroyed
  // after them.
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  CProviderObjects objects;
  compositefixtures::CMemoryDocument document{std::u16string(3000, u'a')};
  CExtractIndex index;
};

TEST_F(ExtractItemProvider, ItemsComeInTextOrderWithTheirPlaceAndKindBreaksTies) {
  // The records are listed out of text order on purpose, with one question and one citation
  // sharing position 400.
  index.footnotes = {CExtractIndex::Element(2450)};
  index.questions = {CExtractIndex::Element(1210), CExtractIndex::Element(400)};
  // Romans (45) is missing from the Bible: its record gives no item.
  index.citations = {{43, 3, 16, 0, 400, 8}, {45, 5, 8, 0, 600, 8}};
  CRecordingProgress progress;
  CExtractItemProvider provider(objects, document, index, 0, 3000, progress);
  // The list starts with a leftover item and the language with 99, to show that a successful run
  // replaces both.
  std::vector<ItemPointer> items{ItemPointer(new CExtractEditorInput::ExtractItem())};
  uint16_t language = 99;
  ASSERT_TRUE(provider.Extract(platform::kNoWindow, true, true, true, true, language, items));
  EXPECT_EQ(language, 0);
  // Position 400 lies on page 10 in paragraph 400 / 100 + 1 = 5. Two items share it, and the lower
  // kind comes first.
  EXPECT_EQ(Describe(items), "1@400 p10/5L 3@400 p10/5L 3@1210 p11/13L 4@2450 p12/25L ");
  EXPECT_EQ(*items[0]->citation, fenk::CBibleCitation(43, 3, 16));
  EXPECT_EQ(items[1]->text, Plain(u"Questions 5"));
  // The number in the text is the paragraph number: 2450 / 100 + 1 = 25.
  EXPECT_EQ(items[3]->text, Plain(u"Footnotes 25"));
  EXPECT_EQ(items[3]->reference->GetWord(1), 2450);
  // Two citations, two questions and one footnote. The Romans record counts as a step although it
  // gives no item.
  EXPECT_EQ(progress.begun, 5);
  EXPECT_EQ(progress.steps, 5);
  EXPECT_EQ(progress.ends, 1);

  // Nothing selected: only the records at the one position.
  CExtractItemProvider at(objects, document, index, 1210, 1210, progress);
  // A range query from 1210 to 1210 would match nothing, as its end is excluded, so the question
  // is found only by asking for the position itself. The progress counts were checked above
  // because this run adds to them.
  ASSERT_TRUE(at.Extract(platform::kNoWindow, true, true, true, true, language, items));
  EXPECT_EQ(Describe(items), "3@1210 p11/13L ");
}

// Documents without pages or numbered paragraphs still give their items.
TEST_F(ExtractItemProvider, IndexesWithoutPagesOrNumbersGiveItemsWithoutPlace) {
  index.footnotes = {CExtractIndex::Element(150), CExtractIndex::Element(1720)};
  index.pages = false;
  CRecordingProgress progress;
  std::vector<ItemPointer> items;
  uint16_t language = 0;
  CExtractItemProvider provider(objects, document, index, 0, 3000, progress);
  ASSERT_TRUE(provider.Extract(platform::kNoWindow, false, false, false, true, language, items));
  // Without places the page and paragraph are 0, the label mark is missing and the text is the
  // bare word.
  EXPECT_EQ(Describe(items), "4@150 p0/0 4@1720 p0/0 ");
  EXPECT_EQ(items[0]->text, Plain(u"Footnotes"));

  // Pages but no paragraph numbers: the paragraph's place on its page.
  index.pages = true;
  index.numbered = false;
  ASSERT_TRUE(provider.Extract(platform::kNoWindow, false, false, false, true, language, items));
  // Position 1720 is in paragraph index 17, ordinal 7 on page 11, shown counting from 1 as 8.
  // Position 150 becomes 2 on page 10 likewise. Neither is labelled, as these are not paragraph
  // numbers.
  EXPECT_EQ(Describe(items), "4@150 p10/2 4@1720 p11/8 ");
}

TEST_F(ExtractItemProvider, CancellingOrAFailingIndexEndsTheProgress) {
  index.citations = {{43, 3, 16, 0, 100, 8}};
  index.footnotes = {CExtractIndex::Element(150), CExtractIndex::Element(1720)};
  {
    // Three records are wanted and the cancel shows after two steps, so the run stops with work
    // already done.
    CRecordingProgress progress(2);
    std::vector<ItemPointer> items;
    uint16_t language = 7;
    CExtractItemProvider provider(objects, document, index, 0, 3000, progress);
    EXPECT_FALSE(provider.Extract(platform::kNoWindow, true, false, false, true, language, items));
    EXPECT_TRUE(items.empty());
    // A cancelled run leaves the caller's language as it was and hands out no partial list, yet
    // still ends the progress once.
    EXPECT_EQ(language, 7);
    EXPECT_EQ(progress.ends, 1);
  }
  {
    CRecordingProgress progress;
    std::vector<ItemPointer> items;
    uint16_t language = 0;
    CExtractItemProvider provider(objects, document, index, 0, 3000, progress);
    // Asking for no kind of record is a success with an empty list, not a failure. Begin is still
    // called, with a total of 0.
    EXPECT_TRUE(provider.Extract(platform::kNoWindow, false, false, false, false, language, items));
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(progress.begun, 0);
  }
  {
    index.throws = true;
    CRecordingProgress progress;
    std::vector<ItemPointer> items;
    uint16_t language = 0;
    CExtractItemProvider provider(objects, document, index, 0, 3000, progress);
    // The index's exception reaches the caller with its own type instead of turning into a false
    // result.
    EXPECT_THROW(provider.Extract(platform::kNoWindow, true, false, false, true, language, items),
                 std::runtime_error);
  }
}

}  // namespace
}  // namespace ureappframework
