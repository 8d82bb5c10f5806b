#pragma once
// Shared libraries loaded at run time, and the procedures they export by
// name. Failures are reported with the Windows error numbers that the
// module loader above turns into its exceptions.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A loaded library; null for none.
using ModuleHandle = void*;

// The address of an exported procedure; callers cast it to the procedure's
// own type.
using ProcedureAddress = void (*)();

enum class ModuleBinding {
  // Every reference of the library is bound at once: a reference to a symbol
  // that no loaded library defines fails the load with kErrorProcNotFound.
  kResolveNow,
  // Function references are bound only when called, so a library whose
  // references cannot all be resolved can still be opened and examined. Its
  // dependent libraries are loaded and its initialisers run all the same
  // (the dynamic linker cannot open a library without them).
  kExamineOnly,
};

// Loads a library. A name with a folder (a slash or a backslash; Windows
// forms are allowed) is a path, matched to the disk like every file name of
// the system; a bare file name is looked for where the dynamic linker looks.
// Loading a library that is loaded already counts one more use of it.
// Null on failure, with a Windows error number in error:
// kErrorProcNotFound for an unresolved reference, kErrorBadExeFormat for a
// file that is not a loadable library, kErrorModNotFound when the library or
// one it depends on is missing or cannot be read. The dynamic linker's own
// message is the cause in the thread's last error.
ModuleHandle LoadModule(std::u16string_view name, ModuleBinding binding, uint32_t& error);

// The address of an exported procedure (a narrow name, up to its first NUL);
// null when the library exports nothing of that name (kErrorProcNotFound).
ProcedureAddress FindProcedure(ModuleHandle module, const std::string& name);

// Drops one use of the library, unloading it after the last; false when the
// handle is not one of a loaded library (kErrorInvalidHandle).
bool FreeModule(ModuleHandle module);

}  // namespace platform
