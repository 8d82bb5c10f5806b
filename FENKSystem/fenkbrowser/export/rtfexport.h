#pragma once
// RTF of a document range. CUnicodeBasedRTFConvertProcessor takes the runs
// of the Unicode document walk: each run becomes one paragraph group with
// the style's paragraph formatting, font and size, its characters
// converted to Unicode, put in display order and written with every unit
// above 127 as a Unicode escape. The font table starts with "Times New
// Roman" (font 0) and the universal FENK font (font 1), then lists the
// system fonts the styles chose per script, in the order of first use.
//
// Settings (read once per process, the user's value over the machine's),
// under "Software\Sorrelgate\FENK\System\2.4\Settings\RTF Conversion":
// "RTF Major Version" and "RTF Minor Version" (1.5 and later allow Unicode
// escapes for characters written as their private-use unit) and
// "FENK Universal Font Name" (default "FENK Bookman Universal").

#include <cstdint>
#include <map>
#include <string>

#include "fenkbase/document/documentconvertor.h"
#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/styles/documentstyle.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IDocument;
class IDocumentStyleInfo;

class CUnicodeBasedRTFConvertProcessor : public CDocumentConvertor::IConvertProcesser2 {
 public:
  // Appends the document to the output at End.
  CUnicodeBasedRTFConvertProcessor(uint16_t language, bool formatting, bool colours,
                                   std::string& output);

  void Begin() override {}
  void PutFirstRun(const CDocumentStyle& style, const char16_t* codes, uint32_t count) override;
  void PutRun(const CDocumentStyle& style, const char16_t* codes, uint32_t count) override;
  void End() override;

 private:
  // The font number of the style's font for the script: the system font
  // the style's map names for it, or else for the language's script; 0 when
  // neither is a system font.
  int32_t FontNumber(const CDocumentStyle& style, int script);
  std::string ParagraphProperties(const CDocumentStyle& style, bool rightToLeft) const;
  std::string ColourNumber(const sggui::CColor& colour);

  uint16_t m_language;
  int m_languageScript;
  bool m_rightToLeft;
  bool m_formatting;
  bool m_colours;
  std::string& m_output;
  std::string m_colourTable;
  std::string m_body;
  CDocumentStyle m_previousStyle;
  // font index * 65536 + script (0xFFFF for the two fixed fonts) -> number.
  std::map<uint32_t, int32_t> m_fonts;
  std::map<int32_t, int32_t> m_fontIndexes;
  std::map<uint32_t, int32_t> m_colourNumbers;
  uint32_t m_segments = 0;
};

// Appends the RTF of count codes from the byte position start to the
// output, in the document's language, with paragraph formatting and
// without colours.
void ConvertToRTF(IDocument& document, IDocumentStyleInfo& styles, uint32_t start, uint32_t count,
                  const sgutil::TMngPointer<ITextPresentation>& presentation, std::string& output);

}  // namespace fenk
