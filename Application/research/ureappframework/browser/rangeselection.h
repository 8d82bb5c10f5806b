#pragma once
// A selection of a research text given by its start and end positions
// (byte offsets into the 16-bit text).

#include <cstdint>

#include "appframework/widgets/iselection.h"

namespace ureappframework {

class IRangeSelection : public appframework::ISelection {
 public:
  virtual int32_t GetStart() const = 0;
  virtual int32_t GetEnd() const = 0;
};

class CRangeSelection : public IRangeSelection {
 public:
  CRangeSelection(int32_t start, int32_t end) : m_start(start), m_end(end) {}
  bool IsEmpty() const override { return m_start == m_end; }
  int32_t GetStart() const override { return m_start; }
  int32_t GetEnd() const override { return m_end; }

 private:
  int32_t m_start;
  int32_t m_end;
};

}  // namespace ureappframework
