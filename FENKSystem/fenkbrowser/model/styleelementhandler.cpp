/*
 * Turns the style elements of a parsed text into coloured ranges. A start tag pushes its position
 * and colours on a stack; the end tag takes the top entry, adds a range to the target list if
 * there is a colour and a non-empty extent, and pops it. Positions come from the locator's byte
 * offsets, moved to the base and held at the limit.
 */
#include "fenkbrowser/model/styleelementhandler.h"

#include <algorithm>
#include <array>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkboimp/text/ifenksaxstreamlocator.h"

namespace fenk {

namespace {

constexpr char16_t kHexColorMark = 384;
constexpr std::u16string_view kStyleElement = u"pml:style";

}  // namespace

// The list must already be in this order: by start, then by end. Inner elements close first, so an
// outer range 10 to 50 arriving after its inner 20 to 30 still goes in front of it.
void InsertSortedTextAdornment(std::vector<CTextAdornment>& adornments,
                               const CTextAdornment& adornment) {
  const auto at = std::upper_bound(adornments.begin(), adornments.end(), adornment,
                                   [](const CTextAdornment& a, const CTextAdornment& b) {
                                     return a.start != b.start ? a.start < b.start : a.end < b.end;
                                   });
  adornments.insert(at, adornment);
}

CStyleElementHandler::CStyleElementHandler(uint32_t base, std::vector<CTextAdornment>* target,
                                           uint32_t limit)
    : m_base(base), m_target(target), m_limit(std::max(base, limit)) {}

CStyleElementHandler::~CStyleElementHandler() { m_open.clear(); }

// Halves the byte offset to a code index and, given a map, replaces it by the map's entry, the
// last one for an index past its end. With base 1000, m_codeCount 10, offset 7 and no map, 7 / 2 =
// 3 gives 1000 + 2 * 13 = 1026. The 64-bit sum cannot wrap before the limit is applied.
uint32_t CStyleElementHandler::PositionOf(int32_t offset) const {
  uint64_t index = offset > 0 ? static_cast<uint32_t>(offset) / 2 : 0;
  if (m_map != nullptr && !m_map->empty())
    index = (*m_map)[std::min<uint64_t>(index, m_map->size() - 1)];
  const uint64_t position = uint64_t{m_base} + 2 * (uint64_t{m_codeCount} + index);
  return static_cast<uint32_t>(std::min<uint64_t>(position, m_limit));
}

void CStyleElementHandler::StartElement(const std::u16string&, const std::u16string& name,
                                        const std::u16string&,
                                        const FENKXMLAttributes& attributes) {
  if (name != kStyleElement) return;
  SOpenElement element;
  // The range runs from the end of the start tag to the start of the end tag, so it covers the
  // content without the tags.
  element.start = PositionOf(m_locator != nullptr ? m_locator->GetEventEnd() : 0);
  for (const char* key : {"color", "bkcolor"}) {
    const std::u16string wide(key, key + std::char_traits<char>::length(key));
    const auto found = attributes.find(wide);
    if (found != attributes.end()) element.colors[key] = ParseColor(found->second);
  }
  // Pushed even without colours, so that an end tag pops its own start.
  m_open.push_back(std::move(element));
}

void CStyleElementHandler::EndElement(const std::u16string&, const std::u16string& name,
                                      const std::u16string&) {
  if (name != kStyleElement || m_open.empty()) return;
  const SOpenElement& element = m_open.back();
  const uint32_t end = PositionOf(m_locator != nullptr ? m_locator->GetEventStart() : 0);
  const auto color = element.colors.find("color");
  const auto background = element.colors.find("bkcolor");
  if ((color != element.colors.end() || background != element.colors.end()) &&
      end > element.start && m_target != nullptr) {
    sggui::CColorPair colors;
    if (color != element.colors.end() && background != element.colors.end()) {
      colors = sggui::CColorPair(color->second, background->second);
    } else if (color != element.colors.end()) {
      colors = sggui::CColorPair(color->second, false);
    } else {
      colors = sggui::CColorPair(background->second, true);
    }
    InsertSortedTextAdornment(*m_target, CTextAdornment{element.start, end, colors});
  }
  // The local element refers into the stack, so the pop has to come last.
  m_open.pop_back();
}

int CStyleElementHandler::HexDigitValue(char16_t code) {
  if (code >= 2100 && code <= 2108) return code - 2100 + 1;
  if (code >= 2048 && code <= 2053) return code - 2048 + 10;
  if (code >= 2074 && code <= 2079) return code - 2074 + 10;
  return 0;
}

sggui::CColor CStyleElementHandler::ParseColor(const CFENKString& value) {
  CFENKString trimmed = value;
  trimmed.TrimSpaces();
  if (!trimmed.empty() && trimmed[0] == kHexColorMark) {
    // A value cut short reads no further than its own codes.
    std::array<int, 6> digits{};
    // Missing digits stay 0: the mark and two digits of value 15 give 16 * 15 + 15 = 255, 0, 0.
    // Codes after the sixth digit are ignored.
    for (std::size_t i = 0; i < digits.size() && i + 1 < trimmed.size(); ++i)
      digits[i] = HexDigitValue(trimmed[i + 1]);
    return sggui::CColor(static_cast<uint8_t>(16 * digits[0] + digits[1]),
                         static_cast<uint8_t>(16 * digits[2] + digits[3]),
                         static_cast<uint8_t>(16 * digits[4] + digits[5]));
  }
  return GetNamedColor(FENKToWString(trimmed, 0xFFFF, -1));
}

sggui::CColor CStyleElementHandler::GetNamedColor(const std::u16string& name) {
  static constexpr std::array<std::u16string_view, 20> kNames = {
      u"black",       u"darkred",    u"darkgreen", u"darkyellow", u"darkblue",
      u"darkmagenta", u"darkcyan",   u"lightgray", u"mediumgray", u"red",
      u"green",       u"yellow",     u"blue",      u"magenta",    u"cyan",
      u"white",       u"moneygreen", u"skyblue",   u"cream",      u"intermediategray"};
  // The index is handed on as the colour number (red is 9), so the table's order matters. Names
  // must match exactly; an unknown one gives black.
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) return sggui::CColor(static_cast<int32_t>(i));
  }
  return sggui::CColor(sggui::kStockBlack);
}

}  // namespace fenk
