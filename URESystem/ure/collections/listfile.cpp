/*
 * Asks the session's redirector whether a list file exists under an association key and relative
 * path.
 */
#include "ure/collections/listfile.h"

#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"

namespace ure {

bool ListFileExists(sgutil::CSession* session, const std::u16string& associationKey,
                    const std::u16string& path) {
  return sgdas::GetRedirector(session)->Exists(associationKey, path);
}

}  // namespace ure
