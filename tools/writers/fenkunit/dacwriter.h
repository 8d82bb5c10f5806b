#pragma once
// FENK DAC font files (docs/formats/fenk-dac.md), the metrics of a FENK
// font, as bytes: the FENK header, the metrics header, one font record,
// the advance table, the glyph index and records, and the kerning data.
// Nothing is checked, so that a test can write odd files.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fenkunit {

struct SDACGlyph {
  bool present = true;  // false: the index entry says the glyph has no record
  uint16_t anchorKind = 1;
  int16_t firstX = 0, firstY = 0, secondX = 0, secondY = 0;
};

struct SDACFont {
  int8_t headerKind = 49;  // the FENK header's level byte: 49 for a DAC file
  uint16_t magic = 0xDACF;
  uint16_t version = 15;
  uint16_t defaultAdvanceFlag = 0;
  std::string scriptName = "Latin";  // up to 40 bytes; a 0 follows when shorter
  uint16_t bodySize = 1000;
  uint16_t ascentPercent = 80;
  uint16_t defaultDescent = 200;
  uint16_t ascent = 0;
  uint16_t descent = 0;
  uint16_t defaultAdvance = 0;  // hundredths
  std::vector<uint16_t> advances{};
  std::vector<SDACGlyph> glyphs{};  // by glyph number from 0
  // Kerning (first glyph, second glyph, value); present when not empty.
  std::vector<std::array<uint16_t, 3>> kerning{};
};

std::string DACFontFile(const SDACFont& font);

}  // namespace fenkunit
