/*
 * Turns a string into positioned glyphs in visual order and answers caret questions from the
 * result. Lay decodes the UTF-16 text, gives each code point a level, a script and a face, cuts
 * runs wherever one of these changes, orders the runs for the screen and shapes them along one
 * advancing pen. The constructor looks for a finished layout in the font's own store, under the
 * font's mutex, before it calls Lay. Caret placement works from the clusters, and hit testing and
 * visual movement are built on caret placement.
 */
#include "platform/graphics/textlayout.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <limits>
#include <string>

namespace platform {

namespace {

// Texts drawn again and again (labels, the characters of prepared lines)
// are laid out once; each font keeps this many.
constexpr size_t kLayoutsKept = 2048;
// Longer texts are laid out each time rather than kept.
constexpr size_t kLongestKept = 256;

// Bidi, script and face decisions are made per code point, while shaping and clusters count UTF-16
// units; `unit` leads back from one to the other.
struct CodePoint {
  char32_t value = 0;
  uint32_t unit = 0;  // index of its first unit in the text
};

std::vector<CodePoint> CodePointsOf(std::u16string_view text) {
  std::vector<CodePoint> points;
  points.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t value = text[i];
    const auto unit = static_cast<uint32_t>(i);
    // An unpaired surrogate fails this test and passes through as a code point of its own, so
    // every unit belongs to exactly one entry.
    if (value >= 0xD800 && value < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      value = 0x10000 + ((value - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    points.push_back({value, unit});
  }
  return points;
}

// The zero-width joiner and non-joiner are named separately because their general category is
// format, which the category tests miss.
bool IsMark(hb_unicode_funcs_t* unicode, char32_t value) {
  const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, value);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || value == 0x200D ||
         value == 0x200C;
}

bool IsNeutralScript(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// The bidirectional embedding level of each code point.
std::vector<FriBidiLevel> LevelsOf(const std::vector<CodePoint>& points, bool rightToLeft) {
  const auto count = static_cast<FriBidiStrIndex>(points.size());
  std::vector<FriBidiLevel> levels(points.size(), rightToLeft ? 1 : 0);
  // A right-to-left paragraph always needs the algorithm, since left-to-right letters rise to
  // level 2 in it.
  bool mixed = rightToLeft;
  std::vector<FriBidiChar> characters(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    characters[i] = points[i].value;
    // Text that has nothing right-to-left in a left-to-right paragraph is
    // all at level 0; the algorithm runs only where it can change that.
    if (!mixed) {
      const FriBidiCharType type = fribidi_get_bidi_type(characters[i]);
      mixed = FRIBIDI_IS_RTL(type) || FRIBIDI_IS_EXPLICIT_OR_ISOLATE_OR_BN_OR_NSM(type) ||
              type == FRIBIDI_TYPE_AN;
    }
  }
  if (!mixed || count == 0) return levels;
  std::vector<FriBidiCharType> types(points.size());
  std::vector<FriBidiBracketType> brackets(points.size());
  fribidi_get_bidi_types(characters.data(), count, types.data());
  fribidi_get_bracket_types(characters.data(), count, types.data(), brackets.data());
  FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  // The call returns the highest level plus one, so 0 can only mean failure; the whole text then
  // falls back to the paragraph's own level.
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction,
                                          levels.data()) == 0) {
    std::fill(levels.begin(), levels.end(), rightToLeft ? 1 : 0);
    return levels;
  }
  // Spaces at the line's end take the paragraph's level.
  for (size_t i = points.size(); i-- > 0;) {
    const FriBidiCharType type = types[i];
    if (!FRIBIDI_IS_SPACE(type) && !FRIBIDI_IS_EXPLICIT_OR_BN(type) && !FRIBIDI_IS_ISOLATE(type))
      break;
    levels[i] = rightToLeft ? 1 : 0;
  }
  return levels;
}

}  // namespace

// Both halves of a surrogate pair receive the level of their code point, so the result has one
// entry for each unit of the text.
std::vector<uint8_t> GetBidiLevels(std::u16string_view text, bool rightToLeft) {
  const std::vector<CodePoint> points = CodePointsOf(text);
  const std::vector<FriBidiLevel> levels = LevelsOf(points, rightToLeft);
  std::vector<uint8_t> units(text.size(), rightToLeft ? 1 : 0);
  for (size_t i = 0; i < points.size(); ++i) {
    const size_t end = i + 1 < points.size() ? points[i + 1].unit : text.size();
    for (size_t unit = points[i].unit; unit < end; ++unit)
      units[unit] = static_cast<uint8_t>(levels[i]);
  }
  return units;
}

namespace {

// A stretch that can be shaped in one call because level, script and face are constant in it. Runs
// are built in text order, without gaps or overlaps.
struct Run {
  size_t first = 0;  // code points [first, end)
  size_t end = 0;
  FriBidiLevel level = 0;
  hb_script_t script = HB_SCRIPT_COMMON;
  const Font* font = nullptr;
};

// Works in 1/64 pixel throughout; rounding to pixels is left to the readers of the layout, so
// errors do not add up along the line. Empty text gives a layout without glyphs or clusters.
std::shared_ptr<const TextLayout::Data> Lay(const Font& font, std::u16string_view text,
                                            bool rightToLeft) {
  auto data = std::make_shared<TextLayout::Data>();
  data->length = text.size();
  const std::vector<CodePoint> points = CodePointsOf(text);
  if (points.empty()) return data;
  const std::vector<FriBidiLevel> levels = LevelsOf(points, rightToLeft);
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();

  // Scripts: neutral characters join the script around them.
  std::vector<hb_script_t> scripts(points.size());
  hb_script_t current = HB_SCRIPT_COMMON;
  for (size_t i = 0; i < points.size(); ++i) {
    const hb_script_t script = hb_unicode_script(unicode, points[i].value);
    if (!IsNeutralScript(script)) current = script;
    scripts[i] = IsNeutralScript(script) ? current : script;
  }
  // The forward pass leaves neutral only what precedes the first real script: in "(ab" the
  // parenthesis becomes Latin here. Text with no real script at all stays common.
  for (size_t i = points.size(); i-- > 0;) {
    if (!IsNeutralScript(scripts[i])) {
      current = scripts[i];
    } else if (!IsNeutralScript(current)) {
      scripts[i] = current;
    }
  }

  // Faces: a mark stays with the face of its base when that face has it.
  const bool symbol = font.GetMetrics().charSet == kSymbolCharSet;
  std::vector<const Font*> faces(points.size(), &font);
  // A symbol font skips this loop, so all its text stays in the given font and no fall-back is
  // sought.
  for (size_t i = 0; i < points.size() && !symbol; ++i) {
    const char32_t value = points[i].value;
    if (value < 0x20 || value == 0x200B || value == 0xFEFF ||
        (value >= 0x200C && value <= 0x200F) || (value >= 0x202A && value <= 0x202E) ||
        (value >= 0x2066 && value <= 0x2069)) {
      // Controls and invisible formatting characters take the preceding face, so that they neither
      // look for a fall-back nor split a run.
      faces[i] = i > 0 ? faces[i - 1] : &font;
      continue;
    }
    if (i > 0 && IsMark(unicode, value) && faces[i - 1]->GetGlyphIndex(value) != 0) {
      faces[i] = faces[i - 1];
      continue;
    }
    if (font.GetGlyphIndex(value) != 0) continue;
    // Without a fall-back the code point stays with the given font, even though that font has no
    // glyph for it.
    if (const Font* fallback = font.GetFallback(value)) faces[i] = fallback;
  }

  std::vector<Run> runs;
  for (size_t i = 0; i < points.size(); ++i) {
    if (runs.empty() || levels[i] != runs.back().level || scripts[i] != runs.back().script ||
        faces[i] != runs.back().font) {
      runs.push_back({i, i, levels[i], scripts[i], faces[i]});
    }
    runs.back().end = i + 1;
  }

  // Visual order of the runs: from the highest level down to the lowest
  // odd one, every sequence at that level or above is reversed.
  std::vector<size_t> order(runs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  FriBidiLevel highest = 0;
  // With no odd level this stays at the type's maximum, and the loop below does not run.
  FriBidiLevel lowestOdd = std::numeric_limits<FriBidiLevel>::max();
  for (const Run& run : runs) {
    highest = std::max(highest, run.level);
    if ((run.level & 1) != 0) lowestOdd = std::min(lowestOdd, run.level);
  }
  // For example, runs at levels 0 1 2 1 start as 0 1 2 3. Level 2 reverses run 2 alone, then level
  // 1 reverses the last three, giving 0 3 2 1.
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (size_t i = 0; i < order.size();) {
      if (runs[order[i]].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < order.size() && runs[order[j]].level >= level) ++j;
      std::reverse(order.begin() + static_cast<ptrdiff_t>(i),
                   order.begin() + static_cast<ptrdiff_t>(j));
      i = j;
    }
  }

  std::vector<Font::ShapedGlyph> shaped;
  std::vector<uint32_t> starts;
  int32_t pen = 0;
  for (const size_t r : order) {
    const Run& run = runs[r];
    const uint32_t firstUnit = points[run.first].unit;
    const uint32_t endUnit =
        run.end < points.size() ? points[run.end].unit : static_cast<uint32_t>(text.size());
    const bool backwards = (run.level & 1) != 0;
    // `shaped` is reused for all runs, so this relies on Shape replacing its contents. The
    // clusters it reports are read as unit indices into the whole text, not into the run.
    run.font->Shape(text, firstUnit, endUnit - firstUnit, backwards,
                    static_cast<uint32_t>(run.script), shaped);
    // The units each cluster covers: up to the next cluster's first.
    starts.clear();
    for (const Font::ShapedGlyph& glyph : shaped) starts.push_back(glyph.cluster);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // In a right-to-left run the clusters arrive in descending order, so a cluster's end cannot be
    // read from the glyph that follows. With units 4 to 6 arriving as 6, 5, 4, the sorted starts
    // say that 5 ends at 6, and 6 ends at the run's end, 7.
    for (size_t g = 0; g < shaped.size();) {
      const uint32_t cluster = shaped[g].cluster;
      TextLayout::Cluster placed;
      placed.first = cluster;
      const auto next = std::upper_bound(starts.begin(), starts.end(), cluster);
      placed.end = next != starts.end() ? *next : endUnit;
      placed.firstGlyph = static_cast<uint32_t>(data->glyphs.size());
      placed.left = pen;
      placed.rightToLeft = backwards;
      for (; g < shaped.size() && shaped[g].cluster == cluster; ++g) {
        // Offsets shift the glyph without moving the pen. The vertical one changes sign because
        // shaping counts upwards and the layout counts downwards from the baseline.
        data->glyphs.push_back(
            {run.font, shaped[g].index, pen + shaped[g].offsetX, -shaped[g].offsetY});
        pen += shaped[g].advance;
      }
      placed.endGlyph = static_cast<uint32_t>(data->glyphs.size());
      placed.right = pen;
      data->clusters.push_back(placed);
    }
  }
  data->width = pen;
  return data;
}

}  // namespace

TextLayout::TextLayout(const Font& font, std::u16string_view text, bool rightToLeft) {
  if (text.size() > kLongestKept) {
    m_data = Lay(font, text, rightToLeft);
    return;
  }
  std::u16string key(text);
  // The direction is part of the key because the same text is laid out differently in the two. As
  // it is always the last unit, no text can be mistaken for another key.
  key.push_back(rightToLeft ? u'R' : u'L');
  {
    std::lock_guard lock(font.m_layoutMutex);
    if (const auto kept = font.m_layouts.find(key); kept != font.m_layouts.end()) {
      m_data = std::static_pointer_cast<const Data>(kept->second);
      return;
    }
  }
  // Laying out happens between the two locks, so that other threads are not held up by shaping.
  // Two threads may therefore lay out the same text; emplace keeps the first result, and the
  // second caller uses its own equal one.
  m_data = Lay(font, text, rightToLeft);
  std::lock_guard lock(font.m_layoutMutex);
  // The store is emptied as a whole when full. Layouts still in use survive, because each
  // TextLayout shares ownership of its data.
  if (font.m_layouts.size() >= kLayoutsKept) font.m_layouts.clear();
  font.m_layouts.emplace(std::move(key), m_data);
}

// With two left-to-right clusters 640 wide each, index 1 gives (640 + 32) >> 6 = 10 and index 2,
// the end, gives 20. In a right-to-left run of the same widths, index 0 gives 20 and the end gives
// 0.
int32_t TextLayout::GetCaretX(size_t index) const {
  const Data& data = *m_data;
  if (data.clusters.empty()) return 0;
  const bool atEnd = index >= data.length;
  const size_t unit = atEnd ? data.length - 1 : index;
  for (const Cluster& cluster : data.clusters) {
    if (unit < cluster.first || unit >= cluster.end) continue;
    // Before a unit is its cluster's leading edge; the line's end is the
    // last unit's trailing edge.
    const bool leftEdge = cluster.rightToLeft == atEnd;
    return ((leftEdge ? cluster.left : cluster.right) + 32) >> 6;
  }
  return 0;
}

// Only cluster starts and the text's end are candidates, so the result never falls inside a
// cluster. On equal distance the candidate met first, the one further left among the clusters,
// wins.
size_t TextLayout::HitTest(int32_t x) const {
  size_t best = 0;
  int64_t distance = std::numeric_limits<int64_t>::max();
  auto consider = [&](size_t index) {
    const int64_t d = std::abs(int64_t{GetCaretX(index)} - x);
    if (d < distance) {
      distance = d;
      best = index;
    }
  };
  for (const Cluster& cluster : m_data->clusters) consider(cluster.first);
  consider(m_data->length);
  return best;
}

// Compares caret positions on the screen, so the index may go down on a step to the right in
// right-to-left text. Candidates at the same pixel as the current caret are passed over; otherwise
// the caret could seem stuck where two directions meet.
size_t TextLayout::MoveVisually(size_t index, bool right) const {
  const int32_t from = GetCaretX(index);
  size_t best = index;
  int64_t nearest = std::numeric_limits<int64_t>::max();
  auto consider = [&](size_t candidate) {
    const int64_t step =
        right ? int64_t{GetCaretX(candidate)} - from : from - int64_t{GetCaretX(candidate)};
    if (step > 0 && step < nearest) {
      nearest = step;
      best = candidate;
    }
  };
  for (const Cluster& cluster : m_data->clusters) consider(cluster.first);
  consider(m_data->length);
  return best;
}

}  // namespace platform
