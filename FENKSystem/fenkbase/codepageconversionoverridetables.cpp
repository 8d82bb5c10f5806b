/*
 * Throws before reading the stream, so no object with empty tables ever exists.
 */
#include "fenkbase/codepageconversionoverridetables.h"

namespace fenk {

CCodePageConversionOverrideTables::CCodePageConversionOverrideTables(sgutil::TIStream<char>&) {
  SG_THROW(sgutil::CNotSupportedException, u"code-page conversion-override files");
}

}  // namespace fenk
