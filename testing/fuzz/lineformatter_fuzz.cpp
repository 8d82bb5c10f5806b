// The line formatter over any FENK text as a document holds it: style
// markers and the codes after them, paragraphs without their end, long
// paragraphs and windows that end inside one, at any width. Every line must
// take at least one code and start where the last one ended, and the lines
// must cover the window to its end; what fails may only fail with the
// system's own exceptions.
//
// Input: two bytes of width, two bytes of options, then 16-bit codes; a
// code below 0x0100 picks one of the interesting codes below instead.
// Options: the low 4 bits repeat the text (up to 16 times, for paragraphs
// past a block's 2,048 codes), the next bits cut the window's start and
// end, the top bits give the paragraph styles.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenksystem/sessionunit.h"
#include "platform/graphics/devicecontext.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32graphics.h"

namespace {

constexpr char16_t kInteresting[] = {
    0x0841, 0x0842, 0x0843, 0x0861, 0xFB61, 0xFB62, 0xFB68, 0xFB68, 0xFB6A, 0xFB93, 0xFB93, 0xFB40,
    0xFB42, 0xFB44, 0xFB49, 0xFA80, 0xFA9B, 0xFAB4, 0xFAB7, 0xFABD, 0xFB57, 0xFB72, 0xFBD4, 0xFB67};

struct SSetup {
  SSetup() : session(fenksystem::kTestSessionName) {
    std::vector<fenk::CDocumentStyle> all;
    const auto map = sgutil::TMngPointer<fenk::CFontScriptMap>(new fenk::CFontScriptMap());
    for (uint32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo sans;
      sans.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
      for (const uint32_t script : {7u, 8u, 9u, 26u}) map->SetFontInfo(script, variant, sans);
    }
    for (int32_t number = 0; number < 62; ++number) {
      const int32_t step = number % 7;
      all.push_back(printfixture::MakeStyle(number,
                                            {.size = 80 + 10 * step,
                                             .firstLineIndent = 300 * step,
                                             .leftIndent = 150 * (step % 3),
                                             .rightIndent = 100 * (step % 2),
                                             .lineSpacing = step,
                                             .spaceAfter = 2 * step,
                                             .spaceBefore = 3 * step,
                                             .spaceBeforeSameStyle = step},
                                            map));
    }
    styles = std::make_unique<printfixture::CStyleSource>(std::move(all));
    decider = session.Decider(0);
  }
  printfixture::CPrintSession session;
  std::unique_ptr<printfixture::CStyleSource> styles;
  sgutil::TMngPointer<fenk::IFontInfoDecider> decider;
  platform::DeviceContext context{10, 10};
  sggui::win32::CWin32Graphics graphics{&context};
};

}  // namespace

// Fontconfig keeps blocks of its process-wide configuration that the leak
// checker cannot see referenced at exit; they are the system's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static auto* setup = new SSetup();
  if (size < 4) return 0;
  const double width = (data[0] | data[1] << 8) % 6000;
  const uint16_t options = static_cast<uint16_t>(data[2] | data[3] << 8);
  std::u16string piece;
  for (std::size_t i = 4; i + 1 < size; i += 2) {
    const auto code = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    piece += code < 0x0100 ? kInteresting[code % std::size(kInteresting)] : code;
  }
  std::u16string text;
  for (uint32_t n = 0; n <= (options & 15u); ++n) text += piece;
  if (text.empty()) return 0;
  std::vector<int> styles;
  for (int i = 0; i < 64; ++i)
    styles.push_back((options >> 12) == 0 ? 27 : (i * (options >> 12)) % 62);
  const sgutil::TMngPointer<fenk::IDocument> whole(
      printfixture::CTextDocument::FromCodes(text, styles));
  const uint32_t length = whole->GetTextLength();
  // The window: its start and end on even positions.
  const uint32_t start = 2 * static_cast<uint32_t>((text.size() * ((options >> 4) & 7u)) / 16);
  const uint32_t end =
      length - 2 * static_cast<uint32_t>((text.size() - start / 2) * ((options >> 7) & 7u) / 16);
  fenk::CBrowserDocument window(whole, start, end);
  try {
    fenk::CLineFormatter formatter(window, *setup->styles, fenk::CLineFormatter::kNone,
                                   fenk::CLineFormatter::kNone, setup->decider, {}, {},
                                   fenk::CLineFormatter::kNone);
    fenk::CFormattedLine line;
    uint32_t position = start;
    while (formatter.FormatNextLine(setup->graphics, line, width)) {
      if (line.GetStartPosition() != position || line.GetCodeCount() == 0 ||
          line.GetEndPosition() > end) {
        std::abort();
      }
      position = line.GetEndPosition();
    }
    if (position != end) std::abort();
  } catch (const sgutil::CException&) {
  }
  return 0;
}
