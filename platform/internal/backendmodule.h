#pragma once
// The system libraries that only some documents and commands need (the PDF
// and SVG readers, the HTML layout, the print server's client, the speech
// synthesiser) are linked into modules of our own, loaded the first time
// one of their calls is made: a program that never prints or speaks does
// not pay for loading them at start. A module exports one table of its
// calls under an entry name; the tables' types are in the modules' own
// headers beside this one.
//
// A module is looked for in the running program's folder, then in the
// folder the build puts the modules in (so that tests and tools built
// elsewhere find them).

#include <string>
#include <vector>

namespace platform::internal {

// The folders modules are looked for in, in that order, each with a
// trailing slash. Helper programs of the modules are looked for there too.
std::vector<std::string> BackendModuleFolders();

// The table the module exports under the entry name, looked for once per
// module and entry in a process; null when the module or its libraries cannot be loaded, after a
// line on the standard error stream that names the module, the folders
// looked in and the dynamic linker's reason. Thread-safe.
const void* LoadBackendModule(const char* file, const char* entry);

template <typename Table>
const Table* LoadBackend(const char* file, const char* entry) {
  return static_cast<const Table*>(LoadBackendModule(file, entry));
}

}  // namespace platform::internal
