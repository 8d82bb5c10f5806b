#pragma once
// RTF of a document range, by one of two writers. CUnicodeBasedRTFConvertProcessor
// (the default) takes the runs
// of the Unicode document walk: each run becomes one paragraph group with
// the style's paragraph formatting, font and size, its characters
// converted to Unicode, put in display order and written with every unit
// above 127 as a Unicode escape. The font table starts with "Times New
// Roman" (font 0) and the universal FENK font (font 1), then lists the
// system fonts the styles chose per script, in the order of first use.
// CANSIBasedRTFConvertProcessor takes the characters of the code-page
// document walk and writes code-page text of the language, with Unicode
// escapes where the RTF version allows them; a right-to-left run is stored
// last character first.
//
// Settings (read once per process, the user's value over the machine's),
// under "Software\Sorrelgate\FENK\System\2.4\Settings\RTF Conversion":
// "RTF Major Version" and "RTF Minor Version" (1.5 and later allow Unicode
// escapes for characters written as their private-use unit) and
// "FENK Universal Font Name" (default "FENK Bookman Universal") and "Use
// ANSI Based RTF Conversion" (non-zero: the code-page writer).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/document/documentconvertor.h"
#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/fonts/substitutechardatatransform.h"
#include "fenkbase/styles/documentstyle.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IDocument;
class IDocumentStyleInfo;

// The colour table: colours numbered from 0 in the order of first use.
struct SRTFColourTable {
  // The colour's number, entered when new.
  std::string Number(const sggui::CColor& colour);

  std::string entries;
  std::map<uint32_t, int32_t> numbers;
};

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

  uint16_t m_language;
  int m_languageScript;
  bool m_rightToLeft;
  bool m_formatting;
  bool m_colours;
  std::string& m_output;
  SRTFColourTable m_colourTable;
  std::string m_body;
  CDocumentStyle m_previousStyle;
  // font index * 65536 + script (0xFFFF for the two fixed fonts) -> number.
  std::map<uint32_t, int32_t> m_fonts;
  std::map<int32_t, int32_t> m_fontIndexes;
  uint32_t m_segments = 0;
};

class CANSIBasedRTFConvertProcessor : public CDocumentConvertor::IConvertProcesser {
 public:
  CANSIBasedRTFConvertProcessor(uint16_t language, bool formatting, bool colours,
                                std::string& output);
  ~CANSIBasedRTFConvertProcessor() override;

  void Begin() override {}
  // Paragraph starts and style breaks both start a paragraph.
  void BeginParagraph(const CDocumentStyle& style) override;
  void BreakStyle(const CDocumentStyle& style) override;
  void PutCharacter(const SCharacterAttributes& attributes, const char16_t* codes,
                    uint32_t count) override;
  void End() override;

 private:
  struct SFont;
  bool IsRightToLeftScript(int script) const;
  // The script's direction; no script yet counts as the language's.
  bool IsRightToLeftOrLanguage(int script) const;
  // The font number for a character of the script: the map's system font
  // for it (or for the language's script), unless another script's font
  // has no glyph for it; 0 otherwise.
  SFont& ChooseFont(int script, const std::u16string& unicode);
  std::u16string UnicodeOf(const char16_t* codes, uint32_t count, bool withTransform);
  std::string CharacterText(const char16_t* codes, uint32_t count);
  // Writes the right-to-left run collected so far, last character first.
  void FlushRun();
  void Append(const std::string& text, bool rightToLeft);

  bool m_formatting;
  bool m_colours;
  std::string& m_output;
  uint16_t m_language;
  int m_languageScript;
  bool m_languageRightToLeft;
  uint32_t m_codePage;
  uint32_t m_charSet;
  bool m_doubleByte;
  std::string m_body;
  SRTFColourTable m_colourTable;
  // The right-to-left run: pieces, each a font switch and the characters
  // written in that font, in reading order.
  struct SRunPiece {
    std::string fontSwitch;
    std::vector<std::string> characters;
  };
  std::vector<SRunPiece> m_run;
  // Fonts by index, numbered from 2 in the order of first use; font 0
  // stands for "Times New Roman".
  std::map<int32_t, std::unique_ptr<SFont>> m_fonts;
  std::unique_ptr<SFont> m_defaultFont;
  sgutil::TMngPointer<CFontScriptMap> m_map;
  int m_lastScript = -1;
  SFont* m_currentFont = nullptr;
  CDocumentStyle m_style;
  uint32_t m_paragraphs = 0;
  bool m_characterWritten = false;
};

// Appends the RTF of count codes from the byte position start to the
// output, in the document's language, with paragraph formatting and
// without colours.
void ConvertToRTF(IDocument& document, IDocumentStyleInfo& styles, uint32_t start, uint32_t count,
                  const sgutil::TMngPointer<ITextPresentation>& presentation, std::string& output);

}  // namespace fenk
