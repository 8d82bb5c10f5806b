/*
 * Lays out text from a position as visible objects appended to a list, and answers the height they
 * add. LayoutParagraph first tries the cached layouts; otherwise it resets the line formatter to
 * the position and pulls lines from it. Graphics attached to the position narrow the width given
 * to the formatter or share objects with its lines: one above, then a float beside, then one
 * below. The formatter's position is shared state, so a line taken too far is given back with
 * Reset.
 */
#include "fenkbrowser/layout/paragraphlayout.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "fenkbrowser/text/fenkpreparedtext.h"
#include "sggui/igraphics.h"

namespace fenk {
namespace paragraphlayout {

// The rule marker, looked for in the first codes of a paragraph without
// graphics.
constexpr char16_t kRuleMarker[] = {0xFBE4, 0x0874, 0x0829, 0x0826, 0x0825, 0x0841,
                                    0x0821, 0x082B, 0x084D, 0x0875, 0xFBE5};
constexpr uint32_t kRuleSearchCodes = 100;
// Pixels kept between a float and the text beside it.
constexpr int32_t kFloatGap = 4;

// Appends the object and answers the height it adds.
double Append(const sggui::IGraphics& graphics, CVisibleObjectList& list,
              const CVisibleObject& object) {
  list.Add(object);
  return list.GetAt(list.GetSize() - 1).GetHeight(graphics);
}

// A graphic-only object below the text of its paragraph: it reports where
// the text laid out before it ends (the paragraph's start when there was
// none), never the paragraph's start, which would send the list's end back.
double AppendGraphicBelowText(const sggui::IGraphics& graphics, CVisibleObjectList& list,
                              int32_t firstOfParagraph, uint32_t position,
                              CGraphicAdornmentEntry entry, double x, double width, double height) {
  entry.TextPosition = list.GetSize() > firstOfParagraph ? list.GetEndPosition() : position;
  return Append(graphics, list, CVisibleObject(entry, x, width, height));
}

// The marker has 11 codes and must lie whole within the first 100 counted from the position, so it
// can start at index 89 at the latest. Fewer than 11 codes to look at answer false without a read.
bool HasRuleMarker(IDocument& document, uint32_t position) {
  const uint32_t end = document.GetParagraphEnd(position);
  const uint32_t count = end > position ? std::min((end - position) / 2, kRuleSearchCodes) : 0;
  if (count < std::size(kRuleMarker)) return false;
  std::u16string codes(count, u'\0');
  codes.resize(std::min(document.ReadText(codes.data(), count, position), count));
  return codes.find(std::u16string_view(kRuleMarker, std::size(kRuleMarker))) !=
         std::u16string::npos;
}

bool HasGraphicsAt(IBrowserModel& model, uint32_t position) {
  CGraphicAdornmentSet found;
  model.GetGraphicAdornmentsAt(position, found);
  return !found.empty();
}

// The width of a line's text and where it starts.
double MeasureText(const CFormattedLine& line, double& startX) {
  startX = 0;
  const sgutil::TMngPointer<CFENKPreparedText> text = line.GetPreparedText();
  if (text.Get() == nullptr) return 0;
  return text->GetRangeExtent(0, text->GetCodesTaken(), startX, false);
}

// The height without the space before and after, which the line's own height includes; centring a
// small float needs the text alone.
double TextHeight(const CFormattedLine& line) {
  const sgutil::TMngPointer<CFENKPreparedText> text = line.GetPreparedText();
  return text.Get() != nullptr ? text->GetLineHeight() : 0;
}

bool IsRightToLeft(const CFormattedLine& line) {
  const sgutil::TMngPointer<CFENKPreparedText> text = line.GetPreparedText();
  return text.Get() != nullptr && text->IsRightToLeft();
}

bool IsFloat(uint32_t kind) { return kind == kGraphicFloatLeft || kind == kGraphicFloatRight; }

}  // namespace paragraphlayout

void CParagraphLayoutCache::Insert(uint32_t start, uint32_t end,
                                   const std::vector<CVisibleObject>& objects) {
  // Keeps the entries sorted by start, then end. The caller must not insert overlapping ones,
  // because FindCachedParagraph searches by their ends.
  const auto at = std::upper_bound(
      m_entries.begin(), m_entries.end(), std::make_pair(start, end),
      [](const std::pair<uint32_t, uint32_t>& key, const CCachedParagraphLayout& entry) {
        return key < std::make_pair(entry.start, entry.end);
      });
  m_entries.insert(at, CCachedParagraphLayout{start, end, objects});
}

const CCachedParagraphLayout* FindCachedParagraph(const CParagraphLayoutCache& cache,
                                                  uint32_t start, uint32_t end) {
  const std::vector<CCachedParagraphLayout>& entries = cache.GetEntries();
  // The entries do not overlap, so their ends are in order as well: the
  // first that ends after start is the only one that can overlap.
  const auto found = std::partition_point(
      entries.begin(), entries.end(),
      [start](const CCachedParagraphLayout& entry) { return entry.end <= start; });
  if (found == entries.end() || found->start >= end || found->start >= found->end) return nullptr;
  return &*found;
}

CAdornmentExtent GetAdornmentExtent(const sggui::IGraphics& graphics,
                                    const CGraphicAdornmentEntry& entry, double width) {
  CAdornmentExtent size;
  if (entry.Adornment.Get() != nullptr) entry.Adornment->GetExtent(size, graphics);
  const double share = entry.Scale[0];
  if (share == 0.0) return {graphics.SnapPointsX(size.width), graphics.SnapPointsY(size.height)};
  const bool block = entry.Kind == kGraphicAbove || entry.Kind == kGraphicBelow;
  // Graphics above and below with a width of their own may fill the whole width, others only their
  // share. At width 4000 and share 0.5, a float of 3000 by 1500 becomes 2000 by 1000 if it keeps
  // its ratio, while the same graphic above the text stays 3000 wide.
  const double maxWidth = (block && size.width != 0 ? 1.0 : share) * width;
  if (size.width > maxWidth) {
    const double height = entry.KeepAspectRatio ? size.height * maxWidth / size.width : size.height;
    return {graphics.SnapPointsX(maxWidth), graphics.SnapPointsY(height)};
  }
  if (size.width == 0) return {graphics.SnapPointsX(maxWidth), graphics.SnapPointsY(size.height)};
  return {graphics.SnapPointsX(size.width), graphics.SnapPointsY(size.height)};
}

// A graphic of 100 in a space of 500 starts at 200 when centred, before snapping, and at 400 on
// the right. One wider than the space starts at 0.
double GetAlignmentOffset(const sggui::IGraphics& graphics, uint32_t alignment, double width,
                          double available) {
  if (alignment == kAlignCentre)
    return graphics.SnapPointsX(available > width ? (available - width) / 2 : 0);
  if (alignment == kAlignRight) return available > width ? available - width : 0;
  return 0;
}

double LayoutParagraph(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                       IBrowserModel& model, const CParagraphLayoutCache& cache,
                       CVisibleObjectList& list, uint32_t position, double width) {
  using namespace paragraphlayout;
  const int32_t firstOfParagraph = list.GetSize();
  double total = 0;

  // Two bytes are one code, so this looks for the entry that holds the code at the position. Its
  // objects are all taken, and the formatter is not touched.
  if (const CCachedParagraphLayout* cached = FindCachedParagraph(cache, position, position + 2)) {
    list.Append(cached->objects);
    for (int32_t i = firstOfParagraph; i < list.GetSize(); ++i)
      total += list.GetAt(i).GetHeight(graphics);
    return total;
  }

  // The range now runs to the document's end and not to the paragraph's, so the plain loops below
  // need IsLastLine to stop at the paragraph.
  formatter.Reset(position, CLineFormatter::kNone, CLineFormatter::kNone);
  CGraphicAdornmentSet entries;
  model.GetGraphicAdornmentsAt(position, entries);
  CFormattedLine line;
  const double gap = graphics.PixelsToPointsX(kFloatGap);

  if (entries.empty()) {
    IBrowserDocument* document = model.GetBrowserDocument();
    if (document == nullptr || !HasRuleMarker(*document, position)) {
      while (formatter.FormatNextLine(graphics, line, width)) {
        total += Append(graphics, list, CVisibleObject(line));
        if (line.IsLastLine()) break;
      }
      return total;
    }
    // A rule across the width above the first line.
    CGraphicAdornmentEntry rule;
    rule.Adornment = sgutil::TMngPointer<IGraphicAdornment>(new CHRAdornment());
    rule.Position = rule.TextPosition = position;
    rule.Kind = kGraphicAbove;
    rule.Alignment = kAlignFull;
    rule.Scale[0] = 1.0;
    rule.Scale[1] = 0.5;
    rule.KeepAspectRatio = false;
    CAdornmentExtent size = GetAdornmentExtent(graphics, rule, width);
    size.width = graphics.SnapPointsX(width);
    if (!formatter.FormatNextLine(graphics, line, width)) {
      return Append(graphics, list, CVisibleObject(rule, 0, size.width, size.height));
    }
    total += Append(graphics, list,
                    CVisibleObject(graphics, rule, 0, 0, size.width, size.height, line, 0,
                                   size.height, width, line.GetHeight() + size.height));
    while (!line.IsLastLine() && formatter.FormatNextLine(graphics, line, width)) {
      total += Append(graphics, list, CVisibleObject(line));
    }
    return total;
  }

  // The entries come in (kind, alignment) order and take their turns in
  // it: a block above, a float, a block below. One that misses its turn
  // hides the turns after it.
  auto it = entries.begin();
  double rem = width;
  bool lineOk = false;
  if (it != entries.end() && it->Kind == kGraphicAbove) {
    CAdornmentExtent size = GetAdornmentExtent(graphics, *it, width);
    if (it->Alignment == kAlignFull) size.width = graphics.SnapPointsX(width);
    const double xo = GetAlignmentOffset(graphics, it->Alignment, size.width, width);
    lineOk = formatter.FormatNextLine(graphics, line, width);
    if (lineOk) {
      total += Append(graphics, list,
                      CVisibleObject(graphics, *it, xo, 0, size.width, size.height, line, 0,
                                     size.height, width, line.GetHeight() + size.height));
    } else {
      total += Append(graphics, list, CVisibleObject(*it, xo, size.width, size.height));
    }
    ++it;
  }
  const CGraphicAdornmentEntry* floating = nullptr;
  if (it != entries.end() && IsFloat(it->Kind)) {
    floating = &*it;
    const double v = GetAdornmentExtent(graphics, *it, width).width + gap;
    // At width 4000 a float of 1000 with a gap of 40 leaves 2960 for text. If the float would
    // leave nothing, the first line is formatted at the whole width.
    if (width > v) rem = width - v;
    ++it;
  }

  bool done = lineOk && line.IsLastLine();
  if (!done) {
    // From here on lineOk tells something else: that the lines beside a float stopped at a break
    // from which another call lays out the text, so no more may be taken.
    lineOk = false;
    const bool first = formatter.FormatNextLine(graphics, line, rem);
    bool placed = false;
    if (first && floating != nullptr) {
      CAdornmentExtent size = GetAdornmentExtent(graphics, *floating, width);
      const double lh = graphics.SnapPointsY(line.GetHeight());
      const double sb = graphics.SnapPointsY(line.GetSpaceBefore());
      // With a line height of 200 and 20 before, a graphic of 300 is tall and can take further
      // lines beside it, while one of 180 or less goes with the first line alone.
      const bool tall = size.height + sb > lh;
      if (floating->Kind == kGraphicFloatLeft && tall) {
        double w0 = 0;
        const double tw = MeasureText(line, w0);
        double x = std::min(graphics.SnapPointsX(tw), rem);
        const double ind = graphics.SnapPointsX(line.GetIndent());
        if (ind + x > rem) x = rem - ind;
        const double t = x + w0 + gap + ind;
        // The float gives way to the first line's text, down to nothing;
        // a float with no width left is not shown.
        if (width - t < size.width) {
          // At width 4000 a float of 4000 by 2000 left the text the whole width. If the first line
          // has an indent of 100 and text of 2500 from 0, t is 2640 with a gap of 40, so the float
          // shrinks to 1360 by 680.
          const double narrowed = std::max(width - t, 0.0);
          if (size.width > 0)
            size.height = graphics.SnapPointsY(size.height * narrowed / size.width);
          size.width = narrowed;
        }
        if (size.width > 0) {
          rem = width - gap - size.width;
          std::vector<CFormattedLine> lines{line};
          double acc = lh;
          CFormattedLine next;
          // The last line of the paragraph does not end this loop: text of following paragraphs
          // also runs beside the float until the summed heights reach the graphic's, or a break
          // with graphics of its own comes.
          while (formatter.FormatNextLine(graphics, next, rem)) {
            if (next.StartsAtBreak() && HasGraphicsAt(model, next.GetStartPosition())) {
              // The graphics there are placed by the call that lays out
              // the text from there on.
              formatter.Reset(next.GetStartPosition(), CLineFormatter::kNone,
                              CLineFormatter::kNone);
              lineOk = true;
              break;
            }
            lines.push_back(next);
            line = next;
            acc += graphics.SnapPointsY(next.GetHeight());
            if (size.height <= acc) break;
          }
          total += Append(graphics, list,
                          CVisibleObject(graphics, lines, size.width + gap, 0, *floating, 0,
                                         graphics.SnapPointsY(lines.front().GetSpaceBefore()),
                                         size.width, size.height));
          placed = true;
        }
      } else if (floating->Kind == kGraphicFloatLeft) {
        const double half = 0.5 * TextHeight(line);
        // Brings the middles of text and graphic to one height by pushing down the one whose
        // middle is higher up. Text of 120 with 20 before has its middle at 80 and a graphic of
        // 100 at 50, so v is -30 and the graphic moves down by 30.
        const double v = 0.5 * size.height - (half + line.GetSpaceBefore());
        const double ty = std::max(v, 0.0);
        const double gy = std::max(-v, 0.0);
        double w0 = 0;
        MeasureText(line, w0);
        const double fw = size.width;
        if (floating->Alignment == kAlignFull) size.width += graphics.SnapPointsX(w0);
        double gx = 0;
        double tx = 0;
        // With kAlignFloat the text starts after the width taken from it when it was formatted.
        // The graphic stands at the left edge or, for right-to-left text, ends one gap before the
        // text's start.
        if (floating->Alignment == kAlignFloat) {
          gx = IsRightToLeft(line) ? (w0 - gap) - graphics.SnapPointsX(size.width) : 0;
          tx = width - rem;
        } else {
          gx = GetAlignmentOffset(graphics, floating->Alignment, size.width, w0);
          tx = fw + gap;
        }
        total += Append(
            graphics, list,
            CVisibleObject(graphics, line, tx, ty, *floating, gx, gy, size.width, size.height));
        placed = true;
      } else if (tall) {
        double w0 = 0;
        const double tw = MeasureText(line, w0);
        const double x0 = std::min(graphics.SnapPointsX(line.GetIndent()) +
                                       graphics.SnapPointsX(w0) + graphics.SnapPointsX(tw),
                                   rem) +
                          gap;
        if (floating->Alignment == kAlignFull) size.width = std::max(width - x0, 0.0);
        const double gx =
            GetAlignmentOffset(graphics, floating->Alignment, size.width, width - x0) + x0;
        // The lines may run up to the float's real place. At width 4000 with text ending at 2000
        // and a gap of 40, a graphic of 1000 starts at 3000 on the right and leaves 2960, but
        // centred it starts at 2520 and leaves 2480.
        rem = gx - gap;
        std::vector<CFormattedLine> lines{line};
        double acc = lh;
        // A graphic below is appended after all lines taken here, so with one to come no text of
        // the next paragraph may go beside the float, or the graphic would end up under that text.
        const bool belowFollows = it != entries.end() && it->Kind == kGraphicBelow;
        CFormattedLine next;
        // The height is tested first, so no line is formatted that the float does not need. A
        // graphic of 300 with 20 before takes three lines of 150: after two the sum is 300, after
        // three 450.
        while (size.height + sb > acc && formatter.FormatNextLine(graphics, next, rem)) {
          if (next.StartsAtBreak() &&
              (belowFollows || HasGraphicsAt(model, next.GetStartPosition()))) {
            formatter.Reset(next.GetStartPosition(), CLineFormatter::kNone, CLineFormatter::kNone);
            lineOk = true;
            break;
          }
          lines.push_back(next);
          line = next;
          acc += graphics.SnapPointsY(next.GetHeight());
        }
        total += Append(graphics, list,
                        CVisibleObject(graphics, lines, 0, 0, *floating, rem + gap, sb, size.width,
                                       size.height));
        placed = true;
      } else {
        const double half = 0.5 * TextHeight(line);
        const double v = 0.5 * size.height - (half + line.GetSpaceBefore());
        const double ty = std::max(v, 0.0);
        const double gy = std::max(-v, 0.0);
        double w0 = 0;
        const double tw = MeasureText(line, w0);
        const double fw = size.width;
        // The graphic's space begins one gap after the text's end and runs to the right edge; full
        // alignment stretches it over all of that.
        const double x = graphics.SnapPointsX(tw) + graphics.SnapPointsX(w0) + gap +
                         graphics.SnapPointsX(line.GetIndent());
        if (floating->Alignment == kAlignFull) size.width = std::max(width - x, 0.0);
        const double gx = GetAlignmentOffset(graphics, floating->Alignment, fw, width - x) + x;
        total += Append(
            graphics, list,
            CVisibleObject(graphics, line, 0, ty, *floating, gx, gy, size.width, size.height));
        placed = true;
      }
    }
    // The lines after a float's, and all lines after a float that is not
    // shown, take the whole width.
    rem = width;
    if (placed) {
      // The float's object holds the first line.
    } else if (first) {
      total += Append(graphics, list, CVisibleObject(line));
    } else {
      // No first line: the paragraph lies at the range's end. It shows as
      // an empty line, without text or height, and its float is not shown.
      total += Append(
          graphics, list,
          CVisibleObject(CFormattedLine(position, true, true, {}, 0, 0, 0, 0, sggui::CColor())));
    }
    if (first && !lineOk) {
      // After a tall float the last line taken may belong to a later paragraph; the lines then go
      // on to the end of that one, from where the formatter stands.
      while (!line.IsLastLine() && formatter.FormatNextLine(graphics, line, rem)) {
        total += Append(graphics, list, CVisibleObject(line));
      }
    }
  }

  if (it != entries.end() && it->Kind == kGraphicBelow) {
    CAdornmentExtent size = GetAdornmentExtent(graphics, *it, width);
    if (it->Alignment == kAlignFull) size.width = graphics.SnapPointsX(width);
    const double xo = GetAlignmentOffset(graphics, it->Alignment, size.width, width);
    total += AppendGraphicBelowText(graphics, list, firstOfParagraph, position, *it, xo, size.width,
                                    size.height);
  }
  return total;
}

}  // namespace fenk
