#include "fenkbrowser/model/additionalstylebrowsermodeladaptor.h"

#include <algorithm>
#include <string>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkboimp/text/fenksaxparser.h"
#include "fenkbrowser/model/styleelementhandler.h"
#include "sgutil/core/exception.h"

namespace fenk {

namespace {

constexpr char16_t kStyleSegmentStart = 0xFBE4;
constexpr char16_t kStyleSegmentEnd = 0xFBE5;
constexpr char16_t kGreySpanStart = 0xFBDE;
constexpr char16_t kGreySpanEnd = 0xFBDF;
constexpr int32_t kStockMediumGrey = 8;

// The stock colour of an attribute code 0xFBD4 to 0xFBDA.
int32_t AttributeColorIndex(char16_t code) {
  static constexpr int32_t kColors[] = {12, 9, 10, 10, 13, 13, 10};
  return kColors[code - 0xFBD4];
}

bool IsColorAttributeCode(char16_t code) { return code >= 0xFBD4 && code <= 0xFBDA; }

// A markup segment in the document form, converted for the parser one unit
// at a time (an escaped angle bracket, a declaration, or a single code), so
// that map[i] is the index in the segment of the code that gave converted
// code i; the last entry is the segment's length.
CFENKString ConvertStyleSegment(const CFENKString& segment, std::vector<uint32_t>& map) {
  CFENKString converted;
  map.clear();
  const std::size_t n = segment.size();
  for (std::size_t at = 0; at < n;) {
    std::size_t length = 1;
    if (segment[at] == kEntityStart && n - at >= 4 && segment[at + 3] == kEntityEnd) {
      length = 4;
    } else if (segment[at] == kDocumentMarkupOpen && n - at >= 2 &&
               segment[at + 1] == kInstructionMark) {
      for (std::size_t end = at + 2; end + 1 < n; ++end) {
        if (segment[end] == kInstructionMark && segment[end + 1] == kDocumentMarkupClose) {
          length = end + 2 - at;
          break;
        }
      }
    }
    CFENKString unit = FENKXMLUtil::ToXMLText(CFENKString(segment.substr(at, length)), false);
    // A longer unit that the conversion does not take as one (no escape,
    // no declaration) is converted code by code like the rest.
    if (length > 1 && unit.size() > 1) {
      length = 1;
      unit = FENKXMLUtil::ToXMLText(CFENKString(segment.substr(at, 1)), false);
    }
    converted += unit;
    map.insert(map.end(), unit.size(), static_cast<uint32_t>(at));
    at += length;
  }
  map.push_back(static_cast<uint32_t>(n));
  return converted;
}

}  // namespace

CAdditionalStyleBrowserModelAdaptor::CAdditionalStyleBrowserModelAdaptor(
    sgutil::TMngPointer<IBrowserModel> model)
    : CForwardingBrowserModel(std::move(model)) {}

void CAdditionalStyleBrowserModelAdaptor::GetTextAdornmentsInRange(
    uint32_t start, uint32_t length, std::vector<CTextAdornment>& out) {
  AnalyseParagraph(start);
  Model().GetTextAdornmentsInRange(start, length, out);
  // The range's end saturates instead of wrapping below its start.
  const auto end = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{start} + length, 0xFFFFFFFF));
  for (const auto* found : {&m_markupAdornments, &m_attributeAdornments}) {
    for (const CTextAdornment& adornment : *found) {
      if (adornment.end <= start || adornment.start >= end) continue;
      InsertSortedTextAdornment(
          out, CTextAdornment{std::max(adornment.start, start), std::min(adornment.end, end),
                              adornment.colors});
    }
  }
}

void CAdditionalStyleBrowserModelAdaptor::AnalyseParagraph(uint32_t position) {
  IBrowserDocument* document = Model().GetBrowserDocument();
  if (document == nullptr) return;
  const uint32_t documentEnd = document->GetEndPosition();
  if (position < document->GetStartPosition() || position >= documentEnd) {
    m_attributeAdornments.clear();
    m_markupAdornments.clear();
    m_analysedStart = 0xFFFFFFFF;
    return;
  }
  const uint32_t start = document->GetParagraphStart(position);
  if (start == m_analysedStart) return;
  m_attributeAdornments.clear();
  m_markupAdornments.clear();
  m_analysedStart = 0xFFFFFFFF;
  // A paragraph end that does not lie after its start, or past the text,
  // leaves the analysis to what lies inside the text.
  const uint32_t end = std::min(document->GetParagraphEnd(start), documentEnd);
  std::u16string codes;
  if (end > start && start <= position) {
    codes.resize((end - start) / 2);
    const uint32_t read =
        document->ReadText(codes.data(), static_cast<uint32_t>(codes.size()), start);
    codes.resize(std::min<std::size_t>(read, codes.size()));
  }
  ScanAttributeCodes(start, codes);
  ScanStyleMarkup(start, codes);
  m_analysedStart = start;
}

void CAdditionalStyleBrowserModelAdaptor::ScanAttributeCodes(uint32_t start,
                                                             const std::u16string& codes) {
  struct SOpen {
    uint32_t start;
    sggui::CColor color;
  };
  std::vector<SOpen> open;
  uint32_t position = start;
  const auto pop = [&] {
    if (open.empty()) return;
    const SOpen top = open.back();
    open.pop_back();
    if (position > top.start) {
      InsertSortedTextAdornment(
          m_attributeAdornments,
          CTextAdornment{top.start, position, sggui::CColorPair(top.color, false)});
    }
  };
  if (codes.empty()) return;
  IScriptsInfo* scripts = CFENKSystemObjectsProvider::GetScriptsInfo();
  const std::size_t n = codes.size();
  for (std::size_t i = 0; i < n;) {
    // A length of 0 (no code ends a character) or past the text is held to
    // what the text has, so the walk always moves and stays inside it.
    std::size_t length = scripts->GetFirstCharacterLength(&codes[i], static_cast<uint32_t>(n - i));
    length = std::clamp<std::size_t>(length, 1, n - i);
    const char16_t last = codes[i + length - 1];
    const char16_t* colorCode = nullptr;
    for (std::size_t k = i; k < i + length; ++k) {
      if (IsColorAttributeCode(codes[k])) colorCode = &codes[k];
    }
    if (last == kGreySpanStart) open.push_back({position, sggui::CColor(kStockMediumGrey)});
    if (colorCode != nullptr)
      open.push_back({position, sggui::CColor(AttributeColorIndex(*colorCode))});
    position += static_cast<uint32_t>(2 * length);
    if (colorCode != nullptr) pop();
    if (last == kGreySpanEnd) pop();
    i += length;
  }
  // Spans still open end with the paragraph.
  while (!open.empty()) pop();
}

void CAdditionalStyleBrowserModelAdaptor::ScanStyleMarkup(uint32_t start,
                                                          const std::u16string& paragraph) {
  if (paragraph.find(kStyleSegmentStart) == std::u16string::npos) return;
  const CFENKString codes(paragraph);
  const bool convert = !FENKXMLUtil::IsMarkerBeforeMarkup(codes);
  const std::size_t n = codes.size();
  CFENKSAXParser parser;
  CStyleElementHandler handler(start, &m_markupAdornments, static_cast<uint32_t>(start + 2 * n));
  std::vector<uint32_t> map;
  // Runs and segments are found, and codes counted, in the paragraph's own
  // text; only a segment handed to the parser is converted.
  const auto startsSegment = [&](std::size_t at) {
    return codes[at] == kStyleSegmentStart && at + 1 < n &&
           (codes[at + 1] == kMarkupOpen || codes[at + 1] == kDocumentMarkupOpen);
  };
  std::size_t j = 0;
  while (j < n) {
    while (j < n && !startsSegment(j)) {
      std::size_t next = codes.find(kStyleSegmentStart, j + 1);
      if (next == CFENKString::npos) next = n;
      handler.AdvanceCodeCount(static_cast<uint32_t>(next - j));
      j = next;
    }
    if (j >= n) break;
    const std::size_t close = codes.find(kStyleSegmentEnd, j + 1);
    if (close == CFENKString::npos) break;
    try {
      CFENKString segment(codes.substr(j, close + 1 - j));
      if (convert) {
        segment = ConvertStyleSegment(segment, map);
        handler.SetSegmentMap(&map);
      }
      parser.Parse(segment, handler);
    } catch (const sgutil::CException&) {
      // Malformed markup ends this segment only; what it gave stays.
    }
    handler.SetSegmentMap(nullptr);
    handler.AdvanceCodeCount(static_cast<uint32_t>(close + 1 - j));
    j = close + 1;
  }
}

}  // namespace fenk
