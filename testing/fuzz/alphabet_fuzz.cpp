// libFuzzer target: any codes as the text of a language's ALPHABET and as
// the text of an Urdu letter-run table, over the scripts and English
// character data of a test unit (made once per process). The alphabet's
// lists become letter tables, and the engine compares two texts cut from
// the input under each mapping; the run table answers for tails of the
// input.
// Nothing may crash or hang; only the run table may refuse its text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fenkbase/document/documentareadatatable.h"
#include "fenkboimp/internal/alphacompare.h"
#include "fenkboimp/internal/alphaload.h"
#include "fenkboimp/internal/alphasort.h"
#include "fenkboimp/tests/collationtestsystem.h"
#include "fenkboimp/text/urdudata.h"

namespace {

constexpr std::size_t kMaxCodes = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* environment = new fenk::testkit::SCollationTestSystem();
  auto& e = *environment;
  std::u16string text(std::min(size / 2, kMaxCodes), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);

  using fenk::CStringCompare;
  CStringCompare::alphaload reader(u"LANGUAGE", u"ENG", u"ALPHABET", *e.scripts, *e.script,
                                   *e.language, e.headings->GetStringData());
  CStringCompare::alphaload::SLists lists;
  reader.LoadText(text, lists);
  lists.dictionaryName.clear();  // no file behind it here
  CStringCompare::alphasort letters(std::move(lists), *e.scripts, *e.script, 0, u"ENG");
  CStringCompare::alphacompare engine(0, *e.scripts, *e.characters, letters);
  const std::size_t half = text.size() / 2;
  const std::u16string a = text.substr(0, std::min<std::size_t>(half, 300));
  const std::u16string b = text.substr(half, 300);
  using EMapping = CStringCompare::alphacompare::EMapping;
  for (EMapping mapping : {EMapping::kNone, EMapping::kFirst, EMapping::kAll}) {
    (void)engine.CompareLetters(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                                static_cast<uint32_t>(b.size()), mapping);
  }

  try {
    fenk::CUrduData table(text);
    for (std::size_t start = 0; start < text.size() && start < 64; ++start) {
      uint32_t replaced = 0;
      fenk::CFENKString replacement;
      (void)table.FindReplacement(text.data() + start, static_cast<uint32_t>(text.size() - start),
                                  nullptr, 0, replaced, replacement);
    }
  } catch (const fenk::CDocumentAreaDataTableInvalidFormatException&) {
  }
  return 0;
}
