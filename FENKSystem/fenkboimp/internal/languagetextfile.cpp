/*
 * Loads the string entries of one language's file and helps to take them apart. Entries are read
 * all at once; blanks can then be made uniform and single forms cut out of an entry. A
 * process-wide generation counter tells the shared caches when to drop what they hold.
 */
#include "fenkboimp/internal/languagetextfile.h"

#include <algorithm>
#include <atomic>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "sgutil/files/path.h"

namespace fenk::internal {

namespace {}  // namespace

std::vector<std::u16string> ReadLanguageTextFile(uint16_t language, const char16_t* name) {
  const sgutil::TMngPointer<ILanguage> object =
      CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(language);
  if (object == nullptr) SG_THROW(CInvalidLanguageIndexException);
  CSystemStringFile file(CFENKSystemObjectsProvider::GetDefaultSession(), kLanguageKey,
                         sgutil::CPath::Combine(object->GetSymbol(), name));
  IDocumentStringData& strings = file.GetStringData();
  std::vector<std::u16string> entries(strings.GetEntryCount());
  for (uint32_t entry = 0; entry < entries.size(); ++entry) {
    entries[entry] = ReadEntryCodes(strings, entry);
  }
  return entries;
}

std::u16string WithRegularSpaces(std::u16string text) {
  std::replace_if(text.begin(), text.end(), IsWhiteSpaceCode, fenk::kRegularSpaceCode);
  return text;
}

// With forms "a|b|c" and form 1, the loop cuts off "a|" and "b" is returned. After the last form
// find gives npos, so substr takes the rest. The view points into the caller's text.
std::u16string_view FormOf(std::u16string_view forms, char16_t separator, int form) {
  for (int k = 0; k < form; ++k) {
    const std::size_t next = forms.find(separator);
    if (next == std::u16string_view::npos) return {};
    forms.remove_prefix(next + 1);
  }
  return forms.substr(0, forms.find(separator));
}

namespace {
std::atomic<uint32_t> g_sharedTextsGeneration{0};
}  // namespace

// Clears nothing itself: each cache compares generations at its next call, under its own mutex.
void ForgetSharedLanguageTexts() { ++g_sharedTextsGeneration; }

uint32_t SharedLanguageTextsGeneration() { return g_sharedTextsGeneration.load(); }

}  // namespace fenk::internal
