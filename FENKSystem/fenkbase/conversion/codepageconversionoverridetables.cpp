/*
 * Constructing the loader is what reads the stream: it fills both member tables, and the loader
 * object is not used again.
 */
#include "fenkbase/conversion/codepageconversionoverridetables.h"

#include "fenkbase/internal/conversionoverridefileloader.h"

namespace fenk {

CCodePageConversionOverrideTables::CCodePageConversionOverrideTables(sgutil::TIStream<char>& file) {
  const internal::CCodePageConversionOverrideFileLoader loader(file, m_fenkToCodePage,
                                                               m_codePageToFENK);
}

}  // namespace fenk
