// Reading documents aloud over any text, index records and links (body
// in Application/research/ureappframework/tests/readingwalkfuzzing.h), in the sample unit's
// session.

#include <cstddef>
#include <cstdint>

#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"
#include "ureappframework/tests/readingwalkfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static printfixture::CPrintSession session(fenksystem::kTestSessionName);
  readingwalkfuzzing::WalkOne(data, size);
  return 0;
}
