// Drawing prepared lines: backgrounds, characters (runs of like system-font
// characters in one call on screens), decorations and the ellipsis.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkbrowser/fonts/fenkfontmetrics.h"
#include "fenkbrowser/nativewindow/truetypefont.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenkbrowser/text/preparedtextshared.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/textlayout.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgutil/registry/profile.h"

namespace fenk {

namespace {

// The GDI option that leaves out language processing; passed where the characters to draw are
// already final.
constexpr uint32_t kEtoIgnoreLanguage = 0x1000;
const std::u16string kTextDisplayKey =
    u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Text Display";
const std::u16string kSegmentRenderingValue = u"Disable Segment Rendering";

// Guards g_segmentRenderingDisabled, including its first read from the registry.
std::mutex g_switchMutex;
int g_segmentRenderingDisabled = -1;  // not read yet

using CCharacter = CFENKPreparedText::CCharacter;
using CItem = CFENKPreparedText::CItem;

// Pixel sums of far-off or huge lines, held to the int range.
int32_t ToPixel(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
int32_t ToPixel(double value) {
  // NaN passes through clamp unchanged and its cast to an integer would be undefined, so it
  // becomes 0 first.
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp<double>(value, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

// Selects a font into the context for the life of the object.
class CSelectedFont {
 public:
  // The context must outlive the object. Selections nest: a mark's font selected inside a
  // character's gives that character's font back when it goes.
  CSelectedFont(platform::DeviceContext& context, const win32::FontHandle& font)
      : m_context(context), m_previous(context.SelectFont(font)) {}
  ~CSelectedFont() { m_context.SelectFont(m_previous); }
  // A copy would select the previous font a second time, possibly after another font had been
  // chosen.
  CSelectedFont(const CSelectedFont&) = delete;
  CSelectedFont& operator=(const CSelectedFont&) = delete;

 private:
  platform::DeviceContext& m_context;
  std::shared_ptr<const platform::Font> m_previous;
};

// Where a drawn line is and how its characters sit on it.
struct SLinePlace {
  // Holds references to the caller's graphics and context, so a place must not outlive the drawing
  // call that made it.
  const sggui::IGraphics& graphics;
  platform::DeviceContext& context;
  // The left edge of the line or, on a right-to-left line, its right edge.
  double originX;
  double y;
  double ascent;
  double descent;
  bool rightToLeft;

  // The offset of the item's left edge from originX. On a right-to-left line x counts leftwards
  // from the right edge, so an item at 100 with width 50 starts at -150.
  double ItemX(const CItem& item) const { return rightToLeft ? -(item.x + item.width) : item.x; }
  // Raised characters meet the line's top, lowered ones its bottom.
  double BaselineOf(const CCharacter& character) const {
    // Y grows downwards. With a line ascent of 90 and a character ascent of 55, a raised
    // character's baseline lies 35 above y; with descents of 30 and 18, a lowered one lies 12
    // below. A character that is both counts as raised.
    if (character.IsRaised()) return y - (ascent - character.ascent);
    if (character.IsLowered()) return y + (descent - character.descent);
    return y;
  }
};

// Uses the unscaled character size, as PrepareCharacter does when it measures the box for a glyph
// font that cannot be loaded.
void DrawMissingGlyph(const SLinePlace& place, const CCharacter& character, double x, double y) {
  const win32::FontHandle font = win32::CTrueTypeFont::GetInstance().GetFont(
      MissingGlyphFont(), place.graphics.PointsToPixelsY(character.size));
  CSelectedFont selected(place.context, font);
  const char16_t missing = MissingGlyphCharacter();
  place.context.ExtTextOut(place.graphics.PointsToPixelsX(x), place.graphics.PointsToPixelsY(y),
                           kEtoIgnoreLanguage, nullptr, std::u16string_view(&missing, 1));
}

// A character at a right-to-left level is shaped right to left, which
// mirrors brackets and the other mirrored characters.
void DrawTrueTypeCharacter(const SLinePlace& place, const CCharacter& character, double x, double y,
                           bool rightToLeftLevel) {
  if (character.unicodeText.empty()) return;
  const win32::FontHandle font = win32::CTrueTypeFont::GetInstance().GetFont(
      character.font, place.graphics.PointsToPixelsY(character.size));
  CSelectedFont selected(place.context, font);
  place.context.ExtTextOut(place.graphics.PointsToPixelsX(x), place.graphics.PointsToPixelsY(y),
                           rightToLeftLevel ? platform::kEtoRtlReading : 0, nullptr,
                           character.unicodeText);
}

// The FENK font of a mark of another script, or unset when it has none.
CFontInfo MarkFont(const CCharacter& character, int markScript) {
  // A mark of the character's own script needs no lookup. For another script the decider is asked
  // first and the default map second, when the decider's font is not in the kUnknown state. The
  // caller skips the mark unless the result is in that state, since marks are placed by glyph
  // metrics.
  if (markScript == character.script) return character.font;
  const uint32_t style = ((character.attributes & CFENKPreparedText::kItalic) != 0 ? 1 : 0) +
                         ((character.attributes & CFENKPreparedText::kBold) != 0 ? 2 : 0);
  CFontInfo font = character.decider->GetFontInfo(static_cast<uint32_t>(markScript), style);
  if (font.GetState() != CFontInfo::kUnknown) {
    static const CDefaultFontScriptMap* defaults = new CDefaultFontScriptMap();
    // The script is an index into the map, so one beyond its count ends here with an unset font.
    if (static_cast<uint32_t>(markScript) >= defaults->GetScriptCount()) return CFontInfo();
    font = defaults->GetFontInfo(static_cast<uint32_t>(markScript), style);
  }
  if (!IsFontAvailable(font) || font.GetState() != CFontInfo::kUnknown) return CFontInfo();
  return font;
}

// Draws the base glyph, then each stored code before the last as a mark over it. Marks are placed
// by adding an anchor of the base to the matching anchor of the mark, both as fractions of the
// size.
void DrawFENKCharacter(const SLinePlace& place, const CCharacter& character, double x, double y) {
  IScriptsInfo& scripts = Scripts();
  // The same scale as in PrepareCharacter; if one changes the other must too, or widths and glyphs
  // no longer match.
  const double scale = character.script == 40 ? character.size * 0.7 : character.size;
  const int32_t pixelSize = place.graphics.PointsToPixelsY(scale);
  auto glyphOf = [&](char16_t code, int script) {
    const char16_t first = scripts.GetScriptCodeRange(script)->GetFirstCode();
    return code >= first ? static_cast<uint32_t>(code - first) : 0u;
  };
  const uint32_t baseGlyph = glyphOf(character.baseCode, character.script);
  auto& glyphs = win32::CFENKTrueTypeFont::GetInstance();
  char16_t drawn = 0;
  win32::FontHandle font;
  try {
    // Also sets drawn to the character that shows this glyph in the returned font.
    font = glyphs.GetGlyphFont(character.font.GetFontIndex(), pixelSize, baseGlyph, drawn);
  } catch (const sgutil::CResourceException&) {
    DrawMissingGlyph(place, character, x, y);
    return;
  }
  CSelectedFont selected(place.context, font);
  const int script = character.script;
  // These scripts are drawn lower by the character's descent less one tenth of a point: with a
  // descent of 25 the glyph sits 24 below y. Their marks are still placed from y itself.
  const bool hangsBelow = script == 23 || script == 24 || script == 25 || script == 29;
  const double baseY = hangsBelow ? y + character.descent - 1.0 : y;
  place.context.ExtTextOut(place.graphics.PointsToPixelsX(x), place.graphics.PointsToPixelsY(baseY),
                           0, nullptr, std::u16string_view(&drawn, 1));

  // The last stored code is not a mark, so fewer than two codes leave nothing to add.
  if (character.storedCount < 2) return;
  CFENKFontMetrics& base = GetFENKFontMetrics(character.font.GetFontIndex(), false);
  for (uint32_t i = 0; i + 1 < character.storedCount; ++i) {
    const char16_t mark = character.storedCodes[i];
    // Codes without a script are passed over before GetScriptOfCode, which throws for them.
    if (!scripts.HasScript(mark)) continue;
    const int markScript = scripts.GetScriptOfCode(mark);
    const CFontInfo markFont = MarkFont(character, markScript);
    if (markFont.GetState() != CFontInfo::kUnknown) continue;
    const uint32_t markGlyph = glyphOf(mark, markScript);
    char16_t markCharacter = 0;
    win32::FontHandle markHandle;
    try {
      markHandle =
          glyphs.GetGlyphFont(markFont.GetFontIndex(), pixelSize, markGlyph, markCharacter);
    } catch (const sgutil::CResourceException&) {
      // A mark whose font cannot be loaded is left out; the base and the other marks are still
      // drawn.
      continue;
    }
    CFENKFontMetrics& metrics = GetFENKFontMetrics(markFont.GetFontIndex(), false);
    // For base code 0x0214 the height comes from the glyph five places further on, while the
    // horizontal anchor stays with the base's own glyph.
    const uint32_t anchorGlyph = character.baseCode == 0x0214 ? baseGlyph + 5 : baseGlyph;
    double dx = 0;
    double dy = 0;
    // The mark's kind decides which pair of anchors meets. At scale 120, anchors of 0.25 and 0.05
    // add up to an offset of 36 tenths of a point. dy counts upwards, hence y - dy below.
    if (metrics.GetAnchorKind(markGlyph) == 1) {
      dx = (base.GetFirstAnchorX(baseGlyph) + metrics.GetFirstAnchorX(markGlyph)) * scale;
      dy = (base.GetFirstAnchorY(anchorGlyph) + metrics.GetFirstAnchorY(markGlyph)) * scale;
    } else {
      dx = (base.GetSecondAnchorX(baseGlyph) + metrics.GetSecondAnchorX(markGlyph)) * scale;
      dy = (base.GetSecondAnchorY(anchorGlyph) + metrics.GetSecondAnchorY(markGlyph)) * scale;
    }
    // Half the mark's advance centres it on the anchor, to the left on left-to-right lines and to
    // the right on right-to-left ones.
    const double half = metrics.GetAdvance(markGlyph) * scale * 0.5;
    dx += place.rightToLeft ? half : -half;
    CSelectedFont markSelected(place.context, markHandle);
    place.context.ExtTextOut(place.graphics.PointsToPixelsX(x + dx),
                             place.graphics.PointsToPixelsY(y - dy), 0, nullptr,
                             std::u16string_view(&markCharacter, 1));
  }
}

void DrawCharacter(const SLinePlace& place, const CCharacter& character, double x, double y,
                   bool rightToLeftLevel = false) {
  // The state chosen in PrepareCharacter selects the way to draw. The right-to-left level matters
  // only to system fonts, whose text is shaped by the context.
  if (character.font.GetState() == CFontInfo::kUnknown) {
    DrawFENKCharacter(place, character, x, y);
  } else {
    DrawTrueTypeCharacter(place, character, x, y, rightToLeftLevel);
  }
}

bool IsRightToLeftScript(int script) { return Scripts().GetScript(script)->IsRightToLeft(); }

// Whether each item of a right-to-left line sits at a right-to-left level.
// The line keeps its characters in the order they are shown from the right
// edge, its left-to-right runs turned round; the bidirectional algorithm
// resolves the neutrals between the same strong letters either way, and
// brackets pair as they face. A character drawn from glyphs of its own
// counts by its script's direction, a blank as a space.
std::vector<bool> RightToLeftLevels(const std::vector<CItem>& items) {
  std::u16string proxies;
  proxies.reserve(items.size());
  for (const CItem& item : items) {
    const CCharacter& character = *item.character;
    char16_t proxy = u' ';
    if (!character.blank) {
      // A surrogate cannot stand alone as a proxy, so text that starts with one counts by its
      // script, as does a character without text.
      const bool own = !character.unicodeText.empty() &&
                       !(character.unicodeText[0] >= 0xD800 && character.unicodeText[0] < 0xE000);
      proxy = own                                     ? character.unicodeText[0]
              : IsRightToLeftScript(character.script) ? u'\u05D0'
                                                      : u'a';
    }
    proxies.push_back(proxy);
  }
  // One proxy per item keeps levels[i] in step with items[i]. The whole line is resolved as a
  // right-to-left paragraph.
  const std::vector<uint8_t> levels = platform::GetBidiLevels(proxies, true);
  std::vector<bool> rightToLeft(items.size());
  // Odd levels run right to left in the bidirectional algorithm.
  for (size_t i = 0; i < items.size(); ++i) rightToLeft[i] = (levels[i] & 1) != 0;
  return rightToLeft;
}

// A run of items of one colour, font, size and position, drawn together.
struct SSegment {
  sggui::CColor color;
  std::vector<const CItem*> items;

  // Needs at least one item; Draw adds the first item to a segment as soon as it creates it.
  const CCharacter& First() const { return *items.front()->character; }
  bool Takes(const sggui::CColor& other, const CCharacter& character) const {
    // Raised and lowered must match as well, because a batch is drawn on the single baseline of
    // its first character.
    const CCharacter& first = First();
    return color == other && first.font == character.font && first.size == character.size &&
           first.IsRaised() == character.IsRaised() && first.IsLowered() == character.IsLowered();
  }
};

// Collects the items that can share one call into a batch and draws the others at once, so those
// come out before the batch. The items need not be neighbours: the advances carry the batch over
// the gaps between them.
void DrawSegment(const SLinePlace& place, const SSegment& segment, bool rasterDisplay) {
  std::u16string batch;
  std::vector<int32_t> advances;
  const CItem* previous = nullptr;
  int64_t previousPixel = 0;  // where the previous batched item starts
  double firstX = 0;
  int script = -1;
  bool rightToLeft = false;
  for (const CItem* item : segment.items) {
    const CCharacter& character = *item->character;
    // The direction is looked up again only when the script changes from one item to the next.
    if (character.script != script) {
      script = character.script;
      rightToLeft = IsRightToLeftScript(script);
    }
    // The batch has one advance for each UTF-16 unit, so only characters of exactly one unit fit.
    // Glyph fonts, right-to-left scripts and devices other than raster displays are drawn one by
    // one.
    const bool batched = rasterDisplay && character.font.GetState() != CFontInfo::kUnknown &&
                         character.unicodeText.size() == 1 && !rightToLeft;
    if (!batched) {
      DrawCharacter(place, character, place.originX + item->x, place.BaselineOf(character));
      continue;
    }
    const int64_t pixel = place.graphics.PointsToPixelsX(place.originX + item->x);
    if (previous == nullptr) {
      firstX = item->x;
    } else {
      // An advance is the difference of two pixel positions, not a converted width, so rounding
      // does not add up along the line: starts at 100, 110 and 121 give advances 10 and 11. It
      // also covers items left out between the two.
      advances.push_back(ToPixel(pixel - previousPixel));
    }
    batch.push_back(character.unicodeText[0]);
    previous = item;
    previousPixel = pixel;
  }
  if (batch.empty()) return;
  // No item follows the last one, so its own width closes the list. previous is set whenever the
  // batch is not empty.
  advances.push_back(place.graphics.PointsToPixelsX(previous->width));
  const CCharacter& first = segment.First();
  const win32::FontHandle font = win32::CTrueTypeFont::GetInstance().GetFont(
      first.font, place.graphics.PointsToPixelsY(first.size));
  CSelectedFont selected(place.context, font);
  place.context.ExtTextOut(place.graphics.PointsToPixelsX(place.originX + firstX),
                           place.graphics.PointsToPixelsY(place.BaselineOf(first)),
                           kEtoIgnoreLanguage, nullptr, batch, advances.data());
}

bool HasUnderline(const CItem& item) {
  const CCharacter& character = *item.character;
  const uint8_t flags = item.colors != nullptr ? item.colors->GetFlags() : 0;
  // The colours ask for an underline only with both bits set: flags 0x14 give one, 0x04 alone does
  // not.
  return (character.attributes & CFENKPreparedText::kUnderline) != 0 ||
         (character.unicodeStyle & 0x0020) != 0 || ((flags & 0x04) != 0 && (flags & 0x10) != 0);
}

bool HasDoubleUnderline(const CItem& item) {
  const CCharacter& character = *item.character;
  const uint8_t flags = item.colors != nullptr ? item.colors->GetFlags() : 0;
  // Here too both bits are needed, 0x08 and 0x20 together (0x28).
  return (character.attributes & CFENKPreparedText::kDoubleUnderline) != 0 ||
         (character.unicodeStyle & 0x0080) != 0 || ((flags & 0x08) != 0 && (flags & 0x20) != 0);
}

bool HasStrikeThrough(const CCharacter& character) {
  return (character.attributes & CFENKPreparedText::kStrikeThrough) != 0 ||
         (character.unicodeStyle & 0x0040) != 0;
}

bool HasDecoration(const CItem& item) {
  // The style bit 0x0100 is a pair of lines around the strike-through height; Draw handles it
  // apart from the single strike.
  return HasUnderline(item) || HasDoubleUnderline(item) || HasStrikeThrough(*item.character) ||
         (item.character->unicodeStyle & 0x0100) != 0;
}

}  // namespace

bool IsSegmentRenderingDisabled() {
  // Held during the registry read, so threads that arrive together wait for one result instead of
  // each reading.
  std::lock_guard lock(g_switchMutex);
  if (g_segmentRenderingDisabled < 0) {
    uint32_t value = 0;
    // The machine comes first so that the user's value, read second, overwrites it.
    for (const int compartment : {sgutil::kRegistryMachine, sgutil::kRegistryUser}) {
      sgutil::CProfile profile(compartment, kTextDisplayKey, sgutil::kRegistryRead);
      if (!sgutil::CProfile::KeyExists(compartment, kTextDisplayKey)) continue;
      uint32_t read = 0;
      // Taken only when the read succeeds, so a key without this value leaves the earlier result
      // standing; with neither present the answer is false.
      if (profile.GetNumberValue(kSegmentRenderingValue, read)) value = read;
    }
    g_segmentRenderingDisabled = value != 0 ? 1 : 0;
  }
  return g_segmentRenderingDisabled == 1;
}

void SetSegmentRenderingDisabled(bool disabled) {
  sgutil::CProfile profile(sgutil::kRegistryUser, kTextDisplayKey,
                           sgutil::kRegistryWrite | sgutil::kRegistryCreate);
  profile.SetNumberValue(kSegmentRenderingValue, disabled ? 1 : 0);
  // The kept switch is set as well, since after the first read the registry is not asked again.
  std::lock_guard lock(g_switchMutex);
  g_segmentRenderingDisabled = disabled ? 1 : 0;
}

// Paints from back to front: backgrounds, characters, decorations, then the ellipsis. A graphics
// without a device context draws nothing.
void CFENKPreparedText::Draw(sggui::IGraphics& graphics, double x, double y, bool clip) const {
  platform::DeviceContext* context = sggui::win32::GetGraphicsHDC(graphics);
  if (context == nullptr) return;
  // With this alignment the y passed to each text call is the baseline, which all positions below
  // rely on.
  const uint32_t oldAlign = context->SetTextAlign(platform::kTaBaseline);
  const int32_t wasOpaque = graphics.IsOpaque();
  // Text must not paint its own background over the boxes filled below. The old setting is kept
  // because it decides whether items without a background of their own are filled.
  graphics.SetOpaque(0);
  // Read before drawing starts, because the foreground is changed for each colour and this is the
  // one to return to.
  const sggui::CColor textColor = graphics.GetForeground();

  // A line of unlimited width has no box to clip to.
  const bool clipped = clip && m_availableWidth != kUnlimitedWidth;
  platform::Region savedClip;
  // GetClipRgn answers 1 when a clip region is set. Otherwise a null region is selected at the
  // end, which removes the clip set here.
  const bool hadClip = context->GetClipRgn(savedClip) == 1;
  // The caller gets its context back however drawing ends: a font or
  // metrics file that fails halfway must not leave it clipped to this line.
  struct SRestore {
    sggui::IGraphics& graphics;
    platform::DeviceContext& context;
    uint32_t align;
    int32_t opaque;
    sggui::CColor foreground;
    bool clipped;
    const platform::Region* clip;
    ~SRestore() {
      context.SetTextAlign(align);
      graphics.SetOpaque(opaque);
      graphics.SetForeground(foreground);
      if (clipped) context.SelectClipRgn(clip);
    }
  } restore{
      graphics, *context, oldAlign, wasOpaque, textColor, clipped, hadClip ? &savedClip : nullptr};
  if (clipped) {
    const double sx = graphics.GetScaleX();
    const double sy = graphics.GetScaleY();
    // The clip is given in device units, so scale and origin are applied by hand. The last two
    // values are the width and height of the box, margins included.
    graphics.SetClip(sggui::CRect(
        ToPixel(sx * graphics.PointsToPixelsX(x - m_leftMargin) + graphics.GetOriginX()),
        ToPixel(sy * graphics.PointsToPixelsY(y - m_ascent - m_topMargin) + graphics.GetOriginY()),
        ToPixel(sx * graphics.PointsToPixelsX(m_leftMargin + m_availableWidth + m_rightMargin)),
        ToPixel(sy *
                graphics.PointsToPixelsY(m_ascent + m_descent + m_topMargin + m_bottomMargin))));
  }

  const SLinePlace place{
      graphics,  *context,     m_rightToLeft ? x + DirectionWidth() : x, y, m_ascent,
      m_descent, m_rightToLeft};

  // Backgrounds. The boxes of neighbouring items of one colour touch or
  // overlap: they are filled as one, which fills the same pixels.
  bool decorated = false;
  // Items that are not drawn may stand at either end, so the margins and the ellipsis go by the
  // first and last drawable ones. If there is none, first is the end and the background loop does
  // not run, so last is not read.
  const auto first = std::find_if(m_items.begin(), m_items.end(),
                                  [](const CItem& item) { return item.IsDrawable(); });
  const auto last = std::find_if(m_items.rbegin(), m_items.rend(),
                                 [](const CItem& item) { return item.IsDrawable(); });
  const int32_t top = graphics.PointsToPixelsY(y - m_ascent - m_topMargin);
  const int32_t height =
      graphics.PointsToPixelsY(m_ascent + m_descent + m_topMargin + m_bottomMargin);
  struct SFill {
    // Pixel positions are kept in 64 bits so that adding margins cannot overflow; ToPixel narrows
    // them only when the box is filled.
    int64_t x1;
    int64_t x2;
    sggui::CColor color;
  };
  std::optional<SFill> pending;
  const auto fill = [&](const SFill& box) {
    graphics.SetBrush(sggui::CBrush(box.color));
    graphics.FillRectangle(sggui::CRect(ToPixel(box.x1), top, ToPixel(box.x2 - box.x1), height));
  };
  for (auto item = first; item != m_items.end(); ++item) {
    if (!item->IsDrawable()) continue;
    // Noted before the skip below, because an item without a background can still have an
    // underline.
    decorated = decorated || HasDecoration(*item);
    const bool ownBackground = item->colors != nullptr && item->colors->HasBackground();
    // Nothing to fill: the item has no background and the context was transparent when Draw began.
    if (!ownBackground && wasOpaque == 0) continue;
    const double left = place.originX + place.ItemX(*item);
    int64_t x1 = graphics.PointsToPixelsX(left);
    int64_t x2 = graphics.PointsToPixelsX(left + item->width);
    if (item == first) x1 -= graphics.PointsToPixelsX(m_leftMargin);
    // When the ellipsis is shown it follows the last item, so the box is not widened by the margin
    // there.
    if (&*item == &*last && !m_ellipsisShown) x2 += graphics.PointsToPixelsX(m_rightMargin);
    const SFill box{x1, x2,
                    ownBackground ? item->colors->GetBackground() : graphics.GetBackground()};
    // Touching counts as overlapping: 10 to 20 and 20 to 35 become 10 to 35. Empty boxes are not
    // joined. Only the latest box is compared, so boxes of different colours keep their painting
    // order.
    if (pending && pending->color == box.color && box.x1 < box.x2 && pending->x1 < pending->x2 &&
        box.x1 <= pending->x2 && pending->x1 <= box.x2) {
      pending->x1 = std::min(pending->x1, box.x1);
      pending->x2 = std::max(pending->x2, box.x2);
      continue;
    }
    if (pending) fill(*pending);
    pending = box;
  }
  if (pending) fill(*pending);

  auto colorOf = [&](const CItem& item) {
    return item.colors != nullptr && item.colors->HasForeground() ? item.colors->GetForeground()
                                                                  : textColor;
  };

  // Batches are for left-to-right text only. The line's direction and two languages rule them out
  // at once, then the direction of the language's script. A language of 0xFFFF, the value a line
  // starts with, is not looked up, and one that is not found does not rule them out.
  bool segments = !m_rightToLeft && m_language != 29 && m_language != 85;
  if (segments && m_language != 0xFFFF) {
    ILanguagesInfo* languages = CFENKSystemObjectsProvider::GetLanguagesInfo();
    const sgutil::TMngPointer<ILanguage> language =
        languages != nullptr ? languages->GetLanguage(static_cast<uint16_t>(m_language))
                             : sgutil::TMngPointer<ILanguage>();
    segments = language == nullptr || !IsRightToLeftScript(language->GetScript());
  }
  segments = segments && !IsSegmentRenderingDisabled();

  if (!segments) {
    // Computed over all items, hidden ones included, so that the index i below fits. On a
    // left-to-right line the list is empty, and the test of m_rightToLeft before levels[i] keeps
    // it from being indexed.
    const std::vector<bool> levels =
        m_rightToLeft ? RightToLeftLevels(m_items) : std::vector<bool>();
    for (size_t i = 0; i < m_items.size(); ++i) {
      const CItem& item = m_items[i];
      // Blanks have no font or text; their width shows only in backgrounds and decorations.
      if (!item.IsDrawable() || item.character->blank) continue;
      graphics.SetForeground(colorOf(item));
      DrawCharacter(place, *item.character, place.originX + place.ItemX(item),
                    place.BaselineOf(*item.character), m_rightToLeft && levels[i]);
    }
  } else {
    std::vector<SSegment> runs;
    for (const CItem& item : m_items) {
      if (!item.IsDrawable() || item.character->blank) continue;
      const sggui::CColor color = colorOf(item);
      // Each item joins the first run that takes it, even when other runs lie between. A line
      // alternating between two colours thus ends up as two runs, each in item order.
      auto run = std::find_if(runs.begin(), runs.end(), [&](const SSegment& segment) {
        return segment.Takes(color, *item.character);
      });
      if (run == runs.end()) run = runs.insert(runs.end(), SSegment{color, {}});
      // The run keeps a pointer into m_items, which does not change while the line is drawn.
      run->items.push_back(&item);
    }
    const bool raster = context->GetDeviceCaps(platform::kTechnology) == platform::kDtRasDisplay;
    for (const SSegment& run : runs) {
      graphics.SetForeground(run.color);
      DrawSegment(place, run, raster);
    }
  }

  if (decorated) {
    // Decorations come after the characters and so lie over them. Distances are in pixels here,
    // with t the line's thickness.
    const int64_t t = m_lineThickness;
    const int64_t baseline = graphics.PointsToPixelsY(y);
    // The last pixel row inside the line box, counted from the baseline; underlines are held to
    // it.
    const int64_t below = int64_t{graphics.PointsToPixelsY(m_descent + m_bottomMargin)} - 1;
    const int64_t halfDescent = graphics.PointsToPixelsY(m_descent) / 2;
    for (const CItem& item : m_items) {
      if (!item.IsDrawable() || !HasDecoration(item)) continue;
      const CCharacter& character = *item.character;
      const double left = place.originX + place.ItemX(item);
      const int32_t x1 = graphics.PointsToPixelsX(left);
      const int32_t x2 = graphics.PointsToPixelsX(left + item.width);
      // A blank keeps the line's size and baseline, so a strike-through crosses it at the height
      // of normal text.
      double size = m_fontSize;
      double at = y;
      if (!character.blank) {
        if (character.IsRaised() || character.IsLowered()) {
          size = m_scriptSizePercent * size / 100;
        } else if ((character.attributes & kSmall) != 0) {
          // As the character was sized: no small size means three quarters.
          size = m_smallSize != 0 ? m_smallSize : size * 75 / 100;
        }
        at = place.BaselineOf(character);
      }
      graphics.SetPen(sggui::CPen(0, colorOf(item), m_lineThickness, 0, 10.0));
      auto line = [&](int64_t at) { graphics.DrawLine(x1, ToPixel(at), x2, ToPixel(at)); };
      // With t = 1 and no bottom margin, a descent of 8 pixels puts the underline at min(7, 1 + 4)
      // = 5. A descent of 2 gives min(1, 1 + 1) = 1.
      if (HasUnderline(item)) line(baseline + std::min(below, t + halfDescent));
      if (HasDoubleUnderline(item)) {
        int64_t u = t + halfDescent;
        // Moves both lines up when the lower one would leave the box. With t = 1 and no bottom
        // margin, a descent of 8 pixels gives rows 5 and 7; a descent of 6 starts at 4, is moved
        // to 3 and gives rows 3 and 5.
        if (below < u + 2 * t) u = below - 2 * t;
        line(baseline + u);
        line(baseline + u + 2 * t);
      }
      // A quarter of the size above the character's own baseline: 30 tenths of a point at size
      // 120. For raised and lowered characters both size and baseline are their own.
      const int64_t strike = graphics.PointsToPixelsY(at - size * 0.25);
      if (HasStrikeThrough(character)) line(strike);
      if ((character.unicodeStyle & 0x0100) != 0) {
        line(strike - t);
        line(strike + t);
      }
    }
  }

  if (m_ellipsisShown && m_ellipsisLine != nullptr) {
    // The ellipsis starts where the text without its hanging blanks ends: a first item at 0, a
    // used width of 500 and 30 of blanks give 470. On a right-to-left line its own width is taken
    // off as well, because it is placed by its left edge: at a width of 60 the offset is -530 from
    // the right edge.
    double f = first != m_items.end() ? (m_rightToLeft ? -first->x : first->x) : 0;
    if (m_rightToLeft) {
      f -= m_usedWidth - m_hangingBlankWidth + m_ellipsisLine->GetUsedWidth();
    } else {
      f += m_usedWidth - m_hangingBlankWidth;
    }
    // The position is taken to whole pixels and back before it is handed over. Clip is false
    // because this line's clip, if set, is still in force until restore runs at the end.
    m_ellipsisLine->Draw(graphics,
                         graphics.PixelsToPointsX(graphics.PointsToPixelsX(place.originX + f)),
                         graphics.PixelsToPointsY(graphics.PointsToPixelsY(y)), false);
  }
}

}  // namespace fenk
