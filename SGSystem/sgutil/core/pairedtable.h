#pragma once
// CPairedTable: the paired table of the FENK character data, read in place
// from one block: a compressed trie, a record table, and a second compressed
// trie, back to back (docs/formats/doublearray.md). A text is looked up in
// the first trie and its value used as a record number of the table. The
// block must outlive the table; the data that follows the second trie is
// left to the caller.
//
// Every part is checked to fit the bytes available (CFormatException).

#include <cstdint>

#include "sgutil/doublearray/memorydoublearrayhelper.h"
#include "sgutil/streams/recordtable.h"

namespace sgutil {

class CPairedTable {
 public:
  // The block at `block`, of which `available` bytes may be read.
  CPairedTable(const void* block, uint32_t available);
  // The same, with the FENK mark skip function (SkipFENKMarks) on the first
  // trie when skipFENKMarks is true.
  CPairedTable(const void* block, uint32_t available, bool skipFENKMarks);
  CPairedTable(const CPairedTable&) = delete;
  CPairedTable& operator=(const CPairedTable&) = delete;

  const CCompressedMemoryDoubleArray& GetFirstTrie() const { return m_first; }
  const CRecordTable& GetRecordTable() const { return m_records; }
  const CCompressedMemoryDoubleArray& GetSecondTrie() const { return m_second; }

  // Where the data after the second trie begins, and how many of the bytes
  // available are left from there.
  const uint8_t* GetFollowingData() const { return m_following; }
  uint32_t GetFollowingSize() const { return m_followingSize; }

 private:
  CCompressedMemoryDoubleArray m_first;
  CRecordTable m_records;
  CCompressedMemoryDoubleArray m_second;
  const uint8_t* m_following;
  uint32_t m_followingSize;
};

}  // namespace sgutil
