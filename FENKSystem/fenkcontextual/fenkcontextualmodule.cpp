/*
 * Publishes the case and encoding conversions as named procedures of a configuration module. A
 * static initialiser calls RegisterModule, which enters four functions with CDynamicModuleLoader.
 * When one of the two conversion exports is called later, Register starts the session if it is not
 * yet initialised and gives the registrar a new conversion built for it.
 */
#include "fenkcontextual/fenkcontextualmodule.h"

#include <cstdint>
#include <exception>

#include "fenkbase/system/fenkconfigurationmodule.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkcontextual/fenkcharcaseconversion.h"
#include "fenkcontextual/fenkencodingconversion.h"
#include "sgutil/messages/moduleprotocol.h"

namespace fenkcontextual {

namespace {

void GetFENKConfigVersion(int32_t* major, int32_t* minor) {
  *major = sgutil::kFenkConfigurationModuleKind.major;
  *minor = sgutil::kFenkConfigurationModuleKind.minor;
}

// Makes the conversion for the session and hands it to the registrar; a
// session that cannot be started gets none.
template <class Conversion, class Interface, class Registrar>
bool Register(Registrar* registrar, sgutil::CSession* session) {
  try {
    if (!fenk::IsSessionInitialized(session)) fenk::InitializeSession(session);
  } catch (...) {
    // Only a failure to start the session becomes false; an exception from the conversion's
    // constructor or from the registrar passes on to the caller.
    return false;
  }
  registrar->Register(sgutil::TMngPointer<Interface>(new Conversion(session)));
  return true;
}

bool RegisterFENKCharCaseConversion(fenk::IRegisterFENKCharCaseConversion* registrar,
                                    sgutil::CSession* session) {
  return Register<CFENKCharCaseConversion, fenk::IFENKCharCaseConversion>(registrar, session);
}

bool RegisterFENKEncodingConversion(fenk::IRegisterFENKEncodingConversion* registrar,
                                    sgutil::CSession* session) {
  return Register<CFENKEncodingConversion, fenk::IFENKEncodingConversion>(registrar, session);
}

template <class Function>
void RegisterExport(const std::u16string& moduleName, const char16_t* name, Function function) {
  // The cast drops the signature, so a caller must cast the address back to the function's exact
  // type; a call through a different type is undefined behaviour.
  sgutil::CDynamicModuleLoader::RegisterStaticProcedure(
      moduleName, name, reinterpret_cast<sgutil::ProcedureAddress>(function), true);
}

// Registers the module before main.
const bool s_registered = [] {
  // C++ does not fix the order of dynamic initialisers across source files, so nothing
  // RegisterModule uses may rely on another file's having run.
  RegisterModule(u"fenkcontextual");
  return true;
}();

}  // namespace

void RegisterModule(const std::u16string& moduleName) {
  RegisterExport(moduleName, sgutil::kFenkConfigurationModuleKind.versionExport,
                 &GetFENKConfigVersion);
  RegisterExport(moduleName, sgutil::kIsSystemCompatibleExport, &sgutil::IsSystemCompatible);
  RegisterExport(moduleName, fenk::kRegisterFENKCharCaseConversionExport,
                 &RegisterFENKCharCaseConversion);
  RegisterExport(moduleName, fenk::kRegisterFENKEncodingConversionExport,
                 &RegisterFENKEncodingConversion);
}

}  // namespace fenkcontextual
