// A Bible commentary's raw text is read at the sample library's build time
// (the checks in referencedocuments.h).

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "referencedocuments.h"
#include "samplelibrary/commentaryreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  samplelibrary::CCommentaryReader reader(in);
  CheckReferenceDocuments(reader);
  return 0;
}
