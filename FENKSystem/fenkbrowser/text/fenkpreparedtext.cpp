/*
 * Fills one line of text from an array of character codes, then answers questions about positions
 * in it. Prepare takes characters one by one, from a cache where it can, until the codes, the
 * width or a line-ending key stops it; it then trims the line if it overflowed, works out its
 * height and aligns it. Hit testing, range extents and item colours work on the items this leaves
 * behind, so they describe the latest Prepare. The missing-glyph font, the default presentation
 * and attribute change, and an optional character cache are shared by all lines in the process.
 */
#include "fenkbrowser/text/fenkpreparedtext.h"

#include <algorithm>
#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/text/preparedtextshared.h"
#include "fenkbrowser/text/textpresentations.h"

namespace fenk {

namespace {

constexpr char16_t kLineEnd = 0xFB68;

struct SShared {
  CShowAllTextPresentation presentation;
  CDefaultAttributeChange attributeChange;
  CFontInfo missingGlyphFont;
  char16_t missingGlyphCharacter = 0x25A1;
  CFENKPreparedText::CharacterCachePointer cache;
};

// Lives to the end of the process: lines drawn at exit still find it.
SShared& Shared() {
  static SShared* shared = new SShared();
  return *shared;
}

bool IsWordSpace(char16_t code) { return code == fenk::kRegularSpaceCode || code == 0xFB62; }

bool IsJustifiedBetweenCharacters(uint32_t script) {
  return Scripts().GetScript(static_cast<int>(script))->IsInScriptGroupA();
}

// Whether a line may end after the character, when no line-break rules
// are given.
bool IsDefaultBreakAfter(const CFENKPreparedText::CCharacter& character) {
  const char16_t key = character.KeyCode();
  if (character.script == 26) {
    return key != 0xFB58 && key != 0xFB5A && key != 0xFB5C && key != 0xFB5E && key != 0xFB60 &&
           key != 0xFB62 && key != 0xFB6C;
  }
  return Scripts().GetScript(character.script)->IsInScriptGroupB();
}

}  // namespace

const CFontInfo& MissingGlyphFont() { return Shared().missingGlyphFont; }
char16_t MissingGlyphCharacter() { return Shared().missingGlyphCharacter; }

void CFENKPreparedText::SetMissingGlyphFont(const CFontInfo& font, char16_t character) {
  Shared().missingGlyphFont = font;
  Shared().missingGlyphCharacter = character;
}

// The first line constructed while no font is set installs the fallback, so a font given to
// SetMissingGlyphFont earlier is kept. The character is replaced together with the font.
CFENKPreparedText::CFENKPreparedText() {
  SShared& shared = Shared();
  if (shared.missingGlyphFont.GetState() == CFontInfo::kUnset) {
    shared.missingGlyphFont.SetFontByName(u"Tahoma", 0);
    shared.missingGlyphCharacter = 0x25A1;
  }
}

// Takes effect from the next Prepare, which copies the pointer at its start. With no shared cache,
// each Prepare makes one of its own that lasts only for that call.
void SetSharedCharacterCache(const CFENKPreparedText::CharacterCachePointer& cache) {
  Shared().cache = cache;
}

void ResetSharedCharacterCache() { Shared().cache = CFENKPreparedText::CharacterCachePointer(); }

CFENKPreparedText::CharacterCachePointer CreateCharacterCache() {
  return CFENKPreparedText::CharacterCachePointer(new CFENKPreparedText::CCharacterCache());
}

void CFENKPreparedText::PrepareWithSizes(
    const sggui::IGraphics& graphics, double fontSize, double smallPercent,
    double scriptSizePercent, const char16_t* codes, uint32_t count, uint16_t language,
    bool rightToLeft, const sgutil::TMngPointer<IFontInfoDecider>& decider, double width,
    int32_t alignment, ITextPresentation* presentation, const ISuggestedLineBreakInfo* lineBreaks,
    IAttributeChange* attributeChange, int32_t overflowMode, const char16_t* ellipsisCodes,
    uint32_t ellipsisCount) {
  // Both sizes are set before Prepare because it builds the characters and does not reset them
  // itself. A font size of 20 with smallPercent 75 gives a small size of 15.
  m_smallSize = smallPercent * fontSize / 100;
  m_scriptSizePercent = scriptSizePercent;
  Prepare(graphics, fontSize, codes, count, language, rightToLeft, decider, width, alignment,
          presentation, lineBreaks, attributeChange, overflowMode, ellipsisCodes, ellipsisCount);
}

// The item's codes are handed back, so m_codesTaken again marks where the next line starts. The
// character itself stays in m_characters, which does no harm because items only point into that
// list. The line must not be empty.
void CFENKPreparedText::RemoveLastItem(bool subtractWidth) {
  const CItem& last = m_items.back();
  if (subtractWidth && last.visible) m_usedWidth -= last.width;
  m_codesTaken -= last.character->codesTaken;
  m_items.pop_back();
}

void CFENKPreparedText::Prepare(const sggui::IGraphics& graphics, double fontSize,
                                const char16_t* codes, uint32_t count, uint16_t language,
                                bool rightToLeft,
                                const sgutil::TMngPointer<IFontInfoDecider>& decider, double width,
                                int32_t alignment, ITextPresentation* presentation,
                                const ISuggestedLineBreakInfo* lineBreaks,
                                IAttributeChange* attributeChange, int32_t overflowMode,
                                const char16_t* ellipsisCodes, uint32_t ellipsisCount) {
  // Thrown before anything is cleared, so the line's earlier items survive the failure.
  if (decider == nullptr) SG_THROW(sgutil::CLogicException, u"Font info decider is null");
  // A null array is treated as empty text: there are no items, but the line still gets a height
  // from the line-end character below.
  if (codes == nullptr) count = 0;
  m_characters.clear();
  m_items.clear();
  m_characters.reserve(128);
  m_items.reserve(128);
  m_text.clear();
  m_language = language;
  // Mirrored graphics already flip the direction, so right-to-left text on them is handled as
  // left-to-right, and the reverse.
  m_rightToLeft = rightToLeft != graphics.IsMirrored();
  m_availableWidth = width;
  m_usedWidth = m_lineHeight = m_ascent = m_descent = m_hangingBlankWidth = 0;
  m_codesTaken = 0;
  m_ellipsisShown = false;
  m_ellipsisWidth = 0;
  m_decider = decider;
  m_fontSize = fontSize;

  SShared& shared = Shared();
  ITextPresentation& shown = presentation != nullptr ? *presentation : shared.presentation;
  shown.Reset();
  IAttributeChange& attributes =
      attributeChange != nullptr ? *attributeChange : shared.attributeChange;
  attributes.Reset();
  const CharacterCachePointer cache =
      shared.cache != nullptr ? shared.cache : CreateCharacterCache();
  IScriptsInfo& scripts = Scripts();

  // Fills a new character from the codes at p and keeps it in the cache
  // when the codes alone make it.
  auto prepareNew = [&](const char16_t* p, uint32_t r, uint16_t carried, ITextPresentation& with,
                        int32_t alignedAs) {
    CharacterPointer character(new CCharacter());
    character->sourceCodes = p;
    PrepareCharacter(*character, graphics, p, r, with, carried, alignedAs);
    // Characters with carried attributes are kept out, since a later lookup goes by the codes only
    // and would return them for text without those attributes.
    if (carried == 0 && character->script != 22 &&
        scripts.IsCharacterEnd(p[character->codesTaken - 1])) {
      cache->Insert(character);
    }
    // A cached character can outlive the caller's array, so it must not keep a pointer into it.
    character->sourceCodes = nullptr;
    return character;
  };

  // 0 means the codes ran out, 1 that the next character did not fit, 2 that a key ended the line.
  // Only 1 leads to trimming and to stretching.
  int endReason = 0;
  char16_t overflowKey = 0;
  while (m_codesTaken < count) {
    const char16_t* p = codes + m_codesTaken;
    const uint32_t r = count - m_codesTaken;
    uint32_t n = scripts.GetFirstCharacterLength(p, r);
    // When no length is found, all the remaining codes are treated as one character.
    if (n == 0) n = r;
    uint16_t carried = 0;
    CharacterPointer character;
    if (!attributes.GetAttributes(p, n, carried)) character = cache->Find(p, r);
    if (character == nullptr) character = prepareNew(p, r, carried, shown, alignment);
    const char16_t key = character->KeyCode();
    const bool visible = shown.IsVisible(key);
    // The first item is accepted however wide it is, so a narrow line still makes progress.
    // Invisible items take no width and skip these checks.
    if (visible && !m_items.empty()) {
      // One blank may run past the edge after a non-blank. With width 100 and 95 used, a letter 10
      // wide ends the line, while a blank 10 wide is taken and a second blank then ends it.
      if (width < m_usedWidth + character->width &&
          (!character->blank || m_items.back().character->blank)) {
        endReason = 1;
        overflowKey = key;
        break;
      }
      // This key ends the line before itself and stays for the next line, unlike the keys tested
      // after the item is added, which belong to the line they end.
      if (key == 0xFB72) {
        endReason = 2;
        break;
      }
    }
    // Items hold plain pointers, so this list is what keeps their characters alive if the cache
    // lets go of them.
    m_characters.push_back(character);
    CItem item;
    item.character = character.Get();
    item.visible = visible;
    item.codeIndex = m_codesTaken;
    item.x = m_usedWidth;
    item.width = visible ? character->width : 0;
    m_items.push_back(item);
    m_usedWidth += item.width;
    // At least one code is taken so the loop always ends, and at most r so it never runs past
    // count.
    m_codesTaken += std::clamp<uint32_t>(character->codesTaken, 1, r);
    if (key == kLineEnd || key == 0xFB93 || key == 0xFB6A) {
      endReason = 2;
      break;
    }
  }

  double lineWidth = width;
  if (endReason == 1) {
    if (lineBreaks != nullptr) {
      // A character that may not begin a line takes the one before it along.
      char16_t next = overflowKey;
      // The loop repeats because the character taken along may itself be barred from starting a
      // line. One item is always left.
      while (lineBreaks->IsNoBreakBefore(next) && m_items.size() > 1) {
        next = m_items.back().character->KeyCode();
        RemoveLastItem(true);
      }
    }
    if (overflowMode == 1) {
      // If something else holds this ellipsis line too, preparing it again would change it there
      // as well, so a new one is made.
      if (m_ellipsisLine == nullptr || m_ellipsisLine.use_count() > 1) {
        m_ellipsisLine = std::make_shared<CFENKPreparedText>();
      }
      // Overflow mode 0 and unlimited width keep this nested call from asking for an ellipsis of
      // its own.
      m_ellipsisLine->Prepare(graphics, fontSize, ellipsisCodes, ellipsisCount, language,
                              rightToLeft, decider, kUnlimitedWidth, 2, &shown, nullptr,
                              &attributes, 0, nullptr, 0);
      m_ellipsisWidth = m_ellipsisLine->GetUsedWidth();
      // Items are dropped until the ellipsis fits beside them: with width 100 and an ellipsis of
      // 12, the text must fit in 88. Alignment uses the reduced width too.
      lineWidth -= m_ellipsisWidth;
      while (m_usedWidth > lineWidth && m_items.size() > 1) RemoveLastItem(true);
      m_ellipsisShown = true;
    } else if (overflowMode == 3) {
      BreakAtOpportunity(lineBreaks, lineWidth);
    }
  }

  // The line's height is at least that of a line end in the font.
  {
    static constexpr char16_t kEnd[] = {kLineEnd};
    CharacterPointer end = cache->Find(kEnd, 1);
    if (end == nullptr) end = prepareNew(kEnd, 1, 0, shared.presentation, 2);
    m_ascent = end->ascent;
    m_descent = end->descent;
    m_lineHeight = m_ascent + m_descent;
  }
  // Ascent and descent grow separately, so the height can exceed that of any one character: 10
  // over 2 beside 8 over 4 gives at least 14. Blank, raised and lowered characters do not count.
  for (const CItem& item : m_items) {
    const CCharacter& character = *item.character;
    if (!item.visible || character.blank || character.IsRaised() || character.IsLowered()) continue;
    m_ascent = std::max(m_ascent, character.ascent);
    m_descent = std::max(m_descent, character.descent);
    m_lineHeight = std::max(m_lineHeight, m_ascent + m_descent);
  }

  if (m_codesTaken > 0) {
    // Only the codes that stayed in the line are copied, so this must come after trimming.
    m_text.assign(codes, codes + m_codesTaken);
    AlignItems(graphics, shown, lineWidth, alignment, endReason);
  }
  // Two percent of the font size, but never thinner than one pixel.
  m_lineThickness = std::max(graphics.PointsToPixelsY(fontSize * 2 / 100), 1);
}

// Walks back from the end and cuts the line after the last item that allows a break. With five
// items of width 10 where only the third allows one, widthAfter reaches 20, so the used width
// falls from 50 to 30 and two items go to the next line. Item 0 is not tested; if no break is
// found, the line stays as it was.
void CFENKPreparedText::BreakAtOpportunity(const ISuggestedLineBreakInfo* lineBreaks,
                                           double width) {
  double widthAfter = 0;
  uint32_t codesAfter = 0;
  const CCharacter* next = nullptr;
  for (std::size_t i = m_items.size(); i-- > 1;) {
    CItem& item = m_items[i];
    const CCharacter& character = *item.character;
    const char16_t key = character.KeyCode();
    const bool candidate =
        item.visible || key == 0xFB6E || key == 0xFB57 || key == 0xFB58 || key == 0xFB67;
    if (candidate) {
      bool breakPoint = false;
      if (key == 0xFB67) {
        if (i >= 2 && m_items[i - 1].character->KeyCode() != fenk::kRegularSpaceCode) {
          if (item.visible) {
            breakPoint = true;
          } else if (m_usedWidth - widthAfter + character.width <= width) {
            breakPoint = true;
            item.forced = true;
          }
        }
      } else if (lineBreaks != nullptr) {
        // next is the nearest candidate to the right, already passed over. For the last item it is
        // null, and only that item's own rules count.
        const bool nextBefore = next != nullptr && lineBreaks->IsBreakBefore(next->KeyCode());
        const bool nextNoBefore = next != nullptr && lineBreaks->IsNoBreakBefore(next->KeyCode());
        breakPoint = (lineBreaks->IsBreakAfter(key) || nextBefore) &&
                     !lineBreaks->IsNoBreakAfter(key) && !nextNoBefore;
      } else {
        breakPoint = IsDefaultBreakAfter(character);
      }
      if (breakPoint) {
        m_codesTaken -= codesAfter;
        m_usedWidth -= widthAfter;
        m_items.resize(i + 1);
        return;
      }
      next = &character;
    }
    // Added after the test, so the totals cover only the items behind the possible cut.
    if (item.visible) widthAfter += item.width;
    codesAfter += character.codesTaken;
  }
}

void CFENKPreparedText::AlignItems(const sggui::IGraphics& graphics,
                                   ITextPresentation& presentation, double width, int32_t alignment,
                                   int endReason) {
  // Without a real width there is no free space to share out.
  if (width == kUnlimitedWidth) return;
  if (alignment == 3 || alignment == 4) {
    for (std::size_t i = m_items.size(); i-- > 0;) {
      const CItem& item = m_items[i];
      if (!item.visible && !item.forced) continue;
      const char16_t key = item.character->KeyCode();
      if (!presentation.IsBlank(key)) break;
      m_hangingBlankWidth += m_decider->GetBlankWidth(graphics, key, m_fontSize, alignment);
    }
    // Trailing blanks hang outside the line, so their width is added back. With width 100, 80 used
    // and a trailing blank of 5, alignment 3 shifts by 25 and the text ends at 100; alignment 4
    // shifts by half, 12.5.
    double shift = width - m_usedWidth + m_hangingBlankWidth;
    if (alignment == 4) shift /= 2;
    for (CItem& item : m_items) item.x += shift;
    return;
  }
  // Only a line cut for lack of width is stretched; one that ended with the text or at a
  // line-ending key keeps its natural spacing.
  if (alignment != 1 || endReason != 1) return;

  std::size_t stretchPoints = 0;
  bool last = true;
  for (std::size_t i = m_items.size(); i-- > 0;) {
    CItem& item = m_items[i];
    if (!item.visible && !item.forced) continue;
    const CCharacter& character = *item.character;
    if (last && character.blank) {
      m_hangingBlankWidth += m_decider->GetBlankWidth(graphics, character.KeyCode(), m_fontSize, 1);
      item.hanging = true;
    } else if (!character.blank) {
      if (IsJustifiedBetweenCharacters(character.script)) ++stretchPoints;
    } else if (IsWordSpace(character.KeyCode())) {
      ++stretchPoints;
    }
    last = false;
  }
  if (stretchPoints == 0) return;
  // With width 100, 93 used, a hanging blank of 3 and two stretch points, each point gets (100 -
  // 93 + 3) / 2 = 5.
  const double extra =
      (width - m_usedWidth + m_hangingBlankWidth) / static_cast<double>(stretchPoints);
  double accumulated = 0;
  for (std::size_t i = 1; i < m_items.size(); ++i) {
    CItem& item = m_items[i];
    // The item moves by what earlier items gained; its own extra is added afterwards and shifts
    // only those that follow.
    item.x += accumulated;
    if ((!item.visible && !item.forced) || item.hanging || stretchPoints == 0) continue;
    const CCharacter& character = *item.character;
    const bool stretches = character.blank ? IsWordSpace(character.KeyCode())
                                           : IsJustifiedBetweenCharacters(character.script);
    if (!stretches) continue;
    --stretchPoints;
    item.width += extra;
    accumulated += extra;
  }
  m_usedWidth = width;
}

// Finds the last item that starts at or before the code, relying on items being in code order.
// With items starting at 0, 2 and 5, code 3 gives index 1. An empty line also gives 0, so callers
// must check for that.
uint32_t CFENKPreparedText::FindItemIndex(uint32_t codeIndex) const {
  const auto after =
      std::upper_bound(m_items.begin(), m_items.end(), codeIndex,
                       [](uint32_t index, const CItem& item) { return index < item.codeIndex; });
  if (after == m_items.begin()) return 0;
  return static_cast<uint32_t>(after - m_items.begin() - 1);
}

// Positions run in reading direction, so x is mirrored first for right-to-left lines. A point on
// the border of two items goes to the earlier one. The outputs are left untouched when nothing is
// hit.
bool CFENKPreparedText::HitTest(double x, uint32_t& codeIndex, uint32_t& codeCount) const {
  if (m_rightToLeft) x = DirectionWidth() - x;
  const auto first =
      std::find_if(m_items.begin(), m_items.end(), [](const CItem& item) { return item.visible; });
  if (first == m_items.end() || x < first->x || x >= first->x + m_usedWidth) return false;
  for (auto item = first; item != m_items.end(); ++item) {
    if (item->visible && item->x <= x && x <= item->x + item->width) {
      codeIndex = item->codeIndex;
      codeCount = item->character->codesTaken;
      return true;
    }
  }
  return false;
}

double CFENKPreparedText::GetRangeExtent(uint32_t firstCode, uint32_t codeCount, double& position,
                                         bool takeEnd) const {
  if (m_items.empty()) return 0;
  const double lineEnd = m_items.front().x + m_usedWidth;
  // Signed 64-bit arithmetic keeps an empty range at code 0 from wrapping and lets the sum pass 32
  // bits.
  const int64_t lastCode = int64_t{firstCode} + codeCount - 1;
  // The range runs from the first item starting at or after firstCode to the first starting after
  // lastCode. With items at 0, 2 and 5, three codes from 1 cover just the item at 2. Edges not
  // found fall on the line's end, so a range beyond the line has no extent.
  const auto start = std::find_if(m_items.begin(), m_items.end(),
                                  [&](const CItem& item) { return item.codeIndex >= firstCode; });
  double startX = lineEnd;
  double endX = lineEnd;
  if (start != m_items.end()) {
    startX = start->x;
    const auto end = std::find_if(start + 1, m_items.end(), [&](const CItem& item) {
      return int64_t{item.codeIndex} > lastCode;
    });
    if (end != m_items.end()) endX = end->x;
  }
  position = takeEnd ? endX : startX;
  // Mirroring turns the range's end into its left edge.
  if (m_rightToLeft) position = DirectionWidth() - endX;
  return std::max(endX - startX, 0.0);
}

// An item belongs to the range if its first code does; one that merely reaches into it is skipped.
// The end is 64-bit so the sum cannot wrap.
template <class Apply>
void CFENKPreparedText::ForItemsOf(uint32_t firstCode, uint32_t codeCount, Apply apply) {
  const uint64_t end = uint64_t{firstCode} + codeCount;
  for (CItem& item : m_items) {
    if (item.codeIndex >= firstCode && item.codeIndex < end) apply(item);
  }
}

void CFENKPreparedText::SetItemColors(uint32_t firstCode, uint32_t codeCount,
                                      const sggui::CColorPair& colors) {
  // One colour object serves the whole range, so it must not be changed through a single item.
  const sgutil::TMngPointer<sggui::CColorPair> shared(new sggui::CColorPair(colors));
  ForItemsOf(firstCode, codeCount, [&](CItem& item) { item.colors = shared; });
}

void CFENKPreparedText::MergeItemColors(uint32_t firstCode, uint32_t codeCount,
                                        const sggui::CColorPair& colors) {
  const sgutil::TMngPointer<sggui::CColorPair> shared(new sggui::CColorPair(colors));
  ForItemsOf(firstCode, codeCount, [&](CItem& item) {
    if (item.colors == nullptr) {
      item.colors = shared;
      return;
    }
    // The item's colours may be shared with others, including items outside this range, so the
    // merge is done on a copy.
    sgutil::TMngPointer<sggui::CColorPair> merged(new sggui::CColorPair(*item.colors));
    merged->Merge(colors);
    item.colors = merged;
  });
}

}  // namespace fenk
