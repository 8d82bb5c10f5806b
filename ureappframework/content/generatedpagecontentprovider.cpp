/*
 * Draws the library, its language and the caption of a generated page from the research objects
 * and the page's own title.
 */
#include "ureappframework/content/generatedpagecontentprovider.h"

#include "ure/collections/ilibrary.h"
#include "ureapputil/descriptions/captionsuppliers.h"

namespace ureappframework {

sgutil::TMngPointer<ure::ILibrary> CGeneratedPageContentProvider::GetLibrary() {
  return m_researchObjects->GetLibrary();
}

// 0 stands for no library; GetCaption hands it on to GetCaptionAffixes like a real language.
uint16_t CGeneratedPageContentProvider::LibraryLanguage() {
  const auto library = m_researchObjects->GetLibrary();
  return library != nullptr ? library->GetLanguage() : 0;
}

// The range is ignored: every stretch of the page gets the same caption.
fenk::CFENKString CGeneratedPageContentProvider::GetCaption(int32_t, int32_t) {
  fenk::CFENKString prefix;
  fenk::CFENKString suffix;
  GetCaptionAffixes(LibraryLanguage(), prefix, suffix);
  ureapputil::CCaptionedDocumentDescriptionSupplier supplier(GetTitle(), prefix, suffix);
  fenk::CFENKString text;
  supplier.GetDescription(text, 5, supplier.GetDescriptionFormat(5), 0, -1);
  return text;
}

}  // namespace ureappframework
