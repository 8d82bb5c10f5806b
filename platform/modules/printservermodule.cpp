// The print server module's table (internal/printserverbackend.h).

#include "platform/internal/printserverbackend.h"

namespace {

// Filled by position: the order here must match the member order of PrintServerCalls.
const platform::internal::PrintServerCalls kSgPrintServerCalls{
    &cupsGetDests, &cupsGetDest, &cupsFreeDests, &cupsAddOption, &cupsFreeOptions, &cupsPrintFile,
};

}  // namespace

// C linkage keeps the symbol unmangled for lookup by name.
extern "C" __attribute__((visibility("default"))) const void* SgPrintServerCalls() {
  return &kSgPrintServerCalls;
}
