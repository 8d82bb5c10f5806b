#include <cairo.h>
#include <gumbo.h>
#include <litehtml/litehtml.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/internal/documentbackends.h"

namespace platform::internal {

namespace {

// The styles every page starts from.
constexpr const char* kHtmlMasterStyles = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre { display: block; }
li { display: list-item; }
head, style, script, title, link, meta { display: none; }
table { display: table; } tr { display: table-row; } td, th { display: table-cell; }
body { margin: 8px; font-size: 16px; color: black; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
p, ul, ol { margin: 1em 0; }
ul, ol { padding-left: 40px; } ul { list-style-type: disc; } ol { list-style-type: decimal; }
b, strong, th { font-weight: bold; } i, em { font-style: italic; }
a { color: #0000CC; text-decoration: underline; cursor: pointer; }
br { display: block; }
)";

struct SHtmlFont {
  std::string face;
  int size = 16;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// Thrown from the container's calls into litehtml's layout and drawing
// once the page is stopped: litehtml measures and draws text all the way
// through, so a stop is seen soon whatever the page holds.
struct SHtmlStopped {};

class CHtmlContainer : public litehtml::document_container {
 public:
  cairo_t* measure = nullptr;
  std::string clicked;
  std::atomic<bool> stopped{false};

  CHtmlContainer() {
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    measure = cairo_create(m_surface);
  }
  virtual ~CHtmlContainer() {
    cairo_destroy(measure);
    cairo_surface_destroy(m_surface);
  }
  CHtmlContainer(const CHtmlContainer&) = delete;
  CHtmlContainer& operator=(const CHtmlContainer&) = delete;

  void SetViewport(int width, int height) {
    m_width = width;
    m_height = height;
  }

  litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight,
                                 litehtml::font_style italic, unsigned int decoration,
                                 litehtml::font_metrics* fm) override {
    ThrowIfStopped();
    auto* font = new SHtmlFont;
    font->face = "DejaVu Sans";
    font->size = std::clamp(size, 1, 400);
    font->bold = weight >= 600;
    font->italic = italic == litehtml::fontStyleItalic;
    font->underline = (decoration & litehtml::font_decoration_underline) != 0;
    if (fm != nullptr) {
      Select(measure, *font);
      cairo_font_extents_t extents;
      cairo_font_extents(measure, &extents);
      cairo_text_extents_t x;
      cairo_text_extents(measure, "x", &x);
      fm->ascent = int(extents.ascent + 0.5);
      fm->descent = int(extents.descent + 0.5);
      fm->height = fm->ascent + fm->descent;
      fm->x_height = int(x.height + 0.5);
      fm->draw_spaces = font->underline;
    }
    return reinterpret_cast<litehtml::uint_ptr>(font);
  }
  void delete_font(litehtml::uint_ptr font) override { delete reinterpret_cast<SHtmlFont*>(font); }
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
    ThrowIfStopped();
    Select(measure, *reinterpret_cast<SHtmlFont*>(font));
    cairo_text_extents_t extents;
    cairo_text_extents(measure, text, &extents);
    return int(extents.x_advance + 0.5);
  }
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override {
    ThrowIfStopped();
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    const SHtmlFont& chosen = *reinterpret_cast<SHtmlFont*>(font);
    Select(cr, chosen);
    SetColor(cr, color);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    const double baseline = pos.y + extents.ascent;
    cairo_move_to(cr, pos.x, baseline);
    cairo_show_text(cr, text);
    if (chosen.underline) {
      cairo_rectangle(cr, pos.x, baseline + 1, pos.width, 1);
      cairo_fill(cr);
    }
  }
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 16; }
  const litehtml::tchar_t* get_default_font_name() const override { return "DejaVu Sans"; }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    SetColor(cr, marker.color);
    const double size = std::max(1, marker.pos.width);
    cairo_arc(cr, marker.pos.x + size / 2, marker.pos.y + marker.pos.height / 2.0, size / 2, 0,
              6.2832);
    cairo_fill(cr);
  }
  void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
  void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*,
                      litehtml::size& size) override {
    size.width = 0;
    size.height = 0;
  }
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    if (bg.color.alpha == 0) return;
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    SetColor(cr, bg.color);
    cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
    cairo_fill(cr);
  }
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                    const litehtml::position& box, bool) override {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    const auto side = [&](const litehtml::border& border, double x, double y, double w, double h) {
      if (border.width <= 0 || border.style == litehtml::border_style_none ||
          border.style == litehtml::border_style_hidden) {
        return;
      }
      SetColor(cr, border.color);
      cairo_rectangle(cr, x, y, w, h);
      cairo_fill(cr);
    };
    side(borders.top, box.x, box.y, box.width, borders.top.width);
    side(borders.bottom, box.x, box.bottom() - borders.bottom.width, box.width,
         borders.bottom.width);
    side(borders.left, box.x, box.y, borders.left.width, box.height);
    side(borders.right, box.right() - borders.right.width, box.y, borders.right.width, box.height);
  }
  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override {
    clicked = url != nullptr ? url : "";
  }
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform transform) override {
    for (char& unit : text) {
      if (transform == litehtml::text_transform_uppercase && unit >= 'a' && unit <= 'z')
        unit = char(unit - 32);
      if (transform == litehtml::text_transform_lowercase && unit >= 'A' && unit <= 'Z')
        unit = char(unit + 32);
    }
  }
  // Style sheets of other files are not read: a page shows with its own.
  void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
  void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
  void del_clip() override {}
  void get_client_rect(litehtml::position& client) const override {
    ThrowIfStopped();
    client.x = 0;
    client.y = 0;
    client.width = m_width;
    client.height = m_height;
  }
  std::shared_ptr<litehtml::element> create_element(
      const litehtml::tchar_t*, const litehtml::string_map&,
      const std::shared_ptr<litehtml::document>&) override {
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = m_width;
    media.height = m_height;
    media.device_width = m_width;
    media.device_height = m_height;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "en";
    culture = "";
  }

 private:
  void ThrowIfStopped() const {
    if (stopped.load(std::memory_order_relaxed)) throw SHtmlStopped{};
  }
  static void Select(cairo_t* cr, const SHtmlFont& font) {
    cairo_select_font_face(cr, font.face.c_str(),
                           font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.size);
  }
  static void SetColor(cairo_t* cr, const litehtml::web_color& color) {
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                          color.alpha / 255.0);
  }

  cairo_surface_t* m_surface = nullptr;
  int m_width = 800;
  int m_height = 600;
};

class CLitehtmlPage final : public HtmlBackend {
 public:
  CLitehtmlPage() = default;
  ~CLitehtmlPage() override {
    // The document goes before the container whose fonts it holds.
    document.reset();
  }
  CLitehtmlPage(const CLitehtmlPage&) = delete;
  CLitehtmlPage& operator=(const CLitehtmlPage&) = delete;

  int32_t Layout(int32_t width) override;
  Image Render(int32_t width, int32_t height, int32_t top) override;
  std::optional<std::string> Click(int32_t x, int32_t y) override;
  void Stop() override { container.stopped.store(true, std::memory_order_relaxed); }

  CHtmlContainer container;
  litehtml::context context;
  litehtml::document::ptr document;
  int32_t laidOutWidth = 0;
  // Set once litehtml threw: the page then draws as nothing.
  bool broken = false;
};

}  // namespace

namespace html_nesting {

// litehtml's work grows with the square of the nesting depth: a page of a
// few thousand nested elements holds the caller for minutes. Real pages
// stay far below this.
constexpr int32_t kMaxDepth = 512;
// Every table nested in a cell doubles litehtml's layout work (each table
// measures its cells more than once, its nested tables with them): each
// level costs about six times the one above, and eight take half a minute.
// Pages of the library nest two or three.
constexpr int32_t kMaxTableDepth = 4;
// The parse that measures the tree is itself bounded: its work grows with
// the depth of the elements still open, and a page that is nothing but
// start tags could otherwise hold it as long as the layout.
// The budget is the thread's processor time, not the clock's, so that a
// busy machine does not refuse a page that a quiet one shows.
constexpr std::chrono::milliseconds kMaxParseTime{500};
// What one element costs litehtml's layout by the number of tables around
// it: each table measures its cells more than once, and everything in them
// with them, so the work grows about sixfold with every level. A page over
// the budget takes seconds to lay out; long pages of the library's kind
// (thousands of rows of a table or two deep) stay well below it.
constexpr uint64_t kTableWorkFactor[kMaxTableDepth + 1] = {1, 6, 36, 216, 1296};
constexpr uint64_t kMaxLayoutWork = 250'000;
// The largest spans browsers give cells.
constexpr int64_t kMaxColumnSpan = 1000;
constexpr int64_t kMaxRowSpan = 65534;
constexpr size_t kMaxParseBytes = size_t(256) << 20;

// The memory of one parse, taken in large chunks and given back whole at
// its end: a parse given up part way leaves nothing behind (the parser
// keeps no state outside it), and the parser's many small allocations cost
// a pointer bump each. What the parser frees is not reused before the end.
struct SParseArena {
  std::vector<void*> chunks;
  char* next = nullptr;
  size_t left = 0;
  size_t bytes = 0;
  uint32_t calls = 0;
  std::chrono::nanoseconds deadline{0};
};

struct SParseOverBudget {};

// Text of the page replaced in litehtml's copy: length bytes at the offset.
struct SSpanEdit {
  size_t at;
  size_t length;
  std::string text;
};

std::chrono::nanoseconds ThreadTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void* ArenaAllocate(void* userdata, size_t size) {
  auto& arena = *static_cast<SParseArena*>(userdata);
  // The clock is read now and then: the parser allocates for every token.
  if ((++arena.calls & 255) == 0 && ThreadTime() > arena.deadline) throw SParseOverBudget{};
  constexpr size_t kAlign = alignof(std::max_align_t);
  constexpr size_t kChunk = size_t(64) << 10;
  if (size > kMaxParseBytes) throw SParseOverBudget{};
  const size_t rounded = (std::max<size_t>(size, 1) + kAlign - 1) & ~(kAlign - 1);
  if (rounded > arena.left) {
    const size_t chunk = std::max(rounded, kChunk);
    if (chunk > kMaxParseBytes - arena.bytes) throw SParseOverBudget{};
    arena.chunks.push_back(nullptr);
    void* memory = std::malloc(chunk);
    if (memory == nullptr) throw SParseOverBudget{};
    arena.chunks.back() = memory;
    arena.bytes += chunk;
    arena.next = static_cast<char*>(memory);
    arena.left = chunk;
  }
  void* block = arena.next;
  arena.next += rounded;
  arena.left -= rounded;
  return block;
}

void ArenaFree(void*, void*) {}

void ArenaRelease(SParseArena& arena) {
  for (void* chunk : arena.chunks) std::free(chunk);
  arena.chunks.clear();
  arena.left = 0;
  arena.bytes = 0;
}

const GumboVector* Children(const GumboNode& node) {
  if (node.type == GUMBO_NODE_DOCUMENT) return &node.v.document.children;
  if (node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE)
    return &node.v.element.children;
  return nullptr;
}

// A span attribute's value as a browser reads it: leading blanks, an
// optional plus, then digits; nothing for anything else. Large values stop
// growing past the largest any span takes.
std::optional<int64_t> SpanNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' ||
                              text[at] == '\f' || text[at] == '\r')) {
    ++at;
  }
  if (at < text.size() && text[at] == '+') ++at;
  if (at == text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
  int64_t number = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    number = std::min<int64_t>(number * 10 + (text[at] - '0'), int64_t(1) << 32);
  }
  return number;
}

// The value a cell's span takes: colspan 1 to 1000 (1 when missing or not
// a number, 0 included), rowspan 0 to 65534 (1 when missing or not a
// number). litehtml builds one grid cell per spanned column and row, so a
// span of millions costs seconds and gigabytes before any layout.
int64_t ClampedSpan(std::string_view name, const char* value) {
  const std::optional<int64_t> number = SpanNumber(value != nullptr ? value : "");
  if (name == "colspan")
    return number && *number > 0 ? std::min<int64_t>(*number, kMaxColumnSpan) : 1;
  return number ? std::min<int64_t>(*number, kMaxRowSpan) : 1;
}

// The cell's span attributes whose text does not already read as its
// clamped value, with that value, for the copy litehtml is given.
// The cell's columns: litehtml's grid holds one cell per column a cell
// spans, each measured at every layout.
int64_t CollectSpanEdits(const GumboElement& element, std::string_view html,
                         std::vector<SSpanEdit>& edits) {
  int64_t columns = 1;
  for (unsigned i = 0; i < element.attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
    const std::string_view name = attribute->name != nullptr ? attribute->name : "";
    if (name != "colspan" && name != "rowspan") continue;
    const int64_t span = ClampedSpan(name, attribute->value);
    if (name == "colspan") columns = span;
    const std::string clamped = std::to_string(span);
    if (attribute->value != nullptr && clamped == attribute->value) continue;
    const GumboStringPiece& original = attribute->original_value;
    // Only text of the page itself is rewritten; an attribute without a
    // value gets one after its name.
    const char* at = original.length > 0
                         ? original.data
                         : attribute->original_name.data + attribute->original_name.length;
    const size_t length = original.length > 0 ? original.length : 0;
    if (at < html.data() || size_t(at - html.data()) > html.size() ||
        length > html.size() - size_t(at - html.data())) {
      continue;
    }
    edits.push_back(
        {size_t(at - html.data()), length, (original.length > 0 ? "\"" : "=\"") + clamped + "\""});
  }
  return columns;
}

// The deepest element and the deepest table nesting of the parsed tree,
// and the layout work its elements stand for, walked without recursion;
// the span attributes to clamp are collected on the way.
bool TreeFits(const GumboNode& root, std::string_view html, std::vector<SSpanEdit>& edits) {
  struct SOpen {
    const GumboNode* node;
    int32_t depth;
    int32_t tables;
  };
  uint64_t work = 0;
  std::vector<SOpen> pending{{&root, 0, 0}};
  while (!pending.empty()) {
    const SOpen open = pending.back();
    pending.pop_back();
    if (open.depth > kMaxDepth || open.tables > kMaxTableDepth) return false;
    const GumboVector* children = Children(*open.node);
    if (children == nullptr) continue;
    for (unsigned i = 0; i < children->length; ++i) {
      const auto* child = static_cast<const GumboNode*>(children->data[i]);
      if (child->type != GUMBO_NODE_ELEMENT && child->type != GUMBO_NODE_TEMPLATE) continue;
      const GumboElement& element = child->v.element;
      const bool table = element.tag == GUMBO_TAG_TABLE;
      const int32_t tables = open.tables + (table ? 1 : 0);
      const bool cell = element.tag == GUMBO_TAG_TD || element.tag == GUMBO_TAG_TH;
      const int64_t columns = cell ? CollectSpanEdits(element, html, edits) : 1;
      work += uint64_t(columns) * kTableWorkFactor[std::min(tables, kMaxTableDepth)];
      if (work > kMaxLayoutWork) return false;
      pending.push_back({child, open.depth + 1, tables});
    }
  }
  return true;
}

// The page as litehtml is given it: nothing when its elements nest deeper
// than kMaxDepth, its tables deeper than kMaxTableDepth, or its elements
// stand for more layout work than kMaxLayoutWork, as the HTML parser
// litehtml builds on reads the page (end tags that close nothing,
// comments, raw text and quotes all count as that parser counts them);
// nothing too for a page the parse cannot measure within its budget.
// Cell spans are clamped in the copy as browsers clamp them.
std::optional<std::string> FittedPage(std::string_view html) {
  SParseArena arena;
  arena.deadline = ThreadTime() + kMaxParseTime;
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &ArenaAllocate;
  options.deallocator = &ArenaFree;
  options.userdata = &arena;
  // Each recorded error copies the open elements: a deep page would spend
  // its time there.
  options.max_errors = 0;
  std::optional<std::string> fitted;
  try {
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    std::vector<SSpanEdit> edits;
    if (output != nullptr && output->document != nullptr &&
        TreeFits(*output->document, html, edits)) {
      std::sort(edits.begin(), edits.end(),
                [](const SSpanEdit& a, const SSpanEdit& b) { return a.at < b.at; });
      std::string copy;
      size_t done = 0;
      for (const SSpanEdit& edit : edits) {
        // Two edits of one place (the parser's own repairs) keep the first.
        if (edit.at < done) continue;
        copy.append(html.substr(done, edit.at - done));
        copy += edit.text;
        done = edit.at + edit.length;
      }
      copy.append(html.substr(done));
      fitted = std::move(copy);
    }
  } catch (...) {
    // Over budget, or out of memory for the arena's own list.
    fitted.reset();
  }
  // The whole tree goes at once, however far the parse came.
  ArenaRelease(arena);
  return fitted;
}

}  // namespace html_nesting

std::unique_ptr<HtmlBackend> LoadLitehtmlPage(std::string_view html) {
  const std::optional<std::string> text = html_nesting::FittedPage(html);
  if (!text) return nullptr;
  auto page = std::make_unique<CLitehtmlPage>();
  // litehtml reports damaged style sheets and pages by throwing standard
  // exceptions from deep inside (a range error for a cut-off media rule):
  // every call into it answers "no page" or an empty picture instead.
  try {
    page->context.load_master_stylesheet(kHtmlMasterStyles);
    page->document =
        litehtml::document::createFromUTF8(text->c_str(), &page->container, &page->context);
  } catch (...) {
    return nullptr;
  }
  if (page->document == nullptr) return nullptr;
  return page;
}

int32_t CLitehtmlPage::Layout(int32_t width) {
  if (container.stopped.load(std::memory_order_relaxed)) broken = true;
  if (broken) return 0;
  width = std::clamp(width, 1, 16384);
  container.SetViewport(width, 600);
  try {
    document->render(width);
    laidOutWidth = width;
    return document->height();
  } catch (...) {
    // What litehtml leaves after a throw is not drawn again.
    broken = true;
    return 0;
  }
}

Image CLitehtmlPage::Render(int32_t width, int32_t height, int32_t top) {
  Image image;
  if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxImagePixels)
    return image;
  if (laidOutWidth != width) Layout(width);
  if (broken) return image;
  container.SetViewport(width, height);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const litehtml::position clip(0, top, width, height);
  try {
    document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, -top, &clip);
  } catch (...) {
    broken = true;
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (!broken) {
    image = Image{uint32_t(width), uint32_t(height), std::vector<uint32_t>(size_t(width) * height)};
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < height; ++y) {
      std::memcpy(&image.pixels[size_t(y) * width], pixels + size_t(y) * stride, size_t(width) * 4);
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

std::optional<std::string> CLitehtmlPage::Click(int32_t x, int32_t y) {
  if (broken) return std::nullopt;
  litehtml::position::vector redraw;
  container.clicked.clear();
  try {
    document->on_mouse_over(x, y, x, y, redraw);
    document->on_lbutton_down(x, y, x, y, redraw);
    document->on_lbutton_up(x, y, x, y, redraw);
  } catch (...) {
    broken = true;
    return std::nullopt;
  }
  if (container.clicked.empty()) return std::nullopt;
  return container.clicked;
}

}  // namespace platform::internal
