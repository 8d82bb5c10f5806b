#include "ure/library/librarypaths.h"

#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"
#include "sgutil/sessions/sessionmanager.h"

namespace ure {

std::u16string ResolvePath(const std::u16string& base, const std::u16string& path) {
  if (path.empty()) return base;
  if (sgutil::CPath::IsRelative(path)) return sgutil::CPath::Combine(base, path);
  return path;
}

void MakeAssociationPath(const std::u16string& path, std::u16string& key,
                         std::u16string& relativePath) {
  if (path.empty() || sgutil::CPath::IsRelative(path)) {
    key = u"RESEARCH";
    relativePath = path;
    return;
  }
  sgdas::GetRedirector(sgutil::CSessionManager::GetInstance().GetDefaultSession())
      ->MakeRelativePath(u"RESEARCH", path, key, relativePath);
}

}  // namespace ure
