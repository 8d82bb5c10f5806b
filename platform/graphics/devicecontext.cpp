/*
 * Draws on a 32-bit pixel surface the way a Windows device context does, and does the region
 * arithmetic that clipping needs. Logical coordinates go through LPtoDP first; pens and shapes are
 * then rasterised by cairo into a coverage mask that ApplyMask writes with the current raster
 * mode, while fills and copies end in Blt, row by row. Text is laid out with the realised font and
 * its glyphs are either blended into the surface or handed to the text sink. These paths share
 * m_state (mapping, clip, pen, brush, font), so helpers that change it for a moment put it back
 * before returning. DrawableRegion, the clip cut to the surface, is what keeps the pixel loops
 * inside the pixel vector.
 */
#include "platform/graphics/devicecontext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/graphics/font.h"
#include "platform/graphics/textlayout.h"
#include "platform/internal/rasterops.h"

namespace platform {

namespace {

constexpr uint32_t kOpaqueAlpha = 0xFF000000;

// A Windows colour value as a surface pixel.
uint32_t PixelOf(ColorRef color) {
  // A Windows colour has red in its lowest byte, a surface pixel has blue there, so the outer
  // channels swap: 0x00332211 becomes 0xFF112233.
  return kOpaqueAlpha | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// Rectangles that do not meet give crossed edges, not zeros: [0, 4) and [6, 9) give left 6 and
// right 4. Callers either test IsEmpty or loop from left to right, which then runs zero times.
Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Holds a value to the ends of the 32-bit range. Wrapping round instead would turn a far right
// edge into a negative one and make a rectangle empty or inverted.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// value × numerator / denominator rounded half away from zero, as the
// mapping of coordinates rounds (Windows' MulDiv).
int64_t MulDiv(int64_t value, int64_t numerator, int64_t denominator) {
  // Coordinates and extents are 32-bit, so the product fits 128 bits and
  // the quotient, clamped, 64.
  const __int128 product = static_cast<__int128>(value) * numerator;
  // Sign and size are handled apart because integer division cuts towards zero: -5 × 1 / 2 is
  // worked out as (5 + 1) / 2 = 3 and then negated to -3, just as +5 gives 3. The denominator must
  // not be zero, which is why the setters of the extents refuse zero.
  const bool negative = (product < 0) != (denominator < 0);
  const __int128 divisor = denominator < 0 ? -static_cast<__int128>(denominator) : denominator;
  const __int128 magnitude = ((product < 0 ? -product : product) + divisor / 2) / divisor;
  // A quarter of the 64-bit range leaves callers room to add an origin or subtract the result from
  // the surface width without overflow.
  const __int128 limit = std::numeric_limits<int64_t>::max() / 4;
  const auto clamped = static_cast<int64_t>(magnitude > limit ? limit : magnitude);
  return negative ? -clamped : clamped;
}

// The source pixel under the centre of target pixel i when `target` pixels
// show `source` ones: (2i + 1) × source / (2 × target), in 128 bits.
int64_t CentreOf(int64_t i, int64_t source, int64_t target) {
  // For i from 0 to target - 1 the result stays within 0 to source - 1. Two source pixels shown on
  // four give 0, 0, 1, 1; four shown on two give 1 and 3. The target must be positive.
  return static_cast<int64_t>((static_cast<__int128>(2 * i + 1) * source) /
                              (2 * static_cast<__int128>(target)));
}

// The rectangle of an origin and an extent, its far edges held to the int
// range.
Rect Extent(int32_t x, int32_t y, int32_t width, int32_t height) {
  // A negative extent leaves the far edge before the near one: x 10 with width -4 gives left 10
  // and right 6. LPtoDP(Rect), through which the callers pass the result, puts the edges in order
  // again.
  return {x, y, Saturate(int64_t{x} + width), Saturate(int64_t{y} + height)};
}

// The surface as a rectangle.
Rect Bounds(const Image& surface) {
  return {0, 0, int32_t(surface.width), int32_t(surface.height)};
}

// A rectangle around a device rectangle, grown by the margin, within the
// surface; computed wide, so that coordinates at the ends of the range do
// not overflow.
Rect GrownWithin(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t margin,
                 const Image& surface) {
  // The cut to the surface also bounds the memory of a mask made for this area, however large the
  // shape is. The result is empty when the shape lies further off the surface than its margin;
  // callers return early then, since SMask needs a non-empty area.
  return Intersect({Saturate(left - margin), Saturate(top - margin), Saturate(right + margin),
                    Saturate(bottom + margin)},
                   Bounds(surface));
}

// Whether the 8 × 8 hatch pattern sets the pixel (aligned to the device
// origin, as brushes are).
bool HatchBit(int hatch, int32_t x, int32_t y) {
  // Masking with 7 also works left of and above the origin: -1 & 7 is 7, so the pattern runs on
  // without a seam at zero.
  const int32_t px = x & 7;
  const int32_t py = y & 7;
  const bool horizontal = py == 7;
  const bool vertical = px == 7;
  const bool forward = px == py;
  // The two offsets add up to at most 14, so this holds for a sum of exactly 7: the pixels (0, 7),
  // (1, 6) and so on to (7, 0).
  const bool backward = ((px + py) & 7) == 7;
  switch (hatch) {
    case kHsHorizontal:
      return horizontal;
    case kHsVertical:
      return vertical;
    case kHsFDiagonal:
      return forward;
    case kHsBDiagonal:
      return backward;
    case kHsCross:
      return horizontal || vertical;
    case kHsDiagCross:
      return forward || backward;
    // An unknown hatch sets no pixel, so an opaque fill with it shows the background colour alone.
    default:
      return false;
  }
}

// A cairo mask surface for drawing the coverage of a path in a device
// rectangle; pixels count as covered from half coverage up (no smoothing).
struct SMask {
  Rect device;
  int32_t width = 0;
  int32_t height = 0;
  int stride = 0;
  // The pixel memory that cairo draws into. The surface keeps a bare pointer to it, so the vector
  // must not be resized while the surface lives.
  std::vector<uint8_t> bytes;
  cairo_surface_t* surface = nullptr;
  cairo_t* cairo = nullptr;

  // The area must not be empty: a negative width or height would turn into a huge size in the
  // allocation below.
  explicit SMask(const Rect& area) : device(area) {
    width = area.right - area.left;
    height = area.bottom - area.top;
    // Cairo asks for rows padded to its own alignment, so a row in memory can be longer than the
    // width; Coverage takes the padding out again.
    stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    bytes.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    surface =
        cairo_image_surface_create_for_data(bytes.data(), CAIRO_FORMAT_A8, width, height, stride);
    cairo = cairo_create(surface);
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    // After this shift callers draw in device coordinates, and the device pixel at the area's top
    // left corner lands in the first byte.
    cairo_translate(cairo, -area.left, -area.top);
  }
  ~SMask() {
    // Both handles go before the members do, so the pixel vector is still there while cairo lets
    // go of the surface that points into it.
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
  }
  // A copy would destroy the same cairo handles twice, and its surface would point into the other
  // object's bytes.
  SMask(const SMask&) = delete;
  SMask& operator=(const SMask&) = delete;

  // One byte per pixel, row after row, without the stride's padding.
  std::vector<uint8_t> Coverage() {
    // Cairo may hold back drawing; without the flush the bytes read below could miss part of it.
    cairo_surface_flush(surface);
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
      std::copy_n(bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(stride), width,
                  coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(width));
    }
    return coverage;
  }
};

}  // namespace

// --- Regions ---------------------------------------------------------------------

Region::Region(const Rect& rect) {
  // A region holds no empty rectangles. GetBox relies on this: it takes a list without entries as
  // the empty region.
  if (!rect.IsEmpty()) m_rects.push_back(rect);
}

// Left and top edges belong to the region, right and bottom edges do not, so rectangles that share
// an edge do not share pixels.
bool Region::Contains(int32_t x, int32_t y) const {
  return std::any_of(m_rects.begin(), m_rects.end(), [&](const Rect& r) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  });
}

// The result's rectangles do not overlap and are ordered from top to bottom, and from left to
// right within a band. A mode that is none of the four gives an empty region.
Region Region::Combine(const Region& a, const Region& b, int mode) {
  // Cut the plane at every edge of both regions into cells, keep the cells
  // the mode takes, and join them again: cells of a row into runs, then rows
  // whose runs are alike into one band.
  std::vector<int32_t> xs;
  std::vector<int32_t> ys;
  for (const Region* region : {&a, &b}) {
    for (const Rect& r : region->m_rects) {
      xs.insert(xs.end(), {r.left, r.right});
      ys.insert(ys.end(), {r.top, r.bottom});
    }
  }
  // Equal edges are reduced to one, since a repeated value would produce cells of no width or
  // height. Sorting comes first because unique compares neighbours alone.
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Region result;
  std::vector<Rect> previousBand;
  // The test is written as j + 1 < size because two empty regions give no edges, and size - 1
  // would then wrap round to a huge number.
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    std::vector<Rect> band;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // Testing a cell's top left pixel decides the whole cell, since no edge of either region
      // passes through its inside. With a = [0, 10), b = [5, 15) and kAnd, the cells start at 0, 5
      // and 10, and the middle one alone is in both.
      const bool inA = a.Contains(xs[i], ys[j]);
      const bool inB = b.Contains(xs[i], ys[j]);
      bool keep = false;
      switch (mode) {
        case kAnd:
          keep = inA && inB;
          break;
        case kOr:
          keep = inA || inB;
          break;
        case kXor:
          keep = inA != inB;
          break;
        case kDiff:
          keep = inA && !inB;
          break;
        default:
          break;
      }
      if (!keep) continue;
      // Joins the cell to the run before it when that run ends exactly here. A dropped cell in
      // between leaves a gap, so the next kept cell starts a new run.
      if (!band.empty() && band.back().right == xs[i]) {
        band.back().right = xs[i + 1];
      } else {
        band.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
      }
    }
    const bool sameRuns =
        !band.empty() && band.size() == previousBand.size() &&
        std::equal(band.begin(), band.end(), previousBand.begin(),
                   [](const Rect& r, const Rect& p) {
                     return r.left == p.left && r.right == p.right && r.top == p.bottom;
                   });
    if (sameRuns) {
      // Extend the previous band's rectangles, the last ones of the result.
      const size_t first = result.m_rects.size() - band.size();
      // The stored rectangles grow, and the local band takes on the same top and bottom, because
      // it becomes previousBand and the next comparison looks at its bottom. Bands 0 to 4 and 4 to
      // 6 thus become 0 to 6, ready to join one that starts at 6.
      for (size_t k = 0; k < band.size(); ++k) result.m_rects[first + k].bottom = ys[j + 1];
      for (Rect& r : band) r.top = result.m_rects[first].top;
      for (size_t k = 0; k < band.size(); ++k) band[k].bottom = ys[j + 1];
    } else {
      result.m_rects.insert(result.m_rects.end(), band.begin(), band.end());
    }
    previousBand = band;
  }
  return result;
}

namespace region_rows {

// A region as rows of pixel runs [left, right), from row `top` on: the form
// in which shapes are rasterised and frames cut out.
struct SRows {
  // Entry i of the runs belongs to row top + i; an entry without runs is a row without pixels.
  int32_t top = 0;
  std::vector<std::vector<std::pair<int32_t, int32_t>>> runs;
};

// Shapes are held to ±16,777,216, so even one rasterised without a clip makes at most 33,554,432
// rows, and the sums of coordinates stay exact in a double.
constexpr int64_t kCoordinateLimit = int64_t{1} << 24;

int64_t Held(int64_t value) { return std::clamp(value, -kCoordinateLimit, kCoordinateLimit); }

// Rows to bands: each row's runs become rectangles one pixel high, and a
// row whose runs equal the row above extends that row's band.
std::vector<Rect> ToRects(const SRows& rows) {
  std::vector<Rect> rects;
  size_t bandStart = 0;
  // Points at the runs of the row above, or at nothing when that row was empty. Rows are compared
  // run by run, so they must come in sorted and merged.
  const std::vector<std::pair<int32_t, int32_t>>* previous = nullptr;
  for (size_t i = 0; i < rows.runs.size(); ++i) {
    const auto& runs = rows.runs[i];
    const int32_t y = rows.top + static_cast<int32_t>(i);
    if (runs.empty()) {
      // Forgetting the row above keeps a band from growing across a gap. Runs [2, 5) on rows 3, 4
      // and 6 give one rectangle for rows 3 to 4 and another for row 6; without this the first
      // would stretch over row 5.
      previous = nullptr;
      continue;
    }
    if (previous != nullptr && *previous == runs) {
      // The rectangles from bandStart to the end form the current band, one for each run, so they
      // grow together.
      for (size_t k = bandStart; k < rects.size(); ++k) rects[k].bottom = y + 1;
    } else {
      bandStart = rects.size();
      for (const auto& [left, right] : runs) rects.push_back({left, y, right, y + 1});
    }
    previous = &runs;
  }
  return rects;
}

// Sorted, merged runs of the intervals.
void Normalise(std::vector<std::pair<int32_t, int32_t>>& runs) {
  std::sort(runs.begin(), runs.end());
  std::vector<std::pair<int32_t, int32_t>> merged;
  for (const auto& run : runs) {
    // Runs without width would put empty rectangles into the region and make equal rows look
    // different.
    if (run.second <= run.first) continue;
    // Runs that merely touch are joined as well: [1, 4) and [4, 6) become [1, 6). The larger end
    // is kept because a later run may lie inside an earlier one, as [2, 3) in [1, 9).
    if (!merged.empty() && run.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, run.second);
    } else {
      merged.push_back(run);
    }
  }
  runs = std::move(merged);
}

SRows FromRects(const std::vector<Rect>& rects, int32_t top, int32_t bottom) {
  SRows rows;
  rows.top = top;
  rows.runs.resize(size_t(int64_t{bottom} - top));
  for (const Rect& r : rects) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      rows.runs[size_t(int64_t{y} - top)].push_back({r.left, r.right});
  }
  for (auto& runs : rows.runs) Normalise(runs);
  return rows;
}

// Walks both lists once, so each must be sorted and free of overlaps. [0, 10) with [2, 4) and [6,
// 12) gives [2, 4) and [6, 10).
std::vector<std::pair<int32_t, int32_t>> Intersection(
    const std::vector<std::pair<int32_t, int32_t>>& a,
    const std::vector<std::pair<int32_t, int32_t>>& b) {
  std::vector<std::pair<int32_t, int32_t>> out;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const int32_t left = std::max(a[i].first, b[j].first);
    const int32_t right = std::min(a[i].second, b[j].second);
    if (left < right) out.push_back({left, right});
    // Steps past the run that ends first, as it cannot meet anything further right. When both end
    // together the one of b goes, and the next round adds nothing before a moves on.
    if (a[i].second < b[j].second)
      ++i;
    else
      ++j;
  }
  return out;
}

// Order is kept. Runs pushed against the end of the range may shrink to nothing; Intersection
// drops those by its left < right test.
std::vector<std::pair<int32_t, int32_t>> Shifted(
    const std::vector<std::pair<int32_t, int32_t>>& runs, int32_t dx) {
  std::vector<std::pair<int32_t, int32_t>> out;
  out.reserve(runs.size());
  for (const auto& [left, right] : runs)
    out.push_back({Saturate(int64_t{left} + dx), Saturate(int64_t{right} + dx)});
  return out;
}

std::vector<std::pair<int32_t, int32_t>> Difference(
    const std::vector<std::pair<int32_t, int32_t>>& a,
    const std::vector<std::pair<int32_t, int32_t>>& b) {
  std::vector<std::pair<int32_t, int32_t>> out;
  size_t j = 0;
  // The run is taken by value because its left end moves as pieces are cut away. From [0, 10)
  // without [2, 4) and [8, 12), the pieces are [0, 2) and [4, 8).
  for (auto [left, right] : a) {
    while (j < b.size() && b[j].second <= left) ++j;
    // A second index is used because a run of b may reach past this run into the next one of a;
    // moving j itself would lose it.
    size_t k = j;
    while (left < right && k < b.size() && b[k].first < right) {
      if (b[k].first > left) out.push_back({left, b[k].first});
      left = std::max(left, b[k].second);
      ++k;
    }
    if (left < right) out.push_back({left, right});
  }
  return out;
}

}  // namespace region_rows

// The box may come with its edges swapped. Its far edges are drawn in by one pixel, so a box from
// 0 to 11 holds an ellipse in [0, 10). The clip limits what is rasterised and leaves the shape
// itself unchanged.
Region Region::Ellipse(const Rect& box, const Rect* clip) {
  const int64_t left = region_rows::Held(std::min(box.left, box.right));
  const int64_t right = region_rows::Held(std::max(box.left, box.right)) - 1;
  const int64_t top = region_rows::Held(std::min(box.top, box.bottom));
  const int64_t bottom = region_rows::Held(std::max(box.top, box.bottom)) - 1;
  // The rows and columns rasterised: the shape's, within the clip.
  const int64_t fromX = clip != nullptr ? std::max<int64_t>(left, clip->left) : left;
  const int64_t toX = clip != nullptr ? std::min<int64_t>(right, clip->right) : right;
  const int64_t fromY = clip != nullptr ? std::max<int64_t>(top, clip->top) : top;
  const int64_t toY = clip != nullptr ? std::min<int64_t>(bottom, clip->bottom) : bottom;
  Region result;
  // An ellipse less than two pixels wide or high is filled as a rectangle. This also keeps a
  // radius of zero away from the division further down.
  if (right - left < 2 || bottom - top < 2) {
    if (toX > fromX && toY > fromY) {
      result.m_rects.push_back({int32_t(fromX), int32_t(fromY), int32_t(toX), int32_t(toY)});
    }
    return result;
  }
  // Must come before the rows are allocated: a negative height converted to size_t would ask for
  // an enormous vector.
  if (toX <= fromX || toY <= fromY) return result;
  // Pixel centres inside the ellipse inscribed in [left, right) × [top, bottom).
  const double cx = (double(left) + double(right)) / 2;
  const double cy = (double(top) + double(bottom)) / 2;
  const double rx = (double(right) - double(left)) / 2;
  const double ry = (double(bottom) - double(top)) / 2;
  region_rows::SRows rows;
  rows.top = int32_t(fromY);
  rows.runs.resize(size_t(toY - fromY));
  for (int64_t y = fromY; y < toY; ++y) {
    // The row's centre as a fraction of the vertical radius, from -1 at the top to 1 at the
    // bottom; it is the y of the circle equation x² + y² = 1.
    const double dy = (double(y) + 0.5 - cy) / ry;
    const double inside = 1 - dy * dy;
    if (inside <= 0) continue;
    const double half = rx * std::sqrt(inside);
    // Pixels x with |x + 0.5 − cx| < half.
    const auto first = static_cast<int64_t>(std::floor(cx - half - 0.5)) + 1;
    // Taking the floor plus one and the ceiling minus one leaves out a pixel whose centre lies
    // exactly on the outline. For a 10 by 10 ellipse, row 0 has a half width of about 2.18 around
    // 5, so first is 3, last is 6 and the run is [3, 7).
    const auto last = static_cast<int64_t>(std::ceil(cx + half - 0.5)) - 1;
    const int64_t from = std::max(first, fromX);
    const int64_t to = std::min(last + 1, toX);
    if (from < to) rows.runs[size_t(y - fromY)].push_back({int32_t(from), int32_t(to)});
  }
  result.m_rects = region_rows::ToRects(rows);
  return result;
}

// Fills by scan lines: for each row it finds where the edges cross the row's centre and turns the
// crossings into runs by the fill mode. The outline closes itself from the last point to the
// first, and fewer than three points give an empty region.
Region Region::Polygon(const Point* points, size_t count, int fillMode, const Rect* clip) {
  Region result;
  if (points == nullptr || count < 3) return result;
  struct SEdge {
    double x0, y0, x1, y1;
    // +1 for an edge given downwards, -1 for one given upwards. The ends are stored top first, so
    // without this the winding fill could not tell the two apart.
    int direction;
  };
  std::vector<SEdge> edges;
  edges.reserve(count);
  // Both start at the wrong end of the range, so that the first point replaces them.
  int64_t top = region_rows::kCoordinateLimit;
  int64_t bottom = -region_rows::kCoordinateLimit;
  for (size_t i = 0; i < count; ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % count];
    const double ax = double(region_rows::Held(a.x)), ay = double(region_rows::Held(a.y));
    const double bx = double(region_rows::Held(b.x)), by = double(region_rows::Held(b.y));
    top = std::min<int64_t>(top, int64_t(ay));
    bottom = std::max<int64_t>(bottom, int64_t(ay));
    // A level edge crosses no row centre, and the slope would divide by zero for it. Vertices lie
    // on whole numbers and centres on halves, so a row does not pass through a corner either, and
    // no corner counts twice.
    if (ay == by) continue;
    edges.push_back(ay < by ? SEdge{ax, ay, bx, by, 1} : SEdge{bx, by, ax, ay, -1});
  }
  if (clip != nullptr) {
    top = std::max<int64_t>(top, clip->top);
    bottom = std::min<int64_t>(bottom, clip->bottom);
  }
  // As in Ellipse, an empty height has to be caught before it becomes a vector size.
  if (edges.empty() || bottom <= top) return result;
  // Edges sorted by their top, the active ones kept while the scan line
  // passes them: each row costs its own edges only.
  std::sort(edges.begin(), edges.end(), [](const SEdge& a, const SEdge& b) { return a.y0 < b.y0; });
  region_rows::SRows rows;
  rows.top = int32_t(top);
  rows.runs.resize(size_t(bottom - top));
  // Holds pointers into edges, so edges must not grow or be sorted again from here on.
  std::vector<const SEdge*> active;
  std::vector<std::pair<double, int>> crossings;
  std::vector<int64_t> columns;
  size_t next = 0;
  for (int64_t y = top; y < bottom; ++y) {
    const double centre = double(y) + 0.5;
    while (next < edges.size() && edges[next].y0 <= centre) active.push_back(&edges[next++]);
    // Drops edges that end above this row's centre. With a clip that starts lower down, edges
    // wholly above it are taken up and dropped again in the first row.
    std::erase_if(active, [&](const SEdge* e) { return e->y1 <= centre; });
    crossings.clear();
    for (const SEdge* e : active) {
      if (e->y0 > centre) continue;
      // The x at the centre of the row, by proportion. An edge from (0, 0) to (10, 4) is crossed
      // on row 1 at 1.5 × 10 / 4 = 3.75, and the first pixel whose centre is not left of that is
      // number 4.
      const double x = e->x0 + (centre - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
      crossings.push_back({x, e->direction});
    }
    auto& runs = rows.runs[size_t(y - top)];
    // Many crossings over a narrow clip: counted per column in one sweep
    // instead of sorted, so that a polygon of tens of thousands of points
    // costs its crossings and the clip's width per row.
    const int64_t width = clip != nullptr ? int64_t{clip->right} - clip->left : 0;
    // The sweep costs the clip's width on every row, so it is chosen when there are more than 64
    // crossings and at most 16 columns for each of them: 100 crossings are swept up to a clip
    // width of 1,600.
    if (clip != nullptr && crossings.size() > 64 && width > 0 &&
        width <= 16 * int64_t(crossings.size())) {
      columns.assign(size_t(width), 0);
      int64_t winding = 0;
      for (const auto& [x, direction] : crossings) {
        const int delta = fillMode == kWinding ? direction : 1;
        const auto column = static_cast<int64_t>(std::ceil(x - 0.5)) - clip->left;
        // Crossings left of the clip still decide whether its first column is inside, so they go
        // straight into the starting count. Those right of it affect no visible column and are
        // dropped.
        if (column <= 0) {
          winding += delta;
        } else if (column < width) {
          columns[size_t(column)] += delta;
        }
      }
      int64_t runStart = -1;
      // Goes one step past the last column, where inside is false, so that a run reaching the
      // clip's right edge is closed too.
      for (int64_t c = 0; c <= width; ++c) {
        if (c < width) winding += columns[size_t(c)];
        const bool inside = c < width && (fillMode == kWinding ? winding != 0 : (winding & 1) != 0);
        if (inside && runStart < 0) runStart = c;
        if (!inside && runStart >= 0) {
          runs.push_back({int32_t(clip->left + runStart), int32_t(clip->left + c)});
          runStart = -1;
        }
      }
      // Normalise can be left out here because the sweep already yields sorted runs with gaps
      // between them, the form in which ToRects compares rows.
      continue;
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (size_t k = 0; k + 1 < crossings.size(); ++k) {
      // Crossings at 0, 5, 10 and 15 with directions +1, +1, -1, -1 count 1, 2, 1 when winding and
      // fill 0 to 15. The other mode counts 1, 2, 3 and fills where the count is odd: 0 to 5 and
      // 10 to 15.
      winding += fillMode == kWinding ? crossings[k].second : 1;
      const bool inside = fillMode == kWinding ? winding != 0 : (winding & 1) != 0;
      if (!inside) continue;
      // Pixels whose centres lie in [x_k, x_k+1).
      const auto from = static_cast<int64_t>(std::ceil(crossings[k].first - 0.5));
      const auto to = static_cast<int64_t>(std::ceil(crossings[k + 1].first - 0.5));
      const int64_t left = clip != nullptr ? std::max<int64_t>(from, clip->left) : from;
      const int64_t right = clip != nullptr ? std::min<int64_t>(to, clip->right) : to;
      if (left < right) runs.push_back({int32_t(left), int32_t(right)});
    }
    // Neighbouring spans may touch, as where one edge lies between two filled parts; joining them
    // lets ToRects recognise equal rows.
    region_rows::Normalise(runs);
  }
  result.m_rects = region_rows::ToRects(rows);
  return result;
}

Region Region::Offset(int32_t dx, int32_t dy) const {
  Region result = *this;
  for (Rect& r : result.m_rects) {
    r = {Saturate(int64_t{r.left} + dx), Saturate(int64_t{r.top} + dy),
         Saturate(int64_t{r.right} + dx), Saturate(int64_t{r.bottom} + dy)};
  }
  // A rectangle pushed against the end of the range can lose its width or height; dropping it
  // keeps the rule that a region holds no empty ones.
  std::erase_if(result.m_rects, [](const Rect& r) { return r.IsEmpty(); });
  return result;
}

// The frame is the region without those pixels that still lie inside it when it is moved by the
// width to both sides and by the height up and down.
Region Region::Frame(int32_t width, int32_t height) const {
  Region result;
  Rect box;
  if (GetBox(box) == kNullRegion) return result;
  // At least one pixel, so that a region with pixels always has a frame; the upper bound of
  // 1,048,576 keeps the negated and shifted values in range.
  const int32_t w = std::clamp(width, 1, 1 << 20);
  const int32_t h = std::clamp(height, 1, 1 << 20);
  using Runs = std::vector<std::pair<int32_t, int32_t>>;
  // A row's frame depends on the row and the rows h above and below it, so
  // it changes only at an edge of the region or h from one: the frame is
  // cut band by band between those lines, not row by row, and a region of
  // few rectangles costs as little however tall it is.
  std::vector<int64_t> lines{box.top, box.bottom};
  for (const Rect& r : m_rects) {
    for (const int64_t edge : {int64_t{r.top}, int64_t{r.bottom}}) {
      for (const int64_t line : {edge - h, edge, edge + h}) {
        // Lines at or beyond the box's edges are left out, since the box's own top and bottom are
        // already in the list.
        if (line > box.top && line < box.bottom) lines.push_back(line);
      }
    }
  }
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  // The region's runs at a row, from the rectangles that hold it.
  std::vector<const Rect*> byTop;
  for (const Rect& r : m_rects) byTop.push_back(&r);
  std::sort(byTop.begin(), byTop.end(),
            [](const Rect* a, const Rect* b) { return a->top < b->top; });
  const auto runsAt = [&](int64_t y) {
    Runs runs;
    // Rows outside the box are empty. That makes the first and last h rows frame from side to
    // side, as nothing above or below them holds them inside.
    if (y < box.top || y >= box.bottom) return runs;
    for (const Rect* r : byTop) {
      // The rectangles are ordered by their top, so none after this one can hold the row.
      if (r->top > y) break;
      if (y < r->bottom) runs.push_back({r->left, r->right});
    }
    region_rows::Normalise(runs);
    return runs;
  };
  // Bands of equal frame runs join, as the rows of a region do.
  Runs previous;
  int64_t previousBottom = box.top;
  size_t bandStart = 0;
  for (size_t k = 0; k + 1 < lines.size(); ++k) {
    const int64_t top = lines[k];
    const int64_t bottom = lines[k + 1];
    const Runs runs = runsAt(top);
    Runs frame;
    if (!runs.empty()) {
      // What stays inside when the region moves by ±w and ±h.
      auto inner = region_rows::Intersection(runs, region_rows::Shifted(runs, -w));
      // For a square from 0 to 10 and a frame of 2 the lines are 0, 2, 8 and 10. Between 2 and 8
      // the shifted runs [-2, 8) and [2, 12) leave [2, 8) as the inner part, so the frame there is
      // [0, 2) and [8, 10); the bands above and below are framed in full.
      inner = region_rows::Intersection(inner, region_rows::Shifted(runs, w));
      inner = region_rows::Intersection(inner, runsAt(top - h));
      inner = region_rows::Intersection(inner, runsAt(top + h));
      frame = region_rows::Difference(runs, inner);
    }
    if (frame.empty()) {
      // A band without a frame breaks the joining, so that equal runs below a gap start new
      // rectangles.
      previous.clear();
      continue;
    }
    if (!previous.empty() && previous == frame && previousBottom == top) {
      for (size_t i = bandStart; i < result.m_rects.size(); ++i)
        result.m_rects[i].bottom = int32_t(bottom);
    } else {
      bandStart = result.m_rects.size();
      for (const auto& [left, right] : frame)
        result.m_rects.push_back({left, int32_t(top), right, int32_t(bottom)});
    }
    previous = std::move(frame);
    previousBottom = bottom;
  }
  return result;
}

// Tells how the region is made up: no rectangle, one, or several. The box encloses all of them and
// is reset when there are none, so callers may use it without looking at the result.
int Region::GetBox(Rect& box) const {
  if (m_rects.empty()) {
    box = {};
    return kNullRegion;
  }
  box = m_rects.front();
  for (const Rect& r : m_rects) {
    box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
           std::max(box.bottom, r.bottom)};
  }
  return m_rects.size() == 1 ? kSimpleRegion : kComplexRegion;
}

// --- Device context --------------------------------------------------------------

DeviceContext::DeviceContext(int32_t width, int32_t height, uint32_t pixelsPerInch)
    : DeviceContext(width, height, std::vector<uint32_t>(), pixelsPerInch) {}

// The storage is taken over for its memory, not for its contents: a surface starts out opaque
// white.
DeviceContext::DeviceContext(int32_t width, int32_t height, std::vector<uint32_t>&& storage,
                             uint32_t pixelsPerInch)
    : pixelsPerInchX(pixelsPerInch), pixelsPerInchY(pixelsPerInch) {
  surface.pixels = std::move(storage);
  // Cleared before the size is checked, so that a refused size leaves the pixels empty. The
  // drawing methods take empty pixels to mean that there is nothing to draw on.
  surface.pixels.clear();
  // The product is formed in 64 bits, after the signs are checked, so two large 32-bit sizes
  // cannot wrap to a small count.
  if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxImagePixels) return;
  surface.width = static_cast<uint32_t>(width);
  surface.height = static_cast<uint32_t>(height);
  surface.pixels.assign(size_t{surface.width} * surface.height, 0xFFFFFFFF);
}

DeviceContext GetScreenDeviceContext() { return DeviceContext{}; }

int DeviceContext::GetDeviceCaps(int index) const {
  switch (index) {
    case kTechnology:
      return technology;
    case kHorzRes:
      return static_cast<int>(surface.width);
    case kVertRes:
      return static_cast<int>(surface.height);
    case kBitsPixel:
      return 32;
    case kPlanes:
      return 1;
    case kLogPixelsX:
      return static_cast<int>(pixelsPerInchX);
    case kLogPixelsY:
      return static_cast<int>(pixelsPerInchY);
    // The paper's size and the offsets on it are reported for a printer; other devices answer 0
    // here, as they do for an unknown index.
    case kPhysicalWidth:
      return technology == kDtRasPrinter ? physicalWidth : 0;
    case kPhysicalHeight:
      return technology == kDtRasPrinter ? physicalHeight : 0;
    case kPhysicalOffsetX:
      return technology == kDtRasPrinter ? physicalOffsetX : 0;
    case kPhysicalOffsetY:
      return technology == kDtRasPrinter ? physicalOffsetY : 0;
    default:
      return 0;
  }
}

// The top byte is dropped, so what is stored, and later returned as the previous colour, is a
// plain red, green and blue value.
ColorRef DeviceContext::SetTextColor(ColorRef color) {
  return std::exchange(m_state.textColor, color & 0xFFFFFF);
}

ColorRef DeviceContext::SetBkColor(ColorRef color) {
  return std::exchange(m_state.bkColor, color & 0xFFFFFF);
}

// 0 means that the mode was refused and the state is unchanged; otherwise the result is the mode
// to set again afterwards.
int DeviceContext::SetBkMode(int mode) {
  if (mode != kTransparent && mode != kOpaque) return 0;
  return std::exchange(m_state.bkMode, mode);
}

int DeviceContext::SetROP2(int mode) {
  if (mode < kR2Black || mode > kR2White) return 0;
  return std::exchange(m_state.rop2, mode);
}

uint32_t DeviceContext::SetTextAlign(uint32_t align) {
  return std::exchange(m_state.textAlign, align);
}

// Returns the pen that was selected, so a caller can restore it by selecting it again, as FillRect
// and ExtTextOut do with brushes.
Pen DeviceContext::SelectPen(const Pen& pen) { return std::exchange(m_state.pen, pen); }

Brush DeviceContext::SelectBrush(const Brush& brush) { return std::exchange(m_state.brush, brush); }

std::shared_ptr<const Font> DeviceContext::SelectFont(std::shared_ptr<const Font> font) {
  return std::exchange(m_state.font, std::move(font));
}

int DeviceContext::SetMapMode(int mode) {
  if (mode != kMmText && mode != kMmAnisotropic) return 0;
  return std::exchange(m_state.mapMode, mode);
}

Point DeviceContext::SetViewportOrg(int32_t x, int32_t y) {
  return std::exchange(m_state.viewportOrg, Point{x, y});
}

Point DeviceContext::SetWindowOrg(int32_t x, int32_t y) {
  return std::exchange(m_state.windowOrg, Point{x, y});
}

// Zero is refused because the viewport extent is the divisor in DPtoLP. Outside anisotropic mode
// the call succeeds but the extent stays as it was.
bool DeviceContext::SetViewportExt(int32_t cx, int32_t cy) {
  if (cx == 0 || cy == 0) return false;
  if (m_state.mapMode == kMmAnisotropic) m_state.viewportExt = {cx, cy};
  return true;
}

// Here zero would be the divisor in LPtoDP; otherwise the rules of SetViewportExt apply.
bool DeviceContext::SetWindowExt(int32_t cx, int32_t cy) {
  if (cx == 0 || cy == 0) return false;
  if (m_state.mapMode == kMmAnisotropic) m_state.windowExt = {cx, cy};
  return true;
}

uint32_t DeviceContext::SetLayout(uint32_t layout) { return std::exchange(m_state.layout, layout); }

// Takes off the window origin, scales by viewport over window extent and adds the viewport origin.
// With window origin 100, extents 500 over 1000 and viewport origin 10, x = 300 becomes 200 / 2 +
// 10 = 110; on a mirrored surface 800 wide that is pixel 689.
Point DeviceContext::LPtoDP(Point logical) const {
  const State& s = m_state;
  const int64_t x =
      MulDiv(int64_t{logical.x} - s.windowOrg.x, s.viewportExt.x, s.windowExt.x) + s.viewportOrg.x;
  const int64_t y =
      MulDiv(int64_t{logical.y} - s.windowOrg.y, s.viewportExt.y, s.windowExt.y) + s.viewportOrg.y;
  // A mirrored context counts x from the right edge: the pixel of a point,
  // so that the rectangle edges of LPtoDP(Rect) fall between pixels.
  if ((s.layout & kLayoutRtl) != 0) return {Saturate(int64_t{surface.width} - 1 - x), Saturate(y)};
  return {Saturate(x), Saturate(y)};
}

// Undoes the steps of LPtoDP in reverse, the mirroring first. Both ways round, so a round trip
// need not return the same point: at a scale of one half, logical 1 maps to device 1, and that
// maps back to 2.
Point DeviceContext::DPtoLP(Point device) const {
  const State& s = m_state;
  int64_t x = device.x;
  if ((s.layout & kLayoutRtl) != 0) x = int64_t{surface.width} - 1 - x;
  const int64_t lx = MulDiv(x - s.viewportOrg.x, s.windowExt.x, s.viewportExt.x) + s.windowOrg.x;
  const int64_t ly =
      MulDiv(int64_t{device.y} - s.viewportOrg.y, s.windowExt.y, s.viewportExt.y) + s.windowOrg.y;
  return {Saturate(lx), Saturate(ly)};
}

Rect DeviceContext::LPtoDP(const Rect& logical) const {
  const State& s = m_state;
  auto mapX = [&](int32_t x) {
    const int64_t d =
        MulDiv(int64_t{x} - s.windowOrg.x, s.viewportExt.x, s.windowExt.x) + s.viewportOrg.x;
    // Edges are mirrored without the extra -1 that points get. On a surface 100 wide, [10, 20)
    // becomes [80, 90), and the point 10 becomes 89, the last pixel of that range.
    return (s.layout & kLayoutRtl) != 0 ? int64_t{surface.width} - d : d;
  };
  auto mapY = [&](int32_t y) {
    return MulDiv(int64_t{y} - s.windowOrg.y, s.viewportExt.y, s.windowExt.y) + s.viewportOrg.y;
  };
  const int64_t x1 = mapX(logical.left);
  const int64_t x2 = mapX(logical.right);
  const int64_t y1 = mapY(logical.top);
  const int64_t y2 = mapY(logical.bottom);
  // Mirroring and negative extents swap the edges, so they are put in order. A logical rectangle
  // with swapped edges comes out ordered as well.
  return {Saturate(std::min(x1, x2)), Saturate(std::min(y1, y2)), Saturate(std::max(x1, x2)),
          Saturate(std::max(y1, y2))};
}

// The region is in device pixels and is copied, so the caller keeps its own. A null pointer lifts
// the clip, whereas an empty region leaves nothing that can be drawn on.
int DeviceContext::SelectClipRgn(const Region* region) {
  m_state.hasClip = region != nullptr;
  m_state.clip = region != nullptr ? *region : Region{};
  Rect box;
  return m_state.hasClip ? m_state.clip.GetBox(box) : kSimpleRegion;
}

int DeviceContext::IntersectClipRect(const Rect& logical) {
  const Region rect(LPtoDP(logical));
  // Without a clip the whole surface is the starting point, since there is no region yet to cut
  // down.
  const Region current = m_state.hasClip ? m_state.clip
                                         : Region({0, 0, static_cast<int32_t>(surface.width),
                                                   static_cast<int32_t>(surface.height)});
  const Region clip = Region::Combine(current, rect, Region::kAnd);
  return SelectClipRgn(&clip);
}

int DeviceContext::GetClipBox(Rect& logical) const {
  Rect box;
  // The box comes from the clip cut to the surface, so without a clip it is the whole surface,
  // given in logical units.
  const int kind = DrawableRegion().GetBox(box);
  const Point a = DPtoLP({box.left, box.top});
  const Point b = DPtoLP({box.right, box.bottom});
  // On a mirrored surface 100 wide with no scaling, the edges 0 and 100 map to 99 and -1; adding
  // one to both gives the range 0 to 100.
  if ((m_state.layout & kLayoutRtl) != 0) {
    // DPtoLP maps pixels; the box's edges lie one pixel further out.
    logical = {std::min(a.x, b.x) + 1, std::min(a.y, b.y), std::max(a.x, b.x) + 1,
               std::max(a.y, b.y)};
  } else {
    logical = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  return kind;
}

// Returns 0 and leaves the region alone when no clip is set. The copy handed out is in device
// pixels, so it can go back to SelectClipRgn as it is.
int DeviceContext::GetClipRgn(Region& region) const {
  if (!m_state.hasClip) return 0;
  region = m_state.clip;
  return 1;
}

// The result is the saved state's level, counted from 1, which RestoreDC accepts. The pixels are
// not part of the state and are not saved.
int DeviceContext::SaveDC() {
  m_saved.push_back(m_state);
  return static_cast<int>(m_saved.size());
}

bool DeviceContext::RestoreDC(int level) {
  const int depth = static_cast<int>(m_saved.size());
  // A negative level counts back from the latest: with three saved states, -1 means level 3 and -3
  // means level 1.
  const int target = level < 0 ? depth + level + 1 : level;
  if (level == 0 || target < 1 || target > depth) return false;
  m_state = m_saved[static_cast<size_t>(target - 1)];
  // The restored state leaves the stack together with those saved after it, so a level can be
  // restored once.
  m_saved.resize(static_cast<size_t>(target - 1));
  return true;
}

// Cutting the clip to the surface makes the rectangles valid pixel ranges; the loops over them
// index the pixels without testing again. It is worked out anew on each call, so callers fetch it
// once per operation.
Region DeviceContext::DrawableRegion() const {
  const Region whole(
      {0, 0, static_cast<int32_t>(surface.width), static_cast<int32_t>(surface.height)});
  return m_state.hasClip ? Region::Combine(whole, m_state.clip, Region::kAnd) : whole;
}

// The mask must hold one byte for each pixel of the device rectangle, its rows packed without
// padding, since the rectangle's width is used as the step from row to row.
void DeviceContext::ApplyMask(const Rect& device, const std::vector<uint8_t>& mask,
                              ColorRef color) {
  const uint32_t pen = PixelOf(color);
  const int32_t width = device.right - device.left;
  const Region drawable = DrawableRegion();
  for (const Rect& part : drawable.GetRects()) {
    const Rect r = Intersect(part, device);
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint32_t* row = surface.pixels.data() + size_t(y) * surface.width;
      const uint8_t* coverage = mask.data() + size_t(y - device.top) * size_t(width);
      for (int32_t x = r.left; x < r.right; ++x) {
        if (coverage[x - device.left] >= 0x80)
          row[x] = internal::Rop2Pixel(m_state.rop2, pen, row[x]);
      }
    }
  }
}

// Fills with the selected brush. An operation that needs a source is refused, because there is
// none to give to Blt.
bool DeviceContext::PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) {
  if (internal::Rop3UsesSource(internal::Rop3Code(rop))) return false;
  return Blt(LPtoDP(Extent(x, y, width, height)), nullptr, {}, rop);
}

bool DeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height,
                           const DeviceContext* source, int32_t sourceX, int32_t sourceY,
                           uint32_t rop) {
  // Equal logical sizes may still stretch: source and target are each mapped by their own context,
  // and Blt compares the device sizes.
  return StretchBlt(x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

bool DeviceContext::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height,
                               const DeviceContext* source, int32_t sourceX, int32_t sourceY,
                               int32_t sourceWidth, int32_t sourceHeight, uint32_t rop) {
  const bool usesSource = internal::Rop3UsesSource(internal::Rop3Code(rop));
  // A missing source is an error when the operation reads one; for the other operations a source
  // passed in is ignored.
  if (usesSource && source == nullptr) return false;
  const Rect target = LPtoDP(Extent(x, y, width, height));
  Rect sourceDevice{};
  if (usesSource) {
    // The source's own mapping applies here, including its mirroring, not that of the target.
    sourceDevice = source->LPtoDP(Extent(sourceX, sourceY, sourceWidth, sourceHeight));
  }
  return Blt(target, usesSource ? source : nullptr, sourceDevice, rop);
}

// Both rectangles are in device pixels with their edges in order. Nothing to draw counts as
// success.
bool DeviceContext::Blt(const Rect& target, const DeviceContext* source, const Rect& sourceDevice,
                        uint32_t rop) {
  const uint8_t code = internal::Rop3Code(rop);
  if (target.IsEmpty()) return true;
  if (source != nullptr && sourceDevice.IsEmpty()) return true;
  // The brush's 8 × 8 pattern: the brush colour, and for a hatch the
  // background colour between its lines.
  uint32_t pattern[8][8];
  const Brush& brush = m_state.brush;
  for (int32_t py = 0; py < 8; ++py) {
    for (int32_t px = 0; px < 8; ++px) {
      const bool set = brush.style != kBsHatched || HatchBit(brush.hatch, px, py);
      pattern[py][px] = PixelOf(set ? brush.color : m_state.bkColor);
    }
  }
  // A source that is this surface is read from a copy, so that overlapping
  // rectangles copy what was there before.
  Image copy;
  const Image* sourcePixels = nullptr;
  if (source != nullptr) {
    sourcePixels = &source->surface;
    // Without the copy, rows already written would be read again as the source when a picture is
    // moved down over itself.
    if (source == this) {
      copy = surface;
      sourcePixels = &copy;
    }
  }
  const int64_t targetWidth = int64_t{target.right} - target.left;
  const int64_t targetHeight = int64_t{target.bottom} - target.top;
  const int64_t sourceWidth = int64_t{sourceDevice.right} - sourceDevice.left;
  const int64_t sourceHeight = int64_t{sourceDevice.bottom} - sourceDevice.top;
  const bool stretched =
      source != nullptr && (sourceWidth != targetWidth || sourceHeight != targetHeight);
  std::vector<uint32_t> row;
  const Region drawable = DrawableRegion();
  for (const Rect& part : drawable.GetRects()) {
    Rect r = Intersect(part, target);
    if (r.IsEmpty()) continue;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint32_t* destination = surface.pixels.data() + size_t(y) * surface.width;
      const uint32_t* sourceRow = nullptr;
      int32_t left = r.left;
      int32_t right = r.right;
      if (sourcePixels != nullptr) {
        const int64_t sy = stretched ? sourceDevice.top + CentreOf(int64_t{y} - target.top,
                                                                   sourceHeight, targetHeight)
                                     : int64_t{sourceDevice.top} + (int64_t{y} - target.top);
        // Rows that would read above or below the source are left as they are on the target.
        if (sy < 0 || sy >= sourcePixels->height) continue;
        const uint32_t* line = sourcePixels->pixels.data() + size_t(sy) * sourcePixels->width;
        if (stretched) {
          // Gather the row; a target pixel without a source pixel under it
          // takes its own pixel as the source.
          row.assign(size_t(right - left), 0);
          for (int32_t x = left; x < right; ++x) {
            const int64_t sx =
                sourceDevice.left + CentreOf(int64_t{x} - target.left, sourceWidth, targetWidth);
            if (sx < 0 || sx >= sourcePixels->width) {
              row[size_t(x - left)] = destination[x];
              continue;
            }
            row[size_t(x - left)] = line[sx];
          }
          sourceRow = row.data();
        } else {
          // Only the columns that the source covers.
          const int64_t offset = int64_t{sourceDevice.left} - target.left;
          left = static_cast<int32_t>(std::max<int64_t>(left, -offset));
          right =
              static_cast<int32_t>(std::min<int64_t>(right, int64_t{sourcePixels->width} - offset));
          if (left >= right) continue;
          sourceRow = line + (left + offset);
        }
      }
      // The pattern row and the starting column both come from device coordinates. A hatch
      // therefore lines up across separate fills and across the pieces of a clip.
      internal::CombineRow(code, destination + left, sourceRow, pattern[y & 7], unsigned(left & 7),
                           size_t(right - left));
    }
  }
  return true;
}

// Selects the brush for the time of the call, since Blt reads it from the state, and puts the
// previous one back. A null brush paints nothing and counts as success.
bool DeviceContext::FillRect(const Rect& rect, const Brush& brush) {
  if (brush.style == kBsNull) return true;
  const Brush previous = SelectBrush(brush);
  bool done = true;
  // Solid brushes, and hatches whose gaps take the background colour, set every pixel of the
  // rectangle, so a plain pattern copy does.
  if (brush.style == kBsSolid || m_state.bkMode == kOpaque) {
    done = Blt(LPtoDP(rect), nullptr, {}, kPatCopy);
  } else {
    // A hatch over a transparent background: the lines alone.
    const Rect device = Intersect(LPtoDP(rect), Bounds(surface));
    if (!device.IsEmpty()) {
      std::vector<uint8_t> mask(size_t(device.right - device.left) *
                                size_t(device.bottom - device.top));
      size_t i = 0;
      for (int32_t y = device.top; y < device.bottom; ++y) {
        for (int32_t x = device.left; x < device.right; ++x)
          mask[i++] = HatchBit(brush.hatch, x, y) ? 0xFF : 0;
      }
      // ApplyMask combines by the drawing mode meant for pens. A fill has to replace the pixels
      // whatever that mode is, so it is set to copying for this call and then put back.
      const int rop2 = std::exchange(m_state.rop2, kR2CopyPen);
      ApplyMask(device, mask, brush.color);
      m_state.rop2 = rop2;
    }
  }
  SelectBrush(previous);
  return done;
}

// The rectangles go through FillRect and so count as logical coordinates, unlike those of a clip
// region. FillRect stands before the && so that the rest are still filled after one fails.
bool DeviceContext::FillRgn(const Region& region, const Brush& brush) {
  bool done = true;
  for (const Rect& r : region.GetRects()) done = FillRect(r, brush) && done;
  return done;
}

// The frame is cut in logical units and mapped when it is filled, so its thickness scales with the
// drawing.
bool DeviceContext::FrameRgn(const Region& region, const Brush& brush, int32_t width,
                             int32_t height) {
  return FillRgn(region.Frame(width, height), brush);
}

// Reverses what is there, so neither a source nor the selected brush has a part in it.
bool DeviceContext::InvertRect(const Rect& rect) {
  return Blt(LPtoDP(rect), nullptr, {}, kDstInvert);
}

namespace {

// The pen's width on the surface: its logical width scaled by the mapping,
// at least one pixel and at most 65,536.
double DeviceWidth(const Pen& pen, const Point& viewportExt, const Point& windowExt) {
  // The horizontal scale alone decides, and its sign is dropped. A width of 0 counts as 1; a pen 3
  // wide at a scale of one half is 1.5 pixels, and one that would come out at 0.1 is drawn at 1.
  const double scale = std::fabs(double(viewportExt.x) / windowExt.x);
  return std::clamp(std::max(1, pen.width) * scale, 1.0, 65536.0);
}

// Cuts the line to the rectangle grown by the margin (Liang and Barsky's
// parametric clip); false when nothing of it is left.
bool ClipLine(double& x1, double& y1, double& x2, double& y2, const Rect& area, double margin) {
  // For each of the four sides, p tells whether the line runs inwards (negative), outwards
  // (positive) or along it (zero), and q is the start point's distance inside that side. The
  // line's part between enter and leave, as fractions of its length, is what remains.
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double enter = 0;
  double leave = 1;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {x1 - (area.left - margin), (area.right + margin) - x1,
                      y1 - (area.top - margin), (area.bottom + margin) - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    // For a line from x = 0 to 100 and an area from 20 to 50 without margin, the left side gives
    // -20 / -100 = 0.2 and the right one 50 / 100 = 0.5, so x 20 to 50 is left.
    const double t = q[i] / p[i];
    if (p[i] < 0)
      enter = std::max(enter, t);
    else
      leave = std::min(leave, t);
  }
  if (enter > leave) return false;
  // The start is kept apart because both new ends are measured from it and x1 and y1 are
  // overwritten first.
  const double startX = x1;
  const double startY = y1;
  x1 = startX + enter * dx;
  y1 = startY + enter * dy;
  x2 = startX + leave * dx;
  y2 = startY + leave * dy;
  return true;
}

void SetPenStroke(cairo_t* cairo, const Pen& pen, double width) {
  cairo_set_line_width(cairo, width);
  cairo_set_line_cap(cairo, pen.cap == kCapRound    ? CAIRO_LINE_CAP_ROUND
                            : pen.cap == kCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                    : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cairo, pen.join == kJoinRound   ? CAIRO_LINE_JOIN_ROUND
                             : pen.join == kJoinMiter ? CAIRO_LINE_JOIN_MITER
                                                      : CAIRO_LINE_JOIN_BEVEL);
  // Dashes in units of the width: dash 3, dot 1, with gaps of 1.
  std::vector<double> dashes;
  switch (pen.style) {
    case kPsDash:
      dashes = {3, 1};
      break;
    case kPsDot:
      dashes = {1, 1};
      break;
    case kPsDashDot:
      dashes = {3, 1, 1, 1};
      break;
    case kPsDashDotDot:
      dashes = {3, 1, 1, 1, 1, 1};
      break;
    default:
      break;
  }
  // Scaled so that the pattern grows with the pen: a pen 4 wide draws dashes of 12 pixels with
  // gaps of 4.
  for (double& dash : dashes) dash *= width;
  // For a solid pen the list is empty, and a count of 0 switches dashing off in cairo.
  cairo_set_dash(cairo, dashes.data(), static_cast<int>(dashes.size()), 0);
}

}  // namespace

// The position is kept in logical units and mapped when a line is drawn, so a change of mapping in
// between moves the line's start too.
Point DeviceContext::MoveTo(int32_t x, int32_t y) {
  return std::exchange(m_state.position, Point{x, y});
}

bool DeviceContext::LineTo(int32_t x, int32_t y) {
  const Point from = LPtoDP(m_state.position);
  const Point to = LPtoDP(Point{x, y});
  // The position moves on before any early return, so a null pen or a line off the surface still
  // leaves it at the end point. The start was mapped just before because it is lost here.
  m_state.position = {x, y};
  const Pen& pen = m_state.pen;
  if (pen.style == kPsNull || surface.pixels.empty()) return true;
  const double width = DeviceWidth(pen, m_state.viewportExt, m_state.windowExt);
  // From pixel centre to pixel centre, both ends drawn back by half a step
  // along the line, so that the first pixel is covered and the last is not.
  const double dx = double(to.x) - from.x;
  const double dy = double(to.y) - from.y;
  const double steps = std::max(std::fabs(dx), std::fabs(dy));
  // A line that ends where it starts has no pixels, as its last point is not drawn; it would also
  // divide by zero below.
  if (steps == 0) return true;
  // Half a step is half a pixel along the longer axis. From (0, 0) to (4, 0) the stroke runs from
  // x = 0 to x = 4 at y = 0.5, which covers pixels 0 to 3 and leaves out pixel 4.
  const double ux = dx / steps / 2;
  const double uy = dy / steps / 2;
  // Room for the pen's thickness and its caps on both sides, so that a line just off the surface
  // still shows the part that reaches into it.
  const auto margin = static_cast<int64_t>(std::ceil(width)) + 2;
  const Rect area = GrownWithin(std::min(from.x, to.x), std::min(from.y, to.y),
                                std::max(from.x, to.x), std::max(from.y, to.y), margin, surface);
  if (area.IsEmpty()) return true;
  // Only the part of the line near the surface goes to cairo, whose fixed
  // point numbers do not reach far.
  double x1 = from.x + 0.5 - ux, y1 = from.y + 0.5 - uy, x2 = to.x + 0.5 - ux, y2 = to.y + 0.5 - uy;
  if (!ClipLine(x1, y1, x2, y2, area, double(margin))) return true;
  SMask mask(area);
  SetPenStroke(mask.cairo, pen, width);
  // A line one pixel wide is drawn as a thin line whatever its caps: a cap
  // would reach half a pixel before the first point and paint one too many.
  if (width <= 1) cairo_set_line_cap(mask.cairo, CAIRO_LINE_CAP_BUTT);
  cairo_move_to(mask.cairo, x1, y1);
  cairo_line_to(mask.cairo, x2, y2);
  cairo_stroke(mask.cairo);
  ApplyMask(area, mask.Coverage(), pen.color);
  return true;
}

// The inside is drawn first and the outline over it, each with its own mask, so that a pixel under
// both ends up with the pen applied last.
bool DeviceContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const Rect device = LPtoDP(Rect{left, top, right, bottom});
  if (device.IsEmpty() || surface.pixels.empty()) return true;
  const Pen& pen = m_state.pen;
  // A null pen gets a width of 0, which leaves a margin of one pixel.
  const double width =
      pen.style == kPsNull ? 0 : DeviceWidth(pen, m_state.viewportExt, m_state.windowExt);
  const auto margin = static_cast<int64_t>(std::ceil(width)) + 1;
  const Rect area =
      GrownWithin(device.left, device.top, device.right, device.bottom, margin, surface);
  if (area.IsEmpty()) return true;
  // The rectangle as cairo sees it: its edges held near the surface.
  const double reach = double(margin) + 2;
  // A held edge lies so far outside the area that its outline cannot reach in. With a one-pixel
  // pen the margin is 2 and the reach 4, so a left edge at -1,000,000 on an area starting at 0 is
  // handed to cairo as -4.
  const double x1 = std::max<double>(device.left, area.left - reach);
  const double y1 = std::max<double>(device.top, area.top - reach);
  const double x2 = std::min<double>(device.right, area.right + reach);
  const double y2 = std::min<double>(device.bottom, area.bottom + reach);
  if (m_state.brush.style != kBsNull) {
    SMask inside(area);
    cairo_rectangle(inside.cairo, x1, y1, x2 - x1, y2 - y1);
    cairo_fill(inside.cairo);
    ApplyMask(area, inside.Coverage(), m_state.brush.color);
  }
  if (pen.style != kPsNull) {
    // The outline runs through the centres of the rectangle's outer pixels.
    SMask outline(area);
    SetPenStroke(outline.cairo, pen, width);
    // For a rectangle from 0 to 10 the outline runs from 0.5 to 9.5, so a one-pixel pen covers
    // pixels 0 and 9 and stays within the rectangle.
    cairo_rectangle(outline.cairo, x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1);
    cairo_stroke(outline.cairo);
    ApplyMask(area, outline.Coverage(), pen.color);
  }
  return true;
}

bool DeviceContext::ScrollDC(int32_t dx, int32_t dy, const Rect& scroll, const Rect& clip) {
  if (surface.pixels.empty()) return false;
  const Rect source = LPtoDP(scroll);
  const Rect bounds = LPtoDP(clip);
  // A distance is mapped as the difference of two mapped points, so the origins cancel out and
  // mirroring reverses its sign: with a viewport origin of 50 and dx 10 it is 60 - 50 = 10, or 39
  // - 49 = -10 mirrored on a surface 100 wide.
  const Point origin = LPtoDP(Point{0, 0});
  const Point moved = LPtoDP(Point{dx, dy});
  const int32_t ddx = Saturate(int64_t{moved.x} - origin.x);
  const int32_t ddy = Saturate(int64_t{moved.y} - origin.y);
  const Rect target = Intersect(
      Intersect({Saturate(int64_t{source.left} + ddx), Saturate(int64_t{source.top} + ddy),
                 Saturate(int64_t{source.right} + ddx), Saturate(int64_t{source.bottom} + ddy)},
                bounds),
      Bounds(surface));
  if (target.IsEmpty()) return true;
  // Reading from a copy lets the moved area overlap its old place in any direction.
  const Image before = surface;
  const Region drawable = DrawableRegion();
  for (int32_t y = target.top; y < target.bottom; ++y) {
    for (int32_t x = target.left; x < target.right; ++x) {
      const int64_t sx = int64_t{x} - ddx;
      const int64_t sy = int64_t{y} - ddy;
      // Pixels whose source would lie off the surface keep what they show. The strip that the move
      // uncovers is not painted here either.
      if (sx < 0 || sy < 0 || sx >= int64_t{before.width} || sy >= int64_t{before.height}) continue;
      if (!drawable.Contains(x, y)) continue;
      surface.pixels[size_t(y) * surface.width + size_t(x)] = before.At(uint32_t(sx), uint32_t(sy));
    }
  }
  return true;
}

// Carries the sign of the extents, which tells ExtTextOut the way the text runs. In text mode it
// is exactly 1.0, the value that RealisedFont and ExtTextOut compare with to take the unscaled
// way.
double DeviceContext::ScaleX() const {
  if (m_state.mapMode != kMmAnisotropic) return 1.0;
  return double(m_state.viewportExt.x) / m_state.windowExt.x;
}

double DeviceContext::ScaleY() const {
  if (m_state.mapMode != kMmAnisotropic) return 1.0;
  return double(m_state.viewportExt.y) / m_state.windowExt.y;
}

// Gives the selected font at the context's scale, from a small cache of earlier results. The
// pointer belongs to the selected font or to the cache, so it must not be kept past a change of
// font or later calls that may push the entry out.
const Font* DeviceContext::RealisedFont() const {
  const std::shared_ptr<const Font>& selected = m_state.font;
  if (!selected) return nullptr;
  const double sx = std::abs(ScaleX());
  const double sy = std::abs(ScaleY());
  if (sx == 1.0 && sy == 1.0) return selected.get();
  // Searched from the newest entry back, as text tends to reuse the latest scale. An entry holds
  // its source font too, so another font cannot turn up at the same address and be mistaken for
  // it.
  for (auto known = m_realisations.rbegin(); known != m_realisations.rend(); ++known) {
    if (known->source == selected && known->scaleX == sx && known->scaleY == sy)
      return known->font.get();
  }
  std::shared_ptr<const Font> realised = selected->Realise(sx, sy);
  // When the font cannot be made at this scale, text is drawn at its unscaled size instead of not
  // at all.
  if (!realised) return selected.get();
  // The entry added longest ago goes first, however recently it was used.
  if (m_realisations.size() >= kRealisationsKept) m_realisations.erase(m_realisations.begin());
  m_realisations.push_back({selected, sx, sy, std::move(realised)});
  return m_realisations.back().font.get();
}

// The font measures in device pixels. On a scaled context the sizes are turned back into logical
// units, heights by the vertical extents and widths by the horizontal ones, without their signs.
bool DeviceContext::GetTextMetrics(TextMetric& metrics) const {
  const Font* font = RealisedFont();
  if (font == nullptr) return false;
  metrics = font->GetMetrics();
  if (m_state.mapMode != kMmAnisotropic) return true;
  const State& s = m_state;
  auto logicalX = [&](int32_t device) {
    return Saturate(std::abs(MulDiv(device, s.windowExt.x, s.viewportExt.x)));
  };
  auto logicalY = [&](int32_t device) {
    return Saturate(std::abs(MulDiv(device, s.windowExt.y, s.viewportExt.y)));
  };
  metrics.height = logicalY(metrics.height);
  metrics.ascent = logicalY(metrics.ascent);
  metrics.descent = logicalY(metrics.descent);
  metrics.internalLeading = logicalY(metrics.internalLeading);
  metrics.externalLeading = logicalY(metrics.externalLeading);
  metrics.aveCharWidth = logicalX(metrics.aveCharWidth);
  metrics.maxCharWidth = logicalX(metrics.maxCharWidth);
  return true;
}

bool DeviceContext::GetTextExtentPoint(std::u16string_view text, int32_t& width,
                                       int32_t& height) const {
  const Font* font = RealisedFont();
  if (font == nullptr) return false;
  // Device advances of the text as it is laid out to be drawn, given back
  // in logical units.
  const int64_t total = TextLayout(*font, text, (m_state.layout & kLayoutRtl) != 0).GetWidth();
  const Point ext = m_state.mapMode == kMmAnisotropic
                        ? Point{m_state.windowExt.x, m_state.windowExt.y}
                        : Point{1, 1};
  const Point view = m_state.mapMode == kMmAnisotropic ? m_state.viewportExt : Point{1, 1};
  // Window over viewport extent turns pixels into logical units: 300 pixels at 1000 over 500 are
  // 600.
  width = Saturate(std::abs(MulDiv(total, ext.x, view.x)));
  // The height is that of the font's cell and does not depend on the text.
  height = Saturate(std::abs(MulDiv(font->GetMetrics().height, ext.y, view.y)));
  return true;
}

bool DeviceContext::GetCharABCWidths(char32_t character, int32_t& a, int32_t& b, int32_t& c) const {
  const Font* font = RealisedFont();
  if (font == nullptr) return false;
  // Index 0 stands for a glyph the face does not have; the fall-back face is then measured, as it
  // is the one that draws the character.
  if (font->GetGlyphIndex(character) == 0) {
    if (const Font* fallback = font->GetFallback(character)) font = fallback;
  }
  const int32_t advance = font->GetCharWidth(character);
  GlyphBitmap glyph;
  // A character without ink, such as a space, has its whole advance as the middle part.
  if (!font->RenderGlyph(character, glyph) || glyph.width <= 0) {
    a = 0;
    b = advance;
    c = 0;
  } else {
    a = glyph.left;
    b = glyph.width;
    // The three parts add up to the advance: 10 with the ink starting at 1 and 7 wide leaves 2.
    // Ink that reaches past the advance makes this part negative.
    c = advance - glyph.left - glyph.width;
  }
  // Device pixels back to logical units, as the extent is given.
  if (m_state.mapMode == kMmAnisotropic) {
    // The sign is kept here, as the outer parts can be negative. Each part is rounded by itself,
    // so after scaling the sum may differ slightly from the scaled advance.
    a = Saturate(MulDiv(a, m_state.windowExt.x, m_state.viewportExt.x));
    b = Saturate(MulDiv(b, m_state.windowExt.x, m_state.viewportExt.x));
    c = Saturate(MulDiv(c, m_state.windowExt.x, m_state.viewportExt.x));
  }
  return true;
}

namespace {

// A glyph placed for drawing: device pixels right of the text's left
// edge, and down from the baseline.
struct PlacedGlyph {
  // May be a fall-back face and not the selected font, so the index has a meaning only together
  // with it.
  const Font* font;
  uint32_t index;
  double x;
  double y;
  double width;  // the advance, for characters drawn as given
};

// A cluster for a text sink: its units and its placed glyphs.
struct SinkCluster {
  const Font* font;
  bool rightToLeft;
  // The cluster's UTF-16 units in the text, the end not included.
  size_t first;
  size_t end;
  // The range of its glyphs in the list of placed glyphs, the end not included. Indices are used
  // because they hold while that list grows.
  size_t fromGlyph;
  size_t toGlyph;
  double pen;  // the cluster's start and advance along the text
  double width;
};

}  // namespace

// The rectangles must lie within the surface, as those of DrawableRegion do; the glyph is cut to
// them here, so its own position may lie partly outside.
void DeviceContext::BlendGlyph(const std::vector<Rect>& drawable, int32_t left, int32_t top,
                               const GlyphBitmap& glyph, uint32_t pen) {
  const Rect box{left, top, left + glyph.width, top + glyph.height};
  // Red and blue are mixed together, each in its own 16 bits of one word:
  // no product or sum below exceeds 255 × 255 + 255 + 128, so neither
  // carries into the other.
  const uint32_t penRedBlue = pen & 0xFF00FF;
  const uint32_t penGreen = pen >> 8 & 0xFF;
  for (const Rect& part : drawable) {
    const Rect r = Intersect(part, box);
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint32_t* row = surface.pixels.data() + size_t(y) * surface.width;
      const uint8_t* coverage =
          glyph.coverage.data() + size_t(y - top) * size_t(glyph.width) - left;
      for (int32_t x = r.left; x < r.right; ++x) {
        const uint32_t a = coverage[x];
        if (a == 0) continue;
        if (a == 0xFF) {
          row[x] = pen;
          continue;
        }
        // The pen over the pixel by the glyph's coverage (source over,
        // with coverage as the mask), each channel (d (255 - a) + p a) / 255
        // rounded: with t + 128 = u, (u + u / 256) / 256 is that for every
        // t up to 255 × 255.
        const uint32_t d = row[x];
        // For one channel with 100 below, a pen of 200 and coverage 64: 100 × 191 + 200 × 64 =
        // 31,900, plus 128 is 32,028; adding 32,028 / 256 = 125 and dividing by 256 gives 125,
        // which is 31,900 / 255 rounded.
        uint32_t redBlue = (d & 0xFF00FF) * (255 - a) + penRedBlue * a + 0x800080;
        redBlue = ((redBlue + (redBlue >> 8 & 0xFF00FF)) >> 8) & 0xFF00FF;
        uint32_t green = (d >> 8 & 0xFF) * (255 - a) + penGreen * a + 0x80;
        green = (green + (green >> 8)) >> 8;
        row[x] = kOpaqueAlpha | redBlue | green << 8;
      }
    }
  }
}

// Places the glyphs along the text first, starting from zero, while adding up its length. The
// alignment then turns that length into the start on the device, the background is painted, and
// the glyphs go to the sink or the surface. Given advances are in logical units, one for each
// UTF-16 unit of the text.
bool DeviceContext::ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect,
                               std::u16string_view text, const int32_t* advances) {
  if (surface.pixels.empty()) return false;
  // Clipping to the rectangle narrows the clip in the state, so the current one is kept here and
  // put back at the end.
  const bool hadClip = m_state.hasClip;
  const Region clip = m_state.clip;
  if (rect != nullptr && (options & kEtoOpaque) != 0) {
    const Brush background{kBsSolid, m_state.bkColor, 0};
    const Brush previous = SelectBrush(background);
    Blt(LPtoDP(*rect), nullptr, {}, kPatCopy);
    SelectBrush(previous);
  }
  if (rect != nullptr && (options & kEtoClipped) != 0) IntersectClipRect(*rect);
  const Font* realised = RealisedFont();
  if (realised != nullptr && !text.empty()) {
    const Font& font = *realised;
    const TextMetric& metrics = font.GetMetrics();
    const double scaleX = ScaleX();
    const bool mirrored = (m_state.layout & kLayoutRtl) != 0;
    // The text runs from the pen towards +1 or -1 on the device.
    const double sign = (mirrored ? -1.0 : 1.0) * (scaleX < 0 ? -1.0 : 1.0);
    // The size of the scale without its direction, used to turn given advances into device widths.
    const double unit = std::abs(scaleX);
    std::vector<PlacedGlyph> placed;
    placed.reserve(text.size());
    std::vector<SinkCluster> sinkClusters;
    int64_t total = 0;  // logical, for the alignment
    double span = 0;    // device
    if ((options & kEtoIgnoreLanguage) == 0) {
      // Interface text: ordered and shaped as a whole.
      const TextLayout layout(font, text, mirrored || (options & kEtoRtlReading) != 0);
      const std::vector<TextLayout::Glyph>& glyphs = layout.GetGlyphs();
      double pen = 0;
      for (const TextLayout::Cluster& cluster : layout.GetClusters()) {
        // The layout measures in 64ths of a pixel, so a cluster of 640 units is 10 pixels wide.
        double width = (cluster.right - cluster.left) / 64.0;
        if (advances != nullptr) {
          int64_t sum = 0;
          // A cluster takes the advances of all its units, so two letters drawn as one glyph with
          // advances 5 and 3 occupy 8.
          for (uint32_t u = cluster.first; u < cluster.end && u < text.size(); ++u)
            sum += advances[u];
          total += sum;
          width = double(sum) * unit;
        }
        for (uint32_t g = cluster.firstGlyph; g < cluster.endGlyph; ++g) {
          // A glyph's place is taken relative to its cluster, so marks stay on their letter when
          // given advances move the cluster.
          placed.push_back({glyphs[g].font, glyphs[g].index,
                            pen + (glyphs[g].x - cluster.left) / 64.0, glyphs[g].y / 64.0, 0});
        }
        if (textSink != nullptr) {
          const Font* face =
              cluster.endGlyph > cluster.firstGlyph ? glyphs[cluster.firstGlyph].font : &font;
          // The cluster's glyphs were the last to be added, so its range ends at the list's size.
          // A cluster without glyphs is reported with the selected font.
          sinkClusters.push_back({face, cluster.rightToLeft, cluster.first, cluster.end,
                                  placed.size() - (cluster.endGlyph - cluster.firstGlyph),
                                  placed.size(), pen, width});
        }
        pen += width;
      }
      span = pen;
      if (advances == nullptr) total = layout.GetWidth();
    } else {
      // Characters as given, one glyph each at its advance (a face that
      // lacks one lends it from a fall-back face).
      const bool symbol = metrics.charSet == kSymbolCharSet;
      double pen = 0;
      for (size_t i = 0; i < text.size(); ++i) {
        char32_t character = text[i];
        const bool pair = character >= 0xD800 && character < 0xDC00 && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        // Joins the two halves of a character beyond 0xFFFF: 0xD83D and 0xDE00 give 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        if (pair) character = 0x10000 + ((character - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        // Half of a pair on its own. A joined pair is already above this range, so it does not
        // match. Such a unit draws nothing but still takes up its advance.
        const bool lone = character >= 0xD800 && character < 0xE000;
        const Font* face = &font;
        uint32_t index = lone ? 0 : font.GetGlyphIndex(character);
        if (!lone && index == 0 && !symbol && character >= 0x20) {
          if (const Font* fallback = font.GetFallback(character)) {
            face = fallback;
            index = fallback->GetGlyphIndex(character);
          }
        }
        double width = 0;
        if (advances != nullptr) {
          total += advances[i];
          width = advances[i] * unit;
        } else {
          const int32_t advance = face->GetCharWidth(pair ? character : text[i]);
          total += advance;
          width = advance;
        }
        if (!lone) {
          placed.push_back({face, index, pen, 0, width});
          // Control characters go into the placed glyphs but are not reported to the sink as text.
          if (textSink != nullptr && character >= 0x20) {
            sinkClusters.push_back(
                {face, false, i, i + (pair ? 2 : 1), placed.size() - 1, placed.size(), pen, width});
          }
        }
        pen += width;
        // The second half has been used up with the first, so it is stepped over; its own given
        // advance still counts towards the length.
        if (pair) {
          ++i;
          if (advances != nullptr) {
            total += advances[i];
            pen += advances[i] * unit;
          }
        }
      }
      span = pen;
      // Widths taken from the font are in device pixels, while the alignment is done in logical
      // units. Given advances are logical already and must not be converted again.
      if (advances == nullptr && m_state.mapMode == kMmAnisotropic) {
        total = std::abs(MulDiv(total, m_state.windowExt.x, m_state.viewportExt.x));
      }
    }
    if (advances == nullptr && (options & kEtoIgnoreLanguage) == 0 &&
        m_state.mapMode == kMmAnisotropic) {
      // The same conversion for laid out text, whose width also came from the layout in device
      // pixels.
      total = std::abs(MulDiv(total, m_state.windowExt.x, m_state.viewportExt.x));
    }
    // The centre value includes the bits of the right one, so it serves as the mask and the result
    // is compared whole; testing single bits would take centred text for right-aligned.
    const uint32_t horizontal = m_state.textAlign & kTaCenter;
    int64_t startX = x;
    if (horizontal == kTaRight) startX -= total;
    if (horizontal == kTaCenter) startX -= total / 2;
    const Point start = LPtoDP(Point{Saturate(startX), y});
    // Where the text starts on the device, between pixels where a scaled
    // context puts it there: text drawn a piece at a time (a line's
    // letters one by one, laid out for the printer and shown small) keeps
    // the gaps its layout gives, as text drawn at its advances does.
    double startDeviceX = start.x;
    // At a scale of one half, logical 15 lies at 7.5, which LPtoDP rounds to 8. The exact value is
    // kept here, mirrored in the same way as a point.
    if (unit != 1.0) {
      const State& s = m_state;
      const double exact =
          double(startX - s.windowOrg.x) * s.viewportExt.x / s.windowExt.x + s.viewportOrg.x;
      startDeviceX = mirrored ? double(surface.width) - 1 - exact : exact;
    }
    // As with the horizontal bits, the baseline value masks all the vertical choices. For the
    // baseline itself y is used as it stands.
    const uint32_t vertical = m_state.textAlign & kTaBaseline;
    int64_t baseline = start.y;
    // The metrics are those of the realised font and so in device pixels: y 20 with an ascent of
    // 12 puts the baseline at 32 and the top of the cell at 20.
    if (vertical == kTaTop) baseline += metrics.ascent;
    if (vertical == kTaBottom) baseline -= metrics.descent;
    const int64_t top = baseline - metrics.ascent;
    // The device x of the text's left edge; characters drawn as given on
    // a context that runs leftwards go from its right edge.
    const double leftEdge = sign > 0 ? startDeviceX : startDeviceX - span + (mirrored ? 1 : 0);
    const bool shaped = (options & kEtoIgnoreLanguage) == 0;
    auto deviceX = [&](const PlacedGlyph& glyph) {
      // Shaped text is already in its order from left to right and is counted from the left edge
      // even when mirrored. Characters as given run back from the start: at start 99 a first glyph
      // 10 wide is placed at 90 and covers pixels 90 to 99.
      if (shaped || sign > 0) return leftEdge + glyph.x;
      return mirrored && scaleX > 0 ? startDeviceX - glyph.x - glyph.width + 1
                                    : startDeviceX - glyph.x;
    };
    auto edge = [](double value) {
      // The value is limited before it is converted, because converting a double beyond the 64-bit
      // range is undefined.
      return Saturate(static_cast<int64_t>(std::clamp(std::round(value), -0x1p62, 0x1p62)));
    };
    // Painted on the surface before the glyphs, also when a sink receives the text. It covers the
    // whole span at the height of the font's cell, not just the ink.
    if (m_state.bkMode == kOpaque) {
      const Brush background{kBsSolid, m_state.bkColor, 0};
      const Brush previous = SelectBrush(background);
      Blt({edge(leftEdge), Saturate(top), edge(leftEdge + span), Saturate(top + metrics.height)},
          nullptr, {}, kPatCopy);
      SelectBrush(previous);
    }
    if (textSink != nullptr) {
      // Runs of one face and direction, their clusters in logical order.
      std::vector<TextRun> runs;
      for (const SinkCluster& cluster : sinkClusters) {
        if (runs.empty() || runs.back().font != cluster.font ||
            runs.back().rightToLeft != cluster.rightToLeft) {
          runs.emplace_back();
          runs.back().font = cluster.font;
          runs.back().rightToLeft = cluster.rightToLeft;
          runs.back().color = m_state.textColor;
        }
        // A stand-alone entry with the cluster's start and advance runs through the same
        // calculation as the glyphs, so runs and glyphs agree on direction.
        const double from = deviceX({cluster.font, 0, cluster.pen, 0, cluster.width});
        if (runs.back().clusters.empty()) {
          runs.back().left = from;
          runs.back().right = from + cluster.width;
          runs.back().baseline = double(baseline);
        }
        // Clusters of a run may go leftwards on the device, so both ends are widened, not the
        // right one alone.
        runs.back().left = std::min(runs.back().left, from);
        runs.back().right = std::max(runs.back().right, from + cluster.width);
        TextRun::Cluster part;
        part.text = std::u16string(text.substr(cluster.first, cluster.end - cluster.first));
        for (size_t g = cluster.fromGlyph; g < cluster.toGlyph; ++g) {
          part.glyphs.push_back(
              {placed[g].index, deviceX(placed[g]), double(baseline) + placed[g].y});
        }
        runs.back().clusters.push_back(std::move(part));
      }
      for (TextRun& run : runs) {
        // The clusters were gathered from left to right as seen, so those of a right-to-left run
        // have to be turned round to read in logical order.
        if (run.rightToLeft) std::reverse(run.clusters.begin(), run.clusters.end());
      }
      // A right-to-left line goes to the sink from its right edge, as
      // lines drawn a piece at a time do, so that the sink reads it as
      // one line of that direction.
      if (shaped && (mirrored || (options & kEtoRtlReading) != 0))
        std::reverse(runs.begin(), runs.end());
      for (const TextRun& run : runs) textSink->PutRun(run);
    } else {
      const Region drawableRegion = DrawableRegion();
      const std::vector<Rect>& drawable = drawableRegion.GetRects();
      const uint32_t pen = PixelOf(m_state.textColor);
      // A glyph whose cell lies far off the surface is not rendered: on a
      // context scaled far up its bitmap could be huge.
      const double reach = 2.0 * (double(metrics.height) + metrics.maxCharWidth);
      for (size_t g = 0; g < placed.size(); ++g) {
        const PlacedGlyph& glyph = placed[g];
        const double glyphX = deviceX(glyph);
        const double glyphY = double(baseline) + glyph.y;
        // Compared as doubles, before any conversion to an integer, so that positions far out
        // cannot overflow.
        if (!(glyphX + reach > 0 && glyphX - reach < surface.width && glyphY + reach > 0 &&
              glyphY - reach < surface.height)) {
          continue;
        }
        // A glyph that a scaled context places between whole pixels (text
        // at its mapped advances, or starting between pixels) is rendered
        // there to an eighth of a pixel: rounding each glyph to the pixel
        // grid would move neighbours a pixel closer, letters touching at
        // small sizes.
        double pixelX = std::floor(glyphX);
        auto eighths = static_cast<int>(std::lround((glyphX - pixelX) * 8));
        // A glyph at 10.3 is drawn at pixel 10 with 2 eighths. At 10.96 the eighths round to 8,
        // which is the next whole pixel, so it is drawn at 11 with none. Without scaling, glyphs
        // stay on whole pixels.
        if (eighths == 8 || unit == 1.0) {
          pixelX = std::round(glyphX);
          eighths = 0;
        }
        const std::shared_ptr<const GlyphBitmap> rendered =
            glyph.font->GetRenderedGlyph(glyph.index, eighths);
        // Glyphs without ink, such as spaces, have nothing to blend; their advance is already part
        // of the other glyphs' positions.
        if (rendered == nullptr || rendered->width <= 0 || rendered->height <= 0) continue;
        const GlyphBitmap& bitmap = *rendered;
        const double gx = pixelX + bitmap.left;
        const double gy = std::round(glyphY) - bitmap.top;
        // Besides skipping glyphs that miss the surface, this makes sure that both positions fit
        // the 32-bit casts in the call.
        if (gx + bitmap.width > 0 && gx < surface.width && gy + bitmap.height > 0 &&
            gy < surface.height) {
          BlendGlyph(drawable, static_cast<int32_t>(gx), static_cast<int32_t>(gy), bitmap, pen);
        }
      }
    }
  }
  // Puts back the clip from before the call; the brush was restored where it was changed.
  m_state.hasClip = hadClip;
  m_state.clip = clip;
  return true;
}

// Scales the icon to the mapped rectangle and blends it by its alpha within the clip. An icon
// whose pixel count does not match its size is refused, as cairo would read past the end of its
// pixels.
bool DrawIconEx(DeviceContext& context, int32_t x, int32_t y, const Image& icon, int32_t width,
                int32_t height) {
  if (width <= 0 || height <= 0 || icon.width == 0 || icon.height == 0 ||
      icon.pixels.size() != size_t{icon.width} * icon.height) {
    return false;
  }
  Image& surface = context.surface;
  if (surface.pixels.empty()) return true;
  const Rect device =
      context.LPtoDP(Rect{x, y, Saturate(int64_t{x} + width), Saturate(int64_t{y} + height)});
  if (device.IsEmpty()) return true;
  // cairo wants premultiplied pixels; the surface's are opaque already.
  std::vector<uint32_t> premultiplied(icon.pixels.size());
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    const uint32_t p = icon.pixels[i];
    const uint32_t a = p >> 24;
    // Multiplies a channel by the alpha and rounds: 200 at alpha 128 gives (25,600 + 127) / 255 =
    // 100. Cairo expects that no channel exceeds the alpha.
    const auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    premultiplied[i] =
        a << 24 | scale(p >> 16 & 0xFF) << 16 | scale(p >> 8 & 0xFF) << 8 | scale(p & 0xFF);
  }
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(premultiplied.data()), CAIRO_FORMAT_ARGB32, int(icon.width),
      int(icon.height), int(icon.width * 4));
  // Cairo draws straight into the context's pixels. Neither this vector nor the premultiplied copy
  // may be resized or released until the two surfaces are destroyed.
  cairo_surface_t* target = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(surface.pixels.data()), CAIRO_FORMAT_ARGB32,
      int(surface.width), int(surface.height), int(surface.width * 4));
  cairo_t* cairo = cairo_create(target);
  const Region drawable = context.GetDrawableRegion();
  for (const Rect& r : drawable.GetRects()) {
    cairo_rectangle(cairo, r.left, r.top, double(r.right) - r.left, double(r.bottom) - r.top);
  }
  // Set before the translation and scaling because the rectangles are in device pixels. It also
  // uses up the path, so the icon's rectangle starts a new one; with nothing drawable the clip is
  // empty and nothing is painted.
  cairo_clip(cairo);
  cairo_translate(cairo, device.left, device.top);
  // One icon pixel becomes a unit of the drawing. The device rectangle has its edges in order, so
  // both factors are positive and the icon is not flipped on a mirrored context.
  cairo_scale(cairo, (double(device.right) - device.left) / icon.width,
              (double(device.bottom) - device.top) / icon.height);
  cairo_set_source_surface(cairo, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_BILINEAR);
  // Repeats the edge pixels outwards. Otherwise the smoothing filter would mix in transparency
  // from beyond the icon and fade its borders when it is scaled.
  cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
  cairo_rectangle(cairo, 0, 0, icon.width, icon.height);
  cairo_fill(cairo);
  cairo_destroy(cairo);
  // Makes sure that cairo's drawing has reached the pixel vector before other methods read it
  // directly.
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  cairo_surface_destroy(source);
  return true;
}

}  // namespace platform
