/*
 * Supplies the shared answers of generated pages that take some work: the caption, the stored page
 * properties and the citation of a range. Captions join the page's own title with affixes in the
 * library's language. Citations go through the virtual getters for the index, reference format and
 * citation info, so a page that overrides one of them changes its citations too. The page's
 * constructor must set the research objects before it uses anything here that asks for the
 * library.
 */
#include "ureappframework/content/generatedpagecontentprovider.h"

#include <vector>

#include "fenkbase/document/documentehistory.h"
#include "fenkbase/document/idocumentareamanager.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "sgutil/streams/memstream.h"
#include "ure/collections/ilibrary.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ureapputil/citations/publicationcitationformatter.h"
#include "ureapputil/descriptions/captionsuppliers.h"

namespace ureappframework {

sgutil::TMngPointer<ure::ILibrary> CGeneratedPageContentProvider::GetLibrary() {
  return m_researchObjects->GetLibrary();
}

uint16_t CGeneratedPageContentProvider::LibraryLanguage() {
  // The research objects are used unchecked, while a missing library gives language 0.
  const auto library = m_researchObjects->GetLibrary();
  return library != nullptr ? library->GetLanguage() : 0;
}

fenk::CFENKString CGeneratedPageContentProvider::GetCaption(int32_t, int32_t) {
  fenk::CFENKString prefix;
  fenk::CFENKString suffix;
  GetCaptionAffixes(LibraryLanguage(), prefix, suffix);
  ureapputil::CCaptionedDocumentDescriptionSupplier supplier(GetTitle(), prefix, suffix);
  fenk::CFENKString text;
  supplier.GetDescription(text, 5, supplier.GetDescriptionFormat(5), 0, -1);
  return text;
}

void CGeneratedPageContentProvider::WritePageProperties(fenk::IDocumentStream& stream,
                                                        const fenk::CFENKString& title,
                                                        uint16_t language) {
  fenk::CFENKString symbol;
  try {
    fenk::ILanguagesInfo* languages = fenk::CFENKSystemObjectsProvider::GetLanguagesInfo();
    if (languages != nullptr) {
      const sgutil::TMngPointer<fenk::ILanguage> known = languages->GetLanguage(language);
      if (known != nullptr) symbol = known->GetFENKSymbol();
    }
  } catch (const sgutil::CException&) {
    // A language past the session's table: the page keeps its title.
  }
  // With an unknown language the symbol is still empty here, and the table is written all the
  // same.
  sgutil::TMemStream<char> table;
  fenk::WriteEditHistoryTable(table, title, {}, {}, {}, {}, {}, symbol, true, 0);
  // Writing leaves the position at the table's end; the copy into the area has to start from its
  // first byte.
  table.SeekToBegin();
  // A stream that manages no areas is left as it is, without an error.
  auto* areas = dynamic_cast<fenk::IDocumentAreaManager*>(&stream);
  if (areas != nullptr) areas->ReplaceArea(table, fenk::kEditHistoryArea);
}

fenk::CFENKString CGeneratedPageContentProvider::FormatRangeCitation(int32_t start, int32_t end,
                                                                     bool withTitle) {
  const sgutil::TMngPointer<ure::IDocumentIndex> index = GetDocumentIndex();
  const sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> format =
      GetPublicationReferenceFormatInfo();
  if (index == nullptr || format == nullptr) return {};
  fenk::CFENKString text;
  try {
    // The same list steers both the builder and the formatter, so a part added here is both
    // collected and printed. With the title, a Bible text gives 1, 8, 9, 10, 11 and a page without
    // books or chapters gives 1, 6, 9, 10, 11.
    std::vector<uint32_t> parts;
    if (withTitle) parts.push_back(1);
    int32_t book = -1;
    if (index->GetDocumentProperty3(book) || index->HasChapters()) {
      // A Bible book is named by its book; a Bible text has no range of
      // books.
      if (index->GetDocumentProperty12() != 2) parts.push_back(7);
      parts.push_back(8);
    } else {
      parts.push_back(6);
    }
    for (const uint32_t part : {9u, 10u, 11u}) parts.push_back(part);
    // A copy, so what the builder fills in for this range does not reach the next citation.
    ure::CPublicationCitationInfo citation = GetCitationInfo();
    // The builder takes a start and a length: the range 120 to 150 is passed as 120 and 30.
    ure::CPublicationCitationBuilder(parts).BuildFromDocumentIndex(*index, start, end - start,
                                                                   citation);
    ureapputil::CPublicationCitationFormatter(
        parts, ureapputil::CDocumentDescriptionFormat(0, 1, 0, 0, 0, 0))
        .Format(text, citation, *format);
  } catch (const sgutil::CException&) {
    // A range the page's sources cannot describe: no citation rather than
    // a wrong one.
    text.clear();
  }
  return text;
}

}  // namespace ureappframework
