#pragma once
// The built-in configuration module "fenkcontextual": it supplies a
// session's case conversion (fenkcharcaseconversion.h) and encoding
// conversion (fenkencodingconversion.h) through the configuration-module
// protocol (fenkbase/system/fenkconfigurationmodule.h). A static initialiser of
// this library registers it under "fenkcontextual" before main; link the
// library with sg_module_library's target so that the registration stays.

#include <string>

namespace fenkcontextual {

// Registers the module's four exports under the name: "GetFENKConfigVersion"
// (1.1), "IsSystemCompatible", "RegisterFENKCharCaseConversion" and
// "RegisterFENKEncodingConversion".
void RegisterModule(const std::u16string& moduleName);

}  // namespace fenkcontextual
