#include "fenkapputil/bibleindexword.h"

#include <cwctype>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenktextcase.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "sgutil/text/utfconvert.h"

namespace fenkapputil {

namespace {

bool HasWordNormalizer() {
  try {
    return fenk::CFENKSystemObjectsProvider::GetNormalize(fenk::kIndexedWordNormalizerName) !=
           nullptr;
  } catch (const fenk::CFENKSystemNotInitializedException&) {
    return false;
  }
}

}  // namespace

std::string BibleIndexWord(const std::u16string& word, uint16_t language) {
  // Lowered here as the query tokenizer lowers, so that the writer's words
  // and the typed ones meet also where the normaliser is missing.
  std::u16string lowered;
  lowered.reserve(word.size());
  for (const char16_t unit : word) {
    lowered += static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
  }
  if (lowered.empty() || !HasWordNormalizer()) return sgutil::Utf16ToUtf8(lowered);
  const fenk::CFENKString folded = fenk::NormalizeFENK(
      fenk::WStringToFENK(lowered, language, 0), fenk::kIndexedWordNormalizerName, language, 0);
  return sgutil::Utf16ToUtf8(fenk::FENKToWString(folded, language, 0));
}

}  // namespace fenkapputil
