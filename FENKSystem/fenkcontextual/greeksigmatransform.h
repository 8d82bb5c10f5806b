#pragma once
// CGreekSigmaTransform: finds the sigma that ends a Greek word in a stretch
// of FENK text and offers a copy of the stretch with that sigma (0x0711)
// replaced by the final sigma (0x0730), the end left at the stretch's
// start, so that a case conversion converts the copy instead. The
// character at the stretch's start is never the one replaced (a word of
// one sigma keeps its form). Built per step by one thread; the session is
// not owned.

#include <cstdint>

#include "fenkbase/conversion/datatransform.h"

namespace sgutil {
class CSession;
}

namespace fenkcontextual {

class CGreekSigmaTransform : public fenk::IFENKDataTransform {
 public:
  explicit CGreekSigmaTransform(sgutil::CSession* session) : m_session(session) {}

  const char16_t* Transform(DataSource& source, uint32_t position, uint32_t length, uint32_t& end,
                            uint32_t& count) override;

 private:
  sgutil::CSession* m_session;
  fenk::CFENKString m_buffer;
};

}  // namespace fenkcontextual
