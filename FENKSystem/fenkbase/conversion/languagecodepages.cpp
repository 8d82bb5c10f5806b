/*
 * Finds the ANSI code page for a language or a script from fixed assignments and passes code-page
 * questions on to the platform. A language is looked up in kLanguageCodePages first, and only one
 * not listed there costs a query of the session's languages information. The result 0 stands for
 * no code page in both lookups, and IsValidCodePageOrZero accepts it too.
 */
#include "fenkbase/conversion/languagecodepages.h"

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "platform/system/codepage.h"

namespace fenk {

namespace {

struct SLanguageCodePage {
  uint16_t language;
  uint32_t codePage;
};

// Languages whose code page is not that of their script; the table wins
// over the script.
constexpr SLanguageCodePage kLanguageCodePages[] = {
    {7, 932},    {11, 1250},  {52, 1250},  {53, 1250},  {65, 1250},  {89, 1250},
    {198, 1250}, {202, 1250}, {214, 1250}, {221, 1250}, {222, 1250}, {14, 1256},
    {43, 936},   {62, 1257},  {141, 1257}, {285, 1257}, {72, 1253},  {82, 1255},
    {129, 949},  {207, 1251}, {237, 874},  {250, 1254}, {279, 950},
};

constexpr uint16_t kNoLanguage = 0xFFFF;
constexpr int kLatinScript = 9;
constexpr uint32_t kLatinCodePage = 1252;

}  // namespace

uint32_t GetLanguageCodePage(uint16_t language) {
  if (language == kNoLanguage) return 0;
  for (const SLanguageCodePage& entry : kLanguageCodePages) {
    if (entry.language == language) return entry.codePage;
  }
  // Listed languages never reach this query: 7 gives 932 from the table alone. Here only the Latin
  // script leads to a page; a null object or another script gives 0.
  const sgutil::TMngPointer<ILanguage> object =
      CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(language);
  return object != nullptr && object->GetScript() == kLatinScript ? kLatinCodePage : 0;
}

uint32_t GetScriptCodePage(int script) {
  switch (script) {
    case 7:
      return 1255;
    case 8:
      return 1253;
    case kLatinScript:
      return kLatinCodePage;
    case 10:
      return 1251;
    case 21:
      return 874;
    case 22:
      return 1256;
    case 23:
    case 29:
      return 932;
    case 24:
      return 949;
    case 25:
      return 936;
    default:
      return 0;
  }
}

bool IsValidCodePageOrZero(uint32_t codePage) {
  return codePage == 0 || platform::IsValidCodePage(codePage);
}

bool IsLeadByte(uint32_t codePage, uint8_t byte) {
  return platform::IsDbcsLeadByte(codePage, byte);
}

}  // namespace fenk
