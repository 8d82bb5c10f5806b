#pragma once
// CServiceMessage: what a file watcher reports, a kind of change (the values
// of sgutil/files/filechangenotifier.h) and the file concerned. A plain value.

#include <cstdint>
#include <string>

namespace sgutil {

class CServiceMessage {
 public:
  CServiceMessage(int32_t kind, const std::u16string& path) : m_kind(kind), m_path(path) {}

  int32_t GetKind() const { return m_kind; }
  const std::u16string& GetPath() const { return m_path; }

 private:
  int32_t m_kind;
  std::u16string m_path;
};

}  // namespace sgutil
