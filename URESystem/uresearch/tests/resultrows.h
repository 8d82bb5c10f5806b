#pragma once
// The rows of a result set, as (up to) three fields each, missing ones 0.

#include <cstdint>
#include <tuple>
#include <vector>

#include "ure/search/iresultset.h"

namespace resultrows {

template <class T>
std::vector<std::tuple<T, T, T>> Read(ure::IResultSet& set) {
  std::vector<std::tuple<T, T, T>> rows;
  for (set.Rewind(); !set.IsAtEnd(); set.Next()) {
    int32_t values[3] = {0, 0, 0};
    for (uint32_t field = 0; field < set.GetFieldCount() && field < 3; ++field)
      set.GetField(field, values[field]);
    rows.emplace_back(static_cast<T>(values[0]), static_cast<T>(values[1]),
                      static_cast<T>(values[2]));
  }
  return rows;
}

}  // namespace resultrows
