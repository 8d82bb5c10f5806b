#pragma once
// The plain-text forms of an exported document range, written by output
// processors of the document walks (fenkbase/document/documentconvertor.h):
//
// - CDocumentToPlainTextConvertProcessor: 8-bit text in the code page of
//   the language. Paragraphs are separated by CR LF CR LF, style breaks end
//   a line with CR LF; a character without a code-page form (nor a
//   substitute in the interface font) becomes "?", and the non-blank
//   characters of scripts 26 and 30 are left out.
// - CDocumentToUnicodePlainTextConvertProcessor: UTF-16 text in which every
//   run ends with one CR LF, and so does a line end (0xFB6A) inside a run;
//   at the end the text is put in display order in the direction of the
//   language's script. A character without a Unicode form is dropped, or,
//   with the private-area conversion on, becomes its private-use unit
//   (between RIGHT-TO-LEFT MARKs for a right-to-left language).
//
// Both write into the caller's string, which must outlive them; the
// exceptions of the conversions and the scripts information pass.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fenkbase/document/documentconvertor.h"
#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/fonts/substitutechardatatransform.h"

namespace fenk {

// The face of the interface font, regular: substitutes for characters that
// an export cannot show come from it.
CFontInfo GetExportSubstituteFont();
// Whether the language's script runs right to left.
bool IsRightToLeftExportLanguage(uint16_t language);
// For each position of a copy's text, the index of the unit of the stored
// (display-order) text that goes there. The stored text keeps each run of
// the direction opposite to the paragraph's reversed in place; the copy
// turns every such run back as a whole, as it is read on the screen.
std::vector<int> LogicalOrderOfStoredText(std::u16string_view stored, bool rightToLeft);

class CDocumentToPlainTextConvertProcessor : public CDocumentConvertor::IConvertProcesser {
 public:
  CDocumentToPlainTextConvertProcessor(uint16_t language, std::string& output);

  void Begin() override {}
  // Nothing before the first paragraph, CR LF CR LF before every other.
  void BeginParagraph(const CDocumentStyle& style) override;
  void BreakStyle(const CDocumentStyle& style) override;
  void PutCharacter(const SCharacterAttributes& attributes, const char16_t* codes,
                    uint32_t count) override;
  void End() override {}

 private:
  uint16_t m_language;
  std::string& m_output;
  bool m_firstParagraph = true;
  CFontInfo m_font;
  std::unique_ptr<CCodePageSubstituteCharDataTransform> m_transform;
};

class CDocumentToUnicodePlainTextConvertProcessor : public CDocumentConvertor::IConvertProcesser2 {
 public:
  CDocumentToUnicodePlainTextConvertProcessor(uint16_t language, std::u16string& output);

  void Begin() override {}
  void PutFirstRun(const CDocumentStyle& style, const char16_t* codes, uint32_t count) override;
  void PutRun(const CDocumentStyle& style, const char16_t* codes, uint32_t count) override;
  void End() override;

 private:
  uint16_t m_language;
  std::u16string& m_output;
  CFontInfo m_font;
  std::unique_ptr<CUnicodeSubstituteCharDataTransform> m_transform;
};

}  // namespace fenk
