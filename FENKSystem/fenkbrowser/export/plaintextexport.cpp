#include "fenkbrowser/export/plaintextexport.h"

#include <algorithm>
#include <cstddef>

#include "fenkbase/conversion/codepagetextconversion.h"
#include "fenkbase/conversion/ifenkencodingconversion.h"
#include "fenkbase/conversion/languagecodepages.h"
#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkbrowser/export/exportcodes.h"
#include "platform/graphics/fonts.h"
#include "sgutil/text/unicodeproperties.h"

namespace fenk {
namespace {

using namespace exportcodes;

// The order of one paragraph of stored text whose reversed runs hold every
// letter after its marks (no paragraph separator inside), as indexes into it.
std::vector<int> LogicalOrderOfMarksFirstParagraph(std::u16string_view stored, bool rightToLeft) {
  const int n = static_cast<int>(stored.size());
  // Storing reversed each opposite run in place. Turning the stored text
  // back with the same reordering reads the reversed runs forwards, where
  // they were written backwards: a number after a Latin word in a
  // right-to-left paragraph ("Genesis 1:1") comes first in the stored run,
  // is no longer seen after the word and splits the run ("1:1 Genesis"),
  // and the points of a right-to-left word stand before their letters.
  // Reordering the stored text read backwards reads each reversed run in
  // the order it was written, and so finds the runs that storing reversed.
  const std::u16string backwards(stored.rbegin(), stored.rend());
  const std::vector<int> order = sgutil::GetBidiVisualOrder(backwards, true, rightToLeft);
  std::vector<int> read(order.size());
  for (int k = 0; k < n; ++k)
    read[static_cast<size_t>(k)] = n - 1 - order[static_cast<size_t>(n - 1 - k)];
  // The paragraph's own text, read backwards, may resolve otherwise (a
  // number between words of both directions): the order is kept only when
  // storing its text gives the stored text again, else the plain turning
  // back is the better guess.
  std::u16string text(stored.size(), u'\0');
  for (size_t k = 0; k < read.size(); ++k) text[k] = stored[static_cast<size_t>(read[k])];
  if (sgutil::ReorderBidiText(text, true, rightToLeft) == stored) return read;
  return sgutil::GetBidiVisualOrder(stored, true, rightToLeft);
}

// The order of one paragraph of stored text (no paragraph separator
// inside), as indexes into it. A reversed run holds each letter in front
// of its marks, as in the text shown: the letter is first moved behind
// them, so that turning the run back puts it before them again.
std::vector<int> LogicalOrderOfParagraph(std::u16string_view stored, bool rightToLeft) {
  const auto isOpposite = [rightToLeft](int c) {
    return rightToLeft ? c == sgutil::kBidiL : (c == sgutil::kBidiR || c == sgutil::kBidiAL);
  };
  const auto isMark = [](char16_t unit) {
    return sgutil::GetUnicodeBidiClass(unit) == sgutil::kBidiNSM;
  };
  std::vector<int> moved(stored.size());
  for (size_t i = 0; i < moved.size(); ++i) moved[i] = static_cast<int>(i);
  for (size_t i = 0; i < stored.size(); ++i) {
    if (!isOpposite(sgutil::GetUnicodeBidiClass(stored[i]))) continue;
    size_t end = i + 1;
    while (end < stored.size() && isMark(stored[end])) ++end;
    std::reverse(moved.begin() + static_cast<std::ptrdiff_t>(i),
                 moved.begin() + static_cast<std::ptrdiff_t>(end));
    i = end - 1;
  }
  std::u16string marksFirst(stored.size(), u'\0');
  for (size_t i = 0; i < moved.size(); ++i) marksFirst[i] = stored[static_cast<size_t>(moved[i])];
  std::vector<int> order = LogicalOrderOfMarksFirstParagraph(marksFirst, rightToLeft);
  for (int& index : order) index = moved[static_cast<size_t>(index)];
  return order;
}

}  // namespace

std::vector<int> LogicalOrderOfStoredText(std::u16string_view stored, bool rightToLeft) {
  std::vector<int> order;
  order.reserve(stored.size());
  size_t start = 0;
  while (start < stored.size()) {
    size_t end = start;
    while (end < stored.size() && sgutil::GetUnicodeBidiClass(stored[end]) != sgutil::kBidiB) ++end;
    for (const int index :
         LogicalOrderOfParagraph(stored.substr(start, end - start), rightToLeft)) {
      order.push_back(static_cast<int>(start) + index);
    }
    // A paragraph separator stays where it is.
    if (end < stored.size()) order.push_back(static_cast<int>(end++));
    start = end;
  }
  return order;
}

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
  const std::string text = FENKToCodePageEx(CFENKString(codes, count), m_language, 1, nullptr,
                                            nullptr, m_transform.get());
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
  // logical order, and the marks of each letter in the canonical order the
  // document keeps them in.
  const std::u16string stored = m_output;
  const std::vector<int> order =
      LogicalOrderOfStoredText(stored, IsRightToLeftExportLanguage(m_language));
  for (size_t k = 0; k < order.size(); ++k) m_output[k] = stored[static_cast<size_t>(order[k])];
  sgutil::ApplyCanonicalOrdering(m_output);
}

}  // namespace fenk
