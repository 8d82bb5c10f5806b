#pragma once
// CAbstractDoubleArray: the queries of a double-array trie (see
// sgutil/doublearray/idoublearray.h) over cells that its subclasses supply. Bytes are
// mapped to dense codes through a 256-entry code map (-1 for a byte no key
// uses; code 0 stands for the end of a key), so a node's children for code c
// lie at cell base + c.
//
// Cells: base -1 marks a free cell, base -2 or below a terminal whose value
// is -base - 2, base 0 or above an inner node. What the check holds is the
// subclass's rule (Accepts): the parent cell in the plain form, the code of
// the edge in the compressed form. Cell 0 is the root.

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/doublearray/idoublearray.h"

namespace sgutil {

class CAbstractDoubleArray : public IDoubleArray {
 public:
  // An empty code map (every byte -1) and code count 0; no skip function.
  CAbstractDoubleArray();
  CAbstractDoubleArray(const CAbstractDoubleArray&) = delete;
  CAbstractDoubleArray& operator=(const CAbstractDoubleArray&) = delete;

  // Walks back from the value's terminal through the parents that the
  // checks name. Throws CFormatException when the cells do not lead back to
  // the root.
  std::string GetKey(uint32_t value) const override;

  uint32_t LongestMatch(const char* bytes, uint32_t length, uint32_t& value) const override;
  uint32_t AllMatches(const char* bytes, uint32_t length,
                      std::vector<Match>& matches) const override;
  uint32_t LongestMatch(const IData& key, uint32_t& value) const override;
  uint32_t AllMatches(const IData& key, std::vector<Match>& matches) const override;
  bool Find(const char* bytes, uint32_t length, uint32_t& value) const override;
  bool Contains(const char* bytes, uint32_t length) const override;
  bool Find(const IData& key, uint32_t& value) const override;
  bool Contains(const IData& key) const override;
  bool PrefixValues(const char* bytes, uint32_t length,
                    std::vector<uint32_t>& values) const override;
  bool PrefixValues(const IData& key, std::vector<uint32_t>& values) const override;
  void SetSkipFunction(SkipFunction skip) override;

 protected:
  virtual uint32_t GetCellCount() const = 0;
  // For cells below GetCellCount().
  virtual int32_t GetBase(uint32_t cell) const = 0;
  virtual int32_t GetCheck(uint32_t cell) const = 0;
  // The terminal cell of a value.
  virtual uint32_t GetCellOfValue(uint32_t value) const = 0;
  // Whether a cell with this check is the child of parent for code.
  virtual bool Accepts(int32_t check, uint32_t parent, int32_t code) const = 0;

  // Code of each byte value, -1 when no key uses the byte.
  int16_t m_codeMap[256];
  // The highest code given.
  int32_t m_codeCount = 0;
  SkipFunction m_skip;

 private:
  // The cell source of the query walks: the virtual accessors.
  struct CVirtualCells {
    const CAbstractDoubleArray& trie;
    uint32_t CellCount() const { return trie.GetCellCount(); }
    int32_t BaseOf(uint32_t cell) const { return trie.GetBase(cell); }
    int32_t CheckOf(uint32_t cell) const { return trie.GetCheck(cell); }
    bool Accepts(int32_t check, uint32_t parent, int32_t code) const {
      return trie.Accepts(check, parent, code);
    }
  };
};

namespace internal {
// Throws the message-less CException of the compressed forms' GetKey and
// GetCellOfValue: their checks do not name the parent.
[[noreturn]] void ThrowNoWayBack();
}  // namespace internal

}  // namespace sgutil
