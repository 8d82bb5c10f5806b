// Reads any bytes as FENK text (16-bit little-endian codes after one
// selector byte) and walks it as a document's paragraphs and as a context
// tool tip's text, over the sample unit's fonts and English character data
// (made once per process): the sentence of every position, the extent of
// every sentence number up to one past the last, the marked text of every
// range start, and the tip's blocks at a width and height the selector
// picks. Texts may end in codes that end no character, hold unclosed
// brackets or a mark end at their first codes; every call must return, with
// results inside the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fenkapputil/contexttextfunctions.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "fenkbrowser/sentences/sentencefinder.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/fenktooltip.h"
#include "fenkdocument/textdocument.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "platform/graphics/devicecontext.h"
#include "sampleunit/sampleunit.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgutil/core/exception.h"

namespace {

constexpr std::size_t kMaxCodes = 600;

struct SFuzzSystem {
  SFuzzSystem() {
    fenkunit::InstallSampleUnit(unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenksystem::kTestSessionName);
    map = sgutil::TMngPointer<fenk::IFontScriptMap>(new fenk::CFontScriptMap());
    for (int32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo font;
      font.SetFontByName(u"DejaVu Sans", variant);
      for (const uint32_t script : {9u, 26u}) map->SetFontInfo(script, variant, font);
    }
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
  sgutil::TMngPointer<fenk::IFontScriptMap> map;
};

void Check(bool condition) {
  if (!condition) std::abort();
}

void WalkSentences(const std::u16string& codes) {
  fenkdocument::CTextDocument document(codes);
  const auto length = static_cast<int32_t>(document.GetTextLength());
  for (int32_t position = 0; position < length; position += 2) {
    const int32_t index = fenk::FindSentenceIndex(document, position);
    Check(index >= -1 && index <= position / 2 + 1);
    const int32_t before = fenk::FindSentenceIndexOfWordBefore(document, position);
    Check(before >= -1 && before <= position / 2 + 1);
  }
  for (int32_t start = 0; start < length;
       start = static_cast<int32_t>(document.GetParagraphEnd(static_cast<uint32_t>(start)))) {
    for (int32_t index = 0;; ++index) {
      uint32_t sentenceLength = 0;
      const uint32_t at =
          fenk::GetSentenceExtent(document, start, index, index % 2 == 1, sentenceLength);
      if (at == 0xFFFFFFFF) break;
      Check(at >= static_cast<uint32_t>(start) &&
            at + sentenceLength <= static_cast<uint32_t>(length));
      if (index > length) break;
    }
  }
  fenk::CFENKString marked;
  for (uint32_t start = 0; start < static_cast<uint32_t>(length); start += 2) {
    if (fenkapputil::ExtractMarkedText(start, static_cast<uint32_t>(length), document, marked)) {
      Check(marked.size() * 2 <= static_cast<uint32_t>(length) - start);
    }
  }
}

void LayOut(const SFuzzSystem& system, const std::u16string& codes, uint8_t selector) {
  fenkctls::CFENKToolTip tip(
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()),
      sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>(
          new fenk::CFontInfoDeciderFactory(system.map)),
      {}, {}, 100, 200.0 * ((selector >> 1) & 7), 120.0 * ((selector >> 4) & 7), 2,
      (selector & 1) != 0);
  tip.SetContinuationText(fenk::CFENKString{0x0843, 0x0843, 0x0843});
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  try {
    tip.LayoutText(graphics, codes, 120.0 * ((selector >> 4) & 7), 200.0 * ((selector >> 1) & 7));
  } catch (const sgutil::CException&) {
    // Codes of no script are refused by the prepared text.
    return;
  }
  Check(tip.GetBlockCount() >= 0 && static_cast<std::size_t>(tip.GetBlockCount()) <= codes.size());
  Check(tip.GetTextHeightPixels() >= 0 && tip.GetTextWidthPixels() >= 0);
  for (int32_t index = -1; index <= static_cast<int32_t>(codes.size()); ++index) {
    const int32_t next = fenkctls::FindNextBreak(codes, index);
    Check(next == -1 || (next >= index && next <= static_cast<int32_t>(codes.size())));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static SFuzzSystem system;
  if (size < 1 || (size - 1) / 2 > kMaxCodes) return 0;
  std::u16string codes;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    codes.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  WalkSentences(codes);
  LayOut(system, codes, data[0]);
  return 0;
}
