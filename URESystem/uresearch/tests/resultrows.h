#pragma once
// The rows of a result set, as (up to) three fields each, missing ones 0.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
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

using Rows = std::vector<std::tuple<int32_t, int32_t, int32_t>>;

// The expected rows of a corpus of publications x documents where
// hits(p, d) is a document's hit count: the documents with hits (kind 5)
// and each publication's sum (kind 2).
struct SExpected {
  Rows documents;
  std::map<int32_t, int32_t> perPublication;
  Rows Publications() const {
    Rows rows;
    for (const auto& [p, hits] : perPublication) rows.emplace_back(p, hits, 0);
    return rows;
  }
  // Kind 7: most hits first; equal hits, the later year first; at most
  // limit rows.
  Rows Ranked(const std::map<int32_t, int32_t>& years, size_t limit) const {
    Rows ranked = documents;
    std::sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
      const auto& [pa, da, ha] = a;
      const auto& [pb, db, hb] = b;
      return std::make_tuple(-ha, -years.at(pa), pa, da) <
             std::make_tuple(-hb, -years.at(pb), pb, db);
    });
    if (ranked.size() > limit) ranked.resize(limit);
    return ranked;
  }
};

inline SExpected Expected(uint32_t publications, uint32_t documents,
                          const std::function<int32_t(uint32_t, uint32_t)>& hits) {
  SExpected expected;
  for (uint32_t p = 0; p < publications; ++p) {
    for (uint32_t d = 0; d < documents; ++d) {
      const int32_t count = hits(p, d);
      if (count == 0) continue;
      expected.documents.emplace_back(p, d, count);
      expected.perPublication[static_cast<int32_t>(p)] += count;
    }
  }
  return expected;
}

}  // namespace resultrows
