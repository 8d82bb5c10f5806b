/*
 * Prepares library file names for the data access and puts them back into words for messages. A
 * configured name is first made full against its folder, then split into an association key and
 * the path below it. The two functions that produce text for the user share one helper, which
 * turns a failure of the data access into a text or into nothing, so that their caller always has
 * something to show.
 */
#include "ure/library/librarypaths.h"

#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "sgdas/ifilestorage.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/exception.h"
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
    // A relative path counts as already lying under this association, so the redirector is not
    // asked.
    key = u"RESEARCH";
    relativePath = path;
    return;
  }
  sgdas::GetRedirector(sgutil::CSessionManager::GetInstance().GetDefaultSession())
      ->MakeRelativePath(u"RESEARCH", path, key, relativePath);
}

namespace {

// The file's storage path in native form, or why the data access cannot
// serve it.
struct SFileName {
  std::u16string native;
  std::u16string problem;
};

// At most one field comes back filled: native when the storage gives a path, problem when a
// CException was thrown. Both stay empty when there is no storage, when its path is empty or on
// another exception; the callers then use the path they were given.
SFileName NameFile(sgutil::CSession* session, const std::u16string& key,
                   const std::u16string& path) {
  SFileName name;
  try {
    const sgutil::TMngPointer<sgdas::IFileStorage> storage =
        sgdas::GetRedirector(session)->GetFileStorage(key, path, false);
    if (storage != nullptr && !storage->GetPath().empty()) {
      name.native = platform::FromUtf8(platform::ToNativePath(storage->GetPath()));
    }
  } catch (const sgutil::CException& error) {
    name.problem = error.sgutil::CException::GetMessage();
    // Strips line ends and periods in any mix: "a.lib is missing.\r\n" becomes "a.lib is missing".
    while (!name.problem.empty() && (name.problem.back() == u'\n' || name.problem.back() == u'\r' ||
                                     name.problem.back() == u'.')) {
      name.problem.pop_back();
    }
  } catch (...) {
    // Named as given.
  }
  return name;
}

}  // namespace

std::u16string NativeFileName(sgutil::CSession* session, const std::u16string& key,
                              const std::u16string& path) {
  const SFileName name = NameFile(session, key, path);
  return name.native.empty() ? path : name.native;
}

std::u16string MissingFileText(sgutil::CSession* session, const std::u16string& key,
                               const std::u16string& path) {
  const SFileName name = NameFile(session, key, path);
  // Only a text that names the file says where it is missing.
  if (name.problem.find(sgutil::CPath::GetFileName(path)) != std::u16string::npos) {
    return name.problem;
  }
  return (name.native.empty() ? path : name.native) + u" is missing";
}

}  // namespace ure
