#pragma once
// CResearchHTMLViewer: the document viewer as the HTML browser editor
// uses it, with the commands the editor's actions need: the five relative
// text sizes, printing the shown pages through the printer (with or
// without asking for a printer), and whether copy and select all can act.
// Navigation takes file addresses and research links to the viewer; a web
// address goes to the desktop's opener, and only when it is an absolute
// http, https or mailto address (anything else beeps and opens nothing),
// since addresses come from library data. User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "urectls/htmlviewer.h"

namespace platform {
class Printer;
}

namespace ureappframework {

class CResearchHTMLViewer : public urectls::CHTMLViewer {
 public:
  // The printer to print pages 1 to `pages` on, with the first and last
  // page chosen; null when the user cancelled or there is no printer.
  struct SPrintJob {
    std::unique_ptr<platform::Printer> printer;
    int32_t first = 1;
    int32_t last = -1;  // -1: to the end
  };
  using PrinterChooser = std::function<SPrintJob(bool prompt, int32_t pages)>;
  using WebLinkOpener = std::function<bool(const std::u16string&)>;

  CResearchHTMLViewer();
  ~CResearchHTMLViewer() override;

  // A "file://" address (with its open parameters), "about:blank" or a
  // research link is shown here with the two texts as title and subtitle;
  // a web address is handed to the opener. False when nothing was shown or
  // opened.
  bool Navigate(const std::u16string& url, const std::u16string& title,
                const std::u16string& subtitle, uint32_t flags);
  // The item of the data as the viewer shows items.
  void ShowMultimediaItem(ure::IMultimediaData* data, uint32_t item);

  // 0 largest to 4 smallest; any other value changes nothing.
  void SetTextSize(int32_t size);
  // The text scale of each relative size, largest first.
  static double TextScaleOf(int32_t size);

  // Print the pages shown, asking for the printer first (Print) or on the
  // chooser's printer for a print without dialog; false when nothing is
  // shown, the chooser gives no printer or the job fails.
  bool Print() { return ExecutePrint(true); }
  bool PrintWithoutPrompt() { return ExecutePrint(false); }
  // The viewer keeps no selection: copy never acts, and select all has
  // nothing to select.
  bool IsCopyEnabled() const { return false; }
  bool IsSelectAllEnabled() const { return false; }

  // Empty: the application's printer, chosen in the print dialog when
  // printing with prompt / the desktop's opener.
  void SetPrinterChooser(PrinterChooser chooser) { m_chooser = std::move(chooser); }
  void SetWebLinkOpener(WebLinkOpener opener) { m_opener = std::move(opener); }
  // The address given last to Navigate.
  const std::u16string& GetLocation() const { return m_location; }

 private:
  bool ExecutePrint(bool prompt);

  PrinterChooser m_chooser;
  WebLinkOpener m_opener;
  std::u16string m_location;
};

}  // namespace ureappframework
