// Prepared text over any FENK codes: random text, widths, alignments,
// overflow modes, directions and presentations, prepared line by line on
// the sample unit and drawn on a memory surface. Every line must take at
// least one code, and what fails may only fail with the system's own
// exceptions (a code of no script, a character of too many codes).
//
// Input: two bytes of width, one byte of options, then 16-bit codes; a
// code below 0x0100 picks one of the interesting codes below instead.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "platform/graphics/devicecontext.h"
#include "sampleunit/sampleunit.h"
#include "sggui/nativewindow/win32graphics.h"

namespace {

constexpr char16_t kInteresting[] = {
    0x0800, 0x0801, 0x0804, 0x0834, 0x0844, 0x0861, 0x0862, 0x0700, 0x0718, 0x0789, 0x078A,
    0x0651, 0x0652, 0x0601, 0x0605, 0xFB53, 0xFB55, 0xFB56, 0xFB57, 0xFB58, 0xFB59, 0xFB5F,
    0xFB61, 0xFB62, 0xFB67, 0xFB68, 0xFB6A, 0xFB6E, 0xFB72, 0xFB93, 0xFB50, 0xFB51, 0xFBE4,
    0xFBE5, 0xFBD2, 0xFBD3, 0xFBD4, 0xFBD5, 0xFC40, 0xFC43, 0xFC48, 0xFC4F};

struct SSetup {
  SSetup() {
    fenkunit::InstallSampleUnit(unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenksystem::kTestSessionName);
    map = sgutil::TMngPointer<fenk::IFontScriptMap>(new fenk::CFontScriptMap());
    for (uint32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo sans;
      sans.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
      for (const uint32_t script : {7u, 8u, 9u, 26u}) map->SetFontInfo(script, variant, sans);
    }
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
  sgutil::TMngPointer<fenk::IFontScriptMap> map;
};

}  // namespace

// Fontconfig keeps blocks of its process-wide configuration that the leak
// checker cannot see referenced at exit; they are the system's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static auto* setup = new SSetup();
  if (size < 3) return 0;
  const double width = (data[0] | data[1] << 8) % 4000;
  const uint8_t options = data[2];
  std::vector<char16_t> codes;
  for (std::size_t i = 3; i + 1 < size; i += 2) {
    const auto code = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    codes.push_back(code < 0x0100 ? kInteresting[code % std::size(kInteresting)] : code);
  }
  const uint16_t languages[] = {0, 72, 82, 0xFFFF};
  const uint16_t language = languages[options >> 6];
  const int32_t alignment = options & 7;
  const int32_t overflow = (options >> 3) & 3;
  const bool rightToLeft = (options & 0x20) != 0;

  platform::DeviceContext context(200, 60);
  sggui::win32::CWin32Graphics graphics(&context);
  fenk::CFENKPreviewTextPresentation preview;
  const sgutil::TMngPointer<fenk::IFontInfoDecider> decider(
      new fenk::CPrimaryLanguageFontInfoDecider(language, setup->map, false));
  const char16_t ellipsis[] = {0x0844, 0x0844, 0x0844};
  try {
    uint32_t taken = 0;
    while (taken < codes.size()) {
      fenk::CFENKPreparedText line;
      line.Prepare(graphics, 100, codes.data() + taken, static_cast<uint32_t>(codes.size() - taken),
                   language, rightToLeft, decider, width, alignment,
                   (options & 1) ? &preview : nullptr, nullptr, nullptr, overflow, ellipsis, 3);
      if (line.GetCodesTaken() == 0 || line.GetCodesTaken() > codes.size() - taken) std::abort();
      line.Draw(graphics, 0, line.GetAscent(), (options & 2) != 0);
      uint32_t code = 0;
      uint32_t count = 0;
      line.HitTest(width / 2, code, count);
      double position = 0;
      line.GetRangeExtent(1, 3, position, (options & 4) != 0);
      taken += line.GetCodesTaken();
    }
  } catch (const sgutil::CException&) {
  }
  return 0;
}
