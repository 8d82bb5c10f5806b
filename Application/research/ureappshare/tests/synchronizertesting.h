#pragma once
// What the synchronizer's tests share: names of a block and a mutex of
// their own (blocks are the user's, whatever the runtime folder), a look at
// the block's bytes as another process has it, and a wait for the
// synchronize message.

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/processes/sharedmemory.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "ureappshare/synchronizer.h"

namespace ureappshare::synctest {

// The synchronizer's own bound on the mutex wait: a holder that is merely
// slow on a loaded machine never makes a test give up.
inline CSynchronizer::SOptions UniqueOptions() {
  static int serial = 0;
  const std::string tail = std::to_string(getpid()) + "-" + std::to_string(++serial);
  CSynchronizer::SOptions options;
  options.blockName = platform::FromUtf8("sg-test-sync-" + tail);
  options.mutexName = platform::FromUtf8("sg-test-sync-mutex-" + tail);
  return options;
}

// The same names with a short wait, for a test in which the wait is meant
// to run out.
inline CSynchronizer::SOptions Impatient(CSynchronizer::SOptions options) {
  options.lockTimeoutMs = 200;
  return options;
}

// A second view of the block, as another process maps it.
class CRawBlock {
 public:
  explicit CRawBlock(const std::u16string& name) {
    uint32_t error = 0;
    m_view = platform::SharedMemory::Open(name, error);
  }
  bool IsOpen() const { return m_view != nullptr; }
  uint8_t* Bytes() const { return static_cast<uint8_t*>(m_view->Data()); }
  uint32_t U32(std::size_t offset) const {
    uint32_t value = 0;
    std::memcpy(&value, Bytes() + offset, 4);  // the block is little-endian, as this machine
    return value;
  }
  void SetU32(std::size_t offset, uint32_t value) { std::memcpy(Bytes() + offset, &value, 4); }

 private:
  std::unique_ptr<platform::SharedMemory> m_view;
};

// Takes the next synchronize message of the thread; false when none came
// within the time (a safety net against a hang, not a measure).
inline bool TakeSynchronizeMessage(platform::Message& message, uint32_t timeoutMs = 20000) {
  const uint32_t number = GetSynchronizeMessage();
  for (uint32_t waited = 0; waited < timeoutMs; waited += 50) {
    if (platform::PeekMessage(message, platform::kNoWindow, number, number, platform::kPmRemove)) {
      return true;
    }
    platform::MsgWaitForMultipleObjectsEx({}, 50, platform::kQsAllPostMessage, 0);
  }
  return false;
}

}  // namespace ureappshare::synctest
