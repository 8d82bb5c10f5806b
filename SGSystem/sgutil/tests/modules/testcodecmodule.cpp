// A built-in module in a library of its own, linked into the test program
// and referred to by nothing: the tests find it only by name, through the
// table its registration object filled before main.

#include <cstdint>

#include "sgutil/messages/moduleprotocol.h"

namespace {

void GetCODECVersion(int32_t* major, int32_t* minor) {
  *major = sgutil::kCodecModuleKind.major;
  *minor = sgutil::kCodecModuleKind.minor;
}

int32_t GetTestAnswer() { return 42; }

const sgutil::CBuiltInModuleRegistrar s_registrar(u"sgtestcodec",
                                                  {
                                                      {u"GetCODECVersion", &GetCODECVersion},
                                                      {u"GetTestAnswer", &GetTestAnswer},
                                                  });

}  // namespace
