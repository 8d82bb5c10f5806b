#include "sgutil/core/pairedtable.h"

#include "sgutil/doublearray/doublearrayfenk.h"

namespace sgutil {

namespace {

const uint8_t* At(const void* block, uint32_t offset) {
  return static_cast<const uint8_t*>(block) + offset;
}

}  // namespace

// Each part's size is checked by its reader against what is left, so the
// offsets below stay inside the bytes available.
CPairedTable::CPairedTable(const void* block, uint32_t available)
    : m_first(block, available),
      m_records(At(block, m_first.GetStoredSize()), available - m_first.GetStoredSize()),
      m_second(At(block, m_first.GetStoredSize() + m_records.GetSize()),
               available - m_first.GetStoredSize() - m_records.GetSize()),
      m_following(
          At(block, m_first.GetStoredSize() + m_records.GetSize() + m_second.GetStoredSize())),
      m_followingSize(available - m_first.GetStoredSize() - m_records.GetSize() -
                      m_second.GetStoredSize()) {}

CPairedTable::CPairedTable(const void* block, uint32_t available, bool skipFENKMarks)
    : CPairedTable(block, available) {
  if (skipFENKMarks) m_first.SetSkipFunction(SkipFENKMarks);
}

}  // namespace sgutil
