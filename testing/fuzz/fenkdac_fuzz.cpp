// FENK DAC font files (the metrics of FENK fonts) come from the installed
// unit: any bytes must read or be refused with the metrics' or the FENK
// header's format exception, and every question about a read file must
// answer or throw one of the metrics' exceptions. The file is held in
// memory as the metrics of font 7 of the standard test unit. Seeds in
// testing/fuzz/corpus/fenkdac/.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fenkbrowser/fonts/fenkfontmetrics.h"
#include "fenksystem/standardsystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static auto* system = new fenksystem::CStandardFENKSystem();
  system->Unit().HoldInMemory(u"FONT_DAC\\---7",
                              std::string(reinterpret_cast<const char*>(data), size));
  try {
    fenk::CFENKFontMetrics metrics(7, true);
    metrics.GetAscentRatio();
    metrics.GetDescentRatio();
    for (uint32_t glyph : {0u, 1u, 2u, 255u, 0xFFFFu, 0x7FFFFFFFu}) {
      metrics.GetAdvance(glyph);
      try {
        metrics.GetAnchorKind(glyph);
        metrics.GetFirstAnchorX(glyph);
        metrics.GetSecondAnchorY(glyph);
      } catch (const fenk::CFENKFontMetricsCharInfoMissingException&) {
      } catch (const fenk::CFENKFontMetricsInvalidDataFormatException&) {
      }
    }
  } catch (const sgutil::CFormatException&) {
  }
  return 0;
}
