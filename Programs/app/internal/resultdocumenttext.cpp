/*
 * Builds the pieces of a generated result document: a program string converted for the document's
 * language, a heading line framed by its codes, and the properties written to the document's
 * stream. The calls share no state except the field name, which is built on first use and then
 * kept.
 */
#include "app/internal/resultdocumenttext.h"

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "sgutil/resources/applicationresources.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"

namespace resultdocument {

const fenk::CFENKString& BodyFieldName() {
  static const fenk::CFENKString name(u"\u0801\u0828\u081D\u0832");
  return name;
}

fenk::CFENKString ProgramText(uint16_t id, uint16_t language) {
  // A missing string and an empty one both end as an empty result, without a conversion.
  const std::u16string text = sgutil::LoadApplicationString(id).value_or(std::u16string());
  if (text.empty()) return {};
  return fenk::WStringToFENK(text, language, 1);
}

fenk::CFENKString Heading(const fenk::CFENKString& text) {
  fenk::CFENKString heading(1, kHeadingCode);
  heading += ureappframework::ApplyTitleAttributes(text);
  heading.push_back(kLineBreakCode);
  return heading;
}

void WriteProperties(fenk::IDocumentStream* stream, const fenk::CFENKString& title,
                     uint16_t language) {
  fenk::CDocument titled(stream);
  titled.SetProperties(fenk::CDocumentProperties(title, {}, {}, {}, {}, {}, {}, {}, true, language,
                                                 fenk::CModificationInfo()));
}

}  // namespace resultdocument
