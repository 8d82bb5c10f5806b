#pragma once
// CHTMLViewer: the document viewer of the research UI. It shows HTML and
// MHT pages, PDF pages and SVG pictures of the library's multimedia items
// and of files, drawn into its own window by the platform's document
// renderers, and turns a research link ("FENKRS:" + text, in any case),
// clicked in a page or navigated to, into message kResearchLinkMessage to
// its parent instead of navigating. Other links in pages lead nowhere.
//
// Embedded documents are read from memory: nothing is written to disk, so
// no file of another user or an older library can stand in for an item.
// Nothing keeps or clears a navigation history. The research link's text
// lives in the viewer and the message is sent, not posted, so the parent
// reads it before the viewer handles another link (wParam: the viewer's
// window, lParam: the address of a std::u16string).
//
// Document text that arrives before a page can show it is kept and shown
// when the page is drawn; no call waits for anything. Every document is
// drawn for the window on a thread of its own (CHtmlLayoutWorker), once for
// each size, by the platform's renderers within their budget of time and
// memory: until its picture is ready the window shows the last one it had
// (or white), and a click there follows nothing. A document that cannot
// be read, or whose drawing fails or goes over the budget, shows
// kCannotShowText in its place; a failed drawing is not tried again at
// the same size. User-interface thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/documentrender.h"
#include "platform/graphics/htmlrender.h"
#include "platform/graphics/image.h"
#include "sgctls/controls/control.h"
#include "urectls/htmllayoutworker.h"
#include "urectls/idocumentview.h"

namespace urectls {

inline constexpr uint32_t kResearchLinkMessage = 0x0400 + 250;
// Shown in place of a document that cannot be shown.
inline constexpr char16_t kCannotShowText[] = u"Dieses Dokument kann nicht angezeigt werden.";

class CHTMLViewer : public sgctls::controls::CControl, public IDocumentView {
 public:
  // Format bytes of document items.
  static constexpr uint8_t kHtmlText = 0;
  static constexpr uint8_t kMht = 1;
  static constexpr uint8_t kPdf = 2;
  static constexpr uint8_t kSvg = 4;

  CHTMLViewer();
  ~CHTMLViewer() override;

  bool Create(uint32_t style, platform::WindowHandle parent, int32_t id);

  // "about:blank", "FENKRS:…" or a "file://" URL (percent-encoded) with
  // open parameters after "#" ("page=", "nameddest=").
  void Navigate(const std::u16string& url, uint32_t flags);
  void NavigateFile(const std::u16string& url, const std::u16string& title,
                    const std::u16string& subtitle, uint32_t flags);
  bool HasContent() const { return m_hasContent; }
  std::u16string GetTitle() const { return m_title; }
  std::u16string GetSubtitle() const { return m_subtitle; }
  const std::u16string& GetLastResearchLink() const { return m_researchLink; }
  // The 1-based page a PDF shows, 0 for anything else.
  int32_t GetShownPage() const { return m_pdf != nullptr ? m_page : 0; }
  // Shows the HTML text as the current page.
  void SetDocumentText(const std::u16string& text);
  bool HasPage() const { return m_html != nullptr; }
  // What the viewer draws in its client area once its page is drawn; the
  // page is drawn here and now, within the renderers' budget (the caller
  // waits for it).
  platform::Image Render(int32_t width, int32_t height);
  // The scale of an HTML page's text and everything laid out with it (1
  // is the page's own size); clamped to 0.5 to 3. PDF pages and pictures
  // always fit the window.
  void SetTextScale(double scale);
  double GetTextScale() const { return m_textScale; }
  // The pages that printing gives: a PDF's pages, one for an HTML page or
  // a picture, none when nothing is shown.
  int32_t GetPrintPageCount() const;
  // The 1-based page drawn to fit width × height for the printer, within
  // the renderers' budget (the caller waits for it); nothing outside the
  // pages, and for a page that cannot be drawn.
  std::optional<platform::Image> RenderPrintPage(int32_t page, int32_t width, int32_t height);

  // --- IDocumentView ---
  platform::WindowHandle GetWindow() const override { return GetHandle(); }
  void ShowBlank() override;
  void StopNavigation() override {}
  void NavigateFile(const std::u16string& url, uint32_t flags) override {
    NavigateFile(url, u"", u"", flags);
  }
  void ShowMultimediaItem(ure::IMultimediaData* data, uint32_t item, const std::u16string& fragment,
                          uint32_t flags) override;

 protected:
  // Tells the parent of a research link's text (empty texts are kept but
  // not sent).
  virtual void OnResearchLink(const std::u16string& text);
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  void OnDestroy() override;
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  void Clear();
  // Shows a document of the bytes by its kind; false when it cannot.
  bool ShowBytes(std::vector<uint8_t> bytes, uint8_t format, const std::u16string& fragment);
  void ApplyFragment(const std::u16string& fragment);
  void SetHtml(std::unique_ptr<platform::HtmlPage> page, std::string source = {});
  // The key of the document's picture at the size.
  CHtmlLayoutWorker::SKey KeyFor(int32_t width, int32_t height) const;
  // Draws the document for the key: on the layout thread for the window,
  // or here for Render and printing (layOut: the page is laid out for
  // clicks too, its lock held by the caller).
  CHtmlLayoutWorker::Draw DrawFor(const CHtmlLayoutWorker::SKey& key, bool layOut) const;
  // The client area's picture, as Render gives it; asked of the layout
  // thread when it is not drawn yet.
  platform::Image Painted(int32_t width, int32_t height);
  // The page composed into the client area; the message in place of a
  // document that cannot be shown (refused).
  platform::Image Compose(int32_t width, int32_t height, const std::optional<platform::Image>& page,
                          bool refused);
  bool HasDocument() const { return m_pdf != nullptr || m_svg != nullptr || m_html != nullptr; }

  std::u16string m_title;
  std::u16string m_subtitle;
  bool m_hasContent = false;
  std::u16string m_researchLink;
  std::shared_ptr<const platform::PdfDocument> m_pdf;
  int32_t m_page = 1;
  std::shared_ptr<const std::vector<uint8_t>> m_svg;
  std::shared_ptr<CSharedHtmlPage> m_html;
  // The page's UTF-8 text, which the renderers draw from.
  std::shared_ptr<const std::string> m_htmlSource;
  // Set when the last document given could not be read.
  bool m_refused = false;
  // The number of the page m_html holds: every page shown gets a new one.
  uint64_t m_htmlNumber = 0;
  double m_textScale = 1.0;
  // The last picture the layout thread drew (nothing: it could not be
  // drawn), and the one asked of it.
  std::optional<std::pair<CHtmlLayoutWorker::SKey, std::optional<platform::Image>>> m_drawn;
  std::optional<CHtmlLayoutWorker::SKey> m_asked;
  std::unique_ptr<CHtmlLayoutWorker> m_layout;
};

}  // namespace urectls
