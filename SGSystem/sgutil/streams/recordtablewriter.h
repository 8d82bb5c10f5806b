#pragma once
// WriteRecordTable: serialises a table of records into one record-table block
// (docs/formats/recordtable.md), which sgutil::CRecordTable reads in place.

#include <cstdint>
#include <vector>

#include "sgutil/core/any.h"
#include "sgutil/streams/istream.h"
#include "sgutil/streams/recordtable.h"

namespace sgutil {

// Writes the block for records of fieldTypes.size() fields each, with one
// sorted record permutation per key field (in the order of keyFields), at
// the output's position. Returns the block's size; with no records it
// writes nothing and returns 0.
//
// The value held by each field must be of its type code's type: std::string
// (0), int32_t (1), std::vector<std::string> (2), std::vector<int32_t> (3),
// double (4); a field with any other type code stores nothing. Another held
// type throws sgutil::bad_any_cast. A record with the wrong number of
// values, a key field that does not exist or has no ordered type, a record
// whose field data passes 65535 bytes or a block that passes 4 GiB throws
// CLogicException. All of these throw before anything is written; failures
// of the output pass through, leaving what was written.
//
// Key orders: strings by their bytes as unsigned values, a prefix first;
// lists element by element, a prefix first; numbers ascending, not-a-number
// after every other value. Records with equal keys keep their order.
uint32_t WriteRecordTable(const std::vector<uint32_t>& fieldTypes,
                          const std::vector<uint32_t>& keyFields,
                          const std::vector<std::vector<any>>& records, TIWStream<char>& output);

}  // namespace sgutil
