#include "platform/internal/backendmodule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform::internal {

namespace {

// The running program's folder, with a trailing slash; empty when the
// system does not tell it.
std::string BackendProgramFolder() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
  std::string path(buffer.data(), static_cast<size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

std::vector<std::string> BackendModuleFolders() {
  std::vector<std::string> folders;
  if (std::string own = BackendProgramFolder(); !own.empty()) folders.push_back(own);
#ifdef SG_BACKEND_MODULE_DIR
  const std::string built = std::string(SG_BACKEND_MODULE_DIR) + "/";
  if (folders.empty() || folders.front() != built) folders.push_back(built);
#endif
  return folders;
}

namespace {

const void* OpenBackend(const char* file, const char* entry) {
  std::string reasons;
  std::string looked;
  for (const std::string& folder : BackendModuleFolders()) {
    const std::string path = folder + file;
    looked += (looked.empty() ? "" : ", ") + folder;
    // Bound at once: a library missing underneath shows here, not at the
    // first call that needs it.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = dlerror();
      reasons += std::string("; ") + (why != nullptr ? why : path + ": cannot be loaded");
      continue;
    }
    using Entry = const void* (*)();
    if (auto* find = reinterpret_cast<Entry>(dlsym(module, entry)); find != nullptr) return find();
    reasons += "; " + path + " does not export " + entry;
    dlclose(module);
  }
  std::fprintf(stderr, "The module %s could not be loaded (looked in %s)%s\n", file,
               looked.empty() ? "no folder" : looked.c_str(), reasons.c_str());
  return nullptr;
}

}  // namespace

const void* LoadBackendModule(const char* file, const char* entry) {
  // Never destroyed: a load may still run on another thread while the
  // process ends.
  static std::mutex& guard = *new std::mutex;
  static std::map<std::string, const void*>* loaded = new std::map<std::string, const void*>;
  const std::lock_guard<std::mutex> lock(guard);
  const auto [at, fresh] = loaded->try_emplace(std::string(file) + '\n' + entry, nullptr);
  if (fresh) at->second = OpenBackend(file, entry);
  return at->second;
}

}  // namespace platform::internal
