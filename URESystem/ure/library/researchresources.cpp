#include "ure/library/researchresources.h"

#include "fenkbase/parsing/parsetable.h"

namespace ure {

const std::vector<fenk::CFENKString>& LoadParseValues() {
  static fenk::CParseTable values(u"UREPARSEVALUES", kParseValueCount);
  return values.Get();
}

}  // namespace ure
