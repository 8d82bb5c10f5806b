#include "platform/processes/module.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/files/filesystem.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"

namespace platform {

namespace {

// The dynamic linker tells why a load failed only in words; these are the
// glibc texts for an unresolved symbol and for files that are not loadable
// ELF libraries. Everything else (a missing file or dependency, a file that
// cannot be read) counts as not found, as on Windows.
uint32_t ErrorOfLoadFailure(const char* text) {
  if (text == nullptr) return kErrorModNotFound;
  if (std::strstr(text, "undefined symbol") != nullptr) return kErrorProcNotFound;
  static constexpr const char* kBadFormat[] = {
      "invalid ELF header",
      "file too short",
      "wrong ELF class",
      "ELF file",
      "ELF load command",
      "only ET_DYN",
      "position-independent executable",
  };
  for (const char* fragment : kBadFormat) {
    if (std::strstr(text, fragment) != nullptr) return kErrorBadExeFormat;
  }
  return kErrorModNotFound;
}

// The dynamic linker's message, the cause of its failures: it names the
// missing file or symbol.
std::string_view LinkerWords(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

ModuleHandle LoadModule(std::u16string_view name, ModuleBinding binding, uint32_t& error) {
  const std::u16string_view terminated = name.substr(0, name.find(u'\0'));
  const bool hasFolder = terminated.find_first_of(u"/\\") != std::u16string_view::npos;
  const std::string native = hasFolder ? ResolvePath(terminated) : ToUtf8(terminated);
  if (native.empty()) {
    error = SetLastError(kErrorModNotFound);
    return nullptr;
  }
  // Each library keeps its own symbols: two modules may export procedures of
  // the same names.
  const int mode = (binding == ModuleBinding::kResolveNow ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL;
  dlerror();
  void* module = dlopen(native.c_str(), mode);
  if (module == nullptr) {
    const char* text = dlerror();
    error = SetLastErrorWithCause(ErrorOfLoadFailure(text), LinkerWords(text));
    return nullptr;
  }
  error = kErrorSuccess;
  return module;
}

ProcedureAddress FindProcedure(ModuleHandle module, const std::string& name) {
  if (module == nullptr) {
    SetLastError(kErrorInvalidHandle);
    return nullptr;
  }
  dlerror();
  void* address = dlsym(module, name.c_str());
  if (address == nullptr) SetLastErrorWithCause(kErrorProcNotFound, LinkerWords(dlerror()));
  // POSIX guarantees that an object pointer from dlsym converts to a
  // function pointer.
  return reinterpret_cast<ProcedureAddress>(address);
}

bool FreeModule(ModuleHandle module) {
  if (module == nullptr) {
    SetLastError(kErrorInvalidHandle);
    return false;
  }
  dlerror();
  if (dlclose(module) == 0) return true;
  SetLastErrorWithCause(kErrorInvalidHandle, LinkerWords(dlerror()));
  return false;
}

}  // namespace platform
