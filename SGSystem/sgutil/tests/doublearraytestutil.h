#pragma once
// Test writers for the double-array tries: blocks of the compressed form
// from the builder, blocks of the plain form from a small plain builder
// (the system writes no plain blocks itself), and copies in allocations of
// their exact size, so that the address sanitizer sees any read past them.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sgutil/doublearray/abstractdoublearraybuilder.h"
#include "sgutil/doublearray/compresseddoublearray.h"
#include "sgutil/doublearray/doublearrayhelper.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/stream.h"

namespace sgutil::tests {

// Builds the plain form: checks hold the parent cell. Bases are found by a
// plain scan, which is fine for test-sized tries.
class CPlainTestBuilder : public TDoubleArrayHelper<CAbstractDoubleArrayBuilder> {
 public:
  void WriteBlock(TIWStream<char>& output) const override {
    std::string block;
    const uint32_t cells = static_cast<uint32_t>(m_base.size());
    for (uint32_t value : {532 + 8 * cells + 4 * m_valueCount, 1u, m_valueCount, cells,
                           static_cast<uint32_t>(m_codeCount)}) {
      sgutil::AppendLittleEndian(block, value, 4);
    }
    for (int16_t code : m_codeMap) sgutil::AppendLittleEndian(block, uint16_t(code), 2);
    for (uint32_t cell = 0; cell < cells; ++cell) {
      sgutil::AppendLittleEndian(block, uint32_t(m_base[cell]), 4);
      sgutil::AppendLittleEndian(block, uint32_t(m_check[cell]), 4);
    }
    // An equal key has no terminal of its own: it gets its first one's.
    std::vector<uint32_t> cellOfValue(m_valueCount, 0);
    for (uint32_t cell = 0; cell < cells; ++cell) {
      if (m_base[cell] <= -2) cellOfValue[-m_base[cell] - 2] = cell;
    }
    for (uint32_t value = 1; value < m_valueCount; ++value) {
      if (cellOfValue[value] == 0) cellOfValue[value] = cellOfValue[value - 1];
    }
    for (uint32_t cell : cellOfValue) sgutil::AppendLittleEndian(block, cell, 4);
    output.Write(block.data(), static_cast<uint32_t>(block.size()));
  }

 protected:
  int32_t FindBase(const std::vector<CChild>& children) override {
    for (int32_t base = 1;; ++base) {
      bool free = true;
      for (const CChild& child : children) {
        const std::size_t cell = std::size_t(base) + child.code;
        free = free && (cell >= m_base.size() || m_base[cell] == -1);
      }
      if (free) return base;
    }
  }
  void ReserveCell(uint32_t) override {}
  void SetCheck(uint32_t cell, uint32_t parent, int32_t) override {
    m_check[cell] = static_cast<int32_t>(parent);
  }
};

inline std::string BlockOf(const CAbstractDoubleArrayBuilder& builder) {
  std::string block;
  TBasicStringStreamBuffer<char> buffer(block);
  TStream<char> stream(&buffer);
  builder.WriteBlock(stream);
  return block;
}

struct CExactBytes {
  explicit CExactBytes(const std::string& bytes)
      : data(std::make_unique<char[]>(bytes.size())), size(static_cast<uint32_t>(bytes.size())) {
    if (!bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
  }
  std::unique_ptr<char[]> data;
  uint32_t size;
};

}  // namespace sgutil::tests
