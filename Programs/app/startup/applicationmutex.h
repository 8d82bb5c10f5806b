#pragma once
// The named mutex that exists under the application's name for as long as
// the program runs. Nothing tests it: its creation never fails the program,
// and the result is kept only to be closed at exit.

#include <cstdint>
#include <memory>
#include <string_view>

#include "app/shell/applicationids.h"

namespace platform {
class Mutex;
}

class CApplicationInstanceMutex {
 public:
  explicit CApplicationInstanceMutex(std::u16string_view name = kApplicationMutexName);
  ~CApplicationInstanceMutex();
  CApplicationInstanceMutex(const CApplicationInstanceMutex&) = delete;
  CApplicationInstanceMutex& operator=(const CApplicationInstanceMutex&) = delete;

  bool IsOpen() const { return m_mutex != nullptr; }
  // The Windows error number of the creation; 0 when it succeeded.
  uint32_t GetCreationError() const { return m_error; }

 private:
  std::unique_ptr<platform::Mutex> m_mutex;
  uint32_t m_error = 0;
};
