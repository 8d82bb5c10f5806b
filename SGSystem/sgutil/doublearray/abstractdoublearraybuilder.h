#pragma once
// CAbstractDoubleArrayBuilder: builds a double-array trie in growable cell
// vectors from a sorted key list, and answers queries over them. Where
// children go (FindBase, ReserveCell), what a check holds (SetCheck) and
// how the trie is stored (WriteBlock) are the subclass's. A builder is
// filled once by Build and then queried or written; it belongs to one
// thread.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "sgutil/doublearray/abstractdoublearray.h"
#include "sgutil/streams/istream.h"

namespace sgutil {

class CAbstractDoubleArrayBuilder : public CAbstractDoubleArray {
 public:
  // Just the root cell, free.
  CAbstractDoubleArrayBuilder();

  // Builds the trie of the keys, whose values are their indexes in the list.
  // The keys must be in ascending byte order (at least grouped so that keys
  // with the same first n bytes are adjacent, for every n); equal keys share
  // the first one's value. Codes are given to bytes in the order the build
  // first meets them. Throws CLogicException for keys out of order and when
  // called a second time.
  void Build(const std::vector<std::string>& keys);

  uint32_t GetValueCount() const override { return m_valueCount; }

  // Writes the trie's stored block at the output's position.
  virtual void WriteBlock(TIWStream<char>& output) const = 0;

 protected:
  // A child of the node being placed: its code and the keys below it.
  struct CChild {
    int32_t code;
    uint32_t firstKey;
    uint32_t endKey;
  };

  // A base for the node whose children these are (in the order of their
  // keys, so not necessarily by code): every cell base + code must be free
  // or beyond the cells. At least 1.
  virtual int32_t FindBase(const std::vector<CChild>& children) = 0;
  // Takes a cell for a child before it is filled; a cell beyond the vectors
  // is added to them by the build afterwards.
  virtual void ReserveCell(uint32_t cell) = 0;
  virtual void SetCheck(uint32_t cell, uint32_t parent, int32_t code) = 0;

  uint32_t GetCellCount() const override { return static_cast<uint32_t>(m_base.size()); }
  int32_t GetBase(uint32_t cell) const override { return m_base[cell]; }
  int32_t GetCheck(uint32_t cell) const override { return m_check[cell]; }
  // From a map of every terminal cell, made at the first call and kept.
  // Throws CLogicException for a value that has no terminal.
  uint32_t GetCellOfValue(uint32_t value) const override;

  uint32_t m_valueCount = 0;
  std::vector<int32_t> m_base;
  std::vector<int32_t> m_check;

 private:
  mutable std::unordered_map<uint32_t, uint32_t> m_cellOfValue;
};

}  // namespace sgutil
