#pragma once
// Status of an operation: one code, 0 meaning success. Handed out in an
// sgutil::TMngPointer of IStatus.

#include <cstdint>

namespace appframework {

class IStatus {
 public:
  virtual ~IStatus() = default;
  virtual int32_t GetCode() const = 0;
};

class CStatus : public IStatus {
 public:
  explicit CStatus(int32_t code) : m_code(code) {}
  int32_t GetCode() const override { return m_code; }

 private:
  int32_t m_code;
};

}  // namespace appframework
