// Document index records of every link group through the link provider;
// the body and what it checks: Application/research/ureapputil/tests/linkfuzzing.h.
//   build/fuzz/testing/fuzz/linkprovider_fuzz -max_len=600 corpus/

#include <cstddef>
#include <cstdint>

#include "ureapputil/tests/linkfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return linkfuzzing::RunLinkRecords(data, size);
}
