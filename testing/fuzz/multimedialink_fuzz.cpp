// Multimedia links come from documents and multimedia data: any text must
// parse or fail (false, or the language and range exceptions) without
// reading past its end or building a huge map-index list, and a link that
// parses must format to a text that parses back to the same fields.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fenkbase/strings/numberrange.h"
#include "fenkboimp/languageexceptions.h"
#include "fenksystem/testfenksystem.h"
#include "ure/references/multimedialink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool installed = [] {
    fenksystem::CTestFENKSystem::Install().SetLanguage(3, fenk::CFENKString(u"E"));
    return true;
  }();
  (void)installed;
  std::u16string text(u"mmlink:");
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  }
  ure::CMultimediaLink link;
  try {
    if (!ure::ParseMultimediaLink(text, link)) return 0;
  } catch (const fenk::CNumberRangeException&) {
    return 0;
  } catch (const fenk::CLanguageSymbolNotFoundException&) {
    return 0;
  }
  if (link.GetMapIndexes().size() > ure::kMaxMultimediaMapIndexes) std::abort();
  // The path is kept in URL form, which formatting would encode again.
  link.SetPath({});
  if (link.GetMultimediaId() == -1 && link.GetMultimediaSymbol().empty()) return 0;
  ure::CMultimediaLink again;
  if (!ure::ParseMultimediaLink(ure::FormatMultimediaLink(link), again)) std::abort();
  if (again.GetMultimediaSymbol() != link.GetMultimediaSymbol() ||
      again.GetCollection() != link.GetCollection() ||
      again.GetResearchConfigurationId() != link.GetResearchConfigurationId() ||
      again.GetMapIndexes() != link.GetMapIndexes() ||
      again.GetMultimediaId() != link.GetMultimediaId() ||
      again.GetLanguage() != link.GetLanguage()) {
    std::abort();
  }
  return 0;
}
