#pragma once
// The research engine's value words: the texts against which keyword
// values of publication cards and library views are compared, entry i of
// the system file "UREPARSEVALUES" (0 to 53). Loaded once per process, on
// first call, through the default session's data access; a failed load
// (its exception passes) leaves the table unloaded for the next call.
#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {
class IDocumentStyleInfo;
}

namespace ure {

inline constexpr uint32_t kParseValueCount = 54;

const std::vector<fenk::CFENKString>& LoadParseValues();

// The default research style sheet, the FENK document "STYLE\URE.STYLE"
// of the default session's "DEFAULT" association: read on the first call
// and shared for the rest of the process (any thread may ask). A failed
// read passes the data access's or the document's exception and is tried
// again by the next call.
sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDefaultResearchStyle();

}  // namespace ure
