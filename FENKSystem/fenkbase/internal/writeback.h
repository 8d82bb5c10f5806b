#pragma once
// Write-back from destructors. The document stream and its area objects
// write changed data back when they are destroyed; a destructor must not
// throw, so a failure there is traced and dropped. Callers that need to
// know flush or commit explicitly before.

#include <exception>
#include <string>

#include "sgutil/core/exception.h"

namespace fenk::internal {

// Traces that the write-back of `what` failed with the message.
void TraceFailedWriteBack(const char16_t* what, const std::u16string& message) noexcept;

template <class WriteBack>
void WriteBackQuietly(const char16_t* what, WriteBack&& writeBack) noexcept {
  try {
    writeBack();
  } catch (const sgutil::CException& failure) {
    TraceFailedWriteBack(what, failure.GetMessage());
  } catch (const std::exception& failure) {
    const std::string text = failure.what();
    TraceFailedWriteBack(what, std::u16string(text.begin(), text.end()));
  } catch (...) {
    TraceFailedWriteBack(what, u"an unknown failure");
  }
}

}  // namespace fenk::internal
