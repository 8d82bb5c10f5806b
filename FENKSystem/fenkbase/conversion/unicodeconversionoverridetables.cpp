/*
 * The constructor hands the stream and both member tables to a loader that lives only for that
 * call.
 */
#include "fenkbase/conversion/unicodeconversionoverridetables.h"

#include "fenkbase/internal/conversionoverridefileloader.h"

namespace fenk {

CUnicodeConversionOverrideTables::CUnicodeConversionOverrideTables(sgutil::TIStream<char>& file) {
  const internal::CUnicodeConversionOverrideFileLoader loader(file, m_fenkToUnicode,
                                                              m_unicodeToFENK);
}

}  // namespace fenk
