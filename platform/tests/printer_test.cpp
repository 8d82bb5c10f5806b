// The file printer: pages with text become a PDF whose text the PDF tools
// read back; a job that cannot be written fails at the page or the start.

#include "platform/graphics/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "pdfcheck/pdfcheck.h"
#include "platform/graphics/font.h"
#include "platform/graphics/textlayout.h"
#include "platform/system/utf.h"

namespace platform {
namespace {

std::string TempPdf(const char* name) {
  // Of this process: test programs of several builds run side by side.
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name))
      .string();
}

void WriteText(DeviceContext& context, std::u16string_view text) {
  LogFont request;
  request.height = -30;
  request.faceName = u"DejaVu Sans";
  context.SelectFont(Font::Create(request, context.pixelsPerInchY));
  context.SetBkMode(kTransparent);
  context.ExtTextOut(100, 100, 0, nullptr, text);
  context.SelectFont(nullptr);
}

TEST(Printer, HebrewAndGreekLinesExtractWholeInTheirLogicalOrder) {
  const std::string path = TempPdf("sg_printer_scripts.pdf");
  PrinterSettings settings;
  settings.outputFile = path;
  Printer printer(settings);
  ASSERT_GT(printer.StartDoc(u"Scripts"), 0);
  ASSERT_GT(printer.StartPage(), 0);
  DeviceContext& context = printer.GetContext();
  LogFont request;
  request.height = -30;
  request.faceName = u"DejaVu Sans";
  const auto font = Font::Create(request, context.pixelsPerInchY);
  context.SelectFont(font);
  context.SetBkMode(kTransparent);
  const std::u16string_view lines[] = {u"בְּרֵאשִׁית בָּרָא אֱלֹהִים", u"Ἐν ἀρχῇ ἦν ὁ λόγος",
                                       u"שָׁלוֹם and עוֹלָם"};
  int32_t y = 100;
  for (const std::u16string_view line : lines) {
    context.ExtTextOut(100, y, 0, nullptr, line);
    y += 60;
  }
  // A right-to-left line drawn a character at a time from the right, as
  // laid-out paragraphs draw it.
  const std::u16string_view characters[] = {u"בָּ", u"רָ", u"א", u" ", u"ע", u"וֹ", u"לָ", u"ם"};
  int32_t right = 700;
  for (const std::u16string_view character : characters) {
    int32_t width = 0, height = 0;
    context.GetTextExtentPoint(character, width, height);
    right -= width;
    if (character != u" ") context.ExtTextOut(right, y, 0, nullptr, character);
  }
  context.SelectFont(nullptr);
  ASSERT_GT(printer.EndPage(), 0);
  ASSERT_GT(printer.EndDoc(), 0);
  // The extractor marks right-to-left stretches with embedding controls
  // (U+202A to U+202E), which are no part of the text.
  std::string text = pdfcheck::RawText(path);
  for (size_t at = text.find("\xE2\x80"); at != std::string::npos; at = text.find("\xE2\x80", at)) {
    const auto third = static_cast<unsigned char>(at + 2 < text.size() ? text[at + 2] : 0);
    if (third >= 0xAA && third <= 0xAE) {
      text.erase(at, 3);
    } else {
      at += 3;
    }
  }
  for (const std::string expected :
       {"בְּרֵאשִׁית בָּרָא אֱלֹהִים\n", "Ἐν ἀρχῇ ἦν ὁ λόγος\n", "שָׁלוֹם and עוֹלָם\n", "בָּרָא עוֹלָם\n"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;
  }
  std::remove(path.c_str());
}

// The text of a PDF as `pdftotext -raw` gives it, without the marks of
// direction (U+200E, U+202A to U+202E) that the extractor and the writer
// put around right-to-left stretches, which are no part of the text.
std::string RawTextWithoutDirectionMarks(const std::string& path) {
  std::string text = pdfcheck::RawText(path);
  for (size_t at = text.find("\xE2\x80"); at != std::string::npos; at = text.find("\xE2\x80", at)) {
    const auto third = static_cast<unsigned char>(at + 2 < text.size() ? text[at + 2] : 0);
    if (third == 0x8E || (third >= 0xAA && third <= 0xAE)) {
      text.erase(at, 3);
    } else {
      at += 3;
    }
  }
  return text;
}

// Draws a right-to-left line a character at a time from its right edge, as
// laid-out paragraphs do: in the order shown, each character at its
// bidirectional level, letters of no Hebrew in a face of their own.
void DrawFromTheRight(DeviceContext& context, std::u16string_view line, int32_t right, int32_t y,
                      const std::shared_ptr<const Font>& hebrew,
                      const std::shared_ptr<const Font>& latin) {
  const std::vector<uint8_t> levels = GetBidiLevels(line, true);
  std::vector<size_t> shown(line.size());
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = i;
  for (uint8_t level = *std::max_element(levels.begin(), levels.end()); level >= 1; --level) {
    for (size_t i = 0; i < shown.size();) {
      size_t end = i;
      while (end < shown.size() && levels[shown[end]] >= level) ++end;
      std::reverse(shown.begin() + static_cast<std::ptrdiff_t>(i),
                   shown.begin() + static_cast<std::ptrdiff_t>(end));
      i = std::max(end, i + 1);
    }
  }
  for (size_t k = shown.size(); k-- > 0;) {
    const size_t i = shown[k];
    const std::u16string_view character = line.substr(i, 1);
    context.SelectFont(character[0] >= 0x0590 && character[0] < 0x0600 ? hebrew : latin);
    int32_t width = 0, height = 0;
    context.GetTextExtentPoint(character, width, height);
    right -= width;
    if (character != u" ")
      context.ExtTextOut(right, y, (levels[i] & 1) != 0 ? kEtoRtlReading : 0, nullptr, character);
  }
  context.SelectFont(nullptr);
}

TEST(Printer, RightToLeftLinesWithDigitsAndLatinExtractWholeInTheirLogicalOrder) {
  const std::string path = TempPdf("sg_printer_mixed.pdf");
  PrinterSettings settings;
  settings.outputFile = path;
  Printer printer(settings);
  ASSERT_GT(printer.StartDoc(u"Mixed"), 0);
  ASSERT_GT(printer.StartPage(), 0);
  DeviceContext& context = printer.GetContext();
  context.SetBkMode(kTransparent);
  LogFont request;
  request.height = -30;
  request.faceName = u"DejaVu Sans";
  const auto hebrew = Font::Create(request, context.pixelsPerInchY);
  request.faceName = u"DejaVu Serif";
  const auto latin = Font::Create(request, context.pixelsPerInchY);
  const std::u16string_view lines[] = {
      u"שָׁלוֹם 123 עוֹלָם",                // digits between two words
      u"בְּרֵאשִׁית (Genesis 2:31) בָּרָא",    // a Latin citation in brackets
      u"אלהים Genesis chapter 45 את",  // Latin words after one another
      u"12 בָּרָא",                       // digits first, at the right edge
      u"ברא אלהים.",                   // a full stop at the end, at the left edge
  };
  int32_t y = 100;
  for (const std::u16string_view line : lines) {
    DrawFromTheRight(context, line, 1100, y, hebrew, latin);
    y += 60;
  }
  // The same lines drawn whole, in one call each.
  context.SelectFont(hebrew);
  for (const std::u16string_view line : lines) {
    context.ExtTextOut(100, y, kEtoRtlReading, nullptr, line);
    y += 60;
  }
  context.SelectFont(nullptr);
  ASSERT_GT(printer.EndPage(), 0);
  ASSERT_GT(printer.EndDoc(), 0);
  const std::string text = "\n" + RawTextWithoutDirectionMarks(path);
  for (const std::u16string_view line : lines) {
    const std::string expected = "\n" + ToUtf8(line) + "\n";
    size_t found = 0;
    for (size_t at = text.find(expected); at != std::string::npos; at = text.find(expected, at + 1))
      ++found;
    EXPECT_EQ(found, 2u) << "drawn a piece at a time and whole: " << expected << " in:\n" << text;
  }
  std::remove(path.c_str());
}

TEST(Printer, PagesOfTextBecomeAPdfOfThatSizeAndText) {
  const std::string path = TempPdf("sg_printer_test.pdf");
  std::remove(path.c_str());
  PrinterSettings settings;
  settings.outputFile = path;
  settings.paperSize = kPaperA4;
  Printer printer(settings);
  EXPECT_EQ(printer.GetContext().GetDeviceCaps(kPhysicalWidth), 1240);  // 210 mm at 150 dpi
  EXPECT_EQ(printer.GetContext().GetDeviceCaps(kTechnology), kDtRasPrinter);
  ASSERT_GT(printer.StartDoc(u"Two pages"), 0);
  for (const std::u16string_view text : {u"First sheet", u"Second sheet"}) {
    ASSERT_GT(printer.StartPage(), 0);
    WriteText(printer.GetContext(), text);
    printer.GetContext().PatBlt(100, 300, 400, 10, kBlackness);
    ASSERT_GT(printer.EndPage(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(path));  // only once the job ends
  ASSERT_GT(printer.EndDoc(), 0);
  EXPECT_EQ(pdfcheck::PageCount(path), 2);
  EXPECT_EQ(pdfcheck::Title(path), "Two pages");
  const std::string text = pdfcheck::Text(path);
  EXPECT_NE(text.find("First sheet"), std::string::npos) << text;
  EXPECT_NE(text.find("Second sheet"), std::string::npos) << text;
  std::remove(path.c_str());
}

TEST(Printer, FailuresAreReportedAndLeaveNoFile) {
  PrinterSettings unwritable;
  unwritable.outputFile = TempPdf("no-such-folder-sg/out.pdf");
  Printer cannotStart(unwritable);
  EXPECT_EQ(cannotStart.StartDoc(u"x"), 0);
  EXPECT_LT(cannotStart.StartPage(), 0);

  // A device without room: the job fails by its end at the latest.
  PrinterSettings full;
  full.outputFile = "/dev/full";
  Printer refusing(full);
  ASSERT_GT(refusing.StartDoc(u"x"), 0);
  bool refused = false;
  for (int page = 1; page <= 3 && !refused; ++page) {
    ASSERT_GT(refusing.StartPage(), 0);
    WriteText(refusing.GetContext(), u"lost");
    refused = refusing.EndPage() < 0;
  }
  EXPECT_TRUE(refused ? refusing.AbortDoc() > 0 : refusing.EndDoc() < 0);

  const std::string path = TempPdf("sg_printer_abort.pdf");
  PrinterSettings file;
  file.outputFile = path;
  {
    Printer abandoned(file);
    ASSERT_GT(abandoned.StartDoc(u"x"), 0);
    ASSERT_GT(abandoned.StartPage(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST(Printer, AJobThatNoQueueTakesFailsAtItsEnd) {
  PrinterSettings settings;
  settings.queue = "sg-no-such-queue";
  Printer printer(settings);
  ASSERT_GT(printer.StartDoc(u"Queued"), 0);
  ASSERT_GT(printer.StartPage(), 0);
  ASSERT_GT(printer.EndPage(), 0);
  EXPECT_LT(printer.EndDoc(), 0);
  EXPECT_EQ(printer.GetQueuedJob(), 0);
}

// A run that must not reach the print server's queues names a file
// printer as the default; the paper and orientation stay the caller's.
TEST(Printer, AFilePrinterNamedInTheEnvironmentIsTheDefault) {
  const char* old = std::getenv(kDefaultPrinterVariable);
  const std::string saved = old != nullptr ? old : "";
  const std::string path = TempPdf("sg_default_printer.pdf");
  ::setenv(kDefaultPrinterVariable, ("file:" + path).c_str(), 1);
  PrinterSettings settings;
  settings.queue = "earlier";
  settings.paperSize = kPaperA5;
  const bool found = GetDefaultPrinterSettings(settings);
  if (old != nullptr) {
    ::setenv(kDefaultPrinterVariable, saved.c_str(), 1);
  } else {
    ::unsetenv(kDefaultPrinterVariable);
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(settings.queue, "");
  EXPECT_EQ(settings.outputFile, path);
  EXPECT_EQ(settings.paperSize, kPaperA5);
  EXPECT_EQ(settings.orientation, kOrientationPortrait);
}

TEST(Printer, PaperCodesAndOrientation) {
  EXPECT_EQ(FindPaperSize(kPaperLetter).width, 2159);
  EXPECT_EQ(FindPaperSize(kPaperA6).height, 1480);
  EXPECT_EQ(FindPaperSize(-3).code, kPaperLetter);
  EXPECT_EQ(FindPaperCode("iso_a4_210x297mm"), kPaperA4);
  EXPECT_EQ(FindPaperCode("Letter"), kPaperLetter);
  EXPECT_EQ(FindPaperCode("a6"), kPaperA6);
  EXPECT_EQ(FindPaperCode("na"), 0);
  EXPECT_EQ(FindPaperCode(""), 0);
  PrinterSettings settings;
  settings.outputFile = TempPdf("unused.pdf");
  settings.orientation = kOrientationLandscape;
  Printer printer(settings);
  EXPECT_EQ(printer.GetContext().physicalWidth, 1650);
  EXPECT_EQ(printer.GetContext().physicalHeight, 1275);
}

TEST(Printer, AQueuesOptionsGiveItsPaperOrientationAndSides) {
  // Over legal, portrait, short-edge sides: what each option leaves.
  const struct {
    const char* name;
    const char* value;
    int16_t paper, orientation, duplex;
  } rows[] = {
      {"media", "iso_a5_148x210mm", kPaperA5, kOrientationPortrait, kDuplexShortEdge},
      {"media", "roll_max_36x100in", kPaperLegal, kOrientationPortrait, kDuplexShortEdge},
      {"orientation-requested", "4", kPaperLegal, kOrientationLandscape, kDuplexShortEdge},
      {"sides", "two-sided-long-edge", kPaperLegal, kOrientationPortrait, kDuplexLongEdge},
      {"sides", "one-sided", kPaperLegal, kOrientationPortrait, kDuplexSimplex},
      {"copies", "3", kPaperLegal, kOrientationPortrait, kDuplexShortEdge},
  };
  for (const auto& row : rows) {
    PrinterSettings settings;
    settings.paperSize = kPaperLegal;
    settings.duplex = kDuplexShortEdge;
    ApplyQueueOption(row.name, row.value, settings);
    EXPECT_EQ(settings.paperSize, row.paper) << row.value;
    EXPECT_EQ(settings.orientation, row.orientation) << row.value;
    EXPECT_EQ(settings.duplex, row.duplex) << row.value;
    EXPECT_EQ(settings.copies, 1) << row.value;
  }
}

}  // namespace
}  // namespace platform
