#pragma once
// The list-file test of the collection factories: whether the session's
// data access finds a list file under its association key.

#include <string>

namespace sgutil {
class CSession;
}

namespace ure {

// False when the key has no association or creator. Throws
// CSGDASSessionNotFoundException for a session without data access.
bool ListFileExists(sgutil::CSession* session, const std::u16string& associationKey,
                    const std::u16string& path);

}  // namespace ure
