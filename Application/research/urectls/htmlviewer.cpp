/*
 * Shows PDF, SVG and HTML documents in a window and passes research links to the parent. Navigate,
 * ShowMultimediaItem and SetDocumentText load a document; the first two go through ShowBytes,
 * which picks the reader by format. Painting does not draw the document itself: Painted asks the
 * layout worker for a picture, shows what it has meanwhile, and WindowProc takes the finished
 * picture and repaints. Render and RenderPrintPage draw on the calling thread instead. The
 * document number, raised by each SetHtml, ties a picture to its document, so late pictures of an
 * earlier one can be told apart.
 */
#include "urectls/htmlviewer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/graphics/devicecontext.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/fileurl.h"
#include "urectls/mhtreader.h"
#include "ureformats/multimedia/multimediadata.h"

namespace urectls {

namespace {

constexpr uint32_t kDocumentBackground = 0x808080;
// Documents larger than this are not read whole into memory.
constexpr uint32_t kMaxDocumentBytes = 256u << 20;
// Posted by the layout thread when a picture of the page is drawn.
constexpr uint32_t kHtmlDrawnMessage = 0x0400 + 251;

// Folds only A to Z on both sides, which is enough for the URL schemes compared here and does not
// depend on a locale.
bool HtmlStartsWithoutCase(const std::u16string& text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = text[i], b = prefix[i];
    if (a >= u'A' && a <= u'Z') a = char16_t(a - u'A' + u'a');
    if (b >= u'A' && b <= u'Z') b = char16_t(b - u'A' + u'a');
    if (a != b) return false;
  }
  return true;
}

// "%XX" escapes decoded as UTF-8 bytes; a "%" without two hexadecimal
// digits stays.
std::u16string HtmlPercentDecode(std::u16string_view text) {
  // Bytes of neighbouring escapes are gathered before decoding, because one character may span
  // several of them: "%C3%A4" is two bytes but one letter. An ordinary character ends the run.
  std::string bytes;
  const auto hex = [](char16_t unit) -> int {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    return -1;
  };
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      bytes += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
      continue;
    }
    if (!bytes.empty()) {
      out += platform::FromUtf8(bytes);
      bytes.clear();
    }
    out += text[i];
  }
  if (!bytes.empty()) out += platform::FromUtf8(bytes);
  return out;
}

std::u16string HtmlLowerExtension(const std::u16string& path) {
  const size_t dot = path.rfind(u'.');
  const size_t slash = path.find_last_of(u"/\\");
  // A dot before the last slash belongs to a folder name: "a.b/c" has no extension. The dot is
  // part of the result, so "X.PDF" gives ".pdf".
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return u"";
  std::u16string extension = path.substr(dot);
  for (char16_t& unit : extension) {
    if (unit >= u'A' && unit <= u'Z') unit = char16_t(unit - u'A' + u'a');
  }
  return extension;
}

}  // namespace

CHTMLViewer::CHTMLViewer() = default;

CHTMLViewer::~CHTMLViewer() {
  // The layout thread goes first: it posts to this window.
  m_layout.reset();
  DestroyControl();
}

void CHTMLViewer::OnDestroy() {
  // The worker goes before the state it feeds. With the request forgotten too, a later paint would
  // start a new worker and ask again.
  m_layout.reset();
  m_drawn.reset();
  m_asked.reset();
}

bool CHTMLViewer::Create(uint32_t style, platform::WindowHandle parent, int32_t id) {
  if (!CreateControl(0, style | platform::kWsChild, {0, 0, 0, 0}, parent, id)) return false;
  Navigate(u"about:blank", 0);
  return true;
}

// Drops the document of whatever kind and goes back to page 1 without a refusal. Titles are left
// to the callers. SetHtml is called even if no HTML page was shown, since it also raises the
// document number and discards the pictures.
void CHTMLViewer::Clear() {
  m_pdf.reset();
  m_svg.reset();
  SetHtml(nullptr);
  m_page = 1;
  m_refused = false;
}

void CHTMLViewer::SetHtml(std::unique_ptr<platform::HtmlPage> page, std::string source) {
  // A layout of the page given up that is still under way ends soon.
  if (m_html != nullptr) m_html->page->Stop();
  // Shared ownership lets a drawing under way on the worker keep the old page and its source alive
  // after the window has let go of them.
  m_html = page != nullptr ? std::make_shared<CSharedHtmlPage>(std::move(page)) : nullptr;
  m_htmlSource =
      m_html != nullptr ? std::make_shared<const std::string>(std::move(source)) : nullptr;
  // Every document shown gets a number of its own, whatever its kind: a
  // picture drawn for one given up meanwhile is dropped.
  ++m_htmlNumber;
  m_drawn.reset();
  m_asked.reset();
}

namespace {

// Page text as UTF-8: kept when it is UTF-8 already, else read as Latin-1
// (the code page of the pages the library holds).
std::string HtmlAsUtf8(std::string bytes) {
  const std::u16string decoded = platform::FromUtf8(bytes);
  // Bytes that are not valid UTF-8 do not survive the round trip. A lone byte E4 fails it, is then
  // read as U+00E4 and comes back as the two bytes C3 A4.
  if (platform::ToUtf8(decoded) == bytes) return bytes;
  std::u16string latin;
  for (const char unit : bytes) latin += char16_t(static_cast<unsigned char>(unit));
  return platform::ToUtf8(latin);
}

}  // namespace

void CHTMLViewer::SetDocumentText(const std::u16string& text) {
  Clear();
  std::string page = platform::ToUtf8(text);
  SetHtml(platform::HtmlPage::Load(page), page);
  // Set after Clear, which resets it; a text that does not load shows the refusal message.
  m_refused = m_html == nullptr;
  Invalidate();
}

void CHTMLViewer::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  if (message != platform::kWmLButtonUp || m_html == nullptr) return;
  // The link is carried out of the locked block, so the page is free again while the parent
  // handles the message that Navigate sends.
  std::optional<std::string> link;
  {
    // While the layout thread has the page, the window does not show it
    // yet: a click there follows nothing, and never waits.
    std::unique_lock lock(m_html->lock, std::try_to_lock);
    if (!lock.owns_lock()) return;
    link = m_html->page->Click(point.x, point.y);
  }
  // Only research links lead anywhere: pages never navigate by themselves.
  if (link && HtmlStartsWithoutCase(platform::FromUtf8(*link), u"fenkrs:"))
    Navigate(platform::FromUtf8(*link), 0);
}

void CHTMLViewer::ShowBlank() {
  if (m_hasContent) {
    m_hasContent = false;
    m_title.clear();
    m_subtitle.clear();
  }
  Navigate(u"about:blank", 0);
}

void CHTMLViewer::OnResearchLink(const std::u16string& text) {
  // Kept in a member because the message carries a pointer to it. The parent gets this window's
  // handle and the text's address, and should copy the text if it needs it beyond the call. An
  // empty link is stored but not reported.
  m_researchLink = text;
  if (text.empty()) return;
  const platform::WindowHandle parent = GetParentWindow();
  if (parent == platform::kNoWindow) return;
  platform::SendMessage(parent, kResearchLinkMessage, static_cast<platform::WParam>(GetHandle()),
                        reinterpret_cast<platform::LParam>(&m_researchLink));
}

// Handles research links, the blank page and files; other addresses are ignored. A file that
// cannot be opened or read in full, or is over the size limit, leaves the present document in
// place, because nothing is cleared before ShowBytes.
void CHTMLViewer::Navigate(const std::u16string& url, uint32_t) {
  if (HtmlStartsWithoutCase(url, u"fenkrs:")) {
    OnResearchLink(url.substr(7));
    return;
  }
  if (HtmlStartsWithoutCase(url, u"about:blank")) {
    Clear();
    Invalidate();
    return;
  }
  if (!HtmlStartsWithoutCase(url, u"file://")) return;
  const size_t hash = url.find(u'#');
  const std::u16string path = HtmlPercentDecode(
      url.substr(7, hash == std::u16string::npos ? std::u16string::npos : hash - 7));
  const std::u16string fragment = hash == std::u16string::npos ? u"" : url.substr(hash);
  const std::u16string extension = HtmlLowerExtension(path);
  const uint8_t format = extension == u".pdf"                             ? kPdf
                         : extension == u".svg"                           ? kSvg
                         : extension == u".mht" || extension == u".mhtml" ? kMht
                                                                          : kHtmlText;
  std::ifstream in(platform::ToUtf8(path), std::ios::binary);
  if (!in) return;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // A failed position query gives a negative size, so this must be ruled out before the cast to
  // unsigned.
  if (size < 0 || uint64_t(size) > kMaxDocumentBytes) return;
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  if (!in) return;
  ShowBytes(std::move(bytes), format, fragment);
}

void CHTMLViewer::NavigateFile(const std::u16string& url, const std::u16string& title,
                               const std::u16string& subtitle, uint32_t flags) {
  m_title = title;
  m_subtitle = subtitle;
  Navigate(url, flags);
  m_hasContent = true;
}

void CHTMLViewer::ShowMultimediaItem(ure::IMultimediaData* data, uint32_t item,
                                     const std::u16string& fragment, uint32_t) {
  m_hasContent = false;
  m_title.clear();
  m_subtitle.clear();
  // Cleared before anything is read, so an item that fails does not leave the previous document on
  // show.
  Clear();
  uint8_t format = 0;
  try {
    uint32_t kind = 0, id = 0;
    uint8_t media = 0, third = 0;
    data->GetItemHeader(item, kind, media, format, third, m_title, m_subtitle, id);
    const uint32_t size = data->GetItemDataSize(item);
    if (size > kMaxDocumentBytes) return;
    std::vector<uint8_t> bytes(size);
    // Cut to the number of bytes really delivered, so a short read does not pass zeros on as
    // content.
    bytes.resize(data->ReadItemData(item, 0, size, bytes.data()));
    if (ShowBytes(std::move(bytes), format, fragment)) m_hasContent = true;
  } catch (const sgutil::CException&) {
    // An item the data does not hold, or damaged data: nothing shows.
  }
  Invalidate();
}

// Replaces the document with the one in the bytes and tells whether it was accepted. An unknown
// format gives a blank view without the refusal message; a known format that does not load sets
// m_refused.
bool CHTMLViewer::ShowBytes(std::vector<uint8_t> bytes, uint8_t format,
                            const std::u16string& fragment) {
  Clear();
  bool shown = false;
  if (format == kPdf) {
    m_pdf = platform::PdfDocument::Load(bytes);
    shown = m_pdf != nullptr;
    if (shown) ApplyFragment(fragment);
    m_refused = !shown;
  } else if (format == kSvg) {
    shown = !bytes.empty();
    // The bytes are not parsed here, so any content that is not empty is accepted. An SVG that
    // cannot be drawn comes to light later, when its drawing returns no picture.
    if (shown) m_svg = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    m_refused = !shown;
  } else if (format == kHtmlText || format == kMht) {
    std::string page(bytes.begin(), bytes.end());
    if (format == kMht) {
      try {
        page = ReadMhtPage(page);
      } catch (const sgutil::CException&) {
        m_refused = true;
        Invalidate();
        return false;
      }
    }
    page = HtmlAsUtf8(std::move(page));
    // The source is kept beside the loaded page because DrawFor renders from the text, while
    // clicks use the page.
    SetHtml(platform::HtmlPage::Load(page), page);
    shown = m_html != nullptr;
    m_refused = !shown;
  }
  Invalidate();
  return shown;
}

void CHTMLViewer::ApplyFragment(const std::u16string& fragment) {
  if (m_pdf == nullptr) return;
  // "#toolbar=0&navpanes=0&nameddest=d2&page=2": a named destination that
  // the document has wins over the page.
  std::u16string rest = fragment.empty() || fragment[0] != u'#' ? fragment : fragment.substr(1);
  std::optional<int32_t> page;
  std::optional<int32_t> named;
  while (!rest.empty()) {
    const size_t end = rest.find(u'&');
    // For the last pair the end is npos, and the rest is taken whole.
    const std::u16string pair = rest.substr(0, end);
    rest = end == std::u16string::npos ? u"" : rest.substr(end + 1);
    const size_t equals = pair.find(u'=');
    if (equals == std::u16string::npos) continue;
    const std::u16string name = pair.substr(0, equals);
    // Decoded only after the split, so an escaped "&" or "=" remains part of the value.
    const std::u16string value = HtmlPercentDecode(pair.substr(equals + 1));
    if (name == u"page") {
      int64_t number = 0;
      // Nine digits at most keep the number within 32 signed bits. A value such as "12x" is
      // ignored as a whole, leaving an earlier page in force.
      bool digits = !value.empty() && value.size() <= 9;
      for (const char16_t unit : value) {
        if (unit < u'0' || unit > u'9')
          digits = false;
        else
          number = number * 10 + (unit - u'0');
      }
      if (digits) page = static_cast<int32_t>(number);
    } else if (name == u"nameddest") {
      const auto destinations = m_pdf->GetNamedDestinations();
      const auto found = destinations.find(platform::ToUtf8(value));
      if (found != destinations.end()) named = found->second;
    }
  }
  // With "#nameddest=d2&page=2" and d2 on page 5 the result is 5; without such a destination it is
  // 2. In a document of 12 pages, 40 becomes 12 and 0 becomes 1. The inner maximum keeps the
  // bounds in order for a page count of 0.
  const int32_t chosen = named.value_or(page.value_or(1));
  m_page = std::clamp(chosen, 1, std::max(1, m_pdf->GetPageCount()));
}

namespace {

// The size an HTML page is laid out and drawn at for width × height at the
// scale: text and boxes grow together.
std::pair<int32_t, int32_t> HtmlLaidSize(int32_t width, int32_t height, double scale) {
  // A view of 600 × 400 at scale 2.0 is laid out at 300 × 200 and then enlarged. Each side is at
  // least 1, since the division can truncate to 0.
  return {std::max(1, static_cast<int32_t>(width / scale)),
          std::max(1, static_cast<int32_t>(height / scale))};
}

// The picture drawn at HtmlLaidSize scaled to width × height, nearest pixel.
platform::Image HtmlScaled(platform::Image laid, int32_t width, int32_t height, double scale) {
  if (scale == 1.0 || laid.width == 0 || laid.height == 0) return laid;
  platform::Image scaled{uint32_t(width), uint32_t(height), {}};
  scaled.pixels.resize(size_t(scaled.width) * scaled.height);
  for (uint32_t y = 0; y < scaled.height; ++y) {
    const uint32_t fromY = std::min(laid.height - 1, static_cast<uint32_t>(y / scale));
    for (uint32_t x = 0; x < scaled.width; ++x) {
      // The limit matters when the laid size was truncated: a width of 100 at scale 3.0 is laid
      // out at 33, and column 99 maps to 33, one past the last column, 32.
      const uint32_t fromX = std::min(laid.width - 1, static_cast<uint32_t>(x / scale));
      scaled.pixels[size_t(y) * scaled.width + x] = laid.pixels[size_t(fromY) * laid.width + fromX];
    }
  }
  return scaled;
}

}  // namespace

void CHTMLViewer::SetTextScale(double scale) {
  const double clamped = std::clamp(scale, 0.5, 3.0);
  // Compared after clamping, so asking for more than 3.0 when the scale is already 3.0 does not
  // repaint.
  if (clamped == m_textScale) return;
  m_textScale = clamped;
  Invalidate();
}

int32_t CHTMLViewer::GetPrintPageCount() const {
  if (m_pdf != nullptr) return m_pdf->GetPageCount();
  return m_svg != nullptr || m_html != nullptr ? 1 : 0;
}

// The key holds just what changes the picture. Scale is fixed at 1.0 for PDF and SVG, and the page
// at 0 for anything but a PDF, so a new text scale does not cause those to be drawn again.
CHtmlLayoutWorker::SKey CHTMLViewer::KeyFor(int32_t width, int32_t height) const {
  return {m_htmlNumber, width, height, m_html != nullptr ? m_textScale : 1.0,
          m_pdf != nullptr ? m_page : 0};
}

// Returns a call that can run on either thread. With layOut true it also lays out the shared HTML
// page, so whoever runs it must hold that page's lock; with false it works from the source text
// alone and needs no lock.
CHtmlLayoutWorker::Draw CHTMLViewer::DrawFor(const CHtmlLayoutWorker::SKey& key,
                                             bool layOut) const {
  // Everything the drawing needs goes with it: the window may show another
  // document before it is done.
  if (m_pdf != nullptr) {
    return [pdf = m_pdf, key](std::stop_token stop) {
      return pdf->RenderPage(key.part, key.width, key.height, stop);
    };
  }
  if (m_svg != nullptr) {
    return [svg = m_svg, key](std::stop_token stop) {
      return platform::RenderSvg(*svg, key.width, key.height, stop);
    };
  }
  if (m_html == nullptr) return [](std::stop_token) { return std::optional<platform::Image>(); };
  return [html = m_html, source = m_htmlSource, key,
          layOut](std::stop_token stop) -> std::optional<platform::Image> {
    const auto [laidWidth, laidHeight] = HtmlLaidSize(key.width, key.height, key.scale);
    // Drawn apart first, where a page over the budget is stopped; one that
    // is drawn there lays out here as fast, for the clicks in it.
    std::optional<platform::Image> laid =
        platform::RenderHtmlWithin(*source, laidWidth, laidHeight, stop);
    if (!laid) return std::nullopt;
    if (layOut) html->page->Layout(laidWidth);
    return HtmlScaled(std::move(*laid), key.width, key.height, key.scale);
  };
}

std::optional<platform::Image> CHTMLViewer::RenderPrintPage(int32_t page, int32_t width,
                                                            int32_t height) {
  // Pages count from 1. With no document the count is 0, so every page number is turned down here.
  if (page < 1 || page > GetPrintPageCount() || width <= 0 || height <= 0) return std::nullopt;
  CHtmlLayoutWorker::SKey key = KeyFor(width, height);
  if (m_pdf != nullptr) key.part = page;
  // An empty stop token never asks for a stop, so the drawing runs to its end on the calling
  // thread.
  return DrawFor(key, false)(std::stop_token());
}

// Builds a picture of exactly the client size: the refusal message, the page centred on its
// background, or the background alone when there is no page yet. Negative sizes become 0 and give
// an empty picture.
platform::Image CHTMLViewer::Compose(int32_t width, int32_t height,
                                     const std::optional<platform::Image>& page, bool refused) {
  const bool pdf = m_pdf != nullptr;
  platform::Image picture{uint32_t(std::max(width, 0)), uint32_t(std::max(height, 0)), {}};
  picture.pixels.assign(size_t(picture.width) * picture.height,
                        pdf ? 0xFF000000 | kDocumentBackground : 0xFFFFFFFF);
  if (width <= 0 || height <= 0) return picture;
  if (refused) {
    // The message on white, centred, in the window's font.
    platform::DeviceContext context(width, height, std::move(picture.pixels));
    sgctls::controls::FillSolid(context, {0, 0, width, height}, 0xFFFFFF);
    context.SelectFont(GetFont());
    sgctls::controls::DrawTextLine(context, {0, 0, width, height}, kCannotShowText, 0x000000,
                                   sgctls::controls::ETextAlign::kCenter, true);
    return std::move(context.surface);
  }
  if (!page) return picture;
  // Centred.
  const uint32_t left = (picture.width - std::min(page->width, picture.width)) / 2;
  const uint32_t top = (picture.height - std::min(page->height, picture.height)) / 2;
  for (uint32_t y = 0; y < std::min(page->height, picture.height); ++y) {
    std::copy_n(&page->pixels[size_t(y) * page->width], std::min(page->width, picture.width),
                &picture.pixels[size_t(top + y) * picture.width + left]);
  }
  return picture;
}

// Draws at once and returns the finished picture, unlike Painted, and neither uses nor fills the
// stored one. A missing picture counts as a refusal.
platform::Image CHTMLViewer::Render(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || !HasDocument())
    return Compose(width, height, std::nullopt, m_refused);
  std::optional<platform::Image> page;
  if (m_html != nullptr) {
    // Waits for a layout under way on the layout thread.
    const std::lock_guard lock(m_html->lock);
    page = DrawFor(KeyFor(width, height), true)(std::stop_token());
  } else {
    page = DrawFor(KeyFor(width, height), false)(std::stop_token());
  }
  return Compose(width, height, page, !page);
}

// Never waits for a drawing. If an 800 pixel wide view grows to 900, the key differs from the
// stored picture's, one request goes out, and the old picture is shown centred until the new one
// arrives.
platform::Image CHTMLViewer::Painted(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || !HasDocument())
    return Compose(width, height, std::nullopt, m_refused);
  const CHtmlLayoutWorker::SKey key = KeyFor(width, height);
  // Drawn once for each size, a failure included.
  if (m_drawn && m_drawn->first == key)
    return Compose(width, height, m_drawn->second, !m_drawn->second);
  // Repaints that come while the picture is being drawn find their key here and do not ask again.
  if (m_asked != key) {
    if (m_layout == nullptr)
      m_layout = std::make_unique<CHtmlLayoutWorker>(GetHandle(), kHtmlDrawnMessage);
    // The drawing may lay the page out, because the worker holds the lock of the page passed along
    // with it.
    m_layout->Request(m_html, key, DrawFor(key, true));
    m_asked = key;
  }
  // Meanwhile the document's last picture, drawn for another size, or white.
  if (m_drawn && m_drawn->first.page == m_htmlNumber) {
    return Compose(width, height, m_drawn->second, !m_drawn->second);
  }
  return Compose(width, height, std::nullopt, false);
}

platform::LResult CHTMLViewer::WindowProc(uint32_t message, platform::WParam wParam,
                                          platform::LParam lParam) {
  if (message != kHtmlDrawnMessage) return CControl::WindowProc(message, wParam, lParam);
  // A message posted before OnDestroy can still arrive when the worker is gone.
  if (m_layout == nullptr) return 0;
  // May be empty: if two pictures are finished before the first message is handled, the first Take
  // gets the later one and the second finds nothing. Only the document number is compared below,
  // so a picture for an outdated size is kept as a stopgap.
  auto drawn = m_layout->Take();
  // A picture of a page given up meanwhile is dropped.
  if (drawn && drawn->first.page == m_htmlNumber) {
    m_drawn = std::move(drawn);
    Invalidate();
  }
  return 0;
}

void CHTMLViewer::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top;
  const platform::Image picture = Painted(width, height);
  // The composed picture has the client's size, so it is copied without scaling, only moved to the
  // client's corner.
  platform::DrawImage(context, picture, {0, 0, int32_t(picture.width), int32_t(picture.height)},
                      {client.left, client.top, int32_t(picture.width), int32_t(picture.height)});
}

}  // namespace urectls
