/*
 * Keeps one parse key table for all callers, constructed on the first call.
 */
#include "ureformats/parsekeys.h"

#include "fenkbase/parsetable.h"

namespace ure {

const std::vector<fenk::CFENKString>& GetParseKeys() {
  static fenk::CParseTable keys(u"UREPARSEKEYS", kParseKeyCount);
  return keys.Get();
}

}  // namespace ure
