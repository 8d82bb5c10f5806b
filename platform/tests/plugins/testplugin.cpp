// A module in library form for the module loader's tests: a codec module
// that answers its version and the platform check.

#include <cstdint>

extern "C" {

__attribute__((visibility("default"))) void GetCODECVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 2;
}

__attribute__((visibility("default"))) int32_t IsSystemCompatible(int32_t major, int32_t minor) {
  return major == 2 && minor == 4 ? 1 : 0;
}

}  // extern "C"
