// The documents module's table (internal/documentbackends.h).

#include "platform/internal/documentbackends.h"

namespace {

const platform::internal::DocumentBackends kSgDocumentBackends{
    &platform::internal::LoadPopplerDocument,
    &platform::internal::RenderRsvgPicture,
    &platform::internal::LoadLitehtmlPage,
};

}  // namespace

// Points to a constant with static storage, so the caller must not free it and may use it while
// the module stays loaded.
extern "C" __attribute__((visibility("default"))) const void* SgDocumentBackends() {
  return &kSgDocumentBackends;
}
