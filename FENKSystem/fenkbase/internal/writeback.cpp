#include "fenkbase/internal/writeback.h"

#include "sgutil/messages/trace.h"

namespace fenk::internal {

void TraceFailedWriteBack(const char16_t* what, const std::u16string& message) noexcept {
  try {
    sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, u"\\\\fenkbase\\Document\\WriteBack",
                          u"Writing back %s failed: %s", what, message.c_str());
  } catch (...) {
    // Tracing is the last resort; there is nowhere left to report to.
  }
}

}  // namespace fenk::internal
