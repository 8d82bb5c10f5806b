/*
 * Sets up the platform mutex behind a CMutex, local or named, and keeps the level that CMutexLock
 * reads when locking.
 */
#include "sgutil/threads/mutex.h"

#include "platform/processes/sync.h"

namespace sgutil {

CMutex::CMutex(uint32_t lockLevel)
    : m_mutex(std::make_unique<platform::Mutex>()), m_lockLevel(lockLevel) {}

CMutex::CMutex(const std::u16string& name, uint32_t lockLevel)
    : m_lockLevel(lockLevel), m_name(name) {
  uint32_t error = 0;
  m_mutex = platform::Mutex::OpenNamed(name, error);
  if (!m_mutex) {
    // Decimal digits are ASCII, so widening them one by one gives valid UTF-16.
    const std::string number = std::to_string(error);
    SG_THROW_PLATFORM_FAILURE(
        CMutexCreateFailedException,
        u"CreateMutex failed.\n GetLastError = " + std::u16string(number.begin(), number.end()));
  }
}

CMutex::~CMutex() = default;

}  // namespace sgutil
