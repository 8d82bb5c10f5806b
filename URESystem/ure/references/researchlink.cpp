/*
 * Builds the text of a copied link by appending the parameters that are set to one query string,
 * in a fixed order, and putting the scheme in front last.
 */
#include "ure/references/researchlink.h"

#include "ure/references/linktext.h"

namespace ure {

CResearchLink::~CResearchLink() = default;

std::u16string FormatResearchLink(const CResearchLink& link) {
  std::u16string query;
  if (!link.GetCollection().empty()) {
    AppendLinkParameter(query, u"collection=", EncodeLinkValue(link.GetCollection()));
  }
  if (!link.GetLibrary().empty()) {
    AppendLinkParameter(query, u"lib=", EncodeLinkValue(link.GetLibrary()));
  }
  if (link.GetLanguage() != 0xFFFF) {
    const std::u16string symbol = LinkLanguageSymbol(link.GetLanguage());
    if (!symbol.empty()) AppendLinkParameter(query, u"lang=", EncodeLinkValue(symbol));
  }
  // Only -1 counts as unset; 0 is a real value and is written, so a begin offset of 0 gives
  // "beginoffset=0".
  const auto number = [&](const char16_t* key, int32_t value) {
    if (value != -1) AppendLinkParameter(query, key, LinkNumber(value));
  };
  number(u"docid=", link.GetDocumentId());
  number(u"beginpar=", link.GetBeginParagraph());
  number(u"beginoffset=", link.GetBeginOffset());
  number(u"beginpad=", link.GetBeginPad());
  number(u"endpar=", link.GetEndParagraph());
  number(u"endoffset=", link.GetEndOffset());
  number(u"endpad=", link.GetEndPad());
  number(u"beginpos=", link.GetBeginPosition());
  number(u"endpos=", link.GetEndPosition());
  // A link with nothing set gives just "rslink:?".
  return u"rslink:?" + query;
}

}  // namespace ure
