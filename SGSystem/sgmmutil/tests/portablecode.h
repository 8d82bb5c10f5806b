#pragma once
// While alive, the audio decoder runs only its portable code, whatever the
// processor offers (or, given false, the code the processor allows).

#include "sgmmutil/internal/processorfeatures.h"

namespace sgmmutil::testkit {

class CPortableCodeOnly {
 public:
  explicit CPortableCodeOnly(bool portable = true) { internal::RunPortableCodeOnly(portable); }
  ~CPortableCodeOnly() { internal::RunPortableCodeOnly(false); }
  CPortableCodeOnly(const CPortableCodeOnly&) = delete;
  CPortableCodeOnly& operator=(const CPortableCodeOnly&) = delete;
};

}  // namespace sgmmutil::testkit
