// The print engine on the sample unit: pages of a document through the
// print loop into a PDF, the footer, two-sided pages, ranges, and settings
// or documents that leave no room.

#include "fenkappshare/printhandler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/styles/documentstyle.h"
#include "fenksystem/sessionunit.h"
#include "pdfcheck/pdfcheck.h"
#include "platform/graphics/printer.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sgappshare/print.h"
#include "sggui/nativewindow/win32graphics.h"
#include "surfacecheck/surfacecheck.h"

namespace fenkappshare {
namespace printhandler_test {

// Builds small documents, hands them to a CPrintHandler and checks where their text and ink land.
// Some tests run the whole loop through CPrint::Print into a temporary PDF and read it back;
// others call BeginPrinting and PrintPage themselves on a surface and look at pixels or recorded
// drawings. BeginPrinting comes first, as it lays the pages out for the given paper and margins
// and yields the count that PrintPage's numbers, from 1 up, refer to. Positions in a document are
// bytes, two to a code, while lengths on paper are tenths of a point.
constexpr double kInch = 723;
constexpr double kBand = 300;
constexpr double kFooterFont = 100;

// Each paragraph is 14 characters and an end code, so 15 codes or 30 bytes. Positions in the tests
// rest on this: paragraph n, counted from 0, starts at byte 30 * n, and 100 paragraphs take 3000
// bytes.
std::vector<std::u16string> Paragraphs(int count) {
  return std::vector<std::u16string>(static_cast<size_t>(count), u"Text of a line");
}

class Listener : public sgappshare::CPrint::IPrintProgressListener {
 public:
  void SetPageCount(int32_t) override {}
  void PageStarting(int32_t) override {}
  void PrintingEnded() override {}
  bool IsCancelled() override { return false; }
};

// The last word on each page of the PDF's text.
std::vector<std::string> LastWords(const std::string& text) {
  std::vector<std::string> words;
  std::stringstream pages(text);
  std::string page;
  // Form feeds separate the pages in the PDF's text. A page without words adds nothing, so the
  // result can be shorter than the page count.
  while (std::getline(pages, page, '\f')) {
    std::stringstream in(page);
    std::string word;
    std::string last;
    while (in >> word) last = word;
    if (!last.empty()) words.push_back(last);
  }
  return words;
}

// A printer whose pages are only looked at (it writes no file), its
// graphics and its paper in tenths of a point.
struct SPageSurface {
  // The initialisers build on each other: context from printer, graphics on context, sizes through
  // graphics. They run in the order in which the members are declared below, so moving a member
  // there could make one read another before it exists.
  explicit SPageSurface(int16_t paperSize = platform::kPaperLetter)
      : printer(Settings(paperSize)),
        context(printer.GetContext()),
        graphics(&context),
        width(graphics.PixelsToPointsX(context.physicalWidth)),
        height(graphics.PixelsToPointsY(context.physicalHeight)) {}
  static platform::PrinterSettings Settings(int16_t paperSize) {
    platform::PrinterSettings settings;
    settings.outputFile = "/nonexistent/unused.pdf";
    settings.paperSize = paperSize;
    return settings;
  }
  platform::Printer printer;
  platform::DeviceContext& context;
  sggui::win32::CWin32Graphics graphics;
  double width;
  double height;
};

class PrintEngine : public ::testing::Test {
 protected:
  // The range begins at byte start but its length is in codes, so 30 and 30 mean bytes 30 to 90.
  // The model is null, so these handlers have no adornments. The document goes in by reference;
  // the tests declare it before the handler and so destroy it after.
  std::unique_ptr<CPrintHandler> Handler(printfixture::CTextDocument& document, uint32_t start,
                                         uint32_t count, uint32_t current = 0, uint32_t columns = 1,
                                         const fenk::CFENKString& title = {}) {
    return std::make_unique<CPrintHandler>(nullptr, document, start, count, current, nullptr,
                                           session.Decider(0), session.Map(),
                                           sgutil::TMngPointer<fenk::IDocumentStyleInfo>(), columns,
                                           120.0, true, title, 1, kBand, kFooterFont);
  }
  static uint32_t Codes(printfixture::CTextDocument& document) {
    return document.GetTextLength() / 2;
  }

  printfixture::CPrintSession session{fenksystem::kTestSessionName};
};

TEST_F(PrintEngine, ThreePagesWithCopiesPrintTheirFootersInOrder) {
  printfixture::CTextDocument document(Paragraphs(100));
  auto handler = Handler(document, 0, Codes(document));
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sg_print_engine-" + std::to_string(::getpid()) + ".pdf"))
                               .string();
  platform::PrinterSettings settings;
  settings.outputFile = path;
  platform::Printer printer(settings);
  sggui::win32::CWin32Graphics graphics(&printer.GetContext());
  EXPECT_EQ(sgappshare::CPrint::CountPages(graphics, *handler, kInch, kInch, kInch, kInch), 3);
  Listener listener;
  ASSERT_EQ(sgappshare::CPrint::Print(graphics, *handler, listener, kInch, kInch, kInch, kInch, 0,
                                      0, 1, -1, 2, 0, nullptr, 0),
            sgappshare::CPrint::EResult::kPrinted);
  EXPECT_EQ(pdfcheck::PageCount(path), 6);
  const std::string text = pdfcheck::Text(path);
  // The page number ends the footer and so the page's text. The order 1, 1, 2, 2 shows that the
  // two copies of a page follow each other directly, instead of the whole document being repeated.
  EXPECT_EQ(LastWords(text), (std::vector<std::string>{"1", "1", "2", "2", "3", "3"})) << text;
  EXPECT_NE(text.find("Text of a line"), std::string::npos);
  // A paragraph's end prints nothing after its line's text.
  for (std::size_t at = text.find("line"); at != std::string::npos;
       at = text.find("line", at + 4)) {
    // Looks at the character after the four letters of "line". White space passes, the form feed
    // after a page's last word included; a visible character would be a paragraph's end printed as
    // a glyph. isspace is undefined for negative values, hence the cast.
    ASSERT_TRUE(at + 4 == text.size() || std::isspace(static_cast<unsigned char>(text[at + 4])))
        << text.substr(at, 8);
  }
  std::filesystem::remove(path);
}

TEST_F(PrintEngine, ASinglePageShowsItsTitleButNoNumber) {
  printfixture::CTextDocument document(Paragraphs(3));
  auto handler = Handler(document, 0, Codes(document), 0, 1, fenk::WStringToFENK(u"Report", 0, 0));
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sg_print_single-" + std::to_string(::getpid()) + ".pdf"))
                               .string();
  platform::PrinterSettings settings;
  settings.outputFile = path;
  platform::Printer printer(settings);
  sggui::win32::CWin32Graphics graphics(&printer.GetContext());
  Listener listener;
  ASSERT_EQ(sgappshare::CPrint::Print(graphics, *handler, listener, kInch, kInch, kInch, kInch, 0,
                                      0, 1, -1, 1, 1, nullptr, 0),
            sgappshare::CPrint::EResult::kPrinted);
  EXPECT_EQ(LastWords(pdfcheck::Text(path)), (std::vector<std::string>{"Report"}));
  std::filesystem::remove(path);
}

// The leftmost dark pixel in the rows, or -1.
int32_t LeftmostInk(const platform::DeviceContext& context, int32_t top, int32_t bottom) {
  int32_t left = -1;
  for (int32_t y = std::max(top, 0); y < bottom && y < int32_t(context.surface.height); ++y) {
    for (uint32_t x = 0; x < context.surface.width; ++x) {
      if ((context.surface.At(x, uint32_t(y)) & 0xFF) < 0x80 && (left < 0 || int32_t(x) < left))
        left = int32_t(x);
    }
  }
  return left;
}

TEST_F(PrintEngine, EvenPagesOfTwoSidedPrintsMirrorTheirMarginsAndNumber) {
  printfixture::CTextDocument document(Paragraphs(100));
  auto handler = Handler(document, 0, Codes(document));
  SPageSurface page;
  auto& [printer, context, graphics, width, height] = page;
  int32_t count = 0;
  int32_t current = 0;
  // The second margin is the left one, two inches, and the fourth the right one, half an inch;
  // were they equal, mirroring would show nothing. The 1 after the margins asks for two-sided
  // pages.
  handler->BeginPrinting(graphics, count, current, width, height, kInch, 2 * kInch, kInch,
                         kInch / 2, 1, 0);
  ASSERT_EQ(count, 3);
  // The footer's text lies below its rule, in the band's lower half.
  const int32_t textTop = graphics.PointsToPixelsY(height - kInch - kBand / 2 + 10);
  const int32_t textBottom = graphics.PointsToPixelsY(height - kInch);
  const int32_t middle = context.physicalWidth / 2;
  handler->PrintPage(graphics, 1);
  const int32_t odd = LeftmostInk(context, textTop, textBottom);
  const int32_t oddBody =
      LeftmostInk(context, graphics.PointsToPixelsY(kInch), graphics.PointsToPixelsY(2 * kInch));
  // Both pages are drawn on one surface, so it is painted white again; otherwise page 1's ink
  // could be taken for page 2's.
  std::fill(context.surface.pixels.begin(), context.surface.pixels.end(), 0xFFFFFFFFu);
  handler->PrintPage(graphics, 2);
  const int32_t even = LeftmostInk(context, textTop, textBottom);
  const int32_t evenBody =
      LeftmostInk(context, graphics.PointsToPixelsY(kInch), graphics.PointsToPixelsY(2 * kInch));
  EXPECT_GT(odd, middle);   // the number at the right
  EXPECT_LT(even, middle);  // and at the left on the back
  // Page 1 has its two inches at the left, page 2 the half inch of the right margin. Four pixels
  // allow for the blank beside the first letter.
  EXPECT_NEAR(oddBody, graphics.PointsToPixelsX(2 * kInch), 4);
  EXPECT_NEAR(evenBody, graphics.PointsToPixelsX(kInch / 2), 4);
  handler->EndPrinting();
}

// Whether the rows hold dark pixels between the two columns (exclusive).
bool HasInk(const platform::DeviceContext& context, int32_t left, int32_t right, int32_t top,
            int32_t bottom) {
  // Unlike LeftmostInk, this doesn't clamp: a negative bound would turn into a huge unsigned
  // position, so the caller keeps the rectangle inside the surface.
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) {
      if ((context.surface.At(uint32_t(x), uint32_t(y)) & 0xFF) < 0x80) return true;
    }
  }
  return false;
}

TEST_F(PrintEngine, ColumnsFillFromTheDocumentsLineStartWithALineBetweenThem) {
  constexpr uint16_t kHebrew = 82;
  for (const uint16_t language : {uint16_t{0}, kHebrew}) {
    SCOPED_TRACE(language);
    printfixture::CTextDocument document(Paragraphs(100), language);
    auto handler = Handler(document, 0, Codes(document), 0, 2);
    SPageSurface page;
    auto& [printer, context, graphics, width, height] = page;
    int32_t count = 0;
    int32_t current = 0;
    handler->BeginPrinting(graphics, count, current, width, height, kInch, kInch, kInch, kInch, 0,
                           0);
    // In one column the same text takes three pages, so here it makes three columns: two on page 1
    // and one on page 2.
    ASSERT_EQ(count, 2);
    const int32_t top = graphics.PointsToPixelsY(kInch) + 2;
    const int32_t bottom = graphics.PointsToPixelsY(height - kInch - kBand) - 2;
    const int32_t middle = context.physicalWidth / 2;

    // The separator halfway between the margins, over the columns' height.
    handler->PrintPage(graphics, 1);
    // Probes the first, middle and last row separately, so a line that is too short fails at one
    // end. Each probe is seven pixels wide, middle - 3 to middle + 3, as the line may lie slightly
    // off the centre.
    for (const int32_t y : {top, (top + bottom) / 2, bottom - 1}) {
      EXPECT_TRUE(HasInk(context, middle - 3, middle + 4, y, y + 1)) << y;
    }
    // The last page's one column stands at the line start: left, or right
    // in a right-to-left document.
    std::fill(context.surface.pixels.begin(), context.surface.pixels.end(), 0xFFFFFFFFu);
    handler->PrintPage(graphics, 2);
    EXPECT_EQ(HasInk(context, 0, middle, top, bottom), language != kHebrew);
    EXPECT_EQ(HasInk(context, middle, context.physicalWidth, top, bottom), language == kHebrew);
  }
}

TEST_F(PrintEngine, SettingsAndPagesWithoutRoomPrintNothingAndTallLinesGetAColumnEach) {
  printfixture::CTextDocument document(Paragraphs(5));
  SPageSurface page(platform::kPaperA6);
  auto& [printer, context, graphics, width, height] = page;
  auto isBlank = [&] {
    return std::all_of(context.surface.pixels.begin(), context.surface.pixels.end(),
                       [](uint32_t pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; });
  };

  // Nine columns between margins of two inches: no column width.
  auto narrow = Handler(document, 0, Codes(document), 0, 9);
  int32_t count = -1;
  int32_t current = -1;
  // A6 is 105 mm or about 4.1 inches wide, so margins of two inches a side leave about a tenth of
  // an inch for nine columns and their gaps. The answer is 0 pages, and BeginPrinting must agree
  // with CountPages.
  narrow->CountPages(graphics, count, width, height, 2 * kInch, 2 * kInch, 2 * kInch, 2 * kInch);
  EXPECT_EQ(count, 0);
  narrow->BeginPrinting(graphics, count, current, width, height, 2 * kInch, 2 * kInch, 2 * kInch,
                        2 * kInch, 0, 0);
  EXPECT_EQ(count, 0);
  narrow->PrintPage(graphics, 1);
  EXPECT_TRUE(isBlank());

  // A column lower than a line: each line gets a column (a page) of its own.
  auto low = Handler(document, 0, Codes(document));
  // Solves height - 2 * margin - kBand = 100, so the column is 100 high while the text's size is
  // 120. Each column must still take a line, since one that took none would leave the rest of the
  // text waiting forever.
  const double margin = (height - kBand - 100) / 2;
  low->BeginPrinting(graphics, count, current, width, height, margin, kInch, margin, kInch, 0, 0);
  EXPECT_EQ(count, 5);
  // Page numbers run from 1 to the count of 5. These calls come before page 5 is printed because
  // isBlank looks at the whole surface, which nothing wipes in between.
  for (const int32_t outside : {0, -1, 6}) {
    low->PrintPage(graphics, outside);
    EXPECT_TRUE(isBlank()) << outside;
  }
  low->PrintPage(graphics, 5);
  EXPECT_FALSE(isBlank());

  // A current position before the range lies on the first page.
  auto range = Handler(document, 40, 30, 10);
  // The range starts at byte 40 and runs for 30 codes, so to byte 100, while the current position
  // is byte 10. The page reported for it is still a real one, page 1.
  range->BeginPrinting(graphics, count, current, width, height, kInch, kInch, kInch, kInch, 0, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(current, 1);
}

TEST_F(PrintEngine, TheRangeAdaptorKeepsBoundariesInsideTheRange) {
  printfixture::CTextDocument document(Paragraphs(4));  // paragraphs of 15 codes, 30 bytes
  // Here both numbers are byte positions, start and end. The range begins inside the second
  // paragraph, bytes 30 to 60, and ends inside the third, bytes 60 to 90, so it cuts both.
  CBrowserDocumentAdaptor part(document, 40, 70);
  // The length is the position where the range ends, not its size of 30: positions stay those of
  // the wrapped document.
  EXPECT_EQ(part.GetTextLength(), 70u);
  // The second paragraph starts at 30, before the range, so the answer moves up to 40. Its end at
  // 60 lies inside and stays, while the third one's end at 90 is cut to 70.
  EXPECT_EQ(part.GetParagraphStart(45), 40u);
  EXPECT_EQ(part.GetParagraphEnd(45), 60u);
  EXPECT_EQ(part.GetParagraphEnd(65), 70u);
  char16_t codes[40] = {};
  // Reads from byte 60 with room for 40 codes. The range ends at 70, so 10 bytes or 5 codes are
  // left.
  EXPECT_EQ(part.ReadText(codes, 40, 60), 5u);
  EXPECT_EQ(part.GetStartPosition(), 40u);

  // A start equal to the end means the whole document, not an empty range, and the start goes back
  // to 0.
  CBrowserDocumentAdaptor whole(document, 8, 8);
  EXPECT_EQ(whole.GetStartPosition(), 0u);
  EXPECT_EQ(whole.GetEndPosition(), document.GetTextLength());
  CBrowserDocumentAdaptor toEnd(document, 8, 0);
  EXPECT_EQ(toEnd.GetEndPosition(), document.GetTextLength());

  // A range prints only its own text: two of the four paragraphs.
  platform::PrinterSettings settings;
  settings.outputFile = "/nonexistent/unused.pdf";
  platform::Printer printer(settings);
  sggui::win32::CWin32Graphics graphics(&printer.GetContext());
  auto handler = Handler(document, 30, 30);
  int32_t count = 0;
  int32_t current = 0;
  handler->BeginPrinting(graphics, count, current, 6000, 7000, kInch, kInch, kInch, kInch, 0, 0);
  // Bytes 30 to 90 are the second and third paragraph. They fit on one page, whose start is given
  // as a position in the document, not in the range.
  EXPECT_EQ(handler->GetPageStarts(), (std::vector<uint32_t>{30}));

  // No codes: the whole document, as the adaptor shows it.
  printfixture::CTextDocument longer(Paragraphs(100));
  int32_t wholeCount = 0;
  Handler(longer, 0, Codes(longer))
      ->CountPages(graphics, wholeCount, 6000, 7000, kInch, kInch, kInch, kInch);
  EXPECT_GT(wholeCount, 1);
  // With a count of 0 the range's end equals its start, which the adaptor turns into the whole
  // document. Start 90 shows that the start is dropped too: the pages begin at 0 and are as many
  // as for the full text.
  for (const uint32_t start : {0u, 90u}) {
    auto none = Handler(longer, start, 0);
    none->CountPages(graphics, count, 6000, 7000, kInch, kInch, kInch, kInch);
    EXPECT_EQ(count, wholeCount) << start;
    none->BeginPrinting(graphics, count, current, 6000, 7000, kInch, kInch, kInch, kInch, 0, 0);
    EXPECT_EQ(none->GetPageStarts().front(), 0u) << start;
  }
}

TEST_F(PrintEngine, TheAdornmentDisabledModelShowsTheWrappedDocumentWithoutItsAdornments) {
  auto* document = new printfixture::CTextDocument(Paragraphs(2));
  auto* model = new fenk::CBrowserModel(sgutil::TMngPointer<fenk::IBrowserDocument>(document),
                                        printfixture::NoLinks());
  model->AddTextAdornment(sggui::CColorPair(), 0, 30);
  const sgutil::TMngPointer<fenk::IBrowserModel> wrapped(model);
  std::vector<fenk::CTextAdornment> found;
  wrapped->GetTextAdornmentsInRange(0, 60, found);
  // Makes sure the model holds the adornment in this range, so that the empty result further down
  // is the adaptor's doing.
  ASSERT_EQ(found.size(), 1u);
  fenk::CAdornmentDisabledBrowserModelAdapter plain(wrapped);
  EXPECT_EQ(plain.GetBrowserDocument(), document);
  found.clear();
  plain.GetTextAdornmentsInRange(0, 60, found);
  EXPECT_TRUE(found.empty());
  // Nothing done through the adaptor reaches the wrapped model.
  plain.AddTextAdornment(sggui::CColorPair(), 40, 10);
  plain.RemoveTextAdornments(0, 60);
  fenk::CGraphicAdornmentEntry graphic;
  graphic.Position = 4;
  plain.AddGraphicAdornment(graphic);
  EXPECT_FALSE(plain.HasGraphicAdornmentIn(0, 60));
  // An adornment passed on would make this 2, and the removal over 0 to 60 would make it 0; 1
  // means that neither call got through.
  EXPECT_EQ(wrapped->GetTextAdornmentCount(), 1);
  EXPECT_FALSE(wrapped->HasGraphicAdornmentIn(0, 60));
  EXPECT_EQ(plain.GetBaseTextLinkProvider(), wrapped->GetTextLinkProvider());
}

// A paragraph beside a grey float one inch wide, a rule paragraph and a
// closing paragraph.
struct SFloatAndRule {
  static constexpr char16_t kMarker[] = {0xFBE4, 0x0874, 0x0829, 0x0826, 0x0825, 0x0841,
                                         0x0821, 0x082B, 0x084D, 0x0875, 0xFBE5};
  static constexpr double kFloatWidth = kInch;
  // Three lines of body text at 120 (from 120 to 180 high) reach below it.
  static constexpr double kFloatHeight = 360;

  SFloatAndRule() {
    std::u16string words;
    for (int i = 0; i < 60; ++i) words += i == 0 ? u"Wrapped" : u" wrapped";
    std::u16string codes = fenk::WStringToFENK(words, 0, 0) + char16_t{0xFB68};
    ruleStart = static_cast<uint32_t>(2 * codes.size());
    codes += std::u16string(kMarker, std::size(kMarker)) +
             fenk::WStringToFENK(u"Below the rule", 0, 0) + char16_t{0xFB68} +
             fenk::WStringToFENK(u"Closing words", 0, 0) + char16_t{0xFB68};
    document = sgutil::TMngPointer<printfixture::CTextDocument>(
        printfixture::CTextDocument::FromCodes(codes));
    model = std::make_unique<fenk::CBrowserModel>(
        sgutil::TMngPointer<fenk::IBrowserDocument>(document), printfixture::NoLinks());
    fenk::CGraphicAdornmentEntry entry;
    // The member initialiser has created graphic before this body runs. The managed pointer takes
    // it over, and the raw member stays for reading its drawings.
    entry.Adornment = sgutil::TMngPointer<fenk::IGraphicAdornment>(graphic);
    entry.Id = 1;
    entry.Kind = fenk::kGraphicFloatLeft;
    model->AddGraphicAdornment(entry);
  }

  printfixture::CFakeAdornment* graphic =
      new printfixture::CFakeAdornment(kFloatWidth, kFloatHeight, sggui::CColor(0x80, 0x80, 0x80));
  sgutil::TMngPointer<printfixture::CTextDocument> document;
  std::unique_ptr<fenk::CBrowserModel> model;
  uint32_t ruleStart = 0;
};

TEST_F(PrintEngine, AFloatWrapsThreePrintedLinesAndARuleStandsAboveItsParagraph) {
  SFloatAndRule fixture;
  auto handler = std::make_unique<CPrintHandler>(
      fixture.model.get(), *fixture.document, 0, Codes(*fixture.document), 0, nullptr,
      session.Decider(0), session.Map(), sgutil::TMngPointer<fenk::IDocumentStyleInfo>(), 1, 120.0,
      true, fenk::CFENKString(), 1, kBand, kFooterFont);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sg_print_float-" + std::to_string(::getpid()) + ".pdf"))
                               .string();
  platform::PrinterSettings settings;
  settings.outputFile = path;
  {
    platform::Printer printer(settings);
    sggui::win32::CWin32Graphics graphics(&printer.GetContext());
    Listener listener;
    ASSERT_EQ(sgappshare::CPrint::Print(graphics, *handler, listener, kInch, kInch, kInch, kInch, 0,
                                        0, 1, -1, 1, 0, nullptr, 0),
              sgappshare::CPrint::EResult::kPrinted);
    // The float's width and the gap, in the PDF's points.
    const double shift =
        (graphics.SnapPointsX(SFloatAndRule::kFloatWidth) + graphics.PixelsToPointsX(4)) * 72 /
        kInch;

    // The first word of each line of the float's paragraph, top to bottom.
    std::vector<pdfcheck::SWord> starts;
    // Relies on the words coming in reading order. A word opens a new line when its top is more
    // than one PDF point below that of the last one kept, so starts ends up with the first word of
    // each line.
    for (const pdfcheck::SWord& word : pdfcheck::Words(path)) {
      if (word.page != 1 || (word.text != "Wrapped" && word.text != "wrapped")) continue;
      if (starts.empty() || word.yMin > starts.back().yMin + 1) starts.push_back(word);
    }
    ASSERT_GE(starts.size(), 5u);
    // Lines of height h begin at 0, h, 2h and 3h beside a float 360 high. With h from 120 to just
    // under 180 the third still begins beside it and the fourth at or below its lower edge. So
    // three lines are moved right by the float and its gap, and the next two stand at the margin.
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(starts[i].xMin - starts[3].xMin, shift, 0.5) << "line " << i + 1;
    }
    EXPECT_NEAR(starts[4].xMin, starts[3].xMin, 0.5);
  }
  EXPECT_NE(pdfcheck::Text(path).find("Below the rule"), std::string::npos);
  std::filesystem::remove(path);

  // Page 1 on a 96-dpi surface: the grey box at the margin, the rule as
  // wide as the column above its paragraph's text.
  printfixture::CRecordingGraphics screen(816, 1056);
  int32_t count = 0;
  int32_t current = 0;
  // At 96 dots an inch, 8.5 by 11 inches are 816 by 1056 pixels and a margin of one inch is 96.
  // The handler that printed the PDF lays the same document out anew for this surface.
  handler->BeginPrinting(screen, count, current, 8.5 * kInch, 11 * kInch, kInch, kInch, kInch,
                         kInch, 0, 0);
  ASSERT_EQ(count, 1);
  handler->PrintPage(screen, 1);
  testsupport::SaveSurface("print-float-and-rule-page1", screen.Surface());
  ASSERT_FALSE(fixture.graphic->Drawings().empty());
  // The graphic's drawings pile up over its life, so the last one is taken, which belongs to this
  // surface.
  const sggui::CRect box = fixture.graphic->Drawings().back().rect;
  EXPECT_NEAR(box.x, 97, 1);
  EXPECT_NEAR(box.width, 96, 1);
  EXPECT_EQ(screen.Surface().At(uint32_t(box.x + box.width / 2), uint32_t(box.y + box.height / 2)) &
                0xFFFFFF,
            0x808080u);
  const auto rule = std::find_if(
      screen.Lines().begin(), screen.Lines().end(),
      [](const printfixture::CRecordingGraphics::SLine& line) { return line.y1 == line.y2; });
  ASSERT_NE(rule, screen.Lines().end());
  // 816 less two margins of 97 pixels is 622, the column's width; four pixels are allowed for
  // rounding, so the rule needs at least 618.
  EXPECT_GE(rule->x2 - rule->x1, 816 - 2 * 97 - 4);
  handler->EndPrinting();
}

TEST_F(PrintEngine, EveryGraphicBelowAParagraphPrintsOnceWhereverAColumnEnds) {
  // Paragraphs of two lines, each with a graphic below it of a height that
  // moves the columns' ends across lines and graphics alike.
  const std::vector<std::u16string> texts(60,
                                          u"Text of a paragraph long enough to wrap onto a second "
                                          u"line when it is printed at twelve points");
  printfixture::CTextDocument document(texts);
  // The document is a local variable declared before the model, so it outlives it. The empty
  // deleter keeps the managed pointer from deleting it.
  fenk::CBrowserModel model(sgutil::TMngPointer<fenk::IBrowserDocument>(&document, [](void*) {}),
                            printfixture::NoLinks());
  std::vector<printfixture::CFakeAdornment*> graphics;
  uint32_t start = 0;
  for (int i = 0; i < 60; ++i) {
    // Gives 150, 287, 424, 561, 698, 835, 272 and so on, at most 849. As 137 and 700 share no
    // factor, the sixty heights all differ and columns end in many different places.
    graphics.push_back(new printfixture::CFakeAdornment(kInch, 150 + (i * 137) % 700));
    fenk::CGraphicAdornmentEntry entry;
    entry.Adornment = sgutil::TMngPointer<fenk::IGraphicAdornment>(graphics.back());
    entry.Id = i;
    entry.Position = entry.TextPosition = start;
    entry.Kind = fenk::kGraphicBelow;
    model.AddGraphicAdornment(entry);
    start = document.GetParagraphEnd(start);
  }
  for (const uint32_t columns : {1u, 2u}) {
    SCOPED_TRACE(columns);
    // The graphics keep their drawings from the run with one column, so each run is measured by
    // the difference.
    std::vector<size_t> before;
    for (const printfixture::CFakeAdornment* graphic : graphics)
      before.push_back(graphic->Drawings().size());
    CPrintHandler handler(&model, document, 0, Codes(document), 0, nullptr, session.Decider(0),
                          session.Map(), sgutil::TMngPointer<fenk::IDocumentStyleInfo>(), columns,
                          120.0, true, fenk::CFENKString(), 0, kBand, kFooterFont);
    printfixture::CRecordingGraphics screen(816, 1056);
    int32_t count = 0;
    int32_t current = 0;
    handler.BeginPrinting(screen, count, current, 8.5 * kInch, 11 * kInch, kInch, kInch, kInch,
                          kInch, 0, 0);
    ASSERT_GT(count, 2);
    for (int32_t page = 1; page <= count; ++page) handler.PrintPage(screen, page);
    for (size_t i = 0; i < graphics.size(); ++i) {
      // 0 would mean a graphic lost at a column's end, 2 one drawn both there and in the next
      // column.
      EXPECT_EQ(graphics[i]->Drawings().size() - before[i], 1u) << "graphic " << i;
    }
    handler.EndPrinting();
  }
}

// Pixels of the surface in pure red.
int32_t RedPixels(const platform::Image& surface) {
  int32_t count = 0;
  for (uint32_t y = 0; y < surface.height; ++y) {
    for (uint32_t x = 0; x < surface.width; ++x) {
      if ((surface.At(x, y) & 0xFFFFFF) == 0xFF0000u) ++count;
    }
  }
  return count;
}

TEST_F(PrintEngine, AColourCodeInsideACharacterPrintsItInItsColourWithAndWithoutAModel) {
  // 0xFBD5 before a character colours that character red.
  std::u16string codes;
  for (int i = 0; i < 8; ++i) {
    codes +=
        fenk::WStringToFENK(u"plain ", 0, 0) + char16_t{0xFBD5} + fenk::WStringToFENK(u"M", 0, 0);
  }
  codes += char16_t{0xFB68};
  const sgutil::TMngPointer<printfixture::CTextDocument> document(
      printfixture::CTextDocument::FromCodes(codes));
  fenk::CBrowserModel model(sgutil::TMngPointer<fenk::IBrowserDocument>(document),
                            printfixture::NoLinks());
  fenk::IBrowserModel* const none = nullptr;
  // The list needs a single element type, hence the typed null variable and the cast to the base.
  // The handler has to colour the letters by itself when it gets no model.
  for (fenk::IBrowserModel* given : {static_cast<fenk::IBrowserModel*>(&model), none}) {
    SCOPED_TRACE(given != nullptr ? "with a model" : "without a model");
    CPrintHandler handler(given, *document, 0, Codes(*document), 0, nullptr, session.Decider(0),
                          session.Map(), sgutil::TMngPointer<fenk::IDocumentStyleInfo>(), 1, 120.0,
                          false, fenk::CFENKString(), 0, kBand, kFooterFont);
    printfixture::CRecordingGraphics screen(816, 1056);
    int32_t count = 0;
    int32_t current = 0;
    handler.BeginPrinting(screen, count, current, 8.5 * kInch, 11 * kInch, kInch, kInch, kInch,
                          kInch, 0, 0);
    ASSERT_EQ(count, 1);
    handler.PrintPage(screen, 1);
    if (given != nullptr) testsupport::SaveSurface("print-colour-code-page1", screen.Surface());
    EXPECT_GT(RedPixels(screen.Surface()), 8 * 10);
    handler.EndPrinting();
  }
}

// Styles holding only the body text's style, of that stored size.
class CBodyStyle : public fenk::CDocumentStyleInfoImpl {
 public:
  explicit CBodyStyle(int32_t size) : m_size(size) {}

 protected:
  // map leads from a style number to an index in styles, with -1 for numbers that have no style.
  // Here 27 leads to the single entry at 0 and the other 61 stay at -1.
  void LoadStyles(std::vector<fenk::CDocumentStyle>& styles, std::vector<int32_t>& map) override {
    fenk::SDocumentStyleValues values;
    values.styleNumber = 27;
    values.value02 = m_size;
    styles.emplace_back(values, sggui::CColor(), sgutil::TMngPointer<fenk::CFontScriptMap>());
    map.assign(62, -1);
    map[27] = 0;
  }

 private:
  int32_t m_size;
};

TEST(BodyTextFontSize, TheStoredSizeWithoutItsFlagOrTheDefault) {
  EXPECT_EQ(BodyTextFontSize(nullptr), 120);
  struct Case {
    int32_t stored;
    double size;
  };
  // 0x80000064 is the top bit plus 0x64, which is 100, so without the bit it gives the same size
  // as the plain 100. A stored 0 counts as no size and gives the default of 120.
  for (const Case c : {Case{100, 100}, Case{static_cast<int32_t>(0x80000064), 100}, Case{0, 120}}) {
    CBodyStyle styles(c.stored);
    EXPECT_EQ(BodyTextFontSize(&styles), c.size) << c.stored;
  }
}

}  // namespace printhandler_test
}  // namespace fenkappshare
