// A library that refers to a procedure no library defines, as one built
// against a newer version of a library it depends on: binding all its
// references fails, examining its exports does not.

#include <cstdint>

extern "C" {

void SgTestProcedureThatNoLibraryDefines();

__attribute__((visibility("default"))) void GetCODECVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 2;
}

__attribute__((visibility("default"))) void CallTheMissingProcedure() {
  SgTestProcedureThatNoLibraryDefines();
}

}  // extern "C"
