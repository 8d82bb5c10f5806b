/*
 * Sends an address either to the page viewer or to an outside opener, and prints the pages of what
 * is shown. Navigation picks the route by the address's prefix and keeps the address, which later
 * names the print job when the page has no title. Printing counts the pages first, then takes a
 * job (a printer and a page range) from the installed chooser or, without one, from the
 * application's printer. The range is clamped and the pages are rendered and drawn one by one; a
 * failure on any page aborts the whole job.
 */
#include "ureappframework/browser/researchhtmlviewer.h"

#include <algorithm>

#include "platform/desktop/urlopener.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/printer.h"
#include "platform/media/beep.h"
#include "sgappshare/applicationprinter.h"
#include "sgappshare/printdialog.h"
#include "sgctls/controls/dialog.h"

namespace ureappframework {

namespace {

bool StartsWithoutCase(const std::u16string& text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = text[i];
    if (a >= u'A' && a <= u'Z') a = char16_t(a - u'A' + u'a');
    if (a != prefix[i]) return false;
  }
  return true;
}

// The application's printer; with prompt, as the user chooses it (and the
// pages) in the print dialog over the viewer, which then becomes the
// application's printer. No printer when there is none or the user
// cancelled.
CResearchHTMLViewer::SPrintJob ChooseApplicationPrinter(bool prompt, int32_t pages,
                                                        platform::WindowHandle owner) {
  CResearchHTMLViewer::SPrintJob job;
  platform::PrinterSettings settings;
  const bool hasPrinter = sgappshare::CApplicationPrinter::GetSettings(settings);
  // Without a prompt the job keeps its default range, 1 to -1, which prints every page.
  if (!prompt) {
    if (hasPrinter) job.printer = std::make_unique<platform::Printer>(settings);
    return job;
  }
  sgappshare::CCustomPrintDialog dialog(sgappshare::CDevMode::FromSettings(settings));
  dialog.OfferSelection(false);
  dialog.SetPageLimits(1, pages);
  if (dialog.DoModal(owner) != sgctls::controls::kIdOk) return job;
  dialog.GetDevMode().ApplyTo(settings);
  if (dialog.GetRange() == sgappshare::CCustomPrintDialog::ERange::kPages) {
    job.first = dialog.GetFromPage();
    job.last = dialog.GetToPage();
  }
  // Leaves before SetSettings, so that settings naming neither a queue nor a file are not stored
  // as the application's printer.
  if (!hasPrinter && settings.queue.empty() && settings.outputFile.empty()) return job;
  sgappshare::CApplicationPrinter::SetSettings(settings);
  job.printer = std::make_unique<platform::Printer>(settings);
  return job;
}

}  // namespace

CResearchHTMLViewer::CResearchHTMLViewer() = default;
CResearchHTMLViewer::~CResearchHTMLViewer() = default;

bool CResearchHTMLViewer::Navigate(const std::u16string& url, const std::u16string& title,
                                   const std::u16string& subtitle, uint32_t flags) {
  // Kept before the address is tested, so GetLocation also returns an address that was refused.
  m_location = url;
  if (StartsWithoutCase(url, u"file://") || StartsWithoutCase(url, u"about:") ||
      StartsWithoutCase(url, u"fenkrs:")) {
    NavigateFile(url, title, subtitle, flags);
    // A "fenkrs:" address counts as handled even when it leaves no page here; the other two kinds
    // need a page or something to print.
    return HasPage() || GetPrintPageCount() > 0 || StartsWithoutCase(url, u"fenkrs:");
  }
  if (!platform::IsOpenableWebUrl(url)) {
    platform::Beep();
    return false;
  }
  // Called on a copy: opening may replace the opener.
  const WebLinkOpener opener = m_opener;
  return opener ? opener(url) : platform::OpenWebUrl(url);
}

void CResearchHTMLViewer::ShowMultimediaItem(ure::IMultimediaData* data, uint32_t item) {
  urectls::CHTMLViewer::ShowMultimediaItem(data, item, u"", 0);
}

double CResearchHTMLViewer::TextScaleOf(int32_t size) {
  static constexpr double kScales[] = {1.6, 1.25, 1.0, 0.85, 0.7};
  // Size 0 gives 1.6, 2 gives 1.0 and 4 gives 0.7. The 0.0 for other sizes is the mark by which
  // SetTextSize changes nothing.
  return size >= 0 && size <= 4 ? kScales[size] : 0.0;
}

void CResearchHTMLViewer::SetTextSize(int32_t size) {
  const double scale = TextScaleOf(size);
  if (scale > 0) SetTextScale(scale);
}

bool CResearchHTMLViewer::ExecutePrint(bool prompt) {
  const int32_t pages = GetPrintPageCount();
  if (pages <= 0) return false;
  SPrintJob job =
      m_chooser ? m_chooser(prompt, pages) : ChooseApplicationPrinter(prompt, pages, GetHandle());
  if (job.printer == nullptr) return false;
  // The order matters: last is clamped against the clamped first. With 5 pages, a job of 4 to 2
  // becomes 4 to 4 and prints one page, and 0 to 9 becomes 1 to 5. The earlier test for no pages
  // keeps the lower bound from passing the upper one.
  const int32_t first = std::clamp(job.first, 1, pages);
  const int32_t last = job.last < 0 ? pages : std::clamp(job.last, first, pages);
  platform::Printer& printer = *job.printer;
  const std::u16string name = GetTitle().empty() ? m_location : GetTitle();
  if (printer.StartDoc(name) <= 0) return false;
  for (int32_t page = first; page <= last; ++page) {
    if (printer.StartPage() <= 0) {
      printer.AbortDoc();
      return false;
    }
    platform::DeviceContext& context = printer.GetContext();
    // A margin of half an inch around the page's picture.
    const int32_t margin = static_cast<int32_t>(printer.GetSettings().pixelsPerInch / 2);
    // At 600 pixels per inch the margin is 300, so a printable width of 4960 leaves 4360. The
    // floor of 1 keeps the size positive on very small paper.
    const int32_t width = std::max(1, context.GetDeviceCaps(platform::kHorzRes) - 2 * margin);
    const int32_t height = std::max(1, context.GetDeviceCaps(platform::kVertRes) - 2 * margin);
    // A page that cannot be drawn (damaged, or over the renderers'
    // budget) ends the print: a blank sheet would pass for the page.
    const std::optional<platform::Image> picture = RenderPrintPage(page, width, height);
    if (!picture) {
      printer.AbortDoc();
      return false;
    }
    // Centres the picture, at its own size, in the area inside the margins: 4360 wide with a
    // picture of 4000 gives left = 300 + 180 = 480.
    const int32_t left = margin + (width - int32_t(picture->width)) / 2;
    const int32_t top = margin + (height - int32_t(picture->height)) / 2;
    platform::DrawImage(context, *picture,
                        {0, 0, int32_t(picture->width), int32_t(picture->height)},
                        {left, top, int32_t(picture->width), int32_t(picture->height)});
    if (printer.EndPage() <= 0) {
      printer.AbortDoc();
      return false;
    }
  }
  return printer.EndDoc() > 0;
}

}  // namespace ureappframework
