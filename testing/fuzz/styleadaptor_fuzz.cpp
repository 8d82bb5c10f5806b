// The additional-style adaptor over paragraphs of any FENK text with
// markup segments in both forms, lone segment starts and ends, colour
// values cut short, colour attribute codes and grey spans; then the caret
// steps over the same text. Every query must return, every adornment must
// lie inside the paragraph and the range asked for, and every caret walk
// must move one way and end.
//
// Input: one byte of options (low bits: where the caret walks start), then
// 16-bit codes; a code below 0x0100 picks one of the fragments below.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fenkbase/xml/fenkxmlutil.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/caret/caretpositioniterator.h"
#include "fenkbrowser/model/additionalstylebrowsermodeladaptor.h"
#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct SSetup {
  SSetup() : session(fenksystem::kTestSessionName), lineBreaks(0) {
    const auto both = [&](const std::u16string& markup) {
      std::u16string codes = fenk::FENKXMLUtil::UnicodeToFENKXML(markup);
      fragments.push_back(codes);
      for (char16_t& code : codes) {
        if (code == fenk::kMarkupOpen) code = fenk::kDocumentMarkupOpen;
        if (code == fenk::kMarkupClose) code = fenk::kDocumentMarkupClose;
      }
      fragments.push_back(codes);
    };
    both(u"<pml:style color=\"");
    both(u"<pml:style bkcolor=\"");
    both(u"\">");
    both(u"\" color=\"red\">");
    both(u"</pml:style>");
    both(u"<pml:style>");
    both(u"<other a=\"b\"/>");
    both(u"<?fenk-xml encoding=\"common\"?>");
    both(u"&lt;");
    both(u"&gt;");
    fragments.push_back(std::u16string{384, 2053, 2053, 2100});
    fragments.push_back(std::u16string{384, 2074});
    fragments.push_back(std::u16string{384});
    for (const char16_t code :
         {0xFBE4, 0xFBE5, 0xFB68, 0xFB68, 0xFB6A, 0xFB61, 0xFBD4, 0xFBD5, 0xFBDA, 0xFBDE, 0xFBDF,
          393,    394,    2164,   2165,   2112,   2114,   0x0841, 0x0842, 0xFB93, 0xFB72}) {
      fragments.push_back(std::u16string(1, code));
    }
  }
  printfixture::CPrintSession session;
  fenk::CSuggestedLineBreakInfo lineBreaks;
  std::vector<std::u16string> fragments;
};

void CheckAdornments(fenk::IBrowserModel& model, fenk::IBrowserDocument& document) {
  const uint32_t end = document.GetEndPosition();
  std::vector<fenk::CTextAdornment> out;
  for (uint32_t start = 0; start < end;) {
    const uint32_t paragraphEnd = document.GetParagraphEnd(start);
    for (const uint32_t length : {paragraphEnd - start, 2u, 0xFFFFFFFFu, 0u}) {
      model.GetTextAdornmentsInRange(start, length, out);
      const uint64_t rangeEnd = std::min<uint64_t>(uint64_t{start} + length, paragraphEnd);
      for (std::size_t i = 0; i < out.size(); ++i) {
        Check(out[i].start >= start && out[i].start < out[i].end && out[i].end <= rangeEnd);
        if (i > 0) Check(out[i - 1].start <= out[i].start);
      }
      if (length == 0) Check(out.empty());
    }
    start = paragraphEnd;
  }
}

void CheckCaret(const SSetup& setup, fenk::IBrowserDocument& document, uint32_t from) {
  using Iterator = fenk::CFENKCaretPositionIterator;
  using Step = uint32_t (Iterator::*)();
  const uint32_t end = document.GetEndPosition();
  const struct {
    Step step;
    bool forward;
  } walks[] = {{&Iterator::Next, true},          {&Iterator::Previous, false},
               {&Iterator::NextParagraph, true}, {&Iterator::PreviousParagraph, false},
               {&Iterator::NextWord, true},      {&Iterator::PreviousWord, false}};
  for (const auto& walk : walks) {
    Iterator iterator(&setup.lineBreaks, &document, from);
    uint32_t last = iterator.Normalize();
    Check(last == Iterator::kNoPosition || last <= end);
    if (last == Iterator::kNoPosition) last = from;
    for (uint32_t steps = 0;; ++steps) {
      Check(steps <= end / 2 + 2);
      const uint32_t next = (iterator.*walk.step)();
      if (next == Iterator::kNoPosition) break;
      Check(next <= end && (walk.forward ? next > last : next < last));
      last = next;
    }
  }
}

}  // namespace

// Fontconfig keeps blocks of its process-wide configuration that the leak
// checker cannot see referenced at exit; they are the system's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static auto* setup = new SSetup();
  if (size < 1) return 0;
  std::u16string text;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    const auto code = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    text +=
        code < 0x0100 ? setup->fragments[code % setup->fragments.size()] : std::u16string(1, code);
  }
  auto* document = printfixture::CTextDocument::FromCodes(text);
  sgutil::TMngPointer<fenk::IBrowserDocument> shared(document);
  sgutil::TMngPointer<fenk::IBrowserModel> inner(
      new fenk::CBrowserModel(shared, printfixture::NoLinks()));
  fenk::CAdditionalStyleBrowserModelAdaptor adaptor(inner);
  CheckAdornments(adaptor, *document);
  const uint32_t end = document->GetEndPosition();
  CheckCaret(*setup, *document, end == 0 ? 0 : 2 * (data[0] % (end / 2 + 1)));
  return 0;
}
