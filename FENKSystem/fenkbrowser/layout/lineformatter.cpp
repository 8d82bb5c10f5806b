/*
 * Turns the codes of a document range into formatted lines, one for each successful FormatNextLine
 * call. Such a call first makes the paragraph's bounds, style ids and code block fit the current
 * position, then works out indents and spaces, lets prepared text decide how many codes fit, and
 * moves the position past them. Reset sets position and range and forgets the paragraph, but
 * leaves the block, the fetched styles and the character caches for later lines. The steps share
 * the formatter's members, so the order load, measure, advance must stay.
 */
#include "fenkbrowser/layout/lineformatter.h"

#include <algorithm>

#include "fenkbase/document/documentconvertor.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkbrowser/model/browserdocument.h"
#include "sggui/igraphics.h"

namespace fenk {
namespace {

constexpr char16_t kLineFormatterParagraphEnd = 0xFB68;
constexpr char16_t kLineBreak = 0xFB6A;
constexpr char16_t kStyleMarker = 0xFB93;
// Preparation values the formatter passes through: break lines at break
// opportunities, no ellipsis.
constexpr int32_t kBreakAtOpportunity = 3;

CDocumentStyle DefaultStyle() {
  SDocumentStyleValues values;
  values.styleNumber = CLineFormatter::kDefaultStyle;
  values.value02 = 100;
  return CDocumentStyle(values, sggui::CColor(),
                        sgutil::TMngPointer<CFontScriptMap>(new CDefaultFontScriptMap()));
}

int32_t LineFormatterValue(const CDocumentStyle& style, EStyleValue value) {
  return style.GetStyleData().Get(value);
}

// The one call into prepared text: one line of the codes at the width.
void PrepareLine(CFENKPreparedText& text, const sggui::IGraphics& graphics,
                 const CDocumentStyle& style, const char16_t* codes, uint32_t count,
                 uint16_t language, bool rightToLeft,
                 const sgutil::TMngPointer<IFontInfoDecider>& decider, double width,
                 ITextPresentation* presentation, const ISuggestedLineBreakInfo* lineBreaks,
                 CFENKPreparedText::IAttributeChange* attributeChange) {
  // The size's top bit is a flag, not part of it.
  const int32_t size = LineFormatterValue(style, EStyleValue::Value02) & 0x7FFFFFFF;
  text.PrepareWithSizes(graphics, size, LineFormatterValue(style, EStyleValue::Value38),
                        LineFormatterValue(style, EStyleValue::Value64), codes, count, language,
                        rightToLeft, decider, width,
                        LineFormatterValue(style, EStyleValue::Value30), presentation, lineBreaks,
                        attributeChange, kBreakAtOpportunity, nullptr, 0);
}

// Withdraws the per-style cache from prepared text however the line ends.
class CCacheScope {
 public:
  explicit CCacheScope(const CFENKPreparedText::CharacterCachePointer& cache) {
    SetSharedCharacterCache(cache);
  }
  // Runs during unwinding too, so an exception from PrepareWithSizes leaves no cache of one style
  // installed for text prepared later.
  ~CCacheScope() { ResetSharedCharacterCache(); }
  CCacheScope(const CCacheScope&) = delete;
  CCacheScope& operator=(const CCacheScope&) = delete;
};

}  // namespace

bool IsRightToLeftLanguage(uint16_t language) {
  try {
    ILanguagesInfo* languages = GetLanguagesInfo();
    IScriptsInfo* scripts = GetScriptsInfo();
    if (languages == nullptr || scripts == nullptr) return false;
    const auto info = languages->GetLanguage(language);
    if (info.Get() == nullptr) return false;
    const auto script = scripts->GetScript(info->GetScript());
    return script.Get() != nullptr && script->IsRightToLeft();
  } catch (const sgutil::CException&) {
    return false;
  }
}

CLineFormatter::CLineFormatter(
    IDocument& document, IDocumentStyleInfo& styles, uint32_t start, uint32_t end,
    const sgutil::TMngPointer<IFontInfoDecider>& decider,
    const sgutil::TMngPointer<ITextPresentation>& presentation,
    const sgutil::TMngPointer<CFENKPreparedText::IAttributeChange>& attributeChange,
    uint32_t position)
    : m_styles(styles),
      m_document(document),
      m_paragraphStyle(DefaultStyle()),
      m_overrideStyle(DefaultStyle()),
      m_presentation(presentation),
      m_decider(decider),
      m_attributeChange(attributeChange) {
  // A window's text length is its length, not a position: its bounds come
  // from its start and end positions.
  if (auto* window = dynamic_cast<IBrowserDocument*>(&document)) {
    m_documentStart = window->GetStartPosition();
    m_documentEnd = window->GetEndPosition();
  } else {
    m_documentEnd = document.GetTextLength();
  }
  if (IDocumentProperties* properties = document.GetProperties())
    m_language = properties->GetLanguage();
  try {
    m_lineBreaks =
        sgutil::TMngPointer<ISuggestedLineBreakInfo>(new CSuggestedLineBreakInfo(m_language));
  } catch (const sgutil::CException&) {
    // A language without line-break data breaks at blanks only.
  }
  m_rightToLeft = IsRightToLeftLanguage(m_language);
  m_styleCache.reserve(8);
  // Must come before Reset, which leaves the range's start alone when start is kNone; a browser
  // document's range would otherwise begin at 0.
  m_rangeStart = m_documentStart;
  Reset(position, start, end);
}

void CLineFormatter::Reset(uint32_t position, uint32_t start, uint32_t end) {
  if (start != kNone) m_rangeStart = start;
  m_position = position != kNone ? position : m_rangeStart;
  m_rangeEnd = end != kNone ? end : m_documentEnd;
  // Without bounds the next LoadParagraph asks the document anew, even for a position in the same
  // paragraph. The ids of the loaded styles stay, so an unchanged style is not fetched again.
  m_paragraphStart = m_paragraphEnd = kNone;
  m_paragraphStyleId = m_previousStyleId = m_nextStyleId = 0;
  m_activeStyleId = 0;
  m_override = m_firstLine = false;
  // The block read survives: a paragraph already in it is not read again.
}

// Chooses by id, so a marker that switches back to the paragraph's own style needs no fetch. The
// reference points at a member that a later LoadParagraph may assign to, so it holds for the
// current line only.
const CDocumentStyle& CLineFormatter::ActiveStyle() const {
  return m_activeStyleId == m_paragraphStyleId ? m_paragraphStyle : m_overrideStyle;
}

// Works in one of three ways: a position outside the known bounds asks the document for
// everything, one exactly at the paragraph's end steps into the next paragraph with ids already
// known, and one inside keeps the paragraph and looks for a style switch. A first line can come
// only from the first two.
void CLineFormatter::LoadParagraph(uint32_t position) {
  const int32_t oldStyleId = m_paragraphStyleId;
  m_firstLine = false;
  // Bounds from a damaged document are made to hold the position, so that
  // every line takes at least one code.
  const auto paragraphEndAfter = [&](uint32_t at) {
    uint32_t end = m_document.GetParagraphEnd(at);
    // An end at or before the position, or an odd number of bytes away, is replaced. With position
    // 100, a reported end of 100 or 103 becomes the range's end, or 102 if that is larger.
    if (end <= at || ((end - at) & 1) != 0) end = std::max(m_rangeEnd, at + 2);
    return end;
  };
  bool loaded = true;
  if (m_paragraphStart == kNone || position < m_paragraphStart || position > m_paragraphEnd) {
    uint32_t start = m_document.GetParagraphStart(position);
    if (start > position || ((position - start) & 1) != 0) start = position;
    m_paragraphStart = start;
    m_paragraphEnd = paragraphEndAfter(position);
    m_firstLine = position == m_paragraphStart || position == m_rangeStart;
    m_paragraphStyleId = m_document.GetParagraphStyle(m_paragraphStart);
    m_previousStyleId =
        m_paragraphStart == 0 ? -1 : m_document.GetParagraphStyle(m_paragraphStart - 2);
    m_override = false;
  } else if (position == m_paragraphEnd) {
    m_firstLine = true;
    m_paragraphStart = m_paragraphEnd;
    m_paragraphEnd = paragraphEndAfter(position);
    // Stepping on shifts the ids by one: the paragraph just left becomes the previous one and the
    // id read ahead becomes the current one, so that only the new neighbour's id is asked for.
    m_previousStyleId = oldStyleId;
    m_paragraphStyleId = m_nextStyleId;
    m_override = false;
  } else {
    loaded = false;
  }
  if (loaded) {
    m_nextStyleId =
        m_paragraphEnd < m_documentEnd ? m_document.GetParagraphStyle(m_paragraphEnd) : -1;
    m_activeStyleId = m_paragraphStyleId;
  }
  if (m_paragraphStyleId != m_loadedParagraphStyleId) {
    m_paragraphStyle = m_styles.GetStyle(m_paragraphStyleId);
    m_loadedParagraphStyleId = m_paragraphStyleId;
  }
  m_position = position;
  FillBuffer(position);
  // Only a line that goes on inside a paragraph is checked for a switch, and only where the code
  // just before it is a style marker. A style switched on earlier stays active until another
  // marker or a newly loaded paragraph.
  if (!loaded && m_bufferStart != kNone && position > m_bufferStart) {
    const uint32_t index = (position - m_bufferStart) / 2;
    if (index <= m_bufferLength && m_buffer[index - 1] == kStyleMarker) {
      int32_t id = m_activeStyleId;
      const uint32_t count = m_bufferLength - index;
      if (FindStyleMarker(m_buffer.data() + index, count, id)) {
        m_override = true;
        if (id != m_activeStyleId) {
          m_activeStyleId = id;
          if (id != m_paragraphStyleId && id != m_loadedOverrideStyleId) {
            m_overrideStyle = m_styles.GetStyle(id);
            m_loadedOverrideStyleId = id;
          }
        }
      }
    }
  }
}

void CLineFormatter::FillBuffer(uint32_t position) {
  const uint32_t needEnd = std::min(m_paragraphEnd, m_rangeEnd);
  // The block must reach the paragraph's end or the range's end, whichever comes first. A
  // paragraph from 1000 to 7000 needs 3000 codes, so a vector of 2048 has to grow.
  const uint32_t paragraphCodes = needEnd > m_paragraphStart ? (needEnd - m_paragraphStart) / 2 : 0;
  if (m_bufferStart != kNone && position >= m_bufferStart) {
    // Counted in 64 bits, since start plus twice the length could pass the 32-bit limit and make a
    // full block look too short.
    const uint64_t bufferEnd = uint64_t{m_bufferStart} + 2 * uint64_t{m_bufferLength};
    const bool holdsPosition = position < bufferEnd;
    // A block that stops inside the paragraph is read again from the
    // paragraph's start, unless that is what it already is.
    const bool holdsParagraph = bufferEnd >= needEnd || (m_bufferStart == m_paragraphStart &&
                                                         m_buffer.size() >= paragraphCodes);
    if (holdsPosition && holdsParagraph) return;
  }
  if (m_buffer.size() < paragraphCodes || m_buffer.empty()) {
    std::vector<char16_t> grown(std::max(paragraphCodes, kMinimumBlockCodes));
    m_buffer.swap(grown);
  }
  m_bufferStart = m_paragraphStart;
  const uint32_t read =
      m_document.ReadText(m_buffer.data(), static_cast<uint32_t>(m_buffer.size()), m_bufferStart);
  uint32_t length = std::min<uint32_t>(read, static_cast<uint32_t>(m_buffer.size()));
  // The block ends after its last paragraph end, unless a line break comes
  // after that; never before the current paragraph's end.
  for (uint32_t i = length; i > 0; --i) {
    const char16_t code = m_buffer[i - 1];
    if (code == kLineFormatterParagraphEnd) {
      length = i;
      break;
    }
    if (code == kLineBreak) break;
    if (i == 1) length = 0;
  }
  // Raises a trimmed length back to the current paragraph, as far as it was read: 300 codes
  // without an end code or line break stay 300 rather than 0.
  m_bufferLength = std::max(length, std::min(read, paragraphCodes));
}

sgutil::TMngPointer<CFENKPreparedText::CCharacterCache> CLineFormatter::StyleCache(
    const sggui::IGraphics& graphics, int32_t id) {
  // Characters measured for one device do not fit another.
  const double resolution = graphics.PixelsToPointsX(1000);
  if (resolution != m_cacheResolution) {
    m_styleCache.clear();
    m_cacheResolution = resolution;
  }
  auto& cache = m_styleCache[id];
  if (cache.Get() == nullptr) cache = CreateCharacterCache();
  return cache;
}

bool CLineFormatter::FormatNextLine(const sggui::IGraphics& graphics, CFormattedLine& line,
                                    double width) {
  if (m_position >= m_rangeEnd) return false;
  try {
    LoadParagraph(m_position);
  } catch (...) {
    // What a failed read left half loaded is loaded anew by the next call,
    // which then gives the line this one would have.
    m_paragraphStart = m_paragraphEnd = kNone;
    m_loadedParagraphStyleId = m_loadedOverrideStyleId = kNoStyle;
    m_activeStyleId = 0;
    m_override = false;
    throw;
  }
  const CDocumentStyle& active = ActiveStyle();
  const CDocumentStyle& paragraph = m_paragraphStyle;
  double indent = 0;
  double spaceBefore = 0;
  if (m_firstLine) {
    indent = LineFormatterValue(active, EStyleValue::Value28);
    // No space stands above the first line of the document or of a browser document's window.
    // Elsewhere a first line takes Value20 after a paragraph of the same style and Value22 after
    // another style.
    if (m_position != 0 && m_position != m_documentStart) {
      spaceBefore = LineFormatterValue(paragraph, m_paragraphStyleId == m_previousStyleId
                                                      ? EStyleValue::Value20
                                                      : EStyleValue::Value22);
    }
  } else {
    indent = LineFormatterValue(active, m_override ? EStyleValue::Value28 : EStyleValue::Value34);
    if (indent >= width) indent = 0;
    spaceBefore = LineFormatterValue(paragraph, EStyleValue::Value16);
  }
  const double rightIndent = LineFormatterValue(active, EStyleValue::Value36);
  const double available = std::max(width - (indent + rightIndent), 0.0);

  // The codes of the line: from the position to the paragraph's, the
  // range's or the block's end, whichever comes first.
  const uint32_t first = (m_position - m_bufferStart) / 2;
  const uint32_t stop = std::min(m_paragraphEnd, m_rangeEnd);
  // With a block from 1000, position 1040 and stop 1100, the line may take codes 20 to 49, at most
  // 30.
  const uint32_t last = std::min<uint32_t>(m_bufferLength, (stop - m_bufferStart) / 2);
  // The index wraps round for a position before the block, so this test must come before any use
  // of it.
  if (m_position < m_bufferStart || first >= last) return false;

  sgutil::TMngPointer<CFENKPreparedText> text(new CFENKPreparedText());
  if (m_decider.Get() != nullptr) {
    const auto& map = active.GetStyleData().GetFontScriptMap();
    if (map.Get() == nullptr && m_defaultMap.Get() == nullptr) {
      m_defaultMap = sgutil::TMngPointer<IFontScriptMap>(new CDefaultFontScriptMap());
    }
    m_decider->SetFontScriptMap(map.Get() != nullptr ? sgutil::TMngPointer<IFontScriptMap>(map)
                                                     : m_defaultMap);
  }
  {
    const CCacheScope scope(StyleCache(graphics, m_activeStyleId));
    PrepareLine(*text, graphics, active, m_buffer.data() + first, last - first, m_language,
                m_rightToLeft, m_decider, available, m_presentation.Get(), m_lineBreaks.Get(),
                m_attributeChange.Get());
  }
  const uint32_t n = std::min(text->GetCodesTaken(), last - first);
  if (n == 0) return false;
  const uint32_t next = m_position + 2 * n;
  const bool lastLine = next == m_paragraphEnd;
  double spaceAfter = 0;
  // Space after goes only below a paragraph's last line, when the range goes on and the next
  // paragraph has another style.
  if (lastLine && m_rangeEnd != m_paragraphEnd && m_nextStyleId != m_paragraphStyleId) {
    spaceAfter = LineFormatterValue(paragraph, EStyleValue::Value24);
  }
  text->SetMargins(0, spaceBefore, 0, spaceAfter);
  // The height holds the spaces as well: text of 120 with 30 before and 20 after gives 170. For
  // right-to-left text the line's indent is the right one, though both indents narrowed the width.
  line = CFormattedLine(m_position, m_firstLine, lastLine, text,
                        m_rightToLeft ? rightIndent : indent, spaceBefore, text->GetUsedWidth(),
                        text->GetLineHeight() + spaceBefore + spaceAfter,
                        active.GetStyleData().GetColour());
  // Moved only after the text is prepared and measured, so the call after an exception there
  // starts at the same line.
  m_position = next;
  return true;
}

}  // namespace fenk
