#include "fenkbrowser/export/plaintextexport.h"

#include <algorithm>

#include "fenkbase/conversion/codepagetextconversion.h"
#include "fenkbase/conversion/ifenkencodingconversion.h"
#include "fenkbase/conversion/languagecodepages.h"
#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/ilanguage.h"
#include "fenkboimp/ilanguagesinfo.h"
#include "fenkboimp/iscript.h"
#include "fenkbrowser/export/exportcodes.h"
#include "platform/fonts.h"
#include "sgutil/text/unicodeproperties.h"

namespace fenk {
namespace {

using namespace exportcodes;


}  // namespace

CFontInfo GetExportSubstituteFont() {
  CFontInfo font;
  font.SetFontByName(platform::GetIconTitleFontFace(), 0);
  return font;
}

bool IsRightToLeftExportLanguage(uint16_t language) {
  const sgutil::TMngPointer<ILanguage> entry = GetLanguagesInfo()->GetLanguage(language);
  if (entry == nullptr) return false;
  const sgutil::TMngPointer<IScript> script = GetScriptsInfo()->GetScript(entry->GetScript());
  return script != nullptr && script->IsRightToLeft();
}

CDocumentToPlainTextConvertProcessor::CDocumentToPlainTextConvertProcessor(uint16_t language,
                                                                           std::string& output)
    : m_language(language),
      m_output(output),
      m_font(GetExportSubstituteFont()),
      m_transform(std::make_unique<CCodePageSubstituteCharDataTransform>(
          m_font, GetLanguageCodePage(language))) {}

void CDocumentToPlainTextConvertProcessor::BeginParagraph(const CDocumentStyle&) {
  if (m_firstParagraph) {
    m_firstParagraph = false;
    return;
  }
  m_output += "\r\n\r\n";
}

void CDocumentToPlainTextConvertProcessor::BreakStyle(const CDocumentStyle&) { m_output += "\r\n"; }

void CDocumentToPlainTextConvertProcessor::PutCharacter(const SCharacterAttributes&,
                                                        const char16_t* codes, uint32_t count) {
  if (count == 0) return;
  const char16_t last = codes[count - 1];
  const int script = GetScriptsInfo()->GetScriptOfCode(last);
  if ((script == 26 || script == 30) && !IsWhiteSpaceCode(last)) return;
  const std::string text =
      FENKToCodePageEx(CFENKString(codes, count), m_language, 1, nullptr, nullptr, m_transform.get());
  m_output += text.empty() ? std::string("?") : text;
}

CDocumentToUnicodePlainTextConvertProcessor::CDocumentToUnicodePlainTextConvertProcessor(
    uint16_t language, std::u16string& output)
    : m_language(language),
      m_output(output),
      m_font(GetExportSubstituteFont()),
      m_transform(std::make_unique<CUnicodeSubstituteCharDataTransform>(m_font)) {}

void CDocumentToUnicodePlainTextConvertProcessor::PutFirstRun(const CDocumentStyle& style,
                                                              const char16_t* codes,
                                                              uint32_t count) {
  PutRun(style, codes, count);
}

void CDocumentToUnicodePlainTextConvertProcessor::PutRun(const CDocumentStyle&,
                                                         const char16_t* codes, uint32_t count) {
  CFENKStringDataSource source(codes, count, m_language, true);
  IFENKEncodingConversion* conversion =
      CFENKSystemObjectsProvider::GetEncodingConversion(GetDefaultSession());
  const bool rightToLeft = IsRightToLeftExportLanguage(m_language);
  uint32_t i = 0;
  while (i < count) {
    // A run cut after a code that ends no character is one character.
    const uint32_t length = std::clamp<uint32_t>(source.GetCharacterLength(i), 1, count - i);
    const char16_t last = codes[i + length - 1];
    if (last == kParagraphEnd || last == kStyleBreak) {
      m_output += u"\r\n";
      return;
    }
    // A line end ends a line, not the run: the text after it stays.
    if (last == kLineEnd) {
      m_output += u"\r\n";
      i += length;
      continue;
    }
    const std::size_t before = m_output.size();
    uint32_t next = i;
    conversion->FENKToUnicodeStep(1, source, i, next, m_output, nullptr, nullptr,
                                  m_transform.get());
    char16_t unit = 0;
    if (m_output.size() == before && IsPrivateAreaConversionOn() &&
        GetPrivateAreaUnicode(last, unit)) {
      if (rightToLeft) m_output += kRightToLeftMark;
      m_output += unit;
      if (rightToLeft) m_output += kRightToLeftMark;
    }
    i = next > i ? next : i + length;
  }
  m_output += u"\r\n";
}

void CDocumentToUnicodePlainTextConvertProcessor::End() {
  // The stored text is in display order: turned back into the document's
  // logical order, a reversed run has its letters before their marks, and
  // the marks of each letter are put back in the canonical order the
  // document keeps them in, not reversed.
  sgutil::ReorderBidiTextInPlace(m_output, true, IsRightToLeftExportLanguage(m_language));
  sgutil::ApplyCanonicalOrdering(m_output);
}

}  // namespace fenk
