#include "fenkboimp/text/documenttextfunctions.h"

#include <algorithm>

#include "fenkbase/document/document.h"
#include "fenkbase/document/itextpresentation.h"

namespace fenk {

namespace {

constexpr char16_t kLineEndCode = 0xFB68;
constexpr char16_t kTextEndCode = 0xFB6A;

}  // namespace

CFENKString GetDocumentText(IDocument& document, uint32_t count, uint32_t start) {
  if (count == 0) return {};
  // The buffer holds no more than the text has from start, whatever count
  // the caller asks for.
  const uint32_t length = document.GetTextLength();
  const uint32_t available = start < length ? (length - start) / 2 : 0;
  CFENKString text(std::min(count, available), u'\0');
  text.resize(document.ReadText(text.data(), static_cast<uint32_t>(text.size()), start));
  return text;
}

CFENKString GetParagraphTextFrom(IDocument& document, uint32_t start, uint32_t limit) {
  uint32_t position = start;
  while (position < limit) {
    char16_t code = 0;
    if (document.ReadText(&code, 1, position) != 1 || code != kLineEndCode) break;
    position += 2;
  }
  const uint32_t end = std::min(document.GetParagraphEnd(position), limit);
  // A paragraph end before the position (a damaged paragraph table) gives
  // no text rather than a length that wraps.
  if (end <= position) return {};
  CFENKString text = GetDocumentText(document, (end - position) / 2, position);
  if (!text.empty() && (text.back() == kLineEndCode || text.back() == kTextEndCode)) {
    text.pop_back();
  }
  return text;
}

CFENKString GetFilteredParagraphTextFrom(IDocument& document, ITextPresentation& presentation,
                                         uint32_t start, uint32_t limit) {
  const CFENKString text = GetParagraphTextFrom(document, start, limit);
  CFENKString shown;
  for (const char16_t code : text) {
    if (presentation.IsVisible(code)) shown.push_back(code);
  }
  return shown;
}

}  // namespace fenk
