#pragma once
// CFENKFontMetrics: the metrics of a FENK font, read from its DAC file
// (docs/formats/fenk-dac.md) under the default session's "FONT_DAC": the
// advance of every glyph, ascent and descent, and per glyph the anchors
// that place marks over it. Glyphs are numbered from the first code of the
// font's script. Glyph records are read when asked for, so the file stays
// open while the object lives.
//
// GetFENKFontMetrics keeps one object per font index to the end of the
// process. Any thread may call; the caches and each object's file are
// guarded.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace fenk {

// "The FENK DAC font file for the specified font is missing."
SG_DECLARE_EXCEPTION(CFENKFontMetricsFontInfoMissingException, sgutil::CResourceException);
// "The metrics info for the specified character is missing."
SG_DECLARE_EXCEPTION(CFENKFontMetricsCharInfoMissingException, sgutil::CResourceException);
// "There was an error reading the font metrics data.", or a text of its own.
SG_DECLARE_EXCEPTION(CFENKFontMetricsInvalidDataFormatException, sgutil::CFormatException);

// The file name of a FENK font's metrics (part 0) or glyph file (part 1 and
// up, without the ".TTF"): the index padded on the left with '-' to four
// characters, then "-" and the part with at least two digits.
std::u16string MakeFENKFontFileName(int32_t fontIndex, int32_t part);

// Whether the font has a metrics file; remembered per font index.
bool HasFENKFontMetricsFile(int32_t fontIndex);

class CFENKFontMetrics;
// The font's metrics, read on the first request and kept; the kerning flag
// of that first request decides whether kerning is loaded. A request that
// throws keeps nothing.
CFENKFontMetrics& GetFENKFontMetrics(int32_t fontIndex, bool loadKerning);

class CFENKFontMetrics {
 public:
  // Reads the file: CFENKFontMetricsFontInfoMissingException when the font
  // has none, CFENKFontMetricsInvalidDataFormatException when it is not a
  // DAC file of version 15, is cut short, points outside itself or names no
  // script of the session. Errors of the data access pass.
  CFENKFontMetrics(int32_t fontIndex, bool loadKerning);
  CFENKFontMetrics(const CFENKFontMetrics&) = delete;
  CFENKFontMetrics& operator=(const CFENKFontMetrics&) = delete;

  // The first script whose name begins the file's script name.
  int GetScript() const { return m_script; }
  int32_t GetAscent() const;
  int32_t GetDescent() const;
  int32_t GetHeight() const { return GetAscent() + GetDescent(); }
  double GetAscentRatio() const;
  double GetDescentRatio() const;
  // In units of the font size: the table's advance / 100; past the table
  // the font's default advance / 100 when the file says so, else 0.
  double GetAdvance(uint32_t glyph) const;
  // The glyph's record (CFENKFontMetricsCharInfoMissingException for a
  // glyph without one): 1 when marks use the first anchor pair. Anchors
  // in units of the font size.
  uint16_t GetAnchorKind(uint32_t glyph);
  double GetFirstAnchorX(uint32_t glyph);
  double GetFirstAnchorY(uint32_t glyph);
  double GetSecondAnchorX(uint32_t glyph);
  double GetSecondAnchorY(uint32_t glyph);
  // Kerning pairs (first glyph × 65535 + second → value) when loaded;
  // nothing reads them yet.
  const std::map<uint32_t, uint16_t>& GetKerning() const { return m_kerning; }

 private:
  struct SGlyphRecord {
    uint16_t kind = 0;
    int16_t firstX = 0, firstY = 0, secondX = 0, secondY = 0;
  };
  // Reads count bytes at the byte offset; the invalid-data exception when
  // the file ends first.
  void ReadAt(uint64_t offset, void* destination, uint32_t count);
  SGlyphRecord Record(uint32_t glyph);

  sgutil::TMngPointer<sgutil::IStreamBuffer> m_file;
  uint64_t m_length = 0;
  int m_script = -1;
  uint16_t m_defaultAdvanceFlag = 0;
  uint16_t m_bodySize = 0, m_ascentPercent = 0, m_defaultDescent = 0;
  uint16_t m_ascent = 0, m_descent = 0, m_defaultAdvance = 0;
  uint32_t m_glyphIndex = 0;  // word offset
  std::vector<uint16_t> m_advances;
  std::vector<uint8_t> m_kerningBits;
  std::map<uint32_t, uint16_t> m_kerning;

  std::mutex m_mutex;  // the file and the last record
  bool m_hasLast = false;
  uint32_t m_lastGlyph = 0;
  SGlyphRecord m_last;
};

}  // namespace fenk
