#include "fenkbase/document/modificationinfo.h"

#include <type_traits>

namespace fenk {

// Stored identifiers are copied into the value as they are.
static_assert(std::is_trivially_copyable_v<CModificationInfo>);

}  // namespace fenk
