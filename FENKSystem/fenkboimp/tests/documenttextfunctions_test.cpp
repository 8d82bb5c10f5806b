#include "fenkboimp/text/documenttextfunctions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fenkbase/document/document.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/itextpresentation.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/streams/memstream.h"
#include "sgutil/streams/stream.h"

namespace documenttextfunctions_test {

using fenk::CFENKString;
using fenkunit::LatinCodes;

constexpr char16_t kLineEnd = 0xFB68;
constexpr char16_t kTextEnd = 0xFB6A;

// A document whose paragraph table gives its paragraphs: two line ends and
// "abc" ending in a line end (codes 0-5), then "de" ending in a line end
// and the end code (codes 6-9).
class DocumentTextFunctionsTest : public testing::Test {
 protected:
  DocumentTextFunctionsTest() {
    const CFENKString text = CFENKString{kLineEnd, kLineEnd} + LatinCodes("abc") + kLineEnd +
                             LatinCodes("de") + kLineEnd + kTextEnd;
    const std::string bytes =
        fenkdocument::CDocumentWriter()
            .SetArea(0, fenkdocument::ParagraphTable({{.length = 6}, {.length = 4}}))
            .SetText(text)
            .Build();
    m_storage.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    m_storage.SeekToBegin();
    m_stream =
        std::make_unique<fenk::TDocumentStream<fenk::IDocumentStream>>(m_storage, 512, true, 0);
    document = std::make_unique<fenk::CDocument>(m_stream.get());
  }

 private:
  sgutil::TMemStream<char> m_storage;
  std::unique_ptr<fenk::TDocumentStream<fenk::IDocumentStream>> m_stream;

 protected:
  std::unique_ptr<fenk::CDocument> document;
};

TEST_F(DocumentTextFunctionsTest, ReadsRunsOfCodes) {
  EXPECT_EQ(fenk::GetDocumentText(*document, 3, 4), LatinCodes("abc"));
  // Fewer near the end, however many are asked for.
  EXPECT_EQ(fenk::GetDocumentText(*document, 0xFFFFFFFF, 14),
            (CFENKString{0x081E, kLineEnd, kTextEnd}));
  // A count of 0 reads nothing, not even a position past the text.
  EXPECT_EQ(fenk::GetDocumentText(*document, 0, 1000), CFENKString());
  EXPECT_THROW(fenk::GetDocumentText(*document, 1, 1000), sgutil::CException);
}

TEST_F(DocumentTextFunctionsTest, ReadsTheRestOfAParagraph) {
  const struct {
    uint32_t start;
    uint32_t limit;
    CFENKString expected;
  } cases[] = {
      // Line ends at the start are skipped; the paragraph's last line end
      // is dropped.
      {0, 100, LatinCodes("abc")},
      {6, 100, LatinCodes("bc")},
      {0, 8, LatinCodes("ab")},
      // A paragraph ending in the end code loses that code only.
      {12, 100, LatinCodes("de") + kLineEnd},
      {0, 0, CFENKString()},
      {0, 4, CFENKString()},
      // A limit before the start gives nothing, not the rest of the text.
      {6, 4, CFENKString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.limit);
    EXPECT_EQ(fenk::GetParagraphTextFrom(*document, c.start, c.limit), c.expected);
  }
}

// Hides the letter b.
class CHidingPresentation : public fenk::ITextPresentation {
 public:
  char16_t GetDisplayCode(char16_t code) override { return code; }
  bool IsVisible(char16_t code) override { return code != LatinCodes("b")[0]; }
  bool IsVisibleBackward(char16_t) override { return false; }
  bool IsBlank(char16_t) override { return false; }
  void Reset() override {}
};

TEST_F(DocumentTextFunctionsTest, KeepsTheCodesThatThePresentationShows) {
  CHidingPresentation presentation;
  EXPECT_EQ(fenk::GetFilteredParagraphTextFrom(*document, presentation, 0, 100), LatinCodes("ac"));
}

}  // namespace documenttextfunctions_test
