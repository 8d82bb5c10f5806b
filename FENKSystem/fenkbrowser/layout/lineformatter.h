#pragma once
// CLineFormatter cuts the text of a document range into lines, one line a
// call, paragraph by paragraph. For each line it takes the paragraph's style
// or a style switched on inside the paragraph by a style marker (0xFB93 and
// the characters after it), works out the indent, the width left for text
// and the space before and after, and has prepared text measure and break
// the line. Every view owns one formatter; printing makes its own.
//
// Text is read in blocks of at least 2048 codes that end with whole
// paragraphs and survive Reset, so that laying out paragraph after paragraph
// reads each once; a block always holds the current paragraph to its end
// (or to the range's end), so that no line is cut at a block's end.
//
// Positions are byte offsets (two bytes a code), absolute in the document;
// a browser document's window gives the range's default bounds. Lengths are
// tenths of a point. Exceptions of the document, the style source and the
// prepared text pass through FormatNextLine, which then does not move on.
// Not thread-safe.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/styles/documentstyle.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/layout/formattedline.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "sgutil/core/mngpointer.h"

namespace sggui {
class IGraphics;
}

namespace fenk {

class CLineFormatter {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  static constexpr uint32_t kMinimumBlockCodes = 2048;
  static constexpr int32_t kDefaultStyle = 27;
  static constexpr int32_t kNoStyle = -2;

  // The document and the style source are not owned and must outlive the
  // formatter. The decider gets the active style's font-to-script map before
  // each line; presentation and attribute change may be empty. The range
  // starts at start (kNone: 0, or the browser document's start) and ends at
  // end (kNone: the document's end); formatting begins at position (kNone:
  // the range's start).
  CLineFormatter(IDocument& document, IDocumentStyleInfo& styles, uint32_t start, uint32_t end,
                 const sgutil::TMngPointer<IFontInfoDecider>& decider,
                 const sgutil::TMngPointer<ITextPresentation>& presentation,
                 const sgutil::TMngPointer<CFENKPreparedText::IAttributeChange>& attributeChange,
                 uint32_t position);
  CLineFormatter(const CLineFormatter&) = delete;
  CLineFormatter& operator=(const CLineFormatter&) = delete;

  // The next line starts at position (kNone: at start); start kNone keeps
  // the range's start, end kNone makes it the document's end. The text read
  // so far is kept.
  void Reset(uint32_t position, uint32_t start, uint32_t end);
  // The next line at the width; false, with the line untouched, at the
  // range's end or when no code is left to take.
  bool FormatNextLine(const sggui::IGraphics& graphics, CFormattedLine& line, double width);

  uint32_t GetPosition() const { return m_position; }

 private:
  void LoadParagraph(uint32_t position);
  // Makes the block hold the current paragraph from the position on.
  void FillBuffer(uint32_t position);
  const CDocumentStyle& ActiveStyle() const;
  sgutil::TMngPointer<CFENKPreparedText::CCharacterCache> StyleCache(
      const sggui::IGraphics& graphics, int32_t id);

  IDocumentStyleInfo& m_styles;
  IDocument& m_document;
  uint32_t m_documentStart = 0;
  uint32_t m_documentEnd = 0;
  uint32_t m_position = 0;
  uint32_t m_rangeStart = 0;
  uint32_t m_rangeEnd = 0;
  uint32_t m_paragraphStart = kNone;
  uint32_t m_paragraphEnd = kNone;
  int32_t m_paragraphStyleId = 0;
  int32_t m_previousStyleId = 0;
  int32_t m_nextStyleId = 0;
  CDocumentStyle m_paragraphStyle;
  int32_t m_activeStyleId = kDefaultStyle;
  CDocumentStyle m_overrideStyle;
  // The ids the two styles were fetched for; styles are fetched only when
  // the id changes.
  int32_t m_loadedParagraphStyleId = kNoStyle;
  int32_t m_loadedOverrideStyleId = kNoStyle;
  bool m_override = false;
  bool m_firstLine = false;
  uint16_t m_language = 0xFFFF;
  bool m_rightToLeft = false;
  uint32_t m_bufferStart = kNone;
  uint32_t m_bufferLength = 0;
  std::vector<char16_t> m_buffer;
  sgutil::TMngPointer<ISuggestedLineBreakInfo> m_lineBreaks;
  sgutil::TMngPointer<ITextPresentation> m_presentation;
  sgutil::TMngPointer<IFontInfoDecider> m_decider;
  // The fonts of a style without its own map, made once.
  sgutil::TMngPointer<IFontScriptMap> m_defaultMap;
  sgutil::TMngPointer<CFENKPreparedText::IAttributeChange> m_attributeChange;
  std::unordered_map<int32_t, sgutil::TMngPointer<CFENKPreparedText::CCharacterCache>> m_styleCache;
  // The device the cached characters were measured for.
  double m_cacheResolution = 0;
};

// Whether the language is written from right to left (false for a language
// the system does not know).
bool IsRightToLeftLanguage(uint16_t language);

}  // namespace fenk
