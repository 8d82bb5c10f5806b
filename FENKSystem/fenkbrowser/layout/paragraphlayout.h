#pragma once
// Paragraph layout: one paragraph of a browser document becomes visible
// objects, appended to a list. This is where text and graphics meet: the
// graphics anchored at the paragraph's start go above its first line,
// float at the left or right of its first lines, or below it; a paragraph
// that carries the rule marker in its first 100 codes shows a horizontal
// rule above its first line. Paragraphs that carry graphics are laid out
// once into the paragraph layout cache and copied from there.
//
// Lengths are tenths of a point (723 an inch); positions byte offsets (two
// bytes a code). A graphic-only object that is not a block above its
// paragraph covers no text: it reports the end of the text laid out before
// it in its paragraph as its start and end, so that the list's end moves on
// and its objects stay in text order. Exceptions of the model, the
// formatter and the graphics pass through; what was appended stays.

#include <cstdint>
#include <vector>

#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/layout/visibleobjectlist.h"
#include "fenkbrowser/model/browsermodel.h"

namespace sggui {
class IGraphics;
}

namespace fenk {

// The layout of one paragraph that carries graphics, [start, end).
struct CCachedParagraphLayout {
  uint32_t start = 0;
  uint32_t end = 0;
  std::vector<CVisibleObject> objects;
};

// The layouts of the paragraphs that carry graphics, sorted by (start, end).
// Owned by a view or a print job.
class CParagraphLayoutCache {
 public:
  // A copy, after the entries of an equal key.
  void Insert(uint32_t start, uint32_t end, const std::vector<CVisibleObject>& objects);
  void Clear() { m_entries.clear(); }
  bool IsEmpty() const { return m_entries.empty(); }
  const std::vector<CCachedParagraphLayout>& GetEntries() const { return m_entries; }

 private:
  std::vector<CCachedParagraphLayout> m_entries;
};

// The first cached paragraph that overlaps [start, end); null when none.
const CCachedParagraphLayout* FindCachedParagraph(const CParagraphLayoutCache& cache,
                                                  uint32_t start, uint32_t end);

// The size a graphic is laid out in at the width: its natural size, held to
// its share of the width, snapped to device pixels.
CAdornmentExtent GetAdornmentExtent(const sggui::IGraphics& graphics,
                                    const CGraphicAdornmentEntry& entry, double width);
// The x of a graphic of the width inside the available width.
double GetAlignmentOffset(const sggui::IGraphics& graphics, uint32_t alignment, double width,
                          double available);

// Lays out the paragraph that starts at position (or, after a float's wrap
// stopped early, its rest from there) at the width and appends its objects
// to the list; the height they add. The formatter is reset at the position.
// A paragraph found in the cache is copied as it was stored.
double LayoutParagraph(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                       IBrowserModel& model, const CParagraphLayoutCache& cache,
                       CVisibleObjectList& list, uint32_t position, double width);

}  // namespace fenk
