#pragma once
// The walks that export a range of a FENK document: paragraph by paragraph
// (each cut at the end of the range), character by character, following
// the paragraph styles and the style changes inside a paragraph (a style
// break 0xFB93, with the style of the marker that follows it), and handing
// each piece to an output processor that writes the target format. The
// code-page processor is fed one character at a time, the Unicode
// processor runs of text that end after a style break or a paragraph end.
//
// Positions are byte offsets into the document's text (two bytes per
// code); lengths count codes. An optional filter (a text presentation,
// reset once before the walk) decides whether a character is output, by
// its last code; style breaks are followed whether it shows them or not.
// Where characters end is the default session's scripts information's
// answer. The walks run on the caller's thread and only read the document;
// the exceptions of the document, its styles and the processor pass.

#include <cstdint>

#include "fenkbase/styles/documentstyle.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IDocument;
class IDocumentStyleInfo;
class ITextPresentation;

class CDocumentConvertor {
 public:
  CDocumentConvertor() = delete;

  // Code-page output, one character at a time.
  class IConvertProcesser {
   public:
    virtual ~IConvertProcesser() = default;
    // Once, before the first paragraph.
    virtual void Begin() = 0;
    // At the start of each paragraph, with its style; once more after the
    // range when it ends with a paragraph end (0xFB68), with style 27.
    virtual void BeginParagraph(const CDocumentStyle& style) = 0;
    // After each style break, with the style of the text after it.
    virtual void BreakStyle(const CDocumentStyle& style) = 0;
    // A character the filter shows: its attributes and its codes without
    // the attribute codes (at most 25).
    virtual void PutCharacter(const SCharacterAttributes& attributes, const char16_t* codes,
                              uint32_t count) = 0;
    // Once, after the last paragraph.
    virtual void End() = 0;
  };

  // Unicode output, runs of text.
  class IConvertProcesser2 {
   public:
    virtual ~IConvertProcesser2() = default;
    virtual void Begin() = 0;
    // The first run of each paragraph, and every further one, with the
    // style in force for it; the codes keep their attribute codes.
    virtual void PutFirstRun(const CDocumentStyle& style, const char16_t* codes,
                             uint32_t count) = 0;
    virtual void PutRun(const CDocumentStyle& style, const char16_t* codes, uint32_t count) = 0;
    virtual void End() = 0;
  };
};

// Walks count codes from the byte position start for code-page output.
// A character whose last code is 0x0789 and that another character of the
// paragraph follows reaches the processor as that following character,
// its last code replaced by the combined code (0x0700 by 0x07F4, 0x0704 by
// 0x07F5, 0x0706 by 0x07F6, 0x0708 by 0x07F7, 0x070E by 0x07F8, 0x0713 by
// 0x07F9, 0x0717 by 0x07FA, any other code by 0x0789).
void WalkDocumentForCodePage(IDocument& document, IDocumentStyleInfo& styles, uint32_t start,
                             uint32_t count, CDocumentConvertor::IConvertProcesser& processor,
                             const sgutil::TMngPointer<ITextPresentation>& filter);
// The same for Unicode output: Begin, the runs, End.
void WalkDocumentForUnicode(IDocument& document, IDocumentStyleInfo& styles, uint32_t start,
                            uint32_t count, CDocumentConvertor::IConvertProcesser2& processor,
                            const sgutil::TMngPointer<ITextPresentation>& filter);

// The style marker among the first ten characters of the codes, judged by
// their last codes: 0xFA80-0xFABD give style code - 0xFA80 and end the
// search, except 0xFAB4-0xFAB7, which are kept while the search goes on;
// 0xFB40-0xFB49 give GetSpecialCodeValue(code - 0xFB40) and the search goes
// on; 0xFB68, 0xFB6A and 0xFB93 end it. A later marker overrides an
// earlier one. Whether a marker was found.
bool FindStyleMarker(const char16_t* codes, uint32_t count, int32_t& style);

}  // namespace fenk
