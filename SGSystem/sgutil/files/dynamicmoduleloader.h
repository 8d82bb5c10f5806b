#pragma once
// Modules: a named set of entry procedures, either compiled into the program
// (a built-in module, registered in a process-wide table before main runs)
// or a shared library. CDynamicModuleLoader hides the difference: a name is
// looked up in the built-in module table first (by its file title, then as
// given) and only then loaded as a library; procedures are then found by
// name in either.
//
// The built-in module table takes no lock: modules register during static
// initialisation, before any other thread runs, and afterwards the table is
// only read. A loader object is used by one thread at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"

namespace sgutil {

// The address of a module's procedure; callers cast it to the procedure's
// own type (see sgutil/messages/moduleprotocol.h for the protocol's types).
using ProcedureAddress = void (*)();

// "<module name> was not found."
SG_DECLARE_EXCEPTION(CModuleNotFoundException, CResourceException);

// A module name without a file title, a library that cannot be freed or is
// not a loadable library, or a loader that refers to no module.
class CInvalidModuleException : public CResourceException {
 public:
  CInvalidModuleException(const std::u16string& message, const std::u16string& sourceFile,
                          int32_t line);
  std::u16string GetModuleName() const { return m_moduleName; }

 private:
  std::u16string m_moduleName;  // stays empty: no thrower names the module
};

// A procedure that a library does not export, or a library that cannot be
// loaded because a procedure it refers to is missing.
class CProcedureNotFoundException : public CResourceException {
 public:
  CProcedureNotFoundException(const std::u16string& message, const std::u16string& sourceFile,
                              int32_t line);
  CProcedureNotFoundException(const std::u16string& moduleName, const std::u16string& procedureName,
                              const std::u16string& message, const std::u16string& sourceFile,
                              int32_t line);
  std::u16string GetModuleName() const { return m_moduleName; }
  std::u16string GetProcedureName() const { return m_procedureName; }

 private:
  std::u16string m_moduleName;
  std::u16string m_procedureName;
};

namespace internal {
struct SBuiltInModule;
}

// Refers to one module: empty, a built-in module, or a loaded library.
// Destroying a loader does not unload its module: the objects a module made
// stay in use, so modules stay loaded for the life of the process unless
// Unload is called. Not copyable, as Unload would free a library once per
// copy.
class CDynamicModuleLoader {
 public:
  CDynamicModuleLoader() = default;
  // Load(moduleName).
  explicit CDynamicModuleLoader(const std::u16string& moduleName);
  CDynamicModuleLoader(const CDynamicModuleLoader&) = delete;
  CDynamicModuleLoader& operator=(const CDynamicModuleLoader&) = delete;
  virtual ~CDynamicModuleLoader();

  // Refers to the built-in module of that name, or else loads the library of
  // that name (a path in Windows form, or a bare file name). Throws
  // CLogicException "Module name is not specified." for an empty name and
  // CInvalidModuleException for a name without a file title, both leaving
  // the loader unchanged. A library that cannot be loaded leaves the loader
  // empty and throws CProcedureNotFoundException (a procedure it refers to
  // is missing) or CModuleNotFoundException.
  void Load(const std::u16string& moduleName);

  // Forgets a built-in module; frees a loaded library (throws
  // CInvalidModuleException when that fails, the loader is empty all the
  // same); does nothing when empty.
  void Unload();

  // Whether the module has the procedure. Throws CLogicException for an
  // empty name and CInvalidModuleException on an empty loader.
  bool HasProcedure(const std::u16string& procedureName) const;

  // The procedure's address. A built-in module answers null for a procedure
  // it lacks; a library throws CProcedureNotFoundException. Otherwise as
  // HasProcedure.
  ProcedureAddress GetProcedure(const std::u16string& procedureName) const;

  // Whether a module has a procedure, without keeping it loaded: a library
  // is opened without binding its references and closed again. Throws
  // CLogicException for an empty name, CInvalidModuleException for a name
  // without a file title, for a file that is not a loadable library or a
  // library that cannot be closed, CProcedureNotFoundException and
  // CModuleNotFoundException as Load.
  static bool ModuleHasProcedure(const std::u16string& moduleName,
                                 const std::u16string& procedureName);

  // Adds a procedure to a built-in module, under the module's file title
  // when byTitle is set (the usual way), else under the name as given. False
  // when the module has a procedure of that name already; the table is then
  // unchanged. Throws CInvalidModuleException for a name without a file
  // title.
  static bool RegisterStaticProcedure(const std::u16string& moduleName,
                                      const std::u16string& procedureName, ProcedureAddress address,
                                      bool byTitle);

  // The names under which built-in modules are registered, in the order in
  // which they were first registered (within one source file the order of
  // its registrars; across files the order of static initialisation).
  static std::vector<std::u16string> GetStaticModuleNames();

 private:
  void* m_module = nullptr;                             // a loaded library
  const internal::SBuiltInModule* m_builtIn = nullptr;  // a built-in module's entry
};

}  // namespace sgutil
