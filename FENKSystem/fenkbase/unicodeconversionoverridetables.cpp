/*
 * Refuses every override file: constructing the tables throws before anything is read.
 */
#include "fenkbase/unicodeconversionoverridetables.h"

namespace fenk {

CUnicodeConversionOverrideTables::CUnicodeConversionOverrideTables(sgutil::TIStream<char>&) {
  SG_THROW(sgutil::CNotSupportedException, u"Unicode conversion-override files");
}

}  // namespace fenk
