// Paragraph layout over any FENK text with graphics anchored anywhere:
// lone markup starts (0xFBE4), rule markers cut short or run together,
// attribute codes whose colour values are cut short, graphics of no size,
// of unknown kinds and alignments, shares of the width from nothing to a
// hundredfold. Every call must return, its objects must stay inside the
// text from the paragraph's start on and in text order, with sizes that
// are numbers and not negative; a paragraph without graphics must stay
// inside itself. The drivers and the cache then run over the same model.
//
// Input: two bytes of width, one byte with the number of graphics, eight
// bytes per graphic (paragraph, offset, kind, alignment, width, height,
// share, flags), then 16-bit codes; a code below 0x0100 picks one of the
// interesting codes below instead.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/layout/paragraphlayout.h"
#include "fenkbrowser/layout/viewportlayout.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenksystem/sessionunit.h"
#include "platform/graphics/devicecontext.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32graphics.h"

namespace {

constexpr char16_t kInteresting[] = {
    0x0841, 0x0842, 0x0861, 0xFB61, 0xFB68, 0xFB68, 0xFB6A, 0xFB93, 0xFB42, 0xFBE4, 0xFBE4, 0xFBE5,
    0x0874, 0x0829, 0x0826, 0x0825, 0x0821, 0x082B, 0x084D, 0x0875, 0xFBD5, 0xFBD4, 0xFB40, 0xFB49};
constexpr char16_t kRuleMarker[] = {0xFBE4, 0x0874, 0x0829, 0x0826, 0x0825, 0x0841,
                                    0x0821, 0x082B, 0x084D, 0x0875, 0xFBE5};

struct SSetup {
  SSetup() : session(fenksystem::kTestSessionName) {
    const auto map = sgutil::TMngPointer<fenk::CFontScriptMap>(new fenk::CFontScriptMap());
    for (uint32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo sans;
      sans.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
      for (const uint32_t script : {7u, 8u, 9u, 26u}) map->SetFontInfo(script, variant, sans);
    }
    std::vector<fenk::CDocumentStyle> all;
    for (int32_t number = 0; number < 62; ++number) {
      const int32_t step = number % 5;
      all.push_back(printfixture::MakeStyle(number,
                                            {.size = 80 + 20 * step,
                                             .firstLineIndent = 200 * step,
                                             .lineSpacing = step,
                                             .spaceBefore = 5 * step},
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

bool Sound(double value) { return std::isfinite(value) && value >= 0; }

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// Fontconfig keeps blocks of its process-wide configuration that the leak
// checker cannot see referenced at exit; they are the system's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static auto* setup = new SSetup();
  if (size < 3) return 0;
  const double width = (data[0] | data[1] << 8) % 8000;
  const size_t graphics = data[2] % 8;
  size_t at = 3;
  if (size < at + 8 * graphics) return 0;
  const uint8_t* recipes = data + at;
  at += 8 * graphics;
  std::u16string text;
  for (; at + 1 < size; at += 2) {
    const auto code = static_cast<char16_t>(data[at] | data[at + 1] << 8);
    if (code == 0x00FF) {
      text.append(kRuleMarker, std::size(kRuleMarker));
    } else {
      text += code < 0x0100 ? kInteresting[code % std::size(kInteresting)] : code;
    }
  }
  if (text.empty()) return 0;
  const sgutil::TMngPointer<printfixture::CTextDocument> document(
      printfixture::CTextDocument::FromCodes(text));
  const uint32_t length = document->GetTextLength();
  std::vector<uint32_t> starts;
  for (uint32_t p = 0; p < length && starts.size() < 4096;) {
    starts.push_back(p);
    const uint32_t next = document->GetParagraphEnd(p);
    if (next <= p) break;
    p = next;
  }
  fenk::CBrowserModel model(sgutil::TMngPointer<fenk::IBrowserDocument>(document),
                            printfixture::NoLinks());
  for (size_t g = 0; g < graphics; ++g) {
    const uint8_t* recipe = recipes + 8 * g;
    fenk::CGraphicAdornmentEntry entry;
    const double graphicWidth = recipe[4] % 4 == 0 ? 0 : recipe[4] * 30.0;
    const double graphicHeight = recipe[5] % 4 == 0 ? 0 : recipe[5] * 20.0;
    entry.Adornment = sgutil::TMngPointer<fenk::IGraphicAdornment>(
        new printfixture::CFakeAdornment(graphicWidth, graphicHeight));
    entry.Id = static_cast<int32_t>(g);
    // Mostly at paragraph starts, sometimes anywhere.
    entry.Position =
        starts[recipe[0] % starts.size()] + ((recipe[7] & 0x80) != 0 ? 2u * recipe[1] : 0u);
    entry.TextPosition = entry.Position;
    entry.Kind = recipe[2] % 5;
    entry.Alignment = recipe[3] % 6;
    entry.Scale[0] = recipe[6] % 3 == 0 ? 0.0 : recipe[6] / 2.0;
    entry.KeepAspectRatio = (recipe[7] & 1) != 0;
    model.AddGraphicAdornment(entry);
  }
  try {
    fenk::CLineFormatter formatter(*document, *setup->styles, fenk::CLineFormatter::kNone,
                                   fenk::CLineFormatter::kNone, setup->decider, {}, {},
                                   fenk::CLineFormatter::kNone);
    const fenk::CParagraphLayoutCache none;
    for (const uint32_t start : starts) {
      fenk::CVisibleObjectList list;
      const double total =
          fenk::LayoutParagraph(setup->graphics, formatter, model, none, list, start, width);
      Check(std::isfinite(total) && total >= 0);
      fenk::CGraphicAdornmentSet here;
      model.GetGraphicAdornmentsAt(start, here);
      const uint32_t limit = here.empty() ? document->GetParagraphEnd(start) : length;
      uint32_t previousEnd = start;
      for (int32_t i = 0; i < list.GetSize(); ++i) {
        fenk::CVisibleObject& object = list.GetAt(i);
        Check(object.GetStartPosition() >= previousEnd &&
              object.GetStartPosition() <= object.GetEndPosition());
        Check(object.GetEndPosition() <= limit);
        Check(Sound(object.GetHeight(setup->graphics)) && Sound(object.GetGraphicWidth()) &&
              Sound(object.GetGraphicHeight()) && Sound(object.GetTextX()));
        previousEnd = object.GetEndPosition();
      }
    }
    fenk::CParagraphLayoutCache cache;
    fenk::BuildParagraphLayoutCache(setup->graphics, formatter, model, width, cache);
    fenk::CVisibleObjectList down;
    fenk::LayOutDown(setup->graphics, formatter, model, cache, down, 0, length, {width, 1e6}, true,
                     false);
    fenk::CVisibleObjectList up;
    fenk::LayOutUp(setup->graphics, formatter, model, cache, up, 0, length, {width, 1e6}, true,
                   true);
    for (int32_t i = 1; i < down.GetSize(); ++i) {
      Check(down.GetAt(i).GetStartPosition() >= down.GetAt(i - 1).GetEndPosition());
    }
  } catch (const sgutil::CException&) {
  }
  return 0;
}
