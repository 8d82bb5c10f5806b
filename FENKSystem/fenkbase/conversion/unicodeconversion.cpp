#include "fenkbase/conversion/unicodeconversion.h"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <vector>

#include "fenkbase/conversion/ifenkencodingconversion.h"
#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "fenkbase/internal/conversionsteps.h"
#include "fenkbase/internal/services.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/strings/unicodestringdatasource.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgutil/text/unicodeproperties.h"

namespace fenk {

namespace {

using Provider = CFENKSystemObjectsProvider;

constexpr int32_t kDirectionMarksMode = 1;

bool IsRightToLeftLanguage(sgutil::CSession* session, uint16_t language) {
  const uint16_t index = language == kNoLanguageIndex ? 0 : language;
  const int script = internal::ScriptOfLanguage(internal::LanguagesOf(session), index);
  const sgutil::TMngPointer<IScript> object = internal::ScriptsOf(session).GetScript(script);
  return object != nullptr && object->IsRightToLeft();
}

// Per unit, whether it is a non-spacing mark of the bidirectional
// algorithm: asked at every unit of a text, so looked up once.
const std::bitset<0x10000>& NonSpacingMarks() {
  static const std::bitset<0x10000> marks = [] {
    std::bitset<0x10000> bits;
    for (uint32_t unit = 0; unit < 0x10000; ++unit) {
      bits[unit] = sgutil::GetUnicodeBidiClass(static_cast<char16_t>(unit)) == sgutil::kBidiNSM;
    }
    return bits;
  }();
  return marks;
}

// The text in display order, as FENK keeps it. A run turned round keeps
// each letter in front of its marks, as the way back expects: turning the
// units round alone would put the marks first, and reading them back would
// give them to the letter shown before, whatever the language.
std::u16string DisplayOrder(const std::u16string& text, bool rightToLeft) {
  const std::bitset<0x10000>& marks = NonSpacingMarks();
  const auto isMark = [&marks](char16_t unit) { return marks[unit]; };
  // Most text has no marks: it is left as it is after a quick look.
  if (std::none_of(text.begin(), text.end(), isMark)) {
    return sgutil::ReorderBidiText(text, true, rightToLeft);
  }
  // The order gives the reordered text too, without reordering twice.
  const std::vector<int> order = sgutil::GetBidiVisualOrder(text, true, rightToLeft);
  std::u16string ordered(text.size(), u'\0');
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    ordered[i] = text[static_cast<std::size_t>(order[i])];
  }
  for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
    // Marks shown before the unit that they follow in the text. Only a run
    // turned round shows a unit before the one before it: asked first, as
    // most text has none, while marks come anywhere.
    if (order[i + 1] != order[i] - 1 || !isMark(ordered[i])) continue;
    std::size_t end = i + 1;
    while (end + 1 < ordered.size() && isMark(ordered[end]) && order[end + 1] == order[end] - 1) {
      ++end;
    }
    if (isMark(ordered[end])) continue;
    std::reverse(ordered.begin() + static_cast<std::ptrdiff_t>(i),
                 ordered.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    i = end;
  }
  return ordered;
}

}  // namespace

CFENKString ConvertUnicodeToFENK(sgutil::CSession* session, const std::u16string& text,
                                 uint16_t language, int32_t mode,
                                 IUnicodeToFENKDataTransform* preTransform,
                                 IUnicodeToFENKDataTransform* fallbackTransform,
                                 IFENKDataTransform* outputTransform) {
  const bool rightToLeft = IsRightToLeftLanguage(session, language);
  std::u16string ordered = DisplayOrder(text, rightToLeft);
  sgutil::ApplyCanonicalOrdering(ordered);

  // A view of the ordered text, which outlives the conversion: no copy.
  CUnicodeStringDataSource source(session, ordered.data(), static_cast<uint32_t>(ordered.size()),
                                  language, true);
  IFENKEncodingConversion* conversion = &internal::EncodingConversionOf(session);
  const auto step = [&](uint32_t& position, CFENKString& text) {
    return conversion->UnicodeToFENKStep(mode, source, position, position, text, preTransform,
                                         fallbackTransform, outputTransform);
  };
  if (preTransform != nullptr || fallbackTransform != nullptr || outputTransform != nullptr) {
    return internal::RunConversionSteps<CFENKString>(source.GetLength(), step);
  }
  // FENK writes a letter's marks as codes of their own: text with accented
  // letters takes more codes than units, and growing the output once it is
  // long costs a copy of all of it.
  const uint32_t length = source.GetLength();
  return internal::RunConversionStepsAndRuns<CFENKString>(
      std::size_t{length} + length / 4, step,
      [&](uint32_t position) { return conversion->UnicodeToFENKPlainEnd(source, position); },
      [&](uint32_t position, uint32_t stop, CFENKString& text) {
        return ConvertUnicodeRunToFENK(source, position, stop, mode, text);
      });
}

CFENKString UnicodeToFENK(const std::u16string& text, uint16_t language, int32_t mode,
                          IUnicodeToFENKDataTransform* preTransform,
                          IUnicodeToFENKDataTransform* fallbackTransform,
                          IFENKDataTransform* outputTransform) {
  return ConvertUnicodeToFENK(Provider::GetDefaultSession(), text, language, mode, preTransform,
                              fallbackTransform, outputTransform);
}

CFENKString ConvertWStringToFENK(sgutil::CSession* session, const std::u16string& text,
                                 uint16_t language, int32_t mode) {
  return ConvertUnicodeToFENK(session, text, language, mode);
}

CFENKString WStringToFENK(const std::u16string& text, uint16_t language, int32_t mode) {
  return UnicodeToFENK(text, language, mode);
}

std::u16string ConvertFENKToUnicode(sgutil::CSession* session, const CFENKString& text,
                                    uint16_t language, int32_t mode,
                                    IFENKToUnicodeDataTransform* preTransform,
                                    IFENKToUnicodeDataTransform* fallbackTransform,
                                    IUnicodeDataTransform* outputTransform) {
  // A view of the caller's text, which outlives the conversion: no copy.
  CFENKStringDataSource source(session, text.data(), static_cast<uint32_t>(text.size()), language,
                               true);
  IFENKEncodingConversion* conversion = &internal::EncodingConversionOf(session);
  const auto step = [&](uint32_t& position, std::u16string& text) {
    return conversion->FENKToUnicodeStep(mode, source, position, position, text, preTransform,
                                         fallbackTransform, outputTransform);
  };
  // Without transforms, the plain stretches go without a step per code.
  std::u16string output =
      preTransform != nullptr || fallbackTransform != nullptr || outputTransform != nullptr
          ? internal::RunConversionSteps<std::u16string>(source.GetLength(), step)
          : internal::RunConversionStepsAndRuns<std::u16string>(
                source.GetLength(), step,
                [&](uint32_t position) {
                  return conversion->FENKToUnicodePlainEnd(source, position);
                },
                [&](uint32_t position, uint32_t stop, std::u16string& text) {
                  return ConvertFENKRunToUnicode(source, position, stop, mode, text);
                });
  const bool rightToLeft = IsRightToLeftLanguage(session, language);
  sgutil::ReverseOppositeClusters(output, rightToLeft);
  sgutil::ReorderBidiTextInPlace(output, false, rightToLeft);
  if (mode == kDirectionMarksMode) sgutil::AddRightToLeftMarks(output, rightToLeft);
  return output;
}

std::u16string FENKToUnicode(const CFENKString& text, uint16_t language, int32_t mode,
                             IFENKToUnicodeDataTransform* preTransform,
                             IFENKToUnicodeDataTransform* fallbackTransform,
                             IUnicodeDataTransform* outputTransform) {
  return ConvertFENKToUnicode(Provider::GetDefaultSession(), text, language, mode, preTransform,
                              fallbackTransform, outputTransform);
}

std::u16string ConvertFENKToWString(sgutil::CSession* session, const CFENKString& text,
                                    uint16_t language, int32_t mode) {
  return ConvertFENKToUnicode(session, text, language, mode);
}

std::u16string FENKToWString(const CFENKString& text, uint16_t language, int32_t mode) {
  return FENKToUnicode(text, language, mode);
}

}  // namespace fenk
