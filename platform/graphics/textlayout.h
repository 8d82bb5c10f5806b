#pragma once
// One line of text laid out for display, as Windows' text output lays out
// interface text: ordered by the Unicode bidirectional algorithm, split into
// runs of one direction, script and face (a character the face lacks is
// taken from a fall-back face of the same style and size), and each run
// shaped by HarfBuzz, so that marks sit where the face's mark tables put
// them. Positions are device pixels from the line's left edge, at the
// font's hinted advances. A layout keeps pointers to its font and the
// font's fall-back faces: it must not outlive the font.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/graphics/font.h"

namespace platform {

// The resolved bidirectional level of each unit of a paragraph of the
// direction given (odd: right to left), as the Unicode bidirectional
// algorithm resolves it, bracket pairs included.
std::vector<uint8_t> GetBidiLevels(std::u16string_view text, bool rightToLeft);

class TextLayout {
 public:
  struct Glyph {
    const Font* font = nullptr;
    uint32_t index = 0;
    // From the line's left edge and the baseline (down), in 1/64 pixel.
    int32_t x = 0;
    int32_t y = 0;
  };
  // A cluster: the units [first, end) of the text that draw as the glyphs
  // [firstGlyph, endGlyph), between `left` and `right` (1/64 pixel).
  struct Cluster {
    uint32_t first = 0;
    uint32_t end = 0;
    uint32_t firstGlyph = 0;
    uint32_t endGlyph = 0;
    int32_t left = 0;
    int32_t right = 0;
    bool rightToLeft = false;
  };

  // Lays out the text in the font, in a paragraph of the direction given.
  TextLayout(const Font& font, std::u16string_view text, bool rightToLeft);

  // The glyphs and clusters in visual order, left to right.
  const std::vector<Glyph>& GetGlyphs() const { return m_data->glyphs; }
  const std::vector<Cluster>& GetClusters() const { return m_data->clusters; }
  // The line's width in whole pixels.
  int32_t GetWidth() const { return (m_data->width + 32) >> 6; }
  size_t GetLength() const { return m_data->length; }

  // Where the caret stands before unit `index` (0 … length; inside a
  // cluster, before the cluster), in pixels from the left edge.
  int32_t GetCaretX(size_t index) const;
  // The caret position nearest to x (pixels from the left edge).
  size_t HitTest(int32_t x) const;
  // The caret position next to `index` one step to the right (or left)
  // on the screen; `index` itself at the line's end.
  size_t MoveVisually(size_t index, bool right) const;

  struct Data {
    std::vector<Glyph> glyphs;
    std::vector<Cluster> clusters;
    int32_t width = 0;
    size_t length = 0;
  };

 private:
  std::shared_ptr<const Data> m_data;
};

}  // namespace platform
