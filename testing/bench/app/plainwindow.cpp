// The yardstick of the first window: a plain XCB window of 800 × 600 that
// shows the first chapter of Genesis as the reading window does (DejaVu
// Sans at 16 pixels, lines of 19, margins of 8 and 12), shaped by HarfBuzz,
// broken greedily at spaces and drawn by cairo, then waits to be killed.
// Only this program calls XCB, HarfBuzz and cairo directly; the benchmark
// starts it beside the program.

#include <cairo-ft.h>
#include <cairo-xcb.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Opens an 800 by 600 window and draws a fixed list of verses into it again at each expose event.
// The window is created and mapped before the font is loaded, and the program then stays in an
// event loop until the connection fails. One FreeType face serves both text libraries: HarfBuzz
// takes glyph numbers and advances from it, cairo paints those same glyphs, so both must work at
// the same pixel size. The y position is handed from verse to verse through DrawVerse, which
// stacks the text down the window until the bottom edge is reached.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Used three ways that have to agree: as the FreeType size that HarfBuzz measures with, as cairo's
// font size, and as the distance from a line's top to its baseline.
constexpr double kPixels = 16;
constexpr double kLineHeight = 19;
constexpr double kMarginX = 8;
constexpr double kMarginY = 12;
constexpr char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One entry per verse, where adjacent literals join into one string, so the space at the end of a
// piece keeps two words apart. The text is plain ASCII, which lets DrawVerse test a single byte to
// recognise a space.
const char* const kGenesisOne[] = {
    "In the beginning God created the heaven and the earth.",
    "And the earth was without form, and void; and darkness was upon the face of the deep. And the "
    "Spirit of God moved upon the face of the waters.",
    "And God said, Let there be light: and there was light.",
    "And God saw the light, that it was good: and God divided the light from the darkness.",
    "And God called the light Day, and the darkness he called Night. And the evening and the "
    "morning were the first day.",
    "And God said, Let there be a firmament in the midst of the waters, and let it divide the "
    "waters from the waters.",
    "And God made the firmament, and divided the waters which were under the firmament from the "
    "waters which were above the firmament: and it was so.",
    "And God called the firmament Heaven. And the evening and the morning were the second day.",
    "And God said, Let the waters under the heaven be gathered together unto one place, and let "
    "the dry land appear: and it was so.",
    "And God called the dry land Earth; and the gathering together of the waters called he Seas: "
    "and God saw that it was good.",
    "And God said, Let the earth bring forth grass, the herb yielding seed, and the fruit tree "
    "yielding fruit after his kind, whose seed is in itself, upon the earth: and it was so.",
    "And the earth brought forth grass, and herb yielding seed after his kind, and the tree "
    "yielding fruit, whose seed was in itself, after his kind: and God saw that it was good.",
    "And the evening and the morning were the third day.",
    "And God said, Let there be lights in the firmament of the heaven to divide the day from the "
    "night; and let them be for signs, and for seasons, and for days, and years:",
    "And let them be for lights in the firmament of the heaven to give light upon the earth: and "
    "it was so.",
    "And God made two great lights; the greater light to rule the day, and the lesser light to "
    "rule the night: he made the stars also.",
    "And God set them in the firmament of the heaven to give light upon the earth,",
    "And to rule over the day and over the night, and to divide the light from the darkness: and "
    "God saw that it was good.",
    "And the evening and the morning were the fourth day.",
    "And God said, Let the waters bring forth abundantly the moving creature that hath life, and "
    "fowl that may fly above the earth in the open firmament of heaven.",
    "And God created great whales, and every living creature that moveth, which the waters "
    "brought forth abundantly, after their kind, and every winged fowl after his kind: and God saw "
    "that it was good.",
    "And God blessed them, saying, Be fruitful, and multiply, and fill the waters in the seas, and "
    "let fowl multiply in the earth.",
    "And the evening and the morning were the fifth day.",
    "And God said, Let the earth bring forth the living creature after his kind, cattle, and "
    "creeping thing, and beast of the earth after his kind: and it was so.",
    "And God made the beast of the earth after his kind, and cattle after their kind, and every "
    "thing that creepeth upon the earth after his kind: and God saw that it was good.",
    "And God said, Let us make man in our image, after our likeness: and let them have dominion "
    "over the fish of the sea, and over the fowl of the air, and over the cattle, and over all the "
    "earth, and over every creeping thing that creepeth upon the earth.",
    "So God created man in his own image, in the image of God created he him; male and female "
    "created he them.",
    "And God blessed them, and God said unto them, Be fruitful, and multiply, and replenish the "
    "earth, and subdue it: and have dominion over the fish of the sea, and over the fowl of the "
    "air, and over every living thing that moveth upon the earth.",
    "And God said, Behold, I have given you every herb bearing seed, which is upon the face of all "
    "the earth, and every tree, in the which is the fruit of a tree yielding seed; to you it shall "
    "be for meat.",
    "And to every beast of the earth, and to every fowl of the air, and to every thing that "
    "creepeth upon the earth, wherein there is life, I have given every green herb for meat: and "
    "it was so.",
    "And God saw every thing that he had made, and, behold, it was very good. And the evening and "
    "the morning were the sixth day.",
};

// Walks the visuals of each depth the screen allows until one has the root visual's id. The window
// is created with that visual, and cairo needs its full description to know the pixel format. The
// result points into the connection's setup data, so it must not be freed; it is null if no depth
// lists the visual.
xcb_visualtype_t* FindVisual(const xcb_screen_t* screen) {
  for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem != 0;
       xcb_depth_next(&depth)) {
    for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem != 0;
         xcb_visualtype_next(&visual)) {
      if (visual.data->visual_id == screen->root_visual) return visual.data;
    }
  }
  return nullptr;
}

// Shapes the verse and draws its lines from y on; answers the y below them.
double DrawVerse(cairo_t* cairo, hb_font_t* font, const char* text, double y) {
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, text, -1, 0, -1);
  // Sets direction, script and language from the text itself; shaping needs them, and nothing else
  // here supplies them.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  unsigned count = 0;
  // Both arrays belong to the buffer, so they may be read only until it is destroyed at the end.
  // An empty text gives a count of zero, draws nothing and returns y unchanged.
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  const double room = kWidth - 2 * kMarginX;
  std::vector<cairo_glyph_t> line;
  unsigned start = 0;
  // Lines start at 12, 31, 50 and so on, so the last one that begins above 600 starts at 582, the
  // 31st.
  while (start < count && y < kHeight) {
    // The longest run of glyphs from start that fits, ending before a space.
    double x = 0;
    unsigned end = start;
    unsigned lastBreak = start;
    while (end < count) {
      // HarfBuzz counts in 64ths of a pixel here: an x_advance of 640 is 10 pixels.
      const double advance = positions[end].x_advance / 64.0;
      // The cluster is the byte offset of the glyph's character in the text. The break is noted
      // before the width test, so a space that itself overflows still ends the line just before
      // it.
      if (text[infos[end].cluster] == ' ') lastBreak = end;
      // Room is 784 pixels. A first word wider than that has no earlier break, so it is kept whole
      // and runs on to the next space or the end. Breaking only when lastBreak lies beyond start
      // also guarantees that every pass takes at least one glyph and the outer loop ends.
      if (x + advance > room && lastBreak > start) break;
      x += advance;
      ++end;
    }
    // Stopping early means the last word did not fit, so its glyphs go back to the next line. At
    // the end of the verse everything left is kept.
    if (end < count) end = lastBreak;
    line.clear();
    x = kMarginX;
    for (unsigned i = start; i < end; ++i) {
      // After shaping, codepoint holds a glyph index of the font, which is what cairo expects.
      // HarfBuzz offsets point up while cairo's y grows downwards, hence the subtraction. With no
      // offset, a line at y 12 has its baseline at 28.
      line.push_back({infos[i].codepoint, x + positions[i].x_offset / 64.0,
                      y + kPixels - positions[i].y_offset / 64.0});
      x += positions[i].x_advance / 64.0;
    }
    cairo_show_glyphs(cairo, line.data(), static_cast<int>(line.size()));
    y += kLineHeight;
    // Here end stands on the space that broke the line; skipping it keeps the next line from
    // starting indented.
    start = end < count ? end + 1 : end;
  }
  hb_buffer_destroy(buffer);
  return y;
}

}  // namespace

int main() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  // xcb_connect reports failure through the connection's error state and not by returning null, so
  // this test must come before any use of the connection.
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  // The values must follow the ascending order of the mask bits: back pixel first, then event
  // mask. Without the exposure mask no expose event would arrive and nothing would be drawn.
  const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWidth, kHeight,
                    0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  xcb_map_window(connection, window);
  // Sends the buffered requests now, so the window can appear while the font is still loading.
  xcb_flush(connection);

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFont, 0, &face) != 0) {
    std::fprintf(stderr, "no font\n");
    return 1;
  }
  // Must come before the HarfBuzz font is created, because that font takes its scale from the size
  // the face has at that moment.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(kPixels));
  hb_font_t* font = hb_ft_font_create_referenced(face);
  cairo_surface_t* surface =
      cairo_xcb_surface_create(connection, window, FindVisual(screen), kWidth, kHeight);
  cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);

  // A null event means the connection has failed, which ends the loop. Each event is allocated by
  // XCB and owned by the caller, so its type is read before it is freed.
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
    // The top bit marks events sent by another client; masking it makes 0x8C count as 0x0C, which
    // is an expose event.
    const bool exposed = (event->response_type & 0x7F) == XCB_EXPOSE;
    std::free(event);
    if (!exposed) continue;
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    // The whole window is whitened before the text is drawn, because smoothed glyphs drawn over
    // themselves would grow darker with each exposure.
    cairo_paint(cairo);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_set_font_face(cairo, cairoFace);
    cairo_set_font_size(cairo, kPixels);
    double y = kMarginY;
    for (const char* verse : kGenesisOne) {
      // Spares shaping verses that would start below the window; a verse that starts inside and
      // runs out of it is cut short by DrawVerse.
      if (y >= kHeight) break;
      y = DrawVerse(cairo, font, verse, y);
    }
    cairo_destroy(cairo);
    // Cairo must first pass its pending drawing to XCB; only then can the flush of the connection
    // send it to the server.
    cairo_surface_flush(surface);
    xcb_flush(connection);
  }
  return 0;
}
