/*
 * Reports that no converter can be used and makes a conversion throw at once, with neither path
 * read or written.
 */
#include "fenkbase/fenkfileconverter.h"

namespace fenk {

bool IsFileConverterAvailable() { return false; }

void ConvertFileToFENKDocument(const std::u16string& /*source*/, const std::u16string& /*target*/) {
  throw CFENKFileConverterMissingCapabilityException(
      u"Missing necessary QONO components for conversion.", u"fenkfileconverter", __LINE__);
}

}  // namespace fenk
